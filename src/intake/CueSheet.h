#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// CUE sheets beside FLAC, WavPack and APE images: finding them, reading them and turning them into tracks.
namespace CueSheet {

// The sheet names tried for an image, in order, and the question asked when one exists.
struct Candidates {
    QStringList paths;      // empty for a file that is not a FLAC, WavPack or APE image
    QString promptMessage;  // "This .flac file has a .cue file."
};
Candidates candidatesFor(const QString& mediaPath);
// The first candidate that exists as a file, or empty.
QString findSheet(const QString& mediaPath);

// A sheet's bytes as text: UTF-8 when they are valid UTF-8 (a byte-order mark is dropped), else Mac OS Roman.
QString decode(const QByteArray& bytes);
QString decodeMacRoman(const QByteArray& bytes);
// Lines of a sheet; a line ends at CR, LF or CR LF.
QStringList splitLines(const QString& text);

// "MM:SS:FF" (minutes, seconds, frames of 1/75 s) in seconds; -1 when the text is no such time.
double timeToSeconds(const QString& text);
// Seconds as decimal text without needless zeros: 0 -> "0", 205.626667 -> "205.627".
QString secondsText(double seconds);

struct Track {
    int number = 0;      // place among the indexed tracks: 1, 2, 3 ...
    QString title;
    double start = 0;    // seconds into the image
    double length = -1;  // seconds; -1 when the image's duration is unknown and this is the last track
};

struct Sheet {
    // Album-level values; "has" tells whether the sheet gave one at all.
    QString genre, year, artist, album;
    bool hasGenre = false, hasYear = false, hasArtist = false, hasAlbum = false;
    QList<Track> tracks;
    // Empty when the sheet can be split; otherwise why not (shown to the user).
    QString problem;
    bool usable() const { return problem.isEmpty() && !tracks.isEmpty(); }
};

// Reads the lines of a sheet against an image of the given duration (seconds, 0 or less: unknown).
Sheet parse(const QStringList& lines, double imageSeconds);

} // namespace CueSheet
