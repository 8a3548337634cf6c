/*
 * Checks the argument lists of the nine codec pages from FLAC to WavPack, mostly through tables.
 * For each case runTable takes the page's defaults, applies one change, builds the job and
 * compares the complete list, so a moved option fails like a wrong one. Covers, ignored metadata,
 * empty settings and the availability of the codecs have tests of their own. The fixture's row is
 * shared by all builds in a test, so a change to it holds from there on, while settings are made
 * anew by fresh.
 */
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <functional>
#include <gtest/gtest.h>

#include "CodecPageDefaults.h"
#include "convert/Ac3WmaArguments.h"
#include "convert/ConvertBatch.h"
#include "convert/FlacWavPackArguments.h"
#include "convert/OggOpusArguments.h"
#include "convert/TagArguments.h"

using CodecArguments::buildBranch;

namespace {

// Empty pieces are dropped, so an empty tail adds nothing to the expected list. Values with blanks
// cannot be written this way.
QStringList L(const QString& joined) { return joined.split(QLatin1Char(' '), Qt::SkipEmptyParts); }

struct Case {
    // Shown by SCOPED_TRACE when a case fails, which is how a failing table entry is found.
    const char* what;
    // Called once per case, on a copy of the page's defaults, before the job is built.
    std::function<void(ConvertSettings&)> change;
    QString before; // arguments up to the tags
    QString after;  // arguments after the tags, up to the output path
};

// The values are the page numbers that go into the settings, so they must follow the panel's
// order. Pages 0, 1 and 3 have no table here.
enum Page { FLAC = 2, OGG = 4, AC3 = 5, WAV = 6, WMA = 7, MP2 = 8, AIFF = 9, OPUS = 10, WAVPACK = 11 };

class CodecTablesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The row starts without a cover, an own codec or edited tags; tests that need one add it.
        r = ConvertFixtures::row(QStringLiteral("/music/source"));
        r[colArtist] = QStringLiteral("Nova");
        r[colTitle] = QStringLiteral("Rain");
        r[colTrackNumber] = QStringLiteral("3");
        target = out.path();
    }

    // Returns a new object each time, so a case's change ends with the case. The temporary folder
    // is set because cover pictures are written there during the build.
    ConvertSettings fresh(int page) const
    {
        ConvertSettings s = CodecPageDefaults::settings(page);
        s.temporaryFolder = temp.path();
        return s;
    }

    BranchResult build(const ConvertSettings& s)
    {
        // A new batch per call keeps the builds of one table independent of each other.
        ConvertBatch batch;
        return buildBranch(r, s, target, batch);
    }

    // Each case: the page's defaults, the case's change, then before + tags + after + the output path.
    void runTable(int page, const QStringList& tags, const std::vector<Case>& cases, const QString& tail = {})
    {
        // A case that is not Ready leaves the table at once, with the branch's error text. A wrong
        // list is reported and the next case still runs.
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            ConvertSettings s = fresh(page);
            c.change(s);
            const BranchResult res = build(s);
            ASSERT_EQ(res.outcome, BranchResult::Ready) << res.error.toStdString();
            // The output path is taken from the result itself, so the tables check its place at
            // the end and not its spelling.
            EXPECT_EQ(res.job.branchArguments,
                      L(c.before) + tags + L(c.after) + L(tail) + QStringList{res.job.outputPath});
        }
    }

    QStringList tagsOfRow() const { return L("-metadata artist=Nova -metadata title=Rain -metadata track=3"); }

    void giveCachedCover()
    {
        // A PNG, so that a JPEG cover in the result proves a conversion.
        QImage img(16, 16, QImage::Format_RGB32);
        img.fill(Qt::blue);
        r.coverArtFile = temp.filePath(QStringLiteral("cache.png"));
        ASSERT_TRUE(img.save(r.coverArtFile));
    }

    QTemporaryDir temp;
    QTemporaryDir out;
    QString target;
    QueueRow r;
};

// Makes the change for a case that sets a single popup. The lambda copies the pointers and not the
// texts, so control and text must outlive the table, as string literals do.
auto popup(const char* control, int index, const char* text)
{
    return [=](ConvertSettings& s) { s.codec.setIndex(control, index, text); };
}

} // namespace

TEST_F(CodecTablesTest, Flac)
{
    // Codec, channels and sample rate stand before the tags. The FLAC options of the table come
    // after them, so most cases can share this string.
    const QString head = "-acodec flac -ac 2 -ar 44100 -map_metadata -1";
    // An untouched popup writes no option, as the defaults case shows. The index is read
    // differently from popup to popup: for precision and compression it is the value itself (14
    // gives 14), while for the partition orders it is one more than the value (index 1 is order 0,
    // index 9 is order 8).
    runTable(FLAC, tagsOfRow(),
             {
                 {"defaults", [](ConvertSettings&) {}, head, "-vn -y"},
                 {"5.1 is six channels", popup("audioFLACChannels", 3, "5.1"),
                  "-acodec flac -ac 6 -ar 44100 -map_metadata -1", "-vn -y"},
                 {"surround", popup("audioFLACChannels", 2, "Surround"),
                  "-acodec flac -ac 3 -ar 44100 -map_metadata -1", "-vn -y"},
                 {"mono 192000",
                  [](ConvertSettings& s) {
                      // Index 0 is one channel and index 5 is 192000 Hz, the top rate in this
                      // table.
                      s.codec.setIndex("audioFLACChannels", 0, "Mono");
                      s.codec.setIndex("audioFLACSampleRate", 5, "192000Hz");
                  },
                  "-acodec flac -ac 1 -ar 192000 -map_metadata -1", "-vn -y"},
                 // Each LPC item passes the type it names.
                 {"LPC None", popup("audioFLACLPC", 1, "None"), head, "-lpc_type none -vn -y"},
                 {"LPC Fixed", popup("audioFLACLPC", 2, "Fixed"), head, "-lpc_type fixed -vn -y"},
                 {"LPC Levinson", popup("audioFLACLPC", 3, "Levinson"), head, "-lpc_type levinson -vn -y"},
                 {"LPC Cholesky", popup("audioFLACLPC", 4, "Cholesky"), head, "-lpc_type cholesky -vn -y"},
                 {"search Estimation", popup("audioFLACSearchMethod", 1, "Estimation"), head,
                  "-prediction_order_method estimation -vn -y"},
                 {"search 2level", popup("audioFLACSearchMethod", 2, "2level"), head,
                  "-prediction_order_method 2level -vn -y"},
                 {"search 4level", popup("audioFLACSearchMethod", 3, "4level"), head,
                  "-prediction_order_method 4level -vn -y"},
                 {"search 8level", popup("audioFLACSearchMethod", 4, "8level"), head,
                  "-prediction_order_method 8level -vn -y"},
                 {"search Search", popup("audioFLACSearchMethod", 5, "Search"), head,
                  "-prediction_order_method search -vn -y"},
                 {"search Log", popup("audioFLACSearchMethod", 6, "Log"), head, "-prediction_order_method log -vn -y"},
                 {"Independent", popup("audioFLACDecorrelation", 1, "Independent"), head, "-ch_mode indep -vn -y"},
                 {"Left side", popup("audioFLACDecorrelation", 2, "Left side"), head, "-ch_mode left_side -vn -y"},
                 {"Right side", popup("audioFLACDecorrelation", 3, "Right side"), head, "-ch_mode right_side -vn -y"},
                 {"Mid side", popup("audioFLACDecorrelation", 4, "Mid side"), head, "-ch_mode mid_side -vn -y"},
                 {"precision 14", popup("audioFLACprecision", 14, "14"), head, "-lpc_coeff_precision 14 -vn -y"},
                 {"precision 1", popup("audioFLACprecision", 1, "1"), head, "-lpc_coeff_precision 1 -vn -y"},
                 // 0 bits would make a file that cannot be decoded: the encoder decides, as with 15.
                 {"precision 0", popup("audioFLACprecision", 0, "0"), head, "-vn -y"},
                 {"compression 12", popup("audioFLACCompressionLevel", 12, "12"), head, "-compression_level 12 -vn -y"},
                 {"compression 1", popup("audioFLACCompressionLevel", 1, "1"), head, "-compression_level 1 -vn -y"},
                 // One partition order brings the level's other one along, in order.
                 {"min partition 0", popup("audioFLACminpartition", 1, "0"), head,
                  "-min_partition_order 0 -max_partition_order 8 -vn -y"},
                 {"max partition 8", popup("audioFLACmaxpartition", 9, "8"), head,
                  "-min_partition_order 0 -max_partition_order 8 -vn -y"},
                 {"max partition 3", popup("audioFLACmaxpartition", 4, "3"), head,
                  "-min_partition_order 0 -max_partition_order 3 -vn -y"},
                 {"min 5 and max 2 are put in order",
                  [](ConvertSettings& s) {
                      // Index 6 is order 5 and index 3 is order 2. A minimum of 5 over a maximum
                      // of 2 makes no range, so the two change places and give 2 and 5.
                      s.codec.setIndex("audioFLACminpartition", 6, "5");
                      s.codec.setIndex("audioFLACmaxpartition", 3, "2");
                  },
                  head, "-min_partition_order 2 -max_partition_order 5 -vn -y"},
                 {"min 4 at level 1 raises the level's max",
                  [](ConvertSettings& s) {
                      // Index 5 is order 4. The maximum that level 1 would bring is below that, so
                      // it is raised to 4 and both options read 4.
                      s.codec.setIndex("audioFLACminpartition", 5, "4");
                      s.codec.setIndex("audioFLACCompressionLevel", 1, "1");
                  },
                  head, "-min_partition_order 4 -max_partition_order 4 -compression_level 1 -vn -y"},
                 {"max 0 at level 1 lowers the level's min",
                  [](ConvertSettings& s) {
                      // The mirror case: index 1 is order 0, and the minimum that level 1 would
                      // bring is lowered to 0 to fit under it.
                      s.codec.setIndex("audioFLACmaxpartition", 1, "0");
                      s.codec.setIndex("audioFLACCompressionLevel", 1, "1");
                  },
                  head, "-min_partition_order 0 -max_partition_order 0 -compression_level 1 -vn -y"},
                 {"Levinson at level 2 starts the order search at 1",
                  [](ConvertSettings& s) {
                      // The extra minimum order depends on the LPC type and the level together:
                      // level 1 without a type, in the next case, gets none, and neither does
                      // Cholesky at level 8 further down.
                      s.codec.setIndex("audioFLACLPC", 3, "Levinson");
                      s.codec.setIndex("audioFLACCompressionLevel", 2, "2");
                  },
                  head, "-lpc_type levinson -compression_level 2 -min_prediction_order 1 -vn -y"},
                 {"the fixed predictor of level 1 keeps order 0", popup("audioFLACCompressionLevel", 1, "1"), head,
                  "-compression_level 1 -vn -y"},
                 {"all options in their order, earwax last",
                  [](ConvertSettings& s) {
                      // Sets every FLAC popup at once to fix the order of the options. Index 2 is
                      // partition order 1 and index 7 is order 6, already in order, so they are
                      // passed as they are.
                      s.codec.setIndex("audioFLACLPC", 4, "Cholesky");
                      s.codec.setIndex("audioFLACSearchMethod", 6, "Log");
                      s.codec.setIndex("audioFLACDecorrelation", 4, "Mid side");
                      s.codec.setIndex("audioFLACprecision", 7, "7");
                      s.codec.setIndex("audioFLACminpartition", 2, "1");
                      s.codec.setIndex("audioFLACmaxpartition", 7, "6");
                      s.codec.setIndex("audioFLACCompressionLevel", 8, "8");
                      s.filter.setChecked("FilterEARWax", true);
                  },
                  head,
                  "-lpc_type cholesky -prediction_order_method log -ch_mode mid_side -lpc_coeff_precision 7 "
                  "-min_partition_order 1 -max_partition_order 6 -compression_level 8 -af earwax -vn -y"},
             });
}

TEST_F(CodecTablesTest, FlacCover)
{
    giveCachedCover();
    // One settings object serves all three steps, so the preference set near the end holds only
    // for the last build.
    ConvertSettings s = fresh(FLAC);
    // The cached cover, also of an Opus source, goes to the post-step as a JPEG.
    r[colSourceCodec] = "OPUS";
    // An Opus source keeps its cover here, unlike in the MP3 and AAC branches.
    BranchResult res = build(s);
    EXPECT_TRUE(res.job.addflacPic);
    EXPECT_EQ(res.job.temporaryFiles, QStringList{res.job.coverPath});
    EXPECT_EQ(QImageReader(res.job.coverPath).format(), "jpeg");
    EXPECT_FALSE(res.job.coverInput);
    // The transcoder never sees the picture: there is one input, and the cover path is not part of
    // any argument. It travels in the job's own fields only.
    EXPECT_EQ(res.job.arguments().count("-i"), 1);
    // Searching the joined text also finds the path inside a longer argument, which a search for a
    // whole item would miss.
    EXPECT_FALSE(res.job.branchArguments.join(' ').contains(res.job.coverPath));

    // A chosen cover file wins and no picture is written.
    const QString chosen = temp.filePath("chosen.png");
    ASSERT_TRUE(QFile::copy(r.coverArtFile, chosen));
    r[colCoverFile] = chosen;
    res = build(s);
    EXPECT_TRUE(res.job.addflacPic);
    // The chosen file keeps its own path and format; only the cached picture is converted and
    // listed as temporary.
    EXPECT_EQ(res.job.coverPath, chosen);
    EXPECT_TRUE(res.job.temporaryFiles.isEmpty());

    // Without tags no cover either; the output is still named.
    s.pref.setChecked("PrefIgnoreMetadata", true);
    // The chosen file is still set on the row, so the preference alone takes the cover away.
    res = build(s);
    EXPECT_FALSE(res.job.addflacPic);
    EXPECT_FALSE(res.job.outputPath.isEmpty());
    EXPECT_EQ(res.job.branchArguments,
              L("-acodec flac -ac 2 -ar 44100 -map_metadata -1 -vn -y") + QStringList{res.job.outputPath});
}

TEST_F(CodecTablesTest, WavPack)
{
    // The tags stand twice, the first copy with the artist as author.
    const QStringList tags = L("-metadata author=Nova -metadata title=Rain -metadata track=3") + tagsOfRow();
    // The encoder, channels, rate and metadata map come before the doubled tags, the compression
    // level after them.
    const QString head = "-acodec wavpack -ac 2 -ar 44100 -map_metadata -1";
    // The level is the popup index: 0, 2 and 3 are passed as they are, while the defaults case
    // writes no level. The thread option is the same for each case and stands last before the
    // output path, so it is given as the tail.
    runTable(
        WAVPACK, tags,
        {
            {"defaults", [](ConvertSettings&) {}, head, "-vn -y"},
            {"Fast Mode", popup("audioCompressionLevelWAVPAC", 0, "Fast Mode"), head, "-compression_level 0 -vn -y"},
            {"High Quality", popup("audioCompressionLevelWAVPAC", 2, "High Quality"), head,
             "-compression_level 2 -vn -y"},
            {"Very High Quality", popup("audioCompressionLevelWAVPAC", 3, "Very High Quality"), head,
             "-compression_level 3 -vn -y"},
            {"5.1 at 96000",
             [](ConvertSettings& s) {
                 // Index 3 stands for six channels and index 4 for 96000 Hz.
                 s.codec.setIndex("audioChannelsWACPACK", 3, "5.1");
                 s.codec.setIndex("audioSampleRateWAVPACK", 4, "96000Hz");
             },
             "-acodec wavpack -ac 6 -ar 96000 -map_metadata -1", "-vn -y"},
            {"earwax", [](ConvertSettings& s) { s.filter.setChecked("FilterEARWax", true); }, head,
             "-af earwax -vn -y"},
        },
        "-threads 8");

    // Without an artist nothing is renamed.
    r[colArtist].clear();
    // Built after the table, since the cleared artist would change the tags that its cases expect.
    const BranchResult res = build(fresh(WAVPACK));
    // Both copies of the tags are still written; only the renamed artist entry has gone.
    EXPECT_EQ(res.job.branchArguments.count("title=Rain"), 2);
    EXPECT_FALSE(res.job.branchArguments.join(' ').contains("author="));
}

TEST_F(CodecTablesTest, WavPackCoverIsAChosenFileOnly)
{
    giveCachedCover();
    ConvertSettings s = fresh(WAVPACK);
    // The row has just the cached cover, which this branch leaves unused: no post-step, no path
    // and no picture written.
    BranchResult res = build(s);
    EXPECT_FALSE(res.job.addWavPackPic);
    EXPECT_TRUE(res.job.coverPath.isEmpty());
    EXPECT_TRUE(res.job.temporaryFiles.isEmpty());

    // A chosen file goes to the post-step, with tags or without; never onto the transcoder's command line.
    r[colCoverFile] = r.coverArtFile;
    s.pref.setChecked("PrefIgnoreMetadata", true);
    // Unlike FLAC, where the same preference removes the cover, a chosen file is kept here even
    // when the tags are ignored.
    res = build(s);
    EXPECT_TRUE(res.job.addWavPackPic);
    // The file is handed on by its own path, without a copy.
    EXPECT_EQ(res.job.coverPath, r.coverArtFile);
    EXPECT_FALSE(res.job.addflacPic);
    EXPECT_EQ(res.job.branchArguments, L("-acodec wavpack -ac 2 -ar 44100 -map_metadata -1 -vn -y -threads 8")
                                           + QStringList{res.job.outputPath});
    EXPECT_EQ(res.job.arguments().count("-i"), 1);
}

TEST_F(CodecTablesTest, OggVorbis)
{
    // Quality and iblock are added behind this string but before the metadata map, so each case
    // builds its own head.
    const QString head = "-acodec libvorbis -ac 2 -ar 44100";
    const char* const rates[] = {"64kbit/s",  "96kbit/s",  "128kbit/s", "160kbit/s",
                                 "192kbit/s", "256kbit/s", "320kbit/s"};
    // Runs parallel to the rates above, entry by entry: 128 kbit/s at index 2 is quality 4, and
    // 320 kbit/s at index 6 is quality 9. The steps are uneven (192 is 6, 256 is 8), so the values
    // are listed and not computed.
    const char* const qualities[] = {"0", "2", "4", "5", "6", "8", "9"};
    std::vector<Case> cases;
    // Covers the whole bit rate popup. The bound must match the length of both arrays.
    for (int i = 0; i < 7; ++i) {
        // The array holds pointers to literals, so the case name and the text kept by popup stay
        // valid after the loop.
        cases.push_back({rates[i], popup("audioBitRateOgg", i, rates[i]),
                         head + " -aq " + qualities[i] + " -map_metadata -1", "-vn -y"});
    }
    // The value is the index minus 16: 1 gives -15. The other options stay at their defaults,
    // hence quality 4.
    cases.push_back(
        {"iblock -15", popup("audioOGGiBlock", 1, "-15"), head + " -aq 4 -iblock -15 -map_metadata -1", "-vn -y"});
    // Index 16 is zero, and zero is a real choice that must be written. The bit rate cases above
    // leave the popup alone and get no "-iblock".
    cases.push_back(
        {"iblock 0", popup("audioOGGiBlock", 16, "0"), head + " -aq 4 -iblock 0 -map_metadata -1", "-vn -y"});
    // Index 15 is -1, which must not be taken for a marker meaning that nothing was chosen.
    cases.push_back(
        {"iblock -1", popup("audioOGGiBlock", 15, "-1"), head + " -aq 4 -iblock -1 -map_metadata -1", "-vn -y"});
    cases.push_back({"mono 22050",
                     [](ConvertSettings& s) {
                         // Channels and sample rate change in place, before the unchanged quality.
                         s.codec.setIndex("audioOGGChannels", 0, "Mono");
                         s.codec.setIndex("audioOGGSampleRate", 0, "22050Hz");
                     },
                     "-acodec libvorbis -ac 1 -ar 22050 -aq 4 -map_metadata -1", "-vn -y"});
    // The filter goes behind the tags, unlike the quality and iblock options.
    cases.push_back({"earwax", [](ConvertSettings& s) { s.filter.setChecked("FilterEARWax", true); },
                     head + " -aq 4 -map_metadata -1", "-af earwax -vn -y"});
    runTable(OGG, tagsOfRow(), cases);
}

TEST_F(CodecTablesTest, Opus)
{
    // No sample rate is passed for Opus in any case of this table, and the bit rate stands before
    // the channels.
    const QString head = "-acodec libopus -ab 128k -ac 2 -map_metadata -1";
    // The mode and the frame duration are written even at their defaults, while packet loss and
    // application appear only once chosen. Three and six channels add "-mapping_family 1", and the
    // three-channel case names its layout as well, all of it before the metadata map.
    runTable(
        OPUS, tagsOfRow(),
        {
            {"defaults", [](ConvertSettings&) {}, head, "-vbr on -frame_duration 20 -vn -y"},
            // The index is the percentage; the items ending in 3 carry a trailing blank.
            {"packet loss 13 %", popup("audioOPUSPacketLoss", 13, "13 % "), head,
             "-vbr on -frame_duration 20 -packet_loss 13 -vn -y"},
            {"packet loss 3 %", popup("audioOPUSPacketLoss", 3, "3 % "), head,
             "-vbr on -frame_duration 20 -packet_loss 3 -vn -y"},
            {"packet loss 100 %", popup("audioOPUSPacketLoss", 100, "100 %"), head,
             "-vbr on -frame_duration 20 -packet_loss 100 -vn -y"},
            {"frame 2.5 ms", popup("audioOPUSFrameDuration", 0, "2.5 ms"), head, "-vbr on -frame_duration 2.5 -vn -y"},
            {"frame 60 ms", popup("audioOPUSFrameDuration", 7, "60 ms"), head, "-vbr on -frame_duration 60 -vn -y"},
            // The encoder takes no 30 or 50 ms frames: the next shorter one.
            {"frame 30 ms", popup("audioOPUSFrameDuration", 4, "30 ms"), head, "-vbr on -frame_duration 20 -vn -y"},
            {"frame 50 ms", popup("audioOPUSFrameDuration", 6, "50 ms"), head, "-vbr on -frame_duration 40 -vn -y"},
            {"constrained VBR",
             [](ConvertSettings& s) { CodecPageDefaults::selectOpusMode(s.codec, "OPUSCONSTRAINEDVBR"); }, head,
             "-vbr constrained -frame_duration 20 -vn -y"},
            {"CBR", [](ConvertSettings& s) { CodecPageDefaults::selectOpusMode(s.codec, "OPUSCBR"); }, head,
             "-vbr off -frame_duration 20 -vn -y"},
            {"speech", popup("audioOPUSType", 1, "Improved speech intelligibility"), head,
             "-vbr on -application voip -frame_duration 20 -vn -y"},
            {"faithful", popup("audioOPUSType", 2, "Faithfulness to the input"), head,
             "-vbr on -application audio -frame_duration 20 -vn -y"},
            {"low delay", popup("audioOPUSType", 3, "Restrict to only the lowest delay modes"), head,
             "-vbr on -application lowdelay -frame_duration 20 -vn -y"},
            {"surround is left, centre, right", popup("audioChannelsOPUS", 2, "Surround"),
             "-acodec libopus -ab 128k -ac 3 -ch_layout 3.0 -mapping_family 1 -map_metadata -1",
             "-vbr on -frame_duration 20 -vn -y"},
            {"5.1", popup("audioChannelsOPUS", 3, "5.1"),
             "-acodec libopus -ab 128k -ac 6 -mapping_family 1 -map_metadata -1", "-vbr on -frame_duration 20 -vn -y"},
            {"mono 320 kbit/s is held at 256",
             [](ConvertSettings& s) {
                 // Index 12 is 320 kbit/s. A single channel takes at most 256, so the rate is
                 // lowered; the stereo case below passes the same item as 320k.
                 s.codec.setIndex("audioChannelsOPUS", 0, "Mono");
                 s.codec.setIndex("audioBitRateOPUS", 12, "320kbit/s");
             },
             "-acodec libopus -ab 256k -ac 1 -map_metadata -1", "-vbr on -frame_duration 20 -vn -y"},
            {"stereo 320 kbit/s", popup("audioBitRateOPUS", 12, "320kbit/s"),
             "-acodec libopus -ab 320k -ac 2 -map_metadata -1", "-vbr on -frame_duration 20 -vn -y"},
            {"8 kbit/s", popup("audioBitRateOPUS", 0, "8kbit/s"), "-acodec libopus -ab 8k -ac 2 -map_metadata -1",
             "-vbr on -frame_duration 20 -vn -y"},
            {"earwax after the packet loss",
             [](ConvertSettings& s) {
                 // Index 50 is 50 percent. The filter comes after all the Opus options and
                 // directly before "-vn".
                 s.codec.setIndex("audioOPUSPacketLoss", 50, "50 %");
                 s.filter.setChecked("FilterEARWax", true);
             },
             head, "-vbr on -frame_duration 20 -packet_loss 50 -af earwax -vn -y"},
        });
}

TEST_F(CodecTablesTest, Ac3)
{
    // Unlike WMA, the bit rate follows the sample rate here without a case that lowers either of
    // them.
    const QString head = "-acodec ac3 -strict experimental -ac 2 -ar 44100 -ab 128k -map_metadata -1";
    // The downmix numbers do not follow the popup: item 1, "Stereo", is mode 2, and item 2, "Dolby
    // Surround", is mode 1. Passing the index would swap them.
    runTable(AC3, tagsOfRow(),
             {
                 {"defaults", [](ConvertSettings&) {}, head, "-vn -y"},
                 {"fixed point", popup("audioac3floating", 1, "Fixed-point integer math"),
                  "-acodec ac3_fixed -strict experimental -ac 2 -ar 44100 -ab 128k -map_metadata -1", "-vn -y"},
                 {"E-AC-3 whatever the math",
                  [](ConvertSettings& s) {
                      // The enhanced mode picks the encoder before the math setting is looked at,
                      // so the result is eac3 and not ac3_fixed.
                      s.codec.setChecked("ac3EnhancedMode", true);
                      s.codec.setIndex("audioac3floating", 1, "Fixed-point integer math");
                  },
                  "-acodec eac3 -strict experimental -ac 2 -ar 44100 -ab 128k -map_metadata -1", "-vn -y"},
                 {"downmix Stereo", popup("audioac3downmix", 1, "Stereo"), head, "-dmix_mode 2 -vn -y"},
                 {"downmix Dolby Surround", popup("audioac3downmix", 2, "Dolby Surround"), head, "-dmix_mode 1 -vn -y"},
                 {"HDCD", popup("audioac3ConverterType", 1, "HDCD"), head, "-ad_conv_type hdcd -vn -y"},
                 {"E-AC-3 HDCD needs a mixing level",
                  [](ConvertSettings& s) {
                      // Plain AC-3 takes the HDCD option alone, as the case above shows. In
                      // enhanced mode a mixing level of 105 must come along behind it.
                      s.codec.setChecked("ac3EnhancedMode", true);
                      s.codec.setIndex("audioac3ConverterType", 1, "HDCD");
                  },
                  "-acodec eac3 -strict experimental -ac 2 -ar 44100 -ab 128k -map_metadata -1",
                  "-ad_conv_type hdcd -mixing_level 105 -vn -y"},
                 {"everything, earwax between the indicators and the converter",
                  [](ConvertSettings& s) {
                      s.codec.setIndex("audioac3downmix", 1, "Stereo");
                      s.codec.setChecked("ac3copyright", true);
                      s.codec.setChecked("ac3original", true);
                      s.codec.setIndex("audioac3ConverterType", 1, "HDCD");
                      s.filter.setChecked("FilterEARWax", true);
                  },
                  head, "-dmix_mode 2 -copyright 1 -original 1 -af earwax -ad_conv_type hdcd -vn -y"},
                 {"5.1, 48000, 512k",
                  [](ConvertSettings& s) {
                      // Index 3 is six channels, index 2 is 48000 Hz and index 9 is 512 kbit/s.
                      s.codec.setIndex("audioAC3Channels", 3, "5.1");
                      s.codec.setIndex("audioAC3SampleRate", 2, "48000Hz");
                      s.codec.setIndex("audioBitRateac3", 9, "512kbit/s");
                  },
                  "-acodec ac3 -strict experimental -ac 6 -ar 48000 -ab 512k -map_metadata -1", "-vn -y"},
             });
    // E-AC-3 keeps the ".ac3" name.
    ConvertSettings s = fresh(AC3);
    // The encoder changes to eac3, but the extension belongs to the page and does not change with
    // it.
    s.codec.setChecked("ac3EnhancedMode", true);
    EXPECT_TRUE(build(s).job.outputName.endsWith(".ac3"));
}

TEST_F(CodecTablesTest, Wma)
{
    // The bit rate is left out of this string because several cases vary it.
    const QString head = "-acodec wmav2 -strict experimental -ac 2 -ar 44100";
    // The surround and 5.1 cases expect the plain head with "-ac 2": a higher choice is reduced
    // without failing the build. The bit rates are passed as the item's own number, 348 and 484
    // included.
    runTable(
        WMA, tagsOfRow(),
        {
            {"defaults", [](ConvertSettings&) {}, head + " -ab 128k -map_metadata -1", "-vn -y"},
            {"348 kbit/s", popup("audioBitRatewma", 7, "348kbit/s"), head + " -ab 348k -map_metadata -1", "-vn -y"},
            {"484 kbit/s", popup("audioBitRatewma", 8, "484kbit/s"), head + " -ab 484k -map_metadata -1", "-vn -y"},
            // At most two channels.
            {"surround is stereo", popup("audioChannelswma", 2, "Surround"), head + " -ab 128k -map_metadata -1",
             "-vn -y"},
            {"5.1 is stereo", popup("audioChannelswma", 3, "5.1"), head + " -ab 128k -map_metadata -1", "-vn -y"},
            {"mono 22050",
             [](ConvertSettings& s) {
                 // Mono lies below the two-channel limit and is passed as chosen.
                 s.codec.setIndex("audioChannelswma", 0, "Mono");
                 s.codec.setIndex("audioSampleRatewma", 0, "22050Hz");
             },
             "-acodec wmav2 -strict experimental -ac 1 -ar 22050 -ab 128k -map_metadata -1", "-vn -y"},
            {"earwax", [](ConvertSettings& s) { s.filter.setChecked("FilterEARWax", true); },
             head + " -ab 128k -map_metadata -1", "-af earwax -vn -y"},
        });
    // The limit changes what was chosen without an error, so the note about it has to name two
    // channels.
    EXPECT_TRUE(CodecArguments::wmaChannelLimitNote().contains("two channels"));
}

TEST_F(CodecTablesTest, Wav)
{
    const QString head = "-acodec pcm_s16le -ac 2 -ar 44100 -map_metadata -1";
    // The bit depth picks the encoder. 8 bit is unsigned (pcm_u8), as WAV stores it; 16, 24 and 32
    // bit are signed and little-endian. The BEXT and RF64 options come after the tags and leave
    // the encoder alone.
    runTable(
        WAV, tagsOfRow(),
        {
            {"defaults", [](ConvertSettings&) {}, head, "-vn -y"},
            {"8 bit", popup("audioWAVBits", 0, "8 Bit"), "-acodec pcm_u8 -ac 2 -ar 44100 -map_metadata -1", "-vn -y"},
            {"24 bit", popup("audioWAVBits", 2, "24 Bit"), "-acodec pcm_s24le -ac 2 -ar 44100 -map_metadata -1",
             "-vn -y"},
            {"32 bit", popup("audioWAVBits", 3, "32 Bit"), "-acodec pcm_s32le -ac 2 -ar 44100 -map_metadata -1",
             "-vn -y"},
            {"BEXT", [](ConvertSettings& s) { s.codec.setChecked("AudioWavBEXTChunk", true); }, head,
             "-write_bext 1 -vn -y"},
            {"RF64 auto", popup("audioWAVRF64", 1, "Write RF64 header if file grows large enough"), head,
             "-rf64 auto -vn -y"},
            {"BEXT, RF64 always and earwax in that order",
             [](ConvertSettings& s) {
                 // Set together to fix the order: BEXT, RF64, then the filter. Index 2 is
                 // "always", index 1 is "auto".
                 s.codec.setChecked("AudioWavBEXTChunk", true);
                 s.codec.setIndex("audioWAVRF64", 2, "Always write RF64 header regardless of file size.");
                 s.filter.setChecked("FilterEARWax", true);
             },
             head, "-write_bext 1 -rf64 always -af earwax -vn -y"},
            {"surround 192000",
             [](ConvertSettings& s) {
                 // WAV takes more than two channels: surround stays at three, with no reduction as
                 // for WMA.
                 s.codec.setIndex("audioWAVChannels", 2, "Surround");
                 s.codec.setIndex("audioWAVSampleRate", 5, "192000Hz");
             },
             "-acodec pcm_s16le -ac 3 -ar 192000 -map_metadata -1", "-vn -y"},
            {"5.1", popup("audioWAVChannels", 3, "5.1"), "-acodec pcm_s16le -ac 6 -ar 44100 -map_metadata -1",
             "-vn -y"},
        });
    EXPECT_TRUE(build(fresh(WAV)).job.outputName.endsWith(".wav"));
}

TEST_F(CodecTablesTest, Mp2NeverCarriesTags)
{
    // There is no "-map_metadata" in this head, the one codec in these tables without it.
    const QString head = "-acodec mp2 -strict experimental -ac 2 -ar 44100";
    // The tag list is empty although the row has an artist, a title and a track number, so the
    // arguments after the bit rate follow directly.
    runTable(MP2, {},
             {
                 {"defaults", [](ConvertSettings&) {}, head + " -ab 128k", "-vn -y"},
                 {"384 kbit/s", popup("audioBitRatemp2", 7, "384kbit/s"), head + " -ab 384k", "-vn -y"},
                 {"32 kbit/s", popup("audioBitRatemp2", 0, "32kbit/s"), head + " -ab 32k", "-vn -y"},
                 {"mono", popup("audioChannelswmp2", 0, "Mono"),
                  "-acodec mp2 -strict experimental -ac 1 -ar 44100 -ab 128k", "-vn -y"},
                 // 22050 Hz is MPEG-2 audio, whose bit rates end at 160 kbit/s.
                 {"22050 Hz at 384 kbit/s",
                  [](ConvertSettings& s) {
                      // Index 7 asks for 384, which is beyond the 160 that this sample rate
                      // allows, so 160k is passed. At 44100 Hz the same item goes through as 384k.
                      s.codec.setIndex("audioSampleRatemp2", 0, "22050Hz");
                      s.codec.setIndex("audioBitRatemp2", 7, "384kbit/s");
                  },
                  "-acodec mp2 -strict experimental -ac 2 -ar 22050 -ab 160k", "-vn -y"},
                 {"22050 Hz at 96 kbit/s",
                  [](ConvertSettings& s) {
                      // The limit is only an upper bound: 96 is below 160 and stays.
                      s.codec.setIndex("audioSampleRatemp2", 0, "22050Hz");
                      s.codec.setIndex("audioBitRatemp2", 2, "96kbit/s");
                  },
                  "-acodec mp2 -strict experimental -ac 2 -ar 22050 -ab 96k", "-vn -y"},
                 {"earwax", [](ConvertSettings& s) { s.filter.setChecked("FilterEARWax", true); }, head + " -ab 128k",
                  "-af earwax -vn -y"},
             });
    // Edited tags and the default comment change nothing.
    r[colEditedTitle] = "Other";
    ConvertSettings s = fresh(MP2);
    // The default comment is switched on as one more thing that would become a tag with another
    // codec.
    s.pref.setChecked("PrefWriteCommentdefault", true);
    const QStringList withTags = build(s).job.branchArguments;
    // Searching the joined text for the bare word catches "-metadata" and "-map_metadata" alike.
    EXPECT_FALSE(withTags.join(' ').contains("metadata"));
    s.pref.setChecked("PrefIgnoreMetadata", true);
    // The lists are equal down to the output path, so ignoring the metadata does not rename the
    // file either.
    EXPECT_EQ(build(s).job.branchArguments, withTags);
}

TEST_F(CodecTablesTest, AiffAuthor)
{
    // Set before the table, so the tags of every case have the album artist, written under two
    // names.
    r[colAlbumPerformer] = "Band";
    // The artist becomes the AIFF author and stays the ID3 artist; the album artist is left alone.
    const QStringList tags = L("-metadata author=Nova -metadata artist=Nova -metadata title=Rain -metadata track=3 "
                               "-metadata performer=Band -metadata album_artist=Band");
    // The container is named first with "-f aiff", and the ID3 option stands between the metadata
    // map and the tags.
    const QString head = "-f aiff -acodec pcm_s16le -ac 2 -ar 44100 -map_metadata -1 -write_id3v2 1";
    // Like WavPack, each case ends with the thread option as its tail.
    runTable(AIFF, tags,
             {
                 {"defaults", [](ConvertSettings&) {}, head, "-vn -y"},
                 {"mono 96000",
                  [](ConvertSettings& s) {
                      // Index 0 is one channel and index 4 is 96000 Hz; the fixed options around
                      // them do not move.
                      s.codec.setIndex("audioChannelsAIFF", 0, "Mono");
                      s.codec.setIndex("audioSampleRateAIFF", 4, "96000Hz");
                  },
                  "-f aiff -acodec pcm_s16le -ac 1 -ar 96000 -map_metadata -1 -write_id3v2 1", "-vn -y"},
                 {"earwax", [](ConvertSettings& s) { s.filter.setChecked("FilterEARWax", true); }, head,
                  "-af earwax -vn -y"},
             },
             "-threads 8");

    // A cleared artist: no author.
    r[colEditedArtist] = ClearedFieldMarker;
    // The artist cell itself still says Nova. The marker in the edited column overrides it, where
    // a blank edited cell, as in the table above, lets the original value through.
    const QStringList a = build(fresh(AIFF)).job.branchArguments;
    EXPECT_FALSE(a.join(' ').contains("author="));
    EXPECT_FALSE(a.join(' ').contains("artist=Nova"));
    // Looked up as a whole item, to show that clearing the artist leaves the album artist in
    // place.
    EXPECT_TRUE(a.contains("album_artist=Band"));
}

TEST_F(CodecTablesTest, IgnoredMetadata)
{
    giveCachedCover();
    // Both a cached and a chosen cover are there, so that each branch has a picture it could
    // wrongly use.
    r[colCoverFile] = r.coverArtFile;
    // One line per page with the complete arguments up to the output path; no tag list is added.
    struct Expect {
        int page;
        QString arguments;
    };
    // Every codec that writes tags drops the source's own: "-map_metadata -1" stays, nothing is added.
    const std::vector<Expect> expected = {
        {FLAC, "-acodec flac -ac 2 -ar 44100 -map_metadata -1 -vn -y"},
        {OGG, "-acodec libvorbis -ac 2 -ar 44100 -aq 4 -map_metadata -1 -vn -y"},
        {AC3, "-acodec ac3 -strict experimental -ac 2 -ar 44100 -ab 128k -map_metadata -1 -vn -y"},
        {WAV, "-acodec pcm_s16le -ac 2 -ar 44100 -map_metadata -1 -vn -y"},
        {WMA, "-acodec wmav2 -strict experimental -ac 2 -ar 44100 -ab 128k -map_metadata -1 -vn -y"},
        {MP2, "-acodec mp2 -strict experimental -ac 2 -ar 44100 -ab 128k -vn -y"},
        {AIFF, "-f aiff -acodec pcm_s16le -ac 2 -ar 44100 -map_metadata -1 -vn -y -threads 8"},
        {OPUS, "-acodec libopus -ab 128k -ac 2 -map_metadata -1 -vbr on -frame_duration 20 -vn -y"},
        {WAVPACK, "-acodec wavpack -ac 2 -ar 44100 -map_metadata -1 -vn -y -threads 8"},
    };
    // Two pages stand out: MP2 has no metadata map to keep, and AIFF also drops its "-write_id3v2
    // 1", which it writes only along with tags. WavPack may still hand a chosen cover to its
    // post-step, so that flag is not checked here.
    for (const Expect& e : expected) {
        SCOPED_TRACE(e.page);
        ConvertSettings s = fresh(e.page);
        s.pref.setChecked("PrefIgnoreMetadata", true);
        const BranchResult res = build(s);
        EXPECT_EQ(res.job.branchArguments, L(e.arguments) + QStringList{res.job.outputPath});
        EXPECT_FALSE(res.job.addflacPic);
        // No temporary file means that the cached picture was not converted either.
        EXPECT_TRUE(res.job.temporaryFiles.isEmpty());
        EXPECT_EQ(res.job.arguments().count("-i"), 1);
    }
}

TEST_F(CodecTablesTest, EmptySnapshotsReadAsTheWindowsOpen)
{
    for (int page : {FLAC, OGG, AC3, WAV, WMA, MP2, AIFF, OPUS, WAVPACK}) {
        SCOPED_TRACE(page);
        ConvertSettings s = fresh(page);
        // The filled-in defaults give the reference that the emptied codec settings must match.
        const QStringList expected = build(s).job.branchArguments;
        s.codec = CodecSettings{};
        // The empty settings have lost the page as well. Without this line the build would be for
        // another codec.
        s.codec.page = page;
        EXPECT_EQ(build(s).job.branchArguments, expected);
    }
}

TEST_F(CodecTablesTest, EveryCodecIsAvailable)
{
    // Walks the branch table itself, so a codec added later is checked without a change here.
    for (const CodecBranch& b : CodecArguments::branches()) {
        SCOPED_TRACE(b.name.toStdString());
        EXPECT_NE(b.build, nullptr);
        // The codec is chosen by name through the row while the page stays at 0, MP3. The name
        // check below therefore also proves that every branch can be reached by its own name.
        r[colCodecOverride] = b.name;
        const BranchResult res = build(fresh(0));
        ASSERT_EQ(res.outcome, BranchResult::Ready);
        EXPECT_EQ(res.job.codec, b.name);
        EXPECT_TRUE(res.job.outputName.endsWith(b.extension));
        // The gain filter of a loudness measurement goes in front of the encoder option.
        EXPECT_TRUE(res.job.branchArguments.contains("-acodec"));
    }
}
