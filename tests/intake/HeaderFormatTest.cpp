// The demuxer a file's first bytes name: real files of each kind named, files whose first bytes mislead (a tag in
// front of another stream, a name that is not the content's, a WAV header in front of another format) left to the
// libraries or named by what they hold, and each described by the probe as the transcoder describes it; then
// headers that fall just short of what the libraries are sure of.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>

#include "TestSupport.h"
#include "intake/AvProbe.h"
#include "intake/HeaderFormat.h"
#include "intake/ProbeReport.h"
#include "platform/ToolPaths.h"

namespace {

QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray nameOf(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return HeaderFormat::demuxerName(buffer);
}

// The ID3v2 tag a file begins with (header, body, footer), or nothing.
QByteArray id3TagOf(const QByteArray& bytes)
{
    if (!bytes.startsWith("ID3"))
        return {};
    const qsizetype size =
        10
        + ((bytes.at(6) & 0x7f) << 21 | (bytes.at(7) & 0x7f) << 14 | (bytes.at(8) & 0x7f) << 7 | (bytes.at(9) & 0x7f));
    return bytes.left(size + ((bytes.at(5) & 0x10) ? 10 : 0));
}

// The transcoder's description of one input: its "Input #0" line and what follows, without the closing complaint.
QByteArray toolReport(const QString& tool, const QString& path)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(tool, {"-nostdin", "-hide_banner", "-i", path});
    p.closeWriteChannel();
    if (!p.waitForFinished(30000))
        return {};
    return p.readAll();
}

QByteArray inputLine(const QByteArray& report)
{
    const qsizetype at = report.indexOf("Input #0");
    return at < 0 ? QByteArray() : report.mid(at, report.indexOf('\n', at) - at);
}

// One MPEG-1 layer III frame at 128 kb/s and 44.1 kHz (417 bytes), its body zeros.
QByteArray mpegFrame()
{
    QByteArray frame(417, '\0');
    frame[0] = char(0xFF);
    frame[1] = char(0xFB);
    frame[2] = char(0x90);
    frame[3] = char(0x64);
    return frame;
}

} // namespace

class HeaderFormatTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

TEST_F(HeaderFormatTest, FilesAreOpenedWithTheDemuxerTheirBytesNameAndDescribedAsTheTranscoderDescribesThem)
{
    // A tag as a tagger writes one, with a picture that does not compress (about 120 kB): the libraries' own
    // guess has to read past it.
    const QString png = path("picture.png");
    ASSERT_TRUE(write(png, TestSupport::noisyPng(200)));
    ASSERT_TRUE(TestSupport::makeTone(path("cover.mp3"), 1.0,
                                      {"-i", png, "-map", "0:a", "-map", "1:v", "-c:v", "copy", "-disposition:v",
                                       "attached_pic", "-id3v2_version", "3", "-metadata", "title=Tagged"}));
    const QByteArray tag = id3TagOf(contents(path("cover.mp3")));
    ASSERT_GT(tag.size(), 100000);
    const auto tagged = [&](const QString& name, const QString& from) {
        return write(path(name), tag + contents(path(from)));
    };

    struct Case {
        QString name;
        std::function<bool()> make;
        QByteArray named; // empty: left to the libraries' guess
    };
    const QList<Case> cases = {
        {"cover.mp3", [] { return true; }, "mp3"},
        {"bare.mp3",
         [&] {
             return TestSupport::makeTone(path("bare.mp3"), 1.0, {"-id3v2_version", "0"});
         },
         "mp3"},
        {"layer two.mp2",
         [&] {
             return TestSupport::makeTone(path("raw.mp2"), 1.0, {"-c:a", "mp2", "-f", "mp2"})
                    && tagged("layer two.mp2", "raw.mp2");
         },
         "mp3"},
        {"tag before adts.aac",
         [&] {
             return TestSupport::makeTone(path("raw.aac"), 1.0, {"-c:a", "aac", "-f", "adts"})
                    && tagged("tag before adts.aac", "raw.aac");
         },
         ""},
        {"tag before flac.flac",
         [&] {
             return TestSupport::makeTone(path("plain.flac"), 1.0, {"-c:a", "flac"})
                    && tagged("tag before flac.flac", "plain.flac");
         },
         "flac"},
        {"flac named as mp3.mp3", [&] { return QFile::copy(path("plain.flac"), path("flac named as mp3.mp3")); },
         "flac"},
        // Bytes that are no frame between the tag and the first frame.
        {"odd start.mp3",
         [&] {
             QByteArray audio = contents(path("bare.mp3"));
             return write(path("odd start.mp3"), tag + TestSupport::noise(700).replace(char(0xff), char(0x7f)) + audio);
         },
         ""},
        {"mp3 inside.wav",
         [&] {
             return TestSupport::makeTone(path("mp3 inside.wav"), 1.0, {"-c:a", "libmp3lame"});
         },
         "wav"},
        {"pcm.wav", [&] { return TestSupport::makeTone(path("pcm.wav"), 1.0); }, "wav"},
        {"rf64.wav",
         [&] {
             return TestSupport::makeTone(path("rf64.wav"), 1.0, {"-rf64", "always"});
         },
         "wav"},
        // A WAV header of 8 kHz, then zeros but for one byte at 256: the shape of an ACT recording, which the
        // libraries take it for.
        {"act shape.wav",
         [&] {
             if (!TestSupport::makeTone(
                     path("silence.wav"), 1.0,
                     {"-af", "volume=0", "-c:a", "pcm_s16le", "-fflags", "+bitexact", "-flags:a", "+bitexact"}, 8000,
                     1))
                 return false;
             QByteArray bytes = contents(path("silence.wav"));
             if (bytes.size() < 1024 || bytes.mid(16, 4) != QByteArray("\x10\0\0\0", 4) || bytes.mid(36, 4) != "data")
                 return false;
             bytes[256] = char(0x84);
             return write(path("act shape.wav"), bytes);
         },
         ""},
        {"float.aiff",
         [&] {
             return TestSupport::makeTone(path("float.aiff"), 1.0, {"-c:a", "pcm_f32be"});
         },
         "aiff"},
        {"vorbis.ogg",
         [&] {
             return TestSupport::makeTone(path("vorbis.ogg"), 1.0, {"-c:a", "libvorbis"});
         },
         "ogg"},
        {"pack.wv",
         [&] {
             return TestSupport::makeTone(path("pack.wv"), 1.0, {"-c:a", "wavpack"});
         },
         "wv"},
        {"apple.caf",
         [&] {
             return TestSupport::runTool(TestSupport::debianTranscoder(),
                                         {"-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i", "sine=duration=1",
                                          "-c:a", "pcm_s16be", path("apple.caf")})
                 .ok();
         },
         "caf"},
        {"cover.m4a",
         [&] {
             return TestSupport::makeTone(path("cover.m4a"), 1.0,
                                          {"-i", png, "-map", "0:a", "-map", "1:v", "-c:a", "aac", "-c:v", "copy",
                                           "-disposition:v", "attached_pic"});
         },
         ""},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        ASSERT_TRUE(c.make());
        const QString file = path(c.name);
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(HeaderFormat::demuxerName(f).toStdString(), c.named.toStdString());

        const QByteArray theirs = toolReport(TestSupport::transcoder(), file);
        const AvProbe::Report report = AvProbe::probe(file, AvProbe::Clock::now() + std::chrono::seconds(25));
        ASSERT_TRUE(report.completed);
        EXPECT_FALSE(inputLine(theirs).isEmpty()) << theirs.toStdString();
        EXPECT_EQ(inputLine(report.text).toStdString(), inputLine(theirs).toStdString());
        const ProbeResult a = ProbeReport::parse(QString::fromUtf8(theirs));
        const ProbeResult b = ProbeReport::parse(QString::fromUtf8(report.text));
        EXPECT_EQ(b.codec, a.codec);
        EXPECT_EQ(b.channels, a.channels);
        EXPECT_EQ(b.duration, a.duration);
        EXPECT_EQ(b.title, a.title);
        EXPECT_EQ(b.coverAvailable, a.coverAvailable);
    }
}

// Headers that the libraries are sure of, and the same headers just short of it: those are left to their guess.
TEST_F(HeaderFormatTest, HeadersJustShortOfCertaintyAreLeftToTheLibraries)
{
    const auto padded = [](QByteArray head, int size = 600) { return head + QByteArray(size - head.size(), '\0'); };
    const auto le16 = [](quint16 v) { return QByteArray(reinterpret_cast<const char*>(&v), 2); };
    const auto le32 = [](quint32 v) { return QByteArray(reinterpret_cast<const char*>(&v), 4); };
    // "fLaC", a stream-info block of 34 bytes with block sizes 4096 and a rate of 44.1 kHz.
    const QByteArray flac = QByteArray("fLaC")
                            + QByteArray::fromHex("00000022"
                                                  "1000"
                                                  "1000"
                                                  "000000"
                                                  "000000"
                                                  "0AC442F000");
    QByteArray flacBadInfo = flac;
    flacBadInfo[7] = 0x21;
    const QByteArray frames7 = mpegFrame().repeated(7), frames6 = mpegFrame().repeated(6);
    QByteArray lookAlikes = frames7;
    for (int at : {100, 200, 300, 400})
        lookAlikes.replace(at, 4, mpegFrame().left(4));
    QByteArray twoLookAlikes = frames7;
    for (int at : {100, 200})
        twoLookAlikes.replace(at, 4, mpegFrame().left(4));
    // An ID3v2.4 tag of 20 bytes in all (10 of header, 10 of body).
    const QByteArray tag = QByteArray::fromHex("4944330400000000000A") + QByteArray(10, '\0');
    const QByteArray tagPastEnd = QByteArray::fromHex("49443304000000007F7F") + QByteArray(10, '\0');

    const QList<std::tuple<const char*, QByteArray, QByteArray>> cases = {
        {"flac", padded(flac), "flac"},
        {"flac, stream info of another size", padded(flacBadInfo), ""},
        {"tag, then flac", tag + padded(flac), "flac"},
        {"seven frames", frames7, "mp3"},
        {"zeros, then seven frames", QByteArray(50, '\0') + frames7, "mp3"},
        {"tag, then seven frames", tag + frames7, "mp3"},
        {"six frames, then other bytes", frames6 + QByteArray(600, 'x'), ""},
        {"seven frames, the first with four look-alike headers", lookAlikes, ""},
        {"seven frames, the first with two look-alike headers", twoLookAlikes, "mp3"},
        {"a tag that runs past the end", tagPastEnd + frames7, ""},
        {"two tags, then frames", tag + tag + frames7, ""},
        {"riff wave", padded("RIFF" + le32(1000) + "WAVEfmt " + le32(16)), "wav"},
        {"riff wave of 32 bytes", padded("RIFF" + le32(24) + "WAVEfmt " + le32(16), 32), ""},
        {"rf64 wave with ds64", padded("RF64" + le32(0xFFFFFFFF) + "WAVEds64"), "wav"},
        {"rf64 wave without ds64", padded("RF64" + le32(0xFFFFFFFF) + "WAVEfmt "), ""},
        {"aifc", padded("FORM" + le32(0) + "AIFC"), "aiff"},
        {"form of another kind", padded("FORM" + le32(0) + "8SVX"), ""},
        {"ogg page", padded(QByteArray("OggS\0\x02", 6)), "ogg"},
        {"ogg page of another version", padded(QByteArray("OggS\1\x02", 6)), ""},
        {"monkey's audio 3.99", padded("MAC " + le16(3990)), "ape"},
        {"monkey's audio 3.70", padded("MAC " + le16(3700)), ""},
        {"wavpack 4.10", padded("wvpk" + le32(1000) + le16(0x410)), "wv"},
        {"wavpack 4.01", padded("wvpk" + le32(1000) + le16(0x401)), ""},
        {"caf version 1", padded(QByteArray("caff\0\x01", 6)), "caf"},
        {"caf version 2", padded(QByteArray("caff\0\x02", 6)), ""},
        {"nothing", QByteArray(), ""},
    };
    for (const auto& [what, bytes, named] : cases)
        EXPECT_EQ(nameOf(bytes).toStdString(), named.toStdString()) << what;
}
