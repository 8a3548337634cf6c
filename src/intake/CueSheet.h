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

// A sheet's bytes as text. The order: a byte-order mark (UTF-8, UTF-16 LE or BE); else UTF-8 when the bytes are
// valid UTF-8; else the legacy encoding the character-set detector names. `encoding` names what was used, and
// is empty when the detector could name none (the text is empty then).
struct Text {
    QString text;
    QString encoding;
};
Text decode(const QByteArray& bytes);
// Lines of a sheet; a line ends at CR, LF or CR LF.
QStringList splitLines(const QString& text);

// "MM:SS:FF" (minutes, seconds, frames of 1/75 s) in seconds; -1 when the text is no such time.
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
    // Empty when the sheet can be split; otherwise why not (shown to the user).
    QString problem;
    bool usable() const { return problem.isEmpty() && !tracks.isEmpty(); }
};

// The file named on the sheet's first FILE line, as written there (quotes removed); empty when there is none.
QString listedFile(const QString& text);

// Reads a sheet's bytes for the image at imagePath, whose duration is imageSeconds (0 or less: unknown). Only the
// audio tracks of the FILE entry that names the image are taken; where the sheet lists one file (or none) that is
// the image, whatever its FILE line calls it.
Sheet read(const QByteArray& bytes, const QString& imagePath, double imageSeconds);

} // namespace CueSheet
