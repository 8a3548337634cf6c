#pragma once
// The folders bench_gui_intake drops: a music folder of the shape users have (albums of WAVs, of FLACs with a
// picture block, of MP3s with a 600 x 600 JPEG of about 134 kB in their ID3 tag, each album its own cover), and a
// folder of MP3 albums made twice, with and without their covers.
#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QStringList>
#include <cstdio>

namespace Folders {

// The size of the covers: a 600 x 600 JPEG as shops sell them with an album.
constexpr int kCoverSide = 600;
constexpr qint64 kCoverBytes = 134 * 1000;

// Cover number n: a picture of its own (a gradient of its own colours under fine grain, which is what makes a
// photograph's JPEG large), stored as a JPEG of about kCoverBytes.
inline QByteArray cover(int n)
{
    QImage picture(kCoverSide, kCoverSide, QImage::Format_RGB32);
    QRandomGenerator random(quint32(1000 + n));
    const QColor from = QColor::fromHsv((n * 37) % 360, 160, 220), to = QColor::fromHsv((n * 37 + 120) % 360, 200, 90);
    for (int y = 0; y < kCoverSide; ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < kCoverSide; ++x) {
            const double t = double(x + y) / (2 * kCoverSide);
            const int grain = int(random.bounded(48)) - 24;
            const auto mix = [&](int a, int b) { return std::clamp(int(a + (b - a) * t) + grain, 0, 255); };
            line[x] = qRgb(mix(from.red(), to.red()), mix(from.green(), to.green()), mix(from.blue(), to.blue()));
        }
    }
    // The quality whose JPEG comes nearest the size wanted.
    QByteArray best;
    for (int low = 10, high = 98; low <= high;) {
        const int quality = (low + high) / 2;
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "JPEG", quality);
        if (best.isEmpty() || std::abs(bytes.size() - kCoverBytes) < std::abs(best.size() - kCoverBytes))
            best = bytes;
        if (bytes.size() < kCoverBytes)
            low = quality + 1;
        else
            high = quality - 1;
    }
    return best;
}

inline bool runTool(const QString& tool, const QStringList& args)
{
    return QProcess::execute(tool, QStringList{"-nostdin", "-v", "error", "-y"} + args) == 0;
}

inline bool write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The media files under folder, as the window's walk finds them (by path).
inline QStringList filesUnder(const QString& folder)
{
    QStringList files;
    for (const QFileInfo& album : QDir(folder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        for (const QFileInfo& f : QDir(album.filePath()).entryInfoList(QDir::Files, QDir::Name))
            files << f.filePath();
    }
    return files;
}

// Two-second tones with an album's tags, in the three kinds, made once in scratch.
struct Originals {
    QString wav, flac, mp3;
};

inline bool makeOriginals(const QString& tool, const QString& scratch, Originals* out)
{
    const QStringList tone{"-f",        "lavfi",
                           "-i",        "sine=frequency=330:duration=2",
                           "-ac",       "2",
                           "-metadata", "title=Track",
                           "-metadata", "artist=Someone",
                           "-metadata", "album=Album"};
    out->wav = scratch + QStringLiteral("/tone.wav");
    out->flac = scratch + QStringLiteral("/tone.flac");
    out->mp3 = scratch + QStringLiteral("/tone.mp3");
    return runTool(tool, tone + QStringList{out->wav}) && runTool(tool, tone + QStringList{"-c:a", "flac", out->flac})
           && runTool(tool, tone + QStringList{"-id3v2_version", "3", out->mp3});
}

// An MP3 album's track with its cover in the ID3 tag, as taggers store one: the MP3 with the picture added.
inline bool makeCoveredMp3(const QString& tool, const QString& mp3, const QString& jpg, const QString& out)
{
    return runTool(tool, {"-i", mp3, "-i", jpg, "-map", "0:a", "-map", "1:v", "-c", "copy", "-disposition:v",
                          "attached_pic", "-id3v2_version", "3", out});
}

// A FLAC album's track with its cover in a picture block.
inline bool makeCoveredFlac(const QString& flac, const QString& jpg, const QString& out)
{
    QFile::remove(out);
    return QFile::copy(flac, out)
           && QProcess::execute(QStringLiteral("metaflac"), {"--import-picture-from=" + jpg, out}) == 0;
}

// Copies the album's track into folder/album NNN/ as tracks 01 ... of its kind.
inline bool fillAlbum(const QString& folder, int album, const QString& track, int tracks, QStringList* files)
{
    const QString dir = QStringLiteral("%1/album %2").arg(folder).arg(album, 3, 10, QLatin1Char('0'));
    QDir().mkpath(dir);
    for (int t = 0; t < tracks; ++t) {
        files->append(QStringLiteral("%1/track %2.%3")
                          .arg(dir)
                          .arg(t + 1, 2, 10, QLatin1Char('0'))
                          .arg(QFileInfo(track).suffix()));
        if (!QFile::copy(track, files->last()))
            return false;
    }
    return true;
}

// How many tracks album a of albums gets, when count files are spread over them.
inline int tracksOf(int a, int albums, int count) { return count / albums + (a < count % albums ? 1 : 0); }

// A music folder of count files: albums of about 33 tracks, in turn WAVs, FLACs with a picture block and MP3s
// with the picture in their ID3 tag; every FLAC and MP3 album has a cover of its own (100 covers for 5,000 files).
// The files, or nothing when they could not be made.
inline QStringList makeMixed(const QString& tool, const QString& scratch, const QString& folder, int count)
{
    Originals o;
    if (!makeOriginals(tool, scratch, &o))
        return {};
    const int albums = std::max(3, (count * 3 + 50) / 100);
    QStringList files;
    int covers = 0;
    for (int a = 0; a < albums; ++a) {
        QString track = o.wav;
        if (a % 3 != 0) {
            const QString jpg = scratch + QStringLiteral("/cover %1.jpg").arg(a);
            if (!write(jpg, cover(covers++)))
                return {};
            track = scratch + QStringLiteral("/album %1.%2").arg(a).arg(a % 3 == 1 ? "flac" : "mp3");
            if (!(a % 3 == 1 ? makeCoveredFlac(o.flac, jpg, track) : makeCoveredMp3(tool, o.mp3, jpg, track)))
                return {};
        }
        if (!fillAlbum(folder, a, track, tracksOf(a, albums, count), &files))
            return {};
    }
    std::printf("%d files in %d albums, %d covers of %lld bytes\n", int(files.size()), albums, covers,
                qlonglong(cover(0).size()));
    return files;
}

// count MP3s in albums of 30 tracks, each album with a cover of its own (covered), and the same MP3s without
// them (bare). False when they could not be made.
inline bool makeMp3s(const QString& tool, const QString& scratch, const QString& covered, const QString& bare,
                     int count)
{
    Originals o;
    if (!makeOriginals(tool, scratch, &o))
        return false;
    const int albums = std::max(1, (count + 15) / 30);
    QStringList files;
    for (int a = 0; a < albums; ++a) {
        const QString jpg = scratch + QStringLiteral("/cover %1.jpg").arg(a);
        const QString track = scratch + QStringLiteral("/covered %1.mp3").arg(a);
        if (!write(jpg, cover(a)) || !makeCoveredMp3(tool, o.mp3, jpg, track))
            return false;
        const int tracks = tracksOf(a, albums, count);
        if (!fillAlbum(covered, a, track, tracks, &files) || !fillAlbum(bare, a, o.mp3, tracks, &files))
            return false;
    }
    std::printf("%d MP3s in %d albums with their covers of %lld bytes, and without\n", count, albums,
                qlonglong(cover(0).size()));
    return true;
}

} // namespace Folders
