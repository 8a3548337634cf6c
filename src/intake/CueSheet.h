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
// 4. else the reading nearest to text in some language among the legacy code pages rippers write (Western, Central
//    European, Baltic, Turkish, Cyrillic, Greek, Japanese, Korean, Chinese) and the one the character-set detector
//    names, each page read whole and, where the bytes hold UTF-8 sequences, with those read as UTF-8 and only the
//    other bytes in the page (an East Asian page: with the lines it cannot hold in Windows-1252). A reading that
//    holds characters no text holds (U+FFFD, control codes) is never taken while another has none. On a tie the
//    detector's page wins where rippers write it, but for its Windows sibling (Windows-1250 before ISO-8859-2);
//    then the Windows pages before their ISO siblings, Western first.
// `encoding` names what was used ("UTF-8" for UTF-8 with bytes in a legacy page), and is empty when nothing reads
// the bytes cleanly and the detector names no page (the text is empty then).
struct Text {
    QString text;
    QString encoding;
};
Text decode(const QByteArray& bytes);
// The lines of a text (a sheet, a probe's report); a line ends at CR, LF or CR LF.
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
