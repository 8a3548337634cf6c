/*
 * Checks the argument lists that buildBranch makes for the MP3, AAC and ALAC pages (0, 1 and 3),
 * and with them covers, tags, codec choice, odd paths and the gain filter. The fixture holds one
 * row, one set of settings and two temporary folders; a test changes the row or the settings and
 * then calls build, which sets the page and uses a new batch. Mostly whole lists are compared, so
 * the order of the options counts as much as their values. Changes to the row or the settings stay
 * in force for later builds in the same test.
 */
#include <QImage>
#include <QImageReader>
#include <gtest/gtest.h>

#include "ConvertFixtures.h"
#include "convert/ConvertBatch.h"

using namespace ConvertFixtures;
using CodecArguments::buildBranch;

namespace {

// Splits at blanks and drops empty pieces, so an empty string adds no argument. A value that
// contains a blank, such as "title=Album cover", has to be added as an item of its own.
QStringList L(const QString& joined) { return joined.split(QLatin1Char(' '), Qt::SkipEmptyParts); }

class CodecArgumentsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        settings = defaultSettings();
        // Covers are written here, apart from the output folder, so the tests can tell the two
        // kinds of path from each other.
        settings.temporaryFolder = temp.path();
        target = out.path();
        r = row(QStringLiteral("/music/source"));
        r[colArtist] = QStringLiteral("Nova");
        r[colTitle] = QStringLiteral("Rain");
        r[colTrackNumber] = QStringLiteral("3");
    }

    // A cached cover (the file the intake keeps for the row).
    void giveCachedCover()
    {
        // The cached picture is a PNG on purpose: a cover that comes out as JPEG must then have
        // been converted.
        QImage img(32, 32, QImage::Format_RGB32);
        img.fill(Qt::red);
        r.coverArtFile = temp.filePath(QStringLiteral("cache.png"));
        // ASSERT_TRUE needs a function returning void, and on failure it leaves only this helper,
        // not the test that called it.
        ASSERT_TRUE(img.save(r.coverArtFile));
    }

    // The page is written into the shared settings and stays there. Each call has its own batch,
    // so tests that need several builds in one batch call buildBranch themselves.
    BranchResult build(int page)
    {
        settings.codec.page = page;
        ConvertBatch batch;
        return buildBranch(r, settings, target, batch);
    }

    // The row has no track total, so the track is a bare 3. The values have no blanks, which lets
    // L split the string correctly.
    QStringList tagsOfRow() const { return L("-metadata artist=Nova -metadata title=Rain -metadata track=3"); }

    // A golden table: each case changes the default settings; the arguments are before + the row's tags +
    // after + the output path.
    struct Case {
        const char* what;
        // Gets settings freshly reset to the defaults, so it sets just what differs in its case.
        std::function<void(ConvertSettings&)> change;
        QString before; // arguments up to the tags
        QString after;  // arguments between the tags and the output path
    };
    // Settings are reset for each case so that no change leaks into the next. A result that is not
    // Ready ends the whole table, while a differing list is reported and the loop goes on.
    void checkTable(int page, const std::vector<Case>& cases, const QString& outputName)
    {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            settings = defaultSettings();
            settings.temporaryFolder = temp.path();
            c.change(settings);
            const BranchResult res = build(page);
            ASSERT_EQ(res.outcome, BranchResult::Ready);
            EXPECT_EQ(res.job.outputName, outputName);
            EXPECT_EQ(res.job.outputPath, target + "/" + outputName);
            EXPECT_EQ(res.job.branchArguments,
                      L(c.before) + tagsOfRow() + L(c.after) + QStringList{res.job.outputPath});
            // The table rows have neither a cached nor a chosen cover, which is also why the
            // expected lists carry "-vn".
            EXPECT_FALSE(res.job.coverInput);
        }
    }

    QTemporaryDir temp;
    QTemporaryDir out;
    QString target;
    ConvertSettings settings;
    QueueRow r;
};

} // namespace

TEST_F(CodecArgumentsTest, Mp3Table)
{
    // The defaults are constant bit rate at 128k, stereo, 44100 Hz. Cases that leave these alone
    // build on this string, the others spell their arguments out.
    const QString head = "-acodec libmp3lame -ab 128k -ac 2 -ar 44100 -reservoir 0 -joint_stereo 1";
    const std::vector<Case> cases = {
        {"defaults", [](ConvertSettings&) {}, head + " -map_metadata -1", "-vn -y"},
        {"VBR 320",
         [](ConvertSettings& s) {
             // Switching MP3CBR off replaces "-ab" by a quality "-aq", where a lower number means
             // better: the 320 item gives 0.
             s.codec.setChecked("MP3CBR", false);
             s.codec.setIndex("audioMP3BitRate", 6, "320kbit/s");
         },
         "-acodec libmp3lame -aq 0 -ac 2 -ar 44100 -reservoir 0 -joint_stereo 1 -map_metadata -1", "-vn -y"},
        {"VBR 64",
         [](ConvertSettings& s) {
             // The other end of the scale: the 64 item gives "-aq 9".
             s.codec.setChecked("MP3CBR", false);
             s.codec.setIndex("audioMP3BitRate", 0, "64kbit/s");
         },
         "-acodec libmp3lame -aq 9 -ac 2 -ar 44100 -reservoir 0 -joint_stereo 1 -map_metadata -1", "-vn -y"},
        {"CBR 320", [](ConvertSettings& s) { s.codec.setIndex("audioMP3BitRate", 6, "320kbit/s"); },
         "-acodec libmp3lame -ab 320k -ac 2 -ar 44100 -reservoir 0 -joint_stereo 1 -map_metadata -1", "-vn -y"},
        {"mono 22050",
         [](ConvertSettings& s) {
             s.codec.setIndex("audioMP3Channels", 0, "Mono");
             s.codec.setIndex("audioMP3SampleRate", 0, "22050Hz");
         },
         "-acodec libmp3lame -ab 128k -ac 1 -ar 22050 -reservoir 0 -joint_stereo 1 -map_metadata -1", "-vn -y"},
        {"reservoir on, joint stereo off",
         [](ConvertSettings& s) {
             // Both switches are written in either state, as 1 or 0, so unchecking one changes its
             // value and does not remove the option.
             s.codec.setChecked("MP3Bitreservoir", true);
             s.codec.setChecked("MP3JointStereo", false);
         },
         "-acodec libmp3lame -ab 128k -ac 2 -ar 44100 -reservoir 1 -joint_stereo 0 -map_metadata -1", "-vn -y"},
        {"earwax before the metadata map", [](ConvertSettings& s) { s.filter.setChecked("FilterEARWax", true); },
         head + " -af earwax -map_metadata -1", "-vn -y"},
        {"ID3v2.3", [](ConvertSettings& s) { s.codec.setIndex("audioID3Version", 0, "ID3v2 Version 3"); },
         head + " -map_metadata -1", "-id3v2_version 3 -vn -y"},
    };
    // Page 0 is MP3. The expected name is made of the artist as folder, then track number and
    // title.
    checkTable(0, cases, "Nova/3-Rain.mp3");
}

TEST_F(CodecArgumentsTest, Mp3CachedCoverIsTheSecondInput)
{
    giveCachedCover();
    // The probed stream number goes straight into the first map: "0" gives "-map 0:0". The cover
    // is then "-map 1:0", the first stream of the second input.
    r[colAudioStream] = "0";
    const BranchResult res = build(0);
    ASSERT_EQ(res.outcome, BranchResult::Ready);
    const JobCommand& job = res.job;
    // The cover title has a blank and so stands outside L. There is no "-vn" here, because it
    // would drop the picture, and the ID3 version is written although the settings did not ask for
    // version 3.
    const QStringList expected = L("-acodec libmp3lame -ab 128k -ac 2 -ar 44100 -reservoir 0 -joint_stereo 1 "
                                   "-map_metadata -1 -map 0:0 -map 1:0 -id3v2_version 3 -metadata:s:v")
                                 + QStringList{"title=Album cover"} + tagsOfRow() + QStringList{"-y", job.outputPath};
    EXPECT_EQ(job.branchArguments, expected);
    EXPECT_TRUE(job.coverInput);
    EXPECT_EQ(job.temporaryFiles, QStringList{job.coverPath});
    // Only the start of the path is compared, since the rest has to differ from job to job.
    EXPECT_TRUE(job.coverPath.startsWith(temp.path() + "/01 Rain.flac"));
    EXPECT_EQ(QImageReader(job.coverPath).format(), "jpeg");

    // The source is input 0, the cover input 1.
    EXPECT_EQ(job.arguments().mid(0, 4), (QStringList{"-i", job.sourcePath, "-i", job.coverPath}));
    EXPECT_EQ(job.arguments().mid(4), job.branchArguments);

    // A CUE track: the segment options of the row around them.
    r[colSplitSegment] = "1";
    // The stray blanks are deliberate: the cells must be trimmed to "120.5" and "200" before they
    // become arguments.
    r[colSegmentStart] = " 120.5";
    r[colSegmentLength] = "200 ";
    const BranchResult track = build(0);
    // "-ss" has to stand before the source's "-i" to act on that input, and "-t" after the last
    // input to limit the output. With these four extra items the branch arguments start at 8
    // instead of 4.
    EXPECT_EQ(track.job.arguments().mid(0, 8),
              (QStringList{"-ss", "120.5", "-i", track.job.sourcePath, "-i", track.job.coverPath, "-t", "200"}));
    EXPECT_EQ(track.job.arguments().mid(8), track.job.branchArguments);
    // Segment cells of a row that is not split play no part.
    r[colSplitSegment] = "0";
    // The segment cells still hold their values, so a first argument of "-i" shows that the split
    // flag alone decides.
    EXPECT_EQ(build(0).job.arguments().mid(0, 4).first(), "-i");
}

TEST_F(CodecArgumentsTest, Mp3CoverVariants)
{
    giveCachedCover();
    // ID3v2.3 with a cover: the version option twice.
    settings.codec.setIndex("audioID3Version", 0, "ID3v2 Version 3");
    // One copy comes from the chosen version and one from the cover, so the count is two.
    BranchResult res = build(0);
    EXPECT_EQ(res.job.branchArguments.count("-id3v2_version"), 2);
    EXPECT_FALSE(res.job.branchArguments.contains("-vn"));

    // A CUE or CD track has no probed stream number: the first audio stream goes with the cover.
    settings = defaultSettings();
    // The reset has also replaced the temporary folder, which the cover of the next build is
    // written to.
    settings.temporaryFolder = temp.path();
    r[colAudioStream].clear();
    res = build(0);
    // The first map is the source's, the second the cover's, so indexOf finds the one that depends
    // on the stream cell.
    const int map = res.job.branchArguments.indexOf("-map");
    ASSERT_GE(map, 0);
    EXPECT_EQ(res.job.branchArguments.at(map + 1), "0:a:0");

    // An Opus source never gets a cover.
    r[colSourceCodec] = "OPUS";
    res = build(0);
    EXPECT_FALSE(res.job.coverInput);
    EXPECT_TRUE(res.job.branchArguments.contains("-vn"));
    EXPECT_FALSE(res.job.branchArguments.contains("-map"));
    // The cached picture is still there, so an empty list shows that no JPEG was written for
    // nothing.
    EXPECT_TRUE(res.job.temporaryFiles.isEmpty());
}

TEST_F(CodecArgumentsTest, ChosenCoverFile)
{
    giveCachedCover();
    const QString chosen = temp.filePath("chosen.png");
    // A copy under another path, so that the chosen file and the cached one can be told apart by
    // path.
    QFile::copy(r.coverArtFile, chosen);

    r[colCoverFile] = chosen;
    BranchResult res = build(0);
    // The chosen file is used where it lies, without a converted copy. It is not listed as
    // temporary, since it does not belong to the job.
    EXPECT_EQ(res.job.coverPath, chosen);
    EXPECT_TRUE(res.job.temporaryFiles.isEmpty());

    // One character is no cover file: the cached cover is used.
    r[colCoverFile] = "x";
    res = build(0);
    EXPECT_NE(res.job.coverPath, chosen);
    EXPECT_EQ(res.job.temporaryFiles, QStringList{res.job.coverPath});

    // A chosen file that is gone falls back to the cached cover instead of failing the conversion.
    r[colCoverFile] = temp.filePath("gone.png");
    res = build(0);
    EXPECT_EQ(res.job.temporaryFiles, QStringList{res.job.coverPath});

    // Neither: no cover, no file.
    r.coverArtFile.clear();
    // The chosen path still names the missing file, so this covers a bad choice with nothing to
    // fall back on.
    res = build(0);
    EXPECT_FALSE(res.job.coverInput);
    EXPECT_TRUE(res.job.temporaryFiles.isEmpty());
}

TEST_F(CodecArgumentsTest, CoverFilesAreOnePerJob)
{
    giveCachedCover();
    // Both jobs share one batch and one row, the case in which equal cover names would collide.
    ConvertBatch batch;
    settings.codec.page = 0;
    const BranchResult a = buildBranch(r, settings, target, batch);
    const BranchResult b = buildBranch(r, settings, target, batch);
    EXPECT_NE(a.job.coverPath, b.job.coverPath);
    // The pictures exist right after the build, before any job has run, so each job already has a
    // file of its own.
    EXPECT_TRUE(QFile::exists(a.job.coverPath));
    EXPECT_TRUE(QFile::exists(b.job.coverPath));
}

TEST_F(CodecArgumentsTest, IgnoredMetadata)
{
    giveCachedCover();
    // A cover, a track total and an ID3 version are all set, so that there is something to leave
    // out.
    r[colCoverFile] = r.coverArtFile;
    r[colTrackNumber] = "3";
    r[colTrackTotal] = "12";
    settings.pref.setChecked("PrefIgnoreMetadata", true);
    settings.codec.setIndex("audioID3Version", 0, "ID3v2 Version 3");

    BranchResult res = build(0);
    // The ID3 version stays because it describes the file format and not the tags. It appears
    // once, as no cover adds a second copy.
    EXPECT_EQ(res.job.branchArguments,
              L("-acodec libmp3lame -ab 128k -ac 2 -ar 44100 -reservoir 0 -joint_stereo 1 -map_metadata -1 "
                "-id3v2_version 3 -vn -y")
                  + QStringList{res.job.outputPath});
    EXPECT_FALSE(res.job.coverInput);

    for (int page : {1, 3}) {
        res = build(page);
        // Compares whole list items, so "-map_metadata" does not count as a match. That option
        // must stay, or the source's own tags would be carried over.
        EXPECT_FALSE(res.job.branchArguments.contains("-metadata"));
        EXPECT_TRUE(res.job.branchArguments.contains("-map_metadata"));
        EXPECT_FALSE(res.job.addM4APic);
        EXPECT_FALSE(res.job.addM4ATrackTotal);
        EXPECT_TRUE(res.job.temporaryFiles.isEmpty());
    }
}

TEST_F(CodecArgumentsTest, AacTable)
{
    // The bit rate is passed with and without CBR; checking the box only takes "-strict -2" away.
    // Earwax stands behind the tags here, while the MP3 branch puts it before the metadata map.
    const std::vector<Case> cases = {
        {"defaults", [](ConvertSettings&) {}, "-acodec aac -strict -2 -ac 2 -ar 44100 -ab 128k -map_metadata -1",
         "-vn -y"},
        {"CBR uses the built-in encoder at the bit rate",
         [](ConvertSettings& s) { s.codec.setChecked("AACCBR", true); },
         "-acodec aac -ac 2 -ar 44100 -ab 128k -map_metadata -1", "-vn -y"},
        {"mid/side off",
         [](ConvertSettings& s) { s.codec.setIndex("audioAACStereoMode", 1, "Disable mid/side coding"); },
         "-acodec aac -strict -2 -ac 2 -ar 44100 -ab 128k -map_metadata -1", "-aac_ms 0 -vn -y"},
        {"mid/side forced, earwax",
         [](ConvertSettings& s) {
             // The default stereo mode writes no option, item 1 gives "-aac_ms 0" and item 2 gives
             // "-aac_ms 1".
             s.codec.setIndex("audioAACStereoMode", 2, "Force mid/side for the whole frame");
             s.filter.setChecked("FilterEARWax", true);
         },
         "-acodec aac -strict -2 -ac 2 -ar 44100 -ab 128k -map_metadata -1", "-aac_ms 1 -af earwax -vn -y"},
        {"5.1, 96000, 320k",
         [](ConvertSettings& s) {
             // The channel count is not the popup index: item 3, "5.1", becomes 6 channels, and
             // item 2, "Surround", becomes 3.
             s.codec.setIndex("audioAACChannels", 3, "5.1");
             s.codec.setIndex("audioAACSampleRate", 4, "96000Hz");
             s.codec.setIndex("audioAACBitRate", 6, "320kbit/s");
         },
         "-acodec aac -strict -2 -ac 6 -ar 96000 -ab 320k -map_metadata -1", "-vn -y"},
        {"surround", [](ConvertSettings& s) { s.codec.setIndex("audioAACChannels", 2, "Surround"); },
         "-acodec aac -strict -2 -ac 3 -ar 44100 -ab 128k -map_metadata -1", "-vn -y"},
    };
    checkTable(1, cases, "Nova/3-Rain.m4a");
}

TEST_F(CodecArgumentsTest, AlacTable)
{
    // ALAC is lossless, so no case expects a bit rate; apart from that the layout is like AAC,
    // with earwax behind the tags.
    const std::vector<Case> cases = {
        {"defaults", [](ConvertSettings&) {}, "-acodec alac -strict experimental -ac 2 -ar 44100 -map_metadata -1",
         "-vn -y"},
        {"5.1, 48000, earwax",
         [](ConvertSettings& s) {
             s.codec.setIndex("audioALACChannels", 3, "5.1");
             s.codec.setIndex("audioALACSampleRate", 3, "48000Hz");
             s.filter.setChecked("FilterEARWax", true);
         },
         "-acodec alac -strict experimental -ac 6 -ar 48000 -map_metadata -1", "-af earwax -vn -y"},
        {"mono, 22050",
         [](ConvertSettings& s) {
             s.codec.setIndex("audioALACChannels", 0, "Mono");
             s.codec.setIndex("audioALACSampleRate", 0, "22050Hz");
         },
         "-acodec alac -strict experimental -ac 1 -ar 22050 -map_metadata -1", "-vn -y"},
    };
    // Page 3 shares the ".m4a" extension with page 1.
    checkTable(3, cases, "Nova/3-Rain.m4a");
}

TEST_F(CodecArgumentsTest, Mpeg4PostSteps)
{
    giveCachedCover();
    r[colTrackNumber] = "3";
    r[colTrackTotal] = "12";
    // For both MPEG-4 pages the cover and the track total are handed on in the job's fields for a
    // later step. The picture is therefore written as a temporary file but is no second input.
    for (int page : {1, 3}) {
        SCOPED_TRACE(page);
        BranchResult res = build(page);
        EXPECT_TRUE(res.job.addM4ATrackTotal);
        EXPECT_EQ(res.job.m4ATrackTotal, "12");
        EXPECT_TRUE(res.job.addM4APic);
        EXPECT_FALSE(res.job.coverInput);
        EXPECT_EQ(res.job.temporaryFiles, QStringList{res.job.coverPath});
        EXPECT_EQ(res.job.arguments().count("-i"), 1);
        // The total is also in the ordinary track tag, as number and total joined by a slash.
        EXPECT_TRUE(res.job.branchArguments.contains("track=3/12"));
    }
    r[colTrackTotal].clear();
    r[colSourceCodec] = "OPUS";
    // With no total and an Opus source, neither field asks for a later step.
    const BranchResult res = build(1);
    EXPECT_FALSE(res.job.addM4ATrackTotal);
    EXPECT_TRUE(res.job.m4ATrackTotal.isEmpty());
    EXPECT_FALSE(res.job.addM4APic);
}

TEST_F(CodecArgumentsTest, EmptySnapshotsReadAsTheWindowsOpen)
{
    for (int page : {0, 1, 3}) {
        SCOPED_TRACE(page);
        settings = defaultSettings(page);
        // Taken from filled-in defaults first, so that the emptied settings below are held against
        // a known result.
        const QStringList expected = build(page).job.branchArguments;
        // This also wipes the page, which build sets again before using the settings.
        settings.codec = CodecSettings{};
        settings.filter = FilterSettings{};
        PrefSettings bare;
        // The one preference given by hand, so that its reading when absent does not enter into
        // the comparison.
        bare.setChecked("PrefWriteCommentdefault", false);
        settings.pref = bare;
        EXPECT_EQ(build(page).job.branchArguments, expected);
    }
}

TEST_F(CodecArgumentsTest, CodecChoice)
{
    // Page 0 is MP3, so an AAC result can only come from the row's own codec, which takes
    // precedence.
    settings.codec.page = 0;
    r[colCodecOverride] = "AAC";
    ConvertBatch batch;
    BranchResult res = buildBranch(r, settings, target, batch);
    EXPECT_EQ(res.job.codec, "AAC");
    EXPECT_EQ(res.job.branchArguments.mid(0, 2), (QStringList{"-acodec", "aac"}));

    r[colCodecOverride] = "ALAC";
    res = buildBranch(r, settings, target, batch);
    EXPECT_EQ(res.job.codec, "ALAC");
    EXPECT_TRUE(res.job.outputName.endsWith(".m4a"));

    r[colCodecOverride] = "NOPE";
    res = buildBranch(r, settings, target, batch);
    // An unknown codec name does not fall back to the page: the row is refused with an error text.
    EXPECT_EQ(res.outcome, BranchResult::NotConvertible);
    EXPECT_FALSE(res.error.isEmpty());

    r[colCodecOverride].clear();
    // With the override cleared the page decides again, and 42 lies outside the twelve pages 0 to
    // 11.
    settings.codec.page = 42;
    EXPECT_EQ(buildBranch(r, settings, target, batch).outcome, BranchResult::NotConvertible);

    EXPECT_EQ(CodecArguments::branches().size(), 12);
    // The row has no codec of its own at this point, so the page number given as second argument
    // picks the branch.
    EXPECT_EQ(CodecArguments::branchForRow(r, 11)->name, "WAVPACK");
    EXPECT_EQ(CodecArguments::branchForRow(r, 3)->extension, ".m4a");
}

TEST_F(CodecArgumentsTest, PathsWithShellCharactersStayOneArgument)
{
    // Quotes, a dollar sign, backticks and blanks must come through unchanged. Arguments are kept
    // as a list, one item each, so quoting or escaping would end up in the tag or the file name.
    r[colArtist] = "A \"b\" $c `d`";
    r[colTitle] = "x\\y";
    const BranchResult res = build(0);
    EXPECT_EQ(res.job.outputPath, target + "/A \"b\" $c `d`/3-x\\y.mp3");
    ASSERT_FALSE(res.job.branchArguments.isEmpty());
    EXPECT_EQ(res.job.branchArguments.last(), res.job.outputPath);
    EXPECT_TRUE(res.job.branchArguments.contains("artist=A \"b\" $c `d`"));
}

TEST_F(CodecArgumentsTest, GainFilterJoinsTheEarwaxFilter)
{
    BranchResult res = build(1);
    res.job.addGainFilter(-3.5);
    // Without a filter in the list, a new "-af" pair is put in front of the encoder options.
    EXPECT_EQ(res.job.branchArguments.mid(0, 4), (QStringList{"-af", "volume=-3.5dB", "-acodec", "aac"}));

    settings.filter.setChecked("FilterEARWax", true);
    // Builds again because addGainFilter has changed the previous job's own list.
    res = build(1);
    res.job.addGainFilter(2);
    EXPECT_EQ(res.job.branchArguments.count("-af"), 1);
    const int af = res.job.branchArguments.indexOf("-af");
    // The gain joins the existing value, since the transcoder would use only one of two "-af"
    // options. It goes first, so the level is changed before earwax works on it, and a whole
    // number is written without decimals: 2 gives "2dB".
    EXPECT_EQ(res.job.branchArguments.at(af + 1), "volume=2dB,earwax");
}
