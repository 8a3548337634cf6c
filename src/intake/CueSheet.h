#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// CUE sheets beside FLAC, WavPack and APE images: finding them, reading them and turning them into tracks.
namespace CueSheet {

// The sheet names tried for an image, in order, and the question asked when one exists.
struct Candidates {
    QStringList paths;     // empty for a file that is not a FLAC, WavPack or APE image
    QString promptMessage; // "This .flac file has a .cue file."
};
Candidates candidatesFor(const QString& mediaPath);
// The first candidate that exists as a file, or empty.
QString findSheet(const QString& mediaPath);

// A sheet's bytes as text. The order:
// 1. a byte-order mark: UTF-8, UTF-16 LE or BE;
// 2. UTF-16 without a mark, LE or BE, told by the zero bytes of its ASCII characters;
// 3. UTF-8, when the bytes are valid UTF-8;
// 4. UTF-8 with a few stray bytes (no more of them than UTF-8 letters): the stray bytes in the legacy code page
//    the detector names for their lines, Windows-1252 when it names none;
// 5. the legacy code page the character-set detector names, read as Windows-1252 where that is ISO-8859-1; where
//    it names another Latin page (Central European, Baltic, Nordic, Turkish ...), the reading least strange for
//    one language among Windows-1252, the named page and Windows-1250, -1257 and -1254, Windows-1252 on a tie.
// `encoding` names what was used, and is empty when the detector could name none (the text is empty then).
struct Text {
    QString text;
    QString encoding;
};
Text decode(const QByteArray& bytes);
// Lines of a sheet; a line ends at CR, LF or CR LF.
QStringList splitLines(const QString& text);

// "MM:SS:FF" (minutes, seconds, frames of 1/75 s) counted in frames; -1 when the text is no such time.
constexpr int kFramesPerSecond = 75;
qint64 timeToFrames(const QString& text);
// The same in seconds; -1 when the text is no such time.
double timeToSeconds(const QString& text);
// Seconds as decimal text without needless zeros: 0 -> "0", 205.626667 -> "205.627".
QString secondsText(double seconds);

// The album-level values of a sheet (REM GENRE, REM DATE, PERFORMER, TITLE); "has" tells whether a line gave one.
struct AlbumTags {
    QString genre, year, artist, album;
    bool hasGenre = false, hasYear = false, hasArtist = false, hasAlbum = false;
};

struct Track {
    int number = 0; // place among the image's audio tracks: 1, 2, 3 ...
    QString title;
    double start = 0;    // seconds into the image
    double length = -1;  // seconds; -1 when the image's duration is unknown and this is the last track
    AlbumTags albumTags; // the album-level values as they stood at the track's INDEX 01 line
};

// The album-level values are those the whole sheet leaves (its last lines of each kind).
struct Sheet : AlbumTags {
    QList<Track> tracks;
    // Empty when the sheet can be split; otherwise why not (shown to the user), and what the problem lists in
    // full where it names only a few (the FILE lines of a sheet that lists many).
    QString problem;
    QString details;
    bool usable() const { return problem.isEmpty() && !tracks.isEmpty(); }
};

// The file named on the sheet's first FILE line, as written there (quotes removed); empty when there is none.
QString listedFile(const QString& text);

// Reads a sheet's bytes for the image at imagePath, whose duration is imageSeconds (0 or less: unknown). Only the
// audio tracks of the FILE entry that names the image are taken; where the sheet lists one file (or none) that is
// the image, whatever its FILE line calls it.
Sheet read(const QByteArray& bytes, const QString& imagePath, double imageSeconds);

} // namespace CueSheet
