// The program's own transcoder build (Resources/coreaudiohelper, made by scripts/build-transcoder.sh from Debian's
// source package) against Debian's ffmpeg of the same version: the codec branches' lists give the same files, and
// it reads whatever Debian's reads.
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "ConvertFixtures.h"
#include "TestSupport.h"
#include "convert/ConvertBatch.h"
#include "platform/Dialogs.h"
#include "platform/ToolProcess.h"

using namespace ConvertFixtures;

namespace {

QByteArray digestOf(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(&f);
    return h.result().toHex();
}

// The audio a file holds, decoded by one and the same transcoder: for containers that differ from run to run
// (Ogg pages carry a random serial number).
QByteArray decodedAudio(const QString& path)
{
    const ToolProcess::Result r = TestSupport::runTool(
        TestSupport::debianTranscoder(), {"-nostdin", "-v", "error", "-i", path, "-map", "0:a", "-f", "md5", "-"});
    return r.ok() ? r.output.trimmed() : QByteArray();
}

// The names of one of the transcoder's listings (-demuxers, -decoders, -devices) whose flags (the column in front
// of the name) begin with `flag`.
QSet<QString> listed(const QString& program, const QString& listing, QChar flag)
{
    const ToolProcess::Result r = TestSupport::runTool(program, {QStringLiteral("-hide_banner"), listing});
    QSet<QString> names;
    bool entries = false; // past the legend, which ends in a line of dashes
    for (const QString& line : QString::fromUtf8(r.output).split(QLatin1Char('\n'))) {
        const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (!entries) {
            entries = fields.size() == 1 && fields[0].count(QLatin1Char('-')) == fields[0].size();
            continue;
        }
        if (fields.size() >= 2 && fields[0].startsWith(flag))
            names.insert(fields[1]);
    }
    return names;
}

// The names in order, as one text for a failure message.
QString joined(QSet<QString> names)
{
    QStringList list(names.begin(), names.end());
    list.sort();
    return list.join(QStringLiteral(", "));
}

enum Page { MP3 = 0, AAC, FLAC, ALAC, OGG, AC3, WAV, WMA, MP2, AIFF, OPUS, WAVPACK };

struct IdentityCase {
    const char* what;
    int page;
    std::function<void(ConvertSettings&)> change;
    bool cover = false;
};

} // namespace

TEST(OwnTranscoder, GivesDebiansOutputsForTheCodecLists)
{
    const QString own = TestSupport::transcoder();
    const QString debian = TestSupport::debianTranscoder();
    ASSERT_TRUE(QFileInfo(own).isExecutable());
    ASSERT_TRUE(QFileInfo(debian).isExecutable());
    if (digestOf(own) == digestOf(debian))
        GTEST_SKIP() << "Resources/coreaudiohelper is Debian's ffmpeg: the program's own build is absent "
                        "(scripts/build-transcoder.sh makes it)";

    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    ASSERT_TRUE(TestSupport::makeTone(work.filePath("tone.flac"), 1.0));
    QImage img(64, 64, QImage::Format_RGB32);
    img.fill(Qt::darkGreen);
    ASSERT_TRUE(img.save(work.filePath("cover.png")));
    QueueRow row = ConvertFixtures::row(work.path(), "tone.flac");
    row[colArtist] = "Nova";
    row[colTitle] = "Rain";
    row[colTrackNumber] = "3";

    const auto none = [](ConvertSettings&) {};
    std::vector<IdentityCase> cases;
    for (int page = MP3; page <= WAVPACK; ++page)
        cases.push_back({"defaults", page, none});
    const std::vector<IdentityCase> more = {
        {"MP3 with a cover (a PNG picture stream)", MP3, none, true},
        {"MP3 VBR 320, mono, 22050, earwax", MP3,
         [](ConvertSettings& s) {
             s.codec.setChecked("MP3CBR", false);
             s.codec.setIndex("audioMP3BitRate", 6, "320kbit/s");
             s.codec.setIndex("audioMP3Channels", 0, "Mono");
             s.codec.setIndex("audioMP3SampleRate", 0, "22050Hz");
             s.filter.setChecked("FilterEARWax", true);
         }},
        {"AAC CBR, 5.1, 96000, 448k", AAC,
         [](ConvertSettings& s) {
             s.codec.setChecked("AACCBR", true);
             s.codec.setIndex("audioAACChannels", 3, "5.1");
             s.codec.setIndex("audioAACSampleRate", 4, "96000Hz");
             s.codec.setIndex("audioAACBitRate", 8, "448kbit/s");
         }},
        {"FLAC level 12", FLAC, [](ConvertSettings& s) { s.codec.setIndex("audioFLACCompressionLevel", 12, "12"); }},
        {"E-AC-3 5.1", AC3,
         [](ConvertSettings& s) {
             s.codec.setChecked("ac3EnhancedMode", true);
             s.codec.setIndex("audioAC3Channels", 3, "5.1");
         }},
        {"AC3 fixed-point", AC3,
         [](ConvertSettings& s) { s.codec.setIndex("audioac3floating", 1, "Fixed-point integer math"); }},
        {"WAV 24 bit", WAV, [](ConvertSettings& s) { s.codec.setIndex("audioWAVBits", 2, "24 Bit"); }},
        {"Opus 5.1", OPUS, [](ConvertSettings& s) { s.codec.setIndex("audioChannelsOPUS", 3, "5.1"); }},
    };
    cases.insert(cases.end(), more.begin(), more.end());

    int n = 0;
    for (const IdentityCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.page) + " " + c.what);
        ConvertSettings settings = defaultSettings(c.page);
        settings.temporaryFolder = work.path();
        c.change(settings);
        QueueRow r = row;
        if (c.cover)
            r.coverArtFile = work.filePath("cover.png");
        // The same list into two folders: once through the program's transcoder, once through Debian's.
        QString outputs[2];
        for (int i = 0; i < 2; ++i) {
            const QString target = work.filePath(QStringLiteral("%1-%2").arg(++n).arg(i));
            QDir().mkpath(target);
            ConvertBatch batch;
            const BranchResult res = CodecArguments::buildBranch(r, settings, target, batch);
            ASSERT_EQ(res.outcome, BranchResult::Ready);
            ASSERT_EQ(res.job.program, own);
            const QString program = i == 0 ? res.job.program : debian;
            const ToolProcess::Result run = TestSupport::runTool(program, res.job.arguments(), 60000);
            ASSERT_TRUE(run.ok()) << ToolProcess::render(program, res.job.arguments()).toStdString() << "\n"
                                  << run.output.toStdString();
            outputs[i] = res.job.outputPath;
            ASSERT_TRUE(QFileInfo(outputs[i]).isFile());
        }
        if (c.page == OGG || c.page == OPUS) {
            const QByteArray audio = decodedAudio(outputs[0]);
            EXPECT_FALSE(audio.isEmpty());
            EXPECT_EQ(audio, decodedAudio(outputs[1]));
        } else {
            EXPECT_EQ(digestOf(outputs[0]), digestOf(outputs[1]));
        }
    }
}

// Every file format and audio codec that Debian's ffmpeg reads, the program's own build reads: the intake takes a
// file by what Debian's libavformat reads, and the transcoder must then read it too (a tracker module, read through
// an outside library, failed as damaged). Capture devices and network input are no files.
TEST(OwnTranscoder, ReadsEveryFileFormatAndAudioCodecDebiansReads)
{
    const QString own = TestSupport::transcoder(), debian = TestSupport::debianTranscoder();
    if (digestOf(own) == digestOf(debian))
        GTEST_SKIP() << "Resources/coreaudiohelper is Debian's ffmpeg: the program's own build is absent";

    // Demuxers: "D" in the first column; devices are listed as demuxers too.
    const QChar demuxing(QLatin1Char('D'));
    const QSet<QString> devices = listed(debian, QStringLiteral("-devices"), demuxing);
    // What reads from the network only: RTP and RTSP sessions, SAP announcements, SDP descriptions of sessions.
    const QSet<QString> network{QStringLiteral("rtp"), QStringLiteral("rtsp"), QStringLiteral("sap"),
                                QStringLiteral("sdp")};
    const QSet<QString> debiansDemuxers = listed(debian, QStringLiteral("-demuxers"), demuxing);
    ASSERT_GT(debiansDemuxers.size(), 300);
    ASSERT_TRUE(devices.contains(QStringLiteral("alsa"))) << joined(devices).toStdString();
    const QSet<QString> files = debiansDemuxers - devices - network;
    const QSet<QString> formatsMissing = files - listed(own, QStringLiteral("-demuxers"), demuxing);
    EXPECT_TRUE(formatsMissing.isEmpty()) << "file formats it does not read: " << joined(formatsMissing).toStdString();

    // Decoders: the first column gives the medium, "A" for audio.
    const QChar audio(QLatin1Char('A'));
    const QSet<QString> debiansDecoders = listed(debian, QStringLiteral("-decoders"), audio);
    ASSERT_GT(debiansDecoders.size(), 150);
    const QSet<QString> decodersMissing = debiansDecoders - listed(own, QStringLiteral("-decoders"), audio);
    EXPECT_TRUE(decodersMissing.isEmpty()) << "audio decoders it lacks: " << joined(decodersMissing).toStdString();
}
