// The argument lists run through the real transcoder on a generated tone.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

#include "ConvertFixtures.h"
#include "TestSupport.h"
#include "convert/ConvertBatch.h"
#include "platform/ToolProcess.h"

using namespace ConvertFixtures;

namespace {

// Quotes, a dollar sign, backticks and a line break would each be changed if the title went
// through a shell or were escaped by hand.
const QString NastyTitle = QStringLiteral("Say \"hi\" $HOME `id`\nline two");

// Only standard output is parsed, so messages on the error channel cannot spoil the JSON. If
// ffprobe does not start, runs out of its 30 seconds or prints no valid JSON, the result is an
// empty object, and the callers' comparisons then fail on empty strings and zeros.
QJsonObject probeJson(const QString& path)
{
    QProcess p;
    p.start(TestSupport::ffprobe(), {"-v", "error", "-show_format", "-show_streams", "-of", "json", path});
    p.waitForFinished(30000);
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

// Gives an empty object when no stream has the type. The cover checks rely on that through
// isEmpty().
QJsonObject firstStream(const QJsonObject& report, const QString& type)
{
    for (const QJsonValue& s : report.value("streams").toArray()) {
        if (s.toObject().value("codec_type").toString() == type)
            return s.toObject();
    }
    return {};
}

// The change is applied on top of the page's default settings, and the last fields hold what
// ffprobe must then report. The cover flag comes last with a default, so that rows without a
// picture can leave it out.
struct RunCase {
    const char* what;
    int page;
    std::function<void(ConvertSettings&)> change;
    const char* codecName;
    int channels;
    int sampleRate;
    bool cover = false;
};

// Inputs and temporary files go to one folder and outputs to another. Both belong to the fixture
// object, which GoogleTest creates anew for each test, so nothing carries over between tests.
class TranscoderRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp keeps the test body from running, so a missing transcoder shows
        // up here and not as a failed encode.
        ASSERT_TRUE(QFileInfo(TestSupport::transcoder()).isExecutable());
        // toneRow() names the same file in the same folder, so the two must change together.
        source = work.filePath("tone.flac");
        ASSERT_TRUE(TestSupport::makeTone(source, 1.0));
        QImage img(64, 64, QImage::Format_RGB32);
        img.fill(Qt::darkGreen);
        coverFile = work.filePath("cover.png");
        ASSERT_TRUE(img.save(coverFile));
    }

    // Track 3 of 12 is set here because the MPEG-4 cases later expect the total "12" by itself in
    // the job.
    QueueRow toneRow(bool cover) const
    {
        QueueRow r = row(work.path(), "tone.flac");
        r[colArtist] = "Nova";
        r[colAlbum] = "North";
        r[colTitle] = NastyTitle;
        r[colTrackNumber] = "3";
        r[colTrackTotal] = "12";
        if (cover)
            r.coverArtFile = coverFile;
        return r;
    }

    QTemporaryDir work;
    QTemporaryDir out;
    QString source;
    QString coverFile;
};

} // namespace

TEST_F(TranscoderRunTest, EveryListIsAcceptedAndTagsArriveIntact)
{
    // setIndex names an item by position and by text, and the two must belong together. The
    // expected channel count follows the item: "Surround" gives 3 and "5.1" gives 6.
    const std::vector<RunCase> cases = {
        {"MP3 defaults", 0, [](ConvertSettings&) {}, "mp3", 2, 44100},
        {"MP3 VBR 320, mono, 22050, reservoir, no joint stereo, earwax, ID3v2.3", 0,
         [](ConvertSettings& s) {
             // Turning this box off is what makes the case a VBR one; the other MP3 cases keep the
             // page's default.
             s.codec.setChecked("MP3CBR", false);
             s.codec.setIndex("audioMP3BitRate", 6, "320kbit/s");
             s.codec.setIndex("audioMP3Channels", 0, "Mono");
             s.codec.setIndex("audioMP3SampleRate", 0, "22050Hz");
             s.codec.setChecked("MP3Bitreservoir", true);
             s.codec.setChecked("MP3JointStereo", false);
             s.codec.setIndex("audioID3Version", 0, "ID3v2 Version 3");
             s.filter.setChecked("FilterEARWax", true);
         },
         "mp3", 1, 22050},
        {"MP3 with cover", 0, [](ConvertSettings&) {}, "mp3", 2, 44100, true},
        {"MP3 with cover, ID3v2.3, 48000", 0,
         [](ConvertSettings& s) {
             s.codec.setIndex("audioID3Version", 0, "ID3v2 Version 3");
             s.codec.setIndex("audioMP3SampleRate", 3, "48000Hz");
         },
         "mp3", 2, 48000, true},
        {"AAC defaults", 1, [](ConvertSettings&) {}, "aac", 2, 44100, true},
        {"AAC CBR, 5.1, 96000, 448k, mid/side forced", 1,
         [](ConvertSettings& s) {
             s.codec.setChecked("AACCBR", true);
             s.codec.setIndex("audioAACChannels", 3, "5.1");
             s.codec.setIndex("audioAACSampleRate", 4, "96000Hz");
             s.codec.setIndex("audioAACBitRate", 8, "448kbit/s");
             s.codec.setIndex("audioAACStereoMode", 2, "Force mid/side for the whole frame");
         },
         "aac", 6, 96000},
        {"AAC surround, 22050, 64k, mid/side off, earwax", 1,
         [](ConvertSettings& s) {
             s.codec.setIndex("audioAACChannels", 2, "Surround");
             s.codec.setIndex("audioAACSampleRate", 0, "22050Hz");
             s.codec.setIndex("audioAACBitRate", 0, "64kbit/s");
             s.codec.setIndex("audioAACStereoMode", 1, "Disable mid/side coding");
             s.filter.setChecked("FilterEARWax", true);
         },
         "aac", 3, 22050},
        {"AAC mono", 1, [](ConvertSettings& s) { s.codec.setIndex("audioAACChannels", 0, "Mono"); }, "aac", 1, 44100},
        {"ALAC defaults", 3, [](ConvertSettings&) {}, "alac", 2, 44100, true},
        {"ALAC 5.1, 48000", 3,
         [](ConvertSettings& s) {
             s.codec.setIndex("audioALACChannels", 3, "5.1");
             s.codec.setIndex("audioALACSampleRate", 3, "48000Hz");
         },
         "alac", 6, 48000},
        {"ALAC surround, 22050, earwax", 3,
         [](ConvertSettings& s) {
             s.codec.setIndex("audioALACChannels", 2, "Surround");
             s.codec.setIndex("audioALACSampleRate", 0, "22050Hz");
             s.filter.setChecked("FilterEARWax", true);
         },
         "alac", 3, 22050},
        {"ALAC mono", 3, [](ConvertSettings& s) { s.codec.setIndex("audioALACChannels", 0, "Mono"); }, "alac", 1,
         44100},
    };

    int n = 0;
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.what);
        ConvertSettings settings = defaultSettings(c.page);
        settings.temporaryFolder = work.path();
        // The later check for "Encoded with Quavero." depends on this box, since the row itself
        // has no comment.
        settings.pref.setChecked("PrefWriteCommentdefault", true);
        // The case's change runs after the common settings, so it has the last word.
        c.change(settings);
        // Each case in a folder of its own, so names never meet.
        const QString target = out.filePath(QString::number(++n));
        QDir().mkpath(target);
        ConvertBatch batch;
        const BranchResult res = CodecArguments::buildBranch(toneRow(c.cover), settings, target, batch);
        // The job is used only after a Ready outcome. A failed ASSERT leaves the whole test, so
        // the cases after it are not tried.
        ASSERT_EQ(res.outcome, BranchResult::Ready);
        const JobCommand& job = res.job;
        EXPECT_TRUE(job.outputName.contains(NastyTitle));

        const ToolProcess::Result run = TestSupport::runTool(job.program, job.arguments(), 60000);
        // On failure the message holds the rendered command line and the tool's output, enough to
        // repeat the run by hand.
        ASSERT_TRUE(run.ok()) << ToolProcess::render(job.program, job.arguments()).toStdString() << "\n"
                              << run.output.toStdString();
        ASSERT_TRUE(QFileInfo(job.outputPath).isFile());

        const QJsonObject report = probeJson(job.outputPath);
        const QJsonObject audio = firstStream(report, "audio");
        EXPECT_EQ(audio.value("codec_name").toString(), QString::fromUtf8(c.codecName));
        EXPECT_EQ(audio.value("channels").toInt(), c.channels);
        // ffprobe writes the sample rate as a JSON string but the channel count as a number.
        // Calling toInt() directly on the string value would give 0.
        EXPECT_EQ(audio.value("sample_rate").toString().toInt(), c.sampleRate);
        const QJsonObject tags = report.value("format").toObject().value("tags").toObject();
        EXPECT_EQ(tags.value("title").toString(), NastyTitle);
        EXPECT_EQ(tags.value("artist").toString(), "Nova");
        EXPECT_EQ(tags.value("comment").toString(), "Encoded with Quavero.");

        if (c.page == 0) {
            // An embedded cover shows up in ffprobe as a video stream marked attached_pic. A case
            // without a cover must have no video stream at all.
            const QJsonObject picture = firstStream(report, "video");
            EXPECT_EQ(!picture.isEmpty(), c.cover);
            if (c.cover) {
                EXPECT_EQ(picture.value("disposition").toObject().value("attached_pic").toInt(), 1);
            }
        } else {
            // MPEG-4 outputs carry no picture from the transcoder: the cover is a post-step.
            EXPECT_TRUE(firstStream(report, "video").isEmpty());
            // The job only carries the request for the later step: whether a picture is to be
            // added, and the total from "3/12", which is expected with or without a cover.
            EXPECT_EQ(job.addM4APic, c.cover);
            EXPECT_EQ(job.m4ATrackTotal, "12");
        }
        // The files the job lists may be inputs of the run, so they are removed only once the
        // transcoder and the checks are done.
        for (const QString& f : job.temporaryFiles)
            QFile::remove(f);
    }
}

// Cuts half a second, starting at 0.25 s, out of the one-second tone, as for one track of a cue
// sheet.
TEST_F(TranscoderRunTest, CueTrackSegment)
{
    ConvertSettings settings = defaultSettings(0);
    settings.temporaryFolder = work.path();
    ConvertBatch batch;
    QueueRow track = toneRow(true);
    track[colSplitSegment] = "1";
    track[colSegmentStart] = "0.25";
    track[colSegmentLength] = "0.5";
    const BranchResult res = CodecArguments::buildBranch(track, settings, out.path(), batch);
    ASSERT_EQ(res.outcome, BranchResult::Ready);
    const QStringList args = res.job.arguments();
    // For the transcoder, an option placed before the input applies to that input, so the start
    // must stand at the very front. The duration check below cannot show a lost start, because 0.5
    // s from the beginning is just as long.
    ASSERT_EQ(args.mid(0, 2), (QStringList{"-ss", "0.25"}));
    const ToolProcess::Result run = TestSupport::runTool(res.job.program, args, 60000);
    ASSERT_TRUE(run.ok()) << run.output.toStdString();
    const double seconds =
        probeJson(res.job.outputPath).value("format").toObject().value("duration").toString().toDouble();
    // The range leaves room for the padding of whole MP3 frames, about 26 ms each at 44100 Hz, yet
    // still catches a lost length: from 0.25 s to the end would be 0.75 s, above the upper limit.
    EXPECT_GT(seconds, 0.4);
    EXPECT_LT(seconds, 0.7);
}

TEST_F(TranscoderRunTest, GainWithEarwaxRuns)
{
    // The pages are MP3, AAC and ALAC, numbered as in the case table of the first test.
    for (int page : {0, 1, 3}) {
        SCOPED_TRACE(page);
        ConvertSettings settings = defaultSettings(page);
        settings.temporaryFolder = work.path();
        settings.filter.setChecked("FilterEARWax", true);
        ConvertBatch batch;
        // AAC and ALAC both make ".m4a" files: each page writes into a folder of its own.
        BranchResult res =
            CodecArguments::buildBranch(toneRow(false), settings, out.path() + QStringLiteral("/%1").arg(page), batch);
        ASSERT_EQ(res.outcome, BranchResult::Ready);
        // The gain is added after the list is built, on a job that already has the earwax filter.
        // The arguments must be read after this call, or the run would not include the gain.
        res.job.addGainFilter(-6.5);
        const ToolProcess::Result run = TestSupport::runTool(res.job.program, res.job.arguments(), 60000);
        ASSERT_TRUE(run.ok()) << run.output.toStdString();
        // A good exit status is not enough: given two filter options for one stream, the
        // transcoder can warn, use only one of them and still succeed.
        EXPECT_FALSE(QString::fromUtf8(run.output).contains("Multiple -filter"));
    }
}
