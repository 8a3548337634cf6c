// The probe inside the program against the transcoder's own "-i FILE" on the same generated files, refusals
// before anything opens a file, and giving up at the time-out.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QSet>
#include <QtConcurrent/QtConcurrentMap>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>
#include <atomic>
#include <cstring>
#include <tuple>
#include <sys/stat.h>

#include "TestSupport.h"
#include "intake/AvProbe.h"
#include "intake/CoverExtractor.h"
#include "intake/MediaProbe.h"
#include "queue/TemporaryCovers.h"
#include "platform/ToolPaths.h"

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

bool makeCover(const QString& out, int w, int h, const char* color)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(QColor(color));
    return img.save(out);
}

QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The transcoder's description of one input, from its "Input #0" line on, without its closing complaint that no
// output was given.
QByteArray toolReport(const QString& path)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(ToolPaths::tool("coreaudiohelper"), {"-nostdin", "-i", path});
    p.closeWriteChannel();
    if (!p.waitForFinished(30000))
        return {};
    QByteArray out = p.readAll();
    out = out.mid(out.indexOf("Input #0"));
    const int tail = out.lastIndexOf("At least one output file must be specified");
    if (tail >= 0)
        out.truncate(tail);
    return out;
}

// A number from one of this process's own reports under /proc ("rchar" in io, "VmHWM" in status).
qint64 procValue(const char* file, const QByteArray& key)
{
    QFile f(QStringLiteral("/proc/self/") + QLatin1String(file));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.startsWith(key + ':'))
            return line.mid(key.size() + 1).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer keeps freed blocks back from reuse for a while, so this process's peak resident size
// counts memory already given back (up to a quarter of a gigabyte). There the most bytes held in live blocks is
// measured instead, through the sanitizer's allocation hooks.
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, size_t), void (*)(const volatile void*));
size_t __sanitizer_get_allocated_size(const volatile void*);
}

std::atomic<qint64> g_heldBytes{0};
std::atomic<qint64> g_peakHeldBytes{0};

void countAllocation(const volatile void*, size_t size)
{
    const qint64 held = g_heldBytes += qint64(size);
    qint64 peak = g_peakHeldBytes.load();
    while (held > peak && !g_peakHeldBytes.compare_exchange_weak(peak, held)) {}
}

void countRelease(const volatile void* block)
{
    if (block)
        g_heldBytes -= qint64(__sanitizer_get_allocated_size(block));
}

// Starts a new measurement of the most memory this process holds.
bool resetPeakMemory()
{
    static const bool hooked = __sanitizer_install_malloc_and_free_hooks(countAllocation, countRelease) != 0;
    g_peakHeldBytes = g_heldBytes.load();
    return hooked;
}

// The most memory this process held since the measurement started, in bytes.
qint64 peakMemory() { return g_peakHeldBytes.load(); }
#else
// Starts a new measurement of the most memory this process holds (VmHWM).
bool resetPeakMemory()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
}

// The most memory this process held since the measurement started, in bytes.
qint64 peakMemory() { return procValue("status", "VmHWM") * 1024; }
#endif

class ProbeComparison : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

// One file of each kind the parser's fixtures hold, and of each kind whose stream the libraries must look into
// to describe (a WAV holding a compressed stream, declared or written as samples; raw ADTS AAC; MP3 behind an ID3
// tag or behind bytes that are no frame; Ogg Vorbis and Opus), made here: the in-process report must read the
// same as the transcoder's own. Where the container only estimates the length, the probe states the length it
// counted instead, and only that line and the bit rate that goes with it differ. Where tags or metadata come
// before the audio (an ID3v2 tag, FLAC's metadata blocks with a picture), the probe states the bit rate of the
// audio, below the whole file's that the transcoder states.
TEST_F(ProbeComparison, InProcessReportReadsLikeTheTranscodersOwn)
{
    const QString jpg = path("cover.jpg"), png = path("cover.png");
    ASSERT_TRUE(makeCover(jpg, 300, 200, "red"));
    ASSERT_TRUE(makeCover(png, 64, 64, "blue"));
    struct Made {
        QString name;
        QStringList args;
        int rate = 44100, channels = 2;
        bool counted = false; // the length is counted, not the container's estimate
        bool tags = false;    // tags before the audio: its bit rate is below the file's
    };
    QList<Made> kinds = {
        {"pcm24.wav", {"-c:a", "pcm_s24le"}},
        {"tagged.flac",
         {"-c:a", "flac", "-metadata", "TRACKTOTAL=9", "-metadata", "ALBUM=Al: bum", "-metadata", "DATE=2001-02-03"},
         44100,
         2,
         false,
         true},
        {"cover.m4a",
         {"-i", jpg, "-map", "0:a", "-map", "1:v", "-c:a", "aac", "-c:v", "copy", "-disposition:v", "attached_pic",
          "-metadata:s:a", "language=und", "-metadata", "title=T/itle?"}},
        {"cover tags.mp3",
         {"-i",
          png,
          "-map",
          "0:a",
          "-map",
          "1:v",
          "-c:v",
          "png",
          "-disposition:v",
          "attached_pic",
          "-id3v2_version",
          "3",
          "-metadata",
          "artist=AC/DC, Live?",
          "-metadata",
          "track=3/12",
          "-metadata",
          "album_artist=Various",
          "-metadata",
          "comment=Nice"},
         22050,
         1,
         false,
         true},
        {"attached.mka", {"-c:a", "flac", "-attach", jpg, "-metadata:s:t", "mimetype=image/jpeg"}},
        {"video first.mkv",
         {"-f", "lavfi", "-i", "color=c=green:s=32x32:d=1", "-map", "1:v", "-map", "0:a", "-c:v", "mjpeg", "-c:a",
          "mp3", "-shortest"}},
        {"pcm16.wav", {}},
        {"mp3 inside.wav", {"-c:a", "libmp3lame"}},
        {"float.aiff", {"-c:a", "pcm_f32be"}},
        {"raw.aac", {"-c:a", "aac"}, 44100, 2, true},
        {"id3 first.mp3", {"-id3v2_version", "3", "-metadata", "title=First"}, 44100, 2, false, true},
        {"noframecount.mp3", {"-write_xing", "0"}, 44100, 2, true},
        {"vorbis.ogg", {"-c:a", "libvorbis"}},
        {"opus.ogg", {"-c:a", "libopus"}, 48000},
    };
    for (const Made& m : kinds)
        ASSERT_TRUE(TestSupport::makeTone(path(m.name), 1.0, m.args, m.rate, m.channels)) << m.name.toStdString();
    ASSERT_EQ(QProcess::execute("metaflac", {"--import-picture-from=" + jpg, path("tagged.flac")}), 0);
    // An MP3 whose first frame follows bytes that are none, behind its ID3 tag.
    {
        QFile f(path("id3 first.mp3"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QByteArray bytes = f.readAll();
        f.close();
        const qsizetype tagEnd = 10
                                 + ((bytes.at(6) & 0x7f) << 21 | (bytes.at(7) & 0x7f) << 14 | (bytes.at(8) & 0x7f) << 7
                                    | (bytes.at(9) & 0x7f));
        bytes.insert(tagEnd, TestSupport::noise(700).replace(char(0xff), char(0x7f)));
        QFile odd(path("odd start.mp3"));
        ASSERT_TRUE(odd.open(QIODevice::WriteOnly));
        odd.write(bytes);
        kinds << Made{"odd start.mp3", {}, 44100, 2, true};
    }
    // DTS and AC3 streams written into WAV files as if they were 16-bit samples (discs copied that way).
    for (const auto& [codec, stream, name] : {std::tuple{"dca", "stream.dts", "dts as samples.wav"},
                                              std::tuple{"ac3", "stream.ac3", "ac3 as samples.wav"}}) {
        // The program's own transcoder has no DTS encoder: Debian's makes the stream.
        ASSERT_TRUE(TestSupport::runTool(TestSupport::debianTranscoder(),
                                         {"-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                                          "sine=frequency=440:sample_rate=44100:duration=1", "-ac", "2", "-c:a", codec,
                                          "-strict", "-2", path(stream)})
                        .ok());
        ASSERT_TRUE(TestSupport::runTool(TestSupport::transcoder(),
                                         {"-nostdin", "-v", "error", "-y", "-f", "s16le", "-ar", "44100", "-ac", "2",
                                          "-i", path(stream), "-c", "copy", path(name)})
                        .ok());
        kinds << Made{name, {}};
    }

    for (const Made& m : kinds) {
        SCOPED_TRACE(m.name.toStdString());
        const QString file = path(m.name);
        const QByteArray expected = toolReport(file);
        ASSERT_FALSE(expected.isEmpty());
        const AvProbe::Report report = AvProbe::probe(file, AvProbe::Clock::now() + std::chrono::seconds(25));
        ASSERT_TRUE(report.completed);
        EXPECT_TRUE(report.refusal.isEmpty());
        QByteArray ours = report.text.mid(report.text.indexOf("Input #0"));
        QByteArray theirs = expected;
        if (m.counted) {
            // The counted length and its bit rate in place of the estimate.
            const auto lengthLine = [](QByteArray text) {
                const qsizetype at = text.indexOf("  Duration: ");
                return text.remove(at, text.indexOf('\n', at) - at);
            };
            ours = lengthLine(ours);
            theirs = lengthLine(theirs);
        } else if (m.tags) {
            static const QRegularExpression bitRate(QStringLiteral(", bitrate: \\d+ kb/s"));
            ours = QString::fromUtf8(ours).remove(bitRate).toUtf8();
            theirs = QString::fromUtf8(theirs).remove(bitRate).toUtf8();
        }
        EXPECT_EQ(ours.toStdString(), theirs.toStdString());

        const ProbeResult a = ProbeReport::parse(QString::fromUtf8(expected));
        const ProbeResult b = ProbeReport::parse(QString::fromUtf8(report.text));
        EXPECT_TRUE(b.inputRead);
        EXPECT_TRUE(b.hasAudio());
        for (const auto& [field, x, y] : std::initializer_list<std::tuple<const char*, QString, QString>>{
                 {"map", a.audioMapNumber, b.audioMapNumber},
                 {"channels", a.channels, b.channels},
                 {"codec", a.codec, b.codec},
                 {"artist", a.artist, b.artist},
                 {"performer", a.performer, b.performer},
                 {"album", a.album, b.album},
                 {"title", a.title, b.title},
                 {"year", a.year, b.year},
                 {"track", a.tracknumber, b.tracknumber},
                 {"total", a.trackTotal, b.trackTotal},
                 {"comment", a.comment, b.comment},
                 {"duration", a.duration, m.counted ? a.duration : b.duration},
                 {"bitrate", a.bitrate, m.counted || m.tags ? a.bitrate : b.bitrate}})
            EXPECT_EQ(x, y) << field;
        if (m.tags) {
            EXPECT_LT(b.bitrate.section(' ', 0, 0).toInt(), a.bitrate.section(' ', 0, 0).toInt());
            EXPECT_GT(b.bitrate.section(' ', 0, 0).toInt(), 0);
        }
        EXPECT_EQ(a.coverAvailable, b.coverAvailable);
        if (!m.counted) {
            EXPECT_EQ(a.durationSeconds, b.durationSeconds);
        }
    }

    // The covers: the embedded picture's own bytes, as metaflac exports a FLAC's picture block.
    const QString exported = path("exported.jpg");
    ASSERT_EQ(QProcess::execute("metaflac", {"--export-picture-to=" + exported, path("tagged.flac")}), 0);
    EXPECT_EQ(AvProbe::probe(path("tagged.flac"), AvProbe::Clock::now() + std::chrono::seconds(25)).picture,
              contents(exported));
    EXPECT_EQ(AvProbe::probe(path("cover.m4a"), AvProbe::Clock::now() + std::chrono::seconds(25)).picture,
              contents(jpg));
    EXPECT_TRUE(QImage::fromData(
                    AvProbe::probe(path("cover tags.mp3"), AvProbe::Clock::now() + std::chrono::seconds(25)).picture)
                    .size()
                == QSize(64, 64));
    const AvProbe::Report video =
        AvProbe::probe(path("video first.mkv"), AvProbe::Clock::now() + std::chrono::seconds(25));
    EXPECT_TRUE(video.picture.isEmpty());
    EXPECT_TRUE(video.videoWithoutPicture);
    const AvProbe::Report wav = AvProbe::probe(path("pcm24.wav"), AvProbe::Clock::now() + std::chrono::seconds(25));
    EXPECT_TRUE(wav.picture.isEmpty());
    EXPECT_FALSE(wav.videoWithoutPicture);
}

// The same cover in the tracks of an album, and in files of other kinds: every description states the picture as
// the transcoder's own does, the first time and each time the picture is met again.
TEST_F(ProbeComparison, APictureMetAgainIsDescribedAsTheFirstTime)
{
    QImage picture(640, 480, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb((x * 3) % 256, (y * 5) % 256, (x ^ y) % 256));
    const QString jpg = path("album.jpg");
    ASSERT_TRUE(picture.save(jpg, "JPEG", 90));
    const QStringList withCover{"-i",   jpg,    "-map",           "0:a",         "-map", "1:v",
                                "-c:v", "copy", "-disposition:v", "attached_pic"};
    const QStringList files{path("track 1.mp3"), path("track 2.mp3"), path("track.m4a"), path("track.flac")};
    ASSERT_TRUE(TestSupport::makeTone(files[0], 0.5, withCover + QStringList{"-id3v2_version", "3"}));
    ASSERT_TRUE(TestSupport::makeTone(files[1], 0.7, withCover + QStringList{"-id3v2_version", "4"}));
    ASSERT_TRUE(TestSupport::makeTone(files[2], 0.5, withCover + QStringList{"-c:a", "aac"}));
    ASSERT_TRUE(TestSupport::makeTone(files[3], 0.5, {"-c:a", "flac"}));
    ASSERT_EQ(QProcess::execute("metaflac", {"--import-picture-from=" + jpg, files[3]}), 0);
    for (int round = 0; round < 2; ++round) {
        for (const QString& file : files) {
            SCOPED_TRACE(file.toStdString());
            const AvProbe::Report report = AvProbe::probe(file, AvProbe::Clock::now() + std::chrono::seconds(25));
            ASSERT_TRUE(report.completed);
            const auto videoLine = [](const QByteArray& text) {
                const qsizetype at = text.indexOf("Video: ");
                return at < 0 ? QByteArray() : text.mid(at, text.indexOf('\n', at) - at);
            };
            const QByteArray ours = videoLine(report.text);
            EXPECT_TRUE(ours.contains("640x480")) << ours.toStdString();
            EXPECT_EQ(ours.toStdString(), videoLine(toolReport(file)).toStdString());
        }
    }
}

// Two pictures of one length and one size that differ in a single byte, in files probed in turn on several workers
// at once: each probe hands over its own file's picture with the digest of those bytes, met for the first time or
// again, and each picture becomes a cover of its own.
TEST_F(ProbeComparison, EachProbeHandsOverItsOwnPictureWithItsDigest)
{
    QImage picture(320, 240, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb((x * 7) % 256, (y * 3) % 256, (x + y) % 256));
    QByteArray first;
    {
        QBuffer buffer(&first);
        ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
        ASSERT_TRUE(picture.save(&buffer, "JPEG", 90));
    }
    QByteArray second = first;
    second[second.size() - 200] = char(second.at(second.size() - 200) ^ 0x10);
    const QByteArray pictures[2] = {first, second};
    QList<std::pair<QString, int>> files; // a file and the picture it holds
    for (int which = 0; which < 2; ++which) {
        const QString jpg = path(QStringLiteral("picture %1.jpg").arg(which));
        QFile out(jpg);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        ASSERT_EQ(out.write(pictures[which]), pictures[which].size());
        out.close();
        for (int track = 0; track < 2; ++track) {
            const QString mp3 = path(QStringLiteral("picture %1 track %2.mp3").arg(which).arg(track));
            ASSERT_TRUE(TestSupport::makeTone(mp3, 0.3,
                                              {"-i", jpg, "-map", "0:a", "-map", "1:v", "-c:v", "copy",
                                               "-disposition:v", "attached_pic", "-id3v2_version", "3"}));
            files.append({mp3, which});
        }
    }
    QList<std::pair<QString, int>> turns;
    for (int round = 0; round < 3; ++round)
        turns << files[0] << files[2] << files[1] << files[3];
    const QList<AvProbe::Report> reports = QtConcurrent::blockingMapped(turns, [](const std::pair<QString, int>& turn) {
        return AvProbe::probe(turn.first, AvProbe::Clock::now() + std::chrono::seconds(25));
    });
    QString coverFile[2];
    QList<QString> held;
    for (int i = 0; i < reports.size(); ++i) {
        SCOPED_TRACE(turns[i].first.toStdString());
        const AvProbe::Report& r = reports[i];
        const QByteArray& expected = pictures[turns[i].second];
        ASSERT_TRUE(r.completed);
        ASSERT_EQ(r.picture, expected);
        EXPECT_EQ(r.pictureHash, PictureBytes::hashOf(expected.constData(), expected.size()));
        const IntakeCover cover = CoverExtractor::fromPicture(PictureBytes{r.picture, r.pictureHash});
        ASSERT_FALSE(cover.file.isEmpty());
        held << cover.file;
        EXPECT_EQ(contents(cover.file), expected);
        QString& seen = coverFile[turns[i].second];
        if (seen.isEmpty())
            seen = cover.file;
        EXPECT_EQ(cover.file, seen);
    }
    EXPECT_NE(coverFile[0], coverFile[1]);
    for (const QString& f : std::as_const(held))
        TemporaryCovers::discard(f);
}

// Paths that are no media file are turned away before anything opens them: a FIFO would wait for a writer for
// ever, a folder or a link loop cannot be read at all.
TEST_F(ProbeComparison, PathsThatAreNoFileAreRefusedBeforeOpening)
{
    const QString fifo = path("pipe.mp3");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(QDir().mkpath(path("dir.mp3")));
    ASSERT_TRUE(QFile::link(path("loop-b.flac"), path("loop-a.flac")));
    ASSERT_TRUE(QFile::link(path("loop-a.flac"), path("loop-b.flac")));
    ASSERT_TRUE(QFile::link(path("nowhere.wav"), path("dangling.wav")));
    QFile(path("empty.wav")).open(QIODevice::WriteOnly);
    ASSERT_TRUE(TestSupport::makeTone(path("tone.wav"), 0.2));

    const struct {
        const char* name;
        const char* reason;
    } cases[] = {{"pipe.mp3", "not a regular file"},
                 {"dir.mp3", "not a regular file"},
                 {"loop-a.flac", "not found"},
                 {"dangling.wav", "not found"},
                 {"missing.mp3", "not found"},
                 {"empty.wav", "empty"},
                 {"tone.wav", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AvProbe::refusalFor(path(c.name)), QString::fromUtf8(c.reason));
        const MediaProbe::Outcome o = MediaProbe::run(path(c.name), true, 25000, nullptr);
        EXPECT_TRUE(o.completed);
        EXPECT_EQ(o.refusal, QString::fromUtf8(c.reason));
        EXPECT_EQ(o.result.inputRead, *c.reason == 0);
    }
}

// Workers meeting the same picture again (an album's tracks) decode it once and share the result and one cover
// file, which stays until the last of them lets it go; a picture in another format is stored as a JPEG.
TEST_F(ProbeComparison, AnEqualPictureIsDecodedOnceAndSharesOneFile)
{
    QImage picture(700, 500, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x % 256, y % 256, (x * y) % 256));
    for (const char* format : {"JPEG", "PNG"}) {
        SCOPED_TRACE(format);
        QByteArray bytes;
        {
            QBuffer buffer(&bytes);
            ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
            ASSERT_TRUE(picture.save(&buffer, format));
        }
        // The same bytes met on several workers at once, then once more.
        const QList<IntakeCover> covers = QtConcurrent::blockingMapped(
            QList<QByteArray>(6, bytes), [](const QByteArray& b) { return CoverExtractor::fromPicture(b); });
        QList<IntakeCover> all = covers;
        all << CoverExtractor::fromPicture(bytes);
        QSet<QString> files;
        for (const IntakeCover& c : all) {
            ASSERT_FALSE(c.file.isEmpty());
            files << c.file;
            EXPECT_EQ(c.rowPicture.cacheKey(), all[0].rowPicture.cacheKey());
            EXPECT_EQ(c.thumbnail.cacheKey(), all[0].thumbnail.cacheKey());
            EXPECT_EQ(c.thumbnail.size(), QSize(128, 128));
            QImageReader reader(c.file);
            reader.setDecideFormatFromContent(true);
            EXPECT_EQ(reader.format(), "jpeg");
            EXPECT_EQ(reader.size(), picture.size());
            if (QByteArray(format) == "JPEG") {
                EXPECT_EQ(contents(c.file), bytes); // kept byte for byte
            }
        }
        ASSERT_EQ(files.size(), 1);
        const QString shared = *files.cbegin();
        for (const IntakeCover& c : std::as_const(all)) {
            EXPECT_TRUE(QFile::exists(shared));
            TemporaryCovers::discard(c.file);
        }
        EXPECT_FALSE(QFile::exists(shared));
        // Met again once its file has gone: a new file.
        const IntakeCover again = CoverExtractor::fromPicture(bytes);
        EXPECT_NE(again.file, shared);
        EXPECT_TRUE(QFile::exists(again.file));
        TemporaryCovers::discard(again.file);
        EXPECT_FALSE(QFile::exists(again.file));
    }
    // Two pictures of the same length that differ in one byte of their data are two covers, each file holding its
    // own bytes; also where the bytes come in a buffer that is theirs only for the call (as the probe hands a
    // picture over, in the libraries' buffer) and that then holds the other picture.
    for (const bool inOneBuffer : {false, true}) {
        SCOPED_TRACE(inOneBuffer ? "in one buffer" : "apart");
        QByteArray first;
        QBuffer buffer(&first);
        ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
        ASSERT_TRUE(picture.save(&buffer, "JPEG", inOneBuffer ? 60 : -1));
        QByteArray second = first;
        second[second.size() - 200] = char(second.at(second.size() - 200) ^ 0x10);
        QByteArray reused = first;
        const auto cover = [&](const QByteArray& bytes) {
            if (!inOneBuffer)
                return CoverExtractor::fromPicture(bytes);
            std::memcpy(reused.data(), bytes.constData(), size_t(bytes.size()));
            return CoverExtractor::fromPicture(QByteArray::fromRawData(reused.constData(), reused.size()));
        };
        const IntakeCover a = cover(first);
        const IntakeCover b = cover(second);
        ASSERT_FALSE(a.file.isEmpty());
        ASSERT_FALSE(b.file.isEmpty());
        EXPECT_NE(a.file, b.file);
        EXPECT_NE(a.pictureKey, b.pictureKey);
        EXPECT_EQ(contents(a.file), first);
        EXPECT_EQ(contents(b.file), second);
        EXPECT_EQ(cover(second).file, b.file);
        // The first picture met again where the buffer it came in holds the second now.
        EXPECT_EQ(CoverExtractor::fromPicture(first).file, a.file);
        for (const QString& f : {a.file, a.file, b.file, b.file})
            TemporaryCovers::discard(f);
    }
    // Bytes that hold no picture give no cover, as often as they are met.
    EXPECT_TRUE(CoverExtractor::fromPicture("no picture here").file.isEmpty());
    EXPECT_TRUE(CoverExtractor::fromPicture("no picture here").file.isEmpty());
}

// While one worker makes a picture's cover, another that would not wait gets no cover and hears that it is
// pending, at once; once it is made, the same picture gives the maker's cover, file and pictures.
TEST_F(ProbeComparison, ACoverBeingMadeIsPendingForWhoWouldNotWait)
{
    // A large picture that is no JPEG: slow to decode and to store as one.
    QImage picture(3000, 3000, QImage::Format_RGB32);
    quint32 seed = 99;
    for (int y = 0; y < picture.height(); ++y) {
        auto* line = reinterpret_cast<quint32*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            line[x] = (seed = seed * 1664525u + 1013904223u);
    }
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
        ASSERT_TRUE(picture.save(&buffer, "PNG"));
    }
    const PictureBytes png = PictureBytes::of(bytes);
    EXPECT_FALSE(CoverExtractor::beingMade(png));
    QFuture<IntakeCover> maker = QtConcurrent::run([png] { return CoverExtractor::fromPicture(png); });
    while (!CoverExtractor::beingMade(png) && !maker.isFinished())
        QThread::yieldCurrentThread();
    bool pending = false;
    const IntakeCover early = CoverExtractor::fromPicture(png, &pending);
    ASSERT_FALSE(maker.isFinished()) << "the picture was made before it could be met while being made";
    EXPECT_TRUE(pending);
    EXPECT_TRUE(early.file.isEmpty());
    EXPECT_TRUE(early.rowPicture.isNull());
    const IntakeCover made = maker.result();
    ASSERT_FALSE(made.file.isEmpty());
    EXPECT_FALSE(CoverExtractor::beingMade(png));
    const IntakeCover later = CoverExtractor::fromPicture(png, &pending);
    EXPECT_FALSE(pending);
    EXPECT_EQ(later.file, made.file);
    EXPECT_EQ(later.thumbnail.cacheKey(), made.thumbnail.cacheKey());
    TemporaryCovers::discard(later.file);
    TemporaryCovers::discard(made.file);
    EXPECT_FALSE(QFile::exists(made.file));
}

// A huge file is read only as far as a probe's limits allow, and what it holds meanwhile stays small: a file of
// zeros named .mp3 (which would keep the MP3 parser buffering for as long as it is read) is turned away quickly,
// and a real MP3 without a frame count followed by zeros is taken with the length of its frames, which end where
// the zeros begin; nothing is guessed from the size.
TEST_F(ProbeComparison, HugeFilesAreReadOnlyWithinTheProbesLimits)
{
    const QString start = path("start.mp3");
    ASSERT_TRUE(TestSupport::makeTone(start, 8.0, {"-write_xing", "0"}));
    constexpr qint64 kHuge = qint64(100) << 30;
    constexpr qint64 kMB = 1024 * 1024;
    struct Case {
        const char* name;
        bool realStart; // begins with the MP3 above
        QString error;  // why it cannot be read; empty: it is taken
    };
    const Case cases[] = {
        {"zeros.mp3", false, "not an audio file, or damaged"},
        {"tail.mp3", true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path(c.name);
        if (c.realStart) {
            ASSERT_TRUE(QFile::copy(start, file));
        }
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.resize(kHuge)); // sparse: no disc space is taken
        f.close();

        ASSERT_TRUE(resetPeakMemory());
        const qint64 heldBefore = peakMemory();
        const qint64 readBefore = procValue("io", "rchar");
        const MediaProbe::Outcome o = MediaProbe::run(file, true, 25000, nullptr);
        const qint64 read = procValue("io", "rchar") - readBefore;
        const qint64 heldMore = peakMemory() - heldBefore;
        QFile::remove(file);

        EXPECT_TRUE(o.completed);
        EXPECT_EQ(o.error, c.error);

        EXPECT_LT(read, 64 * kMB);
        EXPECT_LT(heldMore, 64 * kMB);
        if (c.error.isEmpty()) {
            EXPECT_TRUE(o.result.hasAudio());
            EXPECT_FALSE(o.result.durationUnsure);
            EXPECT_NEAR(double(o.result.durationMicros) / 1e6, 8.0, 0.1);
        }
    }
}

// A raw AAC stream and an MP3 without a frame count state no length of their own; the probe counts their
// packets, and the report states the counted length. Tags appended to the stream are no audio, however many
// frame headers their bytes seem to hold (a picture or other binary item of an APEv2 tag).
TEST_F(ProbeComparison, GuessedLengthsAreCounted)
{
    const QStringList cbr{"-c:a", "libmp3lame", "-b:a", "128k", "-write_xing", "0"};
    const QByteArray item = QByteArray("cover.bin") + '\0' + TestSupport::noise(300 * 1024);
    const struct {
        const char* name;
        QStringList args;
        QByteArray tail; // appended to the stream
    } cases[] = {
        {"raw.aac", {"-c:a", "aac", "-b:a", "256k"}, {}},
        {"noframecount.mp3", {"-write_xing", "0"}, {}},
        {"stated.mp3", {}, {}}, // a frame count: the container's own length, nothing guessed
        {"ape item.mp3", cbr, TestSupport::apeTag("Cover Art (Front)", item)},
        {"ape lyrics id3v1.mp3", cbr,
         TestSupport::apeTag("Cover Art (Front)", item) + TestSupport::lyrics3Tag("la la la")
             + TestSupport::id3v1Tag("Title")},
        {"ape item.aac", {"-c:a", "aac", "-b:a", "256k"}, TestSupport::apeTag("Cover Art (Front)", item)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path(c.name);
        ASSERT_TRUE(TestSupport::makeTone(file, 2.5, c.args));
        ASSERT_TRUE(TestSupport::append(file, c.tail));
        const MediaProbe::Outcome o = MediaProbe::run(file, false, 25000, nullptr);
        ASSERT_TRUE(o.completed);
        EXPECT_FALSE(o.result.durationUnsure);
        EXPECT_NEAR(double(o.result.durationMicros) / 1e6, 2.5, 0.08);
        EXPECT_NEAR(o.result.durationSeconds, 2.5, 0.08);
        EXPECT_EQ(o.result.duration, "00:00:02");
    }
}

// Tag values longer than the 255 bytes the report prints of a line are read whole, also where several begin
// alike. Two values of one name that the report cuts to the same bytes cannot be told apart there: each keeps
// whole characters only, never half of one.
TEST_F(ProbeComparison, LongTagValuesAreReadWhole)
{
    const QString u200(200, QChar(0x00DC));
    const QString euro(120, QChar(0x20AC));
    const QString file = path("tags.flac"), twice = path("twice.mka");
    ASSERT_TRUE(TestSupport::makeTone(file, 0.3,
                                      {"-c:a", "flac", "-metadata", "title=" + u200, "-metadata", "artist=x" + euro,
                                       "-metadata", "album=" + u200 + "1", "-metadata", "composer=" + u200 + "2"}));
    const MediaProbe::Outcome o = MediaProbe::run(file, false, 25000, nullptr);
    ASSERT_TRUE(o.completed);
    EXPECT_EQ(o.result.title, u200);
    EXPECT_EQ(o.result.artist, "x" + euro);
    EXPECT_EQ(o.result.album, u200 + "1");
    EXPECT_EQ(o.result.composer, u200 + "2");

    // The file's title and its stream's title, alike for 255 bytes.
    ASSERT_TRUE(TestSupport::makeTone(
        twice, 0.3, {"-c:a", "flac", "-metadata", "title=" + u200 + "1", "-metadata:s:a:0", "title=" + u200 + "2"}));
    const MediaProbe::Outcome t = MediaProbe::run(twice, false, 25000, nullptr);
    ASSERT_TRUE(t.completed);
    EXPECT_EQ(t.result.title, QString(127, QChar(0x00DC)));
}

TEST_F(ProbeComparison, ProbeGivesUpAtItsTimeOut)
{
    const QString flac = path("long.flac");
    ASSERT_TRUE(TestSupport::makeTone(flac, 30, {"-c:a", "flac"}, 8000, 1));

    // The worker itself stops reading once its deadline has passed, and once it is cancelled.
    const MediaProbe::Outcome late = MediaProbe::run(flac, true, 0, nullptr);
    EXPECT_FALSE(late.completed);
    std::atomic_bool cancelled{true};
    EXPECT_FALSE(MediaProbe::run(flac, true, 25000, &cancelled).completed);
    EXPECT_TRUE(MediaProbe::run(flac, true, 25000, nullptr).completed);

    // The probe object reports a probe given up, and nothing after it.
    MediaProbe::setTimeoutMs(0);
    MediaProbe probe;
    QSignalSpy spy(&probe, &MediaProbe::finished);
    probe.start(flac);
    ASSERT_TRUE(spy.wait(10000));
    MediaProbe::setTimeoutMs(25000);
    EXPECT_FALSE(spy.at(0).at(0).value<MediaProbe::Outcome>().completed);
    EXPECT_FALSE(probe.isRunning());
    EXPECT_FALSE(spy.wait(300));
}

} // namespace
