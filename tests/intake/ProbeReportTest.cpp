// The probe report parser on reports that ffmpeg 5.1 printed for generated files (banner lines trimmed).
#include <gtest/gtest.h>

#include <QFile>

#include "CaseName.h"
#include "intake/ProbeReport.h"

namespace {

// Reads a stored report whole, as UTF-8. A file that cannot be opened gives an empty string, which
// the table test refuses before parsing. The macro has to expand to a string literal, since it is
// joined to the directory at compile time.
QString fixture(const QString& name)
{
    QFile f(QStringLiteral(QUAVERO_TEST_SOURCE_DIR "/intake/fixtures/") + name);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

// One row of the table: a report's file name and what parsing it must give. Rows are filled by
// position and the columns after the two flags are plain strings, so a column added or moved here
// has to be changed in each row too; the compiler can accept values that slid by one. An empty
// string means that the field must come out empty.
struct Expected {
    const char* fixture;
    bool inputRead;
    bool cover;
    const char* map;
    const char* codec;
    const char* channels;
    const char* duration;
    const char* bitrate;
    const char* title;
    const char* artist;
    const char* album;
    const char* performer;
    const char* year;
    const char* track;
    const char* total;
    const char* comment;
};

// GoogleTest finds this by argument-dependent lookup when it describes a parameter, so it has to
// stay in the namespace of Expected. Without it the row would be printed as raw bytes.
void PrintTo(const Expected& e, std::ostream* os)
{
    *os << e.fixture << ": ";
    if (!e.inputRead) {
        *os << "not read";
        return;
    }
    *os << e.codec << ' ' << e.channels << " in stream " << e.map << ", duration " << TestSupport::quoted(e.duration)
        << ", " << e.bitrate << (e.cover ? ", a cover" : ", no cover");
}

// "mp3_cover_tags": the case by its report's file name.
std::string reportCaseName(const ::testing::TestParamInfo<Expected>& info)
{
    std::string name = info.param.fixture;
    // Drops the four characters of ".txt": "wav_pcm24.txt" has 13 and keeps 9. GoogleTest takes
    // letters, digits and underscores in such names, so a dot could not stay.
    if (name.ends_with(".txt"))
        name.resize(name.size() - 4);
    return TestSupport::caseName(name);
}

class ProbeReportTable : public ::testing::TestWithParam<Expected> {};

TEST_P(ProbeReportTable, ReadsStreamFactsAndTags)
{
    const Expected e = GetParam();
    const QString report = fixture(QString::fromLatin1(e.fixture));
    // Stops here when fixture() found nothing. Rows that expect empty fields, such as
    // "missing.txt", could otherwise pass with no report behind them.
    ASSERT_FALSE(report.isEmpty()) << e.fixture;
    const ProbeResult r = ProbeReport::parse(report);
    // These checks do not stop the test, so one run shows each field that differs.
    EXPECT_EQ(r.inputRead, e.inputRead);
    EXPECT_EQ(r.coverAvailable, e.cover);
    // An empty column gives an empty QString, which Qt compares equal to a null one, so the parser
    // may leave a field unset.
    EXPECT_EQ(r.audioMapNumber, QString::fromUtf8(e.map));
    EXPECT_EQ(r.codec, QString::fromUtf8(e.codec));
    EXPECT_EQ(r.channels, QString::fromUtf8(e.channels));
    EXPECT_EQ(r.duration, QString::fromUtf8(e.duration));
    EXPECT_EQ(r.bitrate, QString::fromUtf8(e.bitrate));
    EXPECT_EQ(r.title, QString::fromUtf8(e.title));
    EXPECT_EQ(r.artist, QString::fromUtf8(e.artist));
    EXPECT_EQ(r.album, QString::fromUtf8(e.album));
    EXPECT_EQ(r.performer, QString::fromUtf8(e.performer));
    EXPECT_EQ(r.year, QString::fromUtf8(e.year));
    EXPECT_EQ(r.tracknumber, QString::fromUtf8(e.track));
    EXPECT_EQ(r.trackTotal, QString::fromUtf8(e.total));
    EXPECT_EQ(r.comment, QString::fromUtf8(e.comment));
}

// Each row becomes a test named after its report, and test names have to differ, so two rows
// cannot share a file.
INSTANTIATE_TEST_SUITE_P(
    Ffmpeg51Reports, ProbeReportTable,
    ::testing::Values(
        // MP3 with ID3 tags and a cover stream after the audio; ":" and the separators cleaned from the tags
        Expected{"mp3_cover_tags.txt", true, true, "0", "MP3", "Mono", "00:00:02", "66 Kb/s", "Part 1 Intro",
                 "ACDC Live", "Part 1Intro", "Various", "2012", "3", "12", "Nice"},
        // FLAC picture block: its "Cover (front)" comment is no comment; a TRACKTOTAL line overrides 3/12
        Expected{"flac_picture_tracktotal.txt", true, true, "0", "FLAC", "Mono", "00:00:02", "130 Kb/s", "Tone", "", "",
                 "", "2012", "3", "14", ""},
        // MP4 stream lines carry "[0x1](und)" between the index and the kind
        Expected{"m4a_und_cover.txt", true, true, "0", "AAC", "Mono", "00:00:02", "76 Kb/s", "", "Someone", "", "", "",
                 "", "", ""},
        // the cover stream comes first: the audio stream is 1, never the picture
        Expected{"mka_cover_first.txt", true, true, "1", "FLAC", "Mono", "00:00:00", "201 Kb/s", "Cover First", "", "",
                 "", "", "", "", ""},
        // twelve video streams before the audio: stream 12 is 12
        Expected{"mkv_stream12.txt", true, true, "12", "FLAC", "Mono", "00:00:01", "233 Kb/s", "", "", "", "", "", "",
                 "", ""},
        Expected{"wav_pcm24.txt", true, false, "0", "PCM", "Stereo", "00:00:02", "2117 Kb/s", "", "", "", "", "", "",
                 "", ""},
        // "Duration: N/A, start: 0.000000": no duration, the bit rate still read
        Expected{"duration_na.txt", true, false, "0", "VORBIS", "Mono", "", "80 Kb/s", "", "", "", "", "", "", "",
                 "first comment"},
        // the file name holds stream, duration and tag look-alikes: only the real lines count
        Expected{"name_lookalike.txt", true, false, "0", "MP3", "Mono", "00:00:01", "65 Kb/s", "", "", "", "", "", "",
                 "", ""},
        // the transcoder could not open the file
        Expected{"unreadable.txt", false, false, "", "", "", "", "", "", "", "", "", "", "", "", ""},
        Expected{"missing.txt", false, false, "", "", "", "", "", "", "", "", "", "", "", "", ""}),
    reportCaseName);

TEST(ProbeReport, EmptyReportGivesResetValues)
{
    const ProbeResult r = ProbeReport::parse(QString());
    EXPECT_FALSE(r.hasAudio());
    EXPECT_FALSE(r.coverAvailable);
    EXPECT_TRUE(r.duration.isEmpty());
    EXPECT_TRUE(r.audioMapNumber.isEmpty());
}

// Keys repeated in a single report. The first ARTIST stays, while each later track line replaces
// the number: 1, then 5, then 6. The total 9 comes from "5/9" and survives the following "6",
// which brings none.
TEST(ProbeReport, FirstValueWinsButLastTrackNumberWins)
{
    const QString report = QStringLiteral("Input #0, ogg, from 'a.ogg':\n"
                                          "  Duration: 01:02:03.99, start: 0.000000, bitrate: 128 kb/s\n"
                                          "  Stream #0:0: Audio: vorbis, 44100 Hz, stereo, fltp, 128 kb/s\n"
                                          "    Metadata:\n"
                                          "      ARTIST          : First\n"
                                          "      ARTIST          : Second\n"
                                          "      comment         : Cover (front)\n"
                                          "      comment         : Kept\n"
                                          "      TRACKNUMBER     : 1\n"
                                          "      track           : 5/9\n"
                                          "      track           : 6\n"
                                          "      album_artist    : Album Artist\n"
                                          "      performer       : Performer\n"
                                          "      title           : A, B/C?\n"
                                          "  Stream #0:1: Audio: mp3, 22050 Hz, mono, fltp, 32 kb/s\n");
    const ProbeResult r = ProbeReport::parse(report);
    EXPECT_EQ(r.artist, "First");
    // "Cover (front)" is passed over as a picture's label, so "Kept" counts as the first comment.
    EXPECT_EQ(r.comment, "Kept");
    EXPECT_EQ(r.tracknumber, "6");
    EXPECT_EQ(r.trackTotal, "9");
    EXPECT_EQ(r.performer, "Album Artist");
    // The comma, slash and question mark are dropped without a space in their place, so "A, B/C?"
    // becomes "A BC".
    EXPECT_EQ(r.title, "A BC");
    // The fraction is cut off, not rounded: 01:02:03.99 stays at 3 seconds.
    EXPECT_EQ(r.duration, "01:02:03");
    // the first of two audio streams
    EXPECT_EQ(r.codec, "VORBIS");
    EXPECT_EQ(r.channels, "Stereo");
    // The number after the colon in "#0:0"; the second audio stream would have given 1.
    EXPECT_EQ(r.audioMapNumber, "0");
}

TEST(ProbeReport, ProtectedStreamIsMarked)
{
    const ProbeResult r = ProbeReport::parse(QStringLiteral(
        "Input #0, mov,mp4,m4a,3gp,3g2,mj2, from 'x.m4p':\n"
        "  Duration: 00:03:00.00, start: 0.000000, bitrate: 130 kb/s\n"
        "  Stream #0:0[0x1](eng): Audio: none (drms / 0x736D7264), 44100 Hz, 2 channels, 128 kb/s (default)\n"));
    // The mark is text, not a flag. The stream still counts as audio, so hasAudio() alone does not
    // tell that it is protected.
    EXPECT_EQ(r.isEncrypted, "encrypted");
    EXPECT_TRUE(r.hasAudio());
}

TEST(ProbeReport, ArgumentListsKeepPathsWhole)
{
    // Spaces, double quotes, a command substitution and backticks are characters a shell would act
    // on. The path must come through unchanged as one list element, with no quoting added.
    const QString odd = QStringLiteral("/m/a \"b\" $(touch x) `y`.mp3");
    EXPECT_EQ(ProbeReport::probeArguments(odd), (QStringList{"-i", odd}));
    // "-an" leaves out the sound, "-vframes 1" stops after one picture and "-y" overwrites an
    // existing target without asking. ffmpeg applies options to the file that follows them, so
    // their order is checked as well.
    EXPECT_EQ(ProbeReport::coverFrameArguments(odd, "/t/c.jpg"),
              (QStringList{"-i", odd, "-an", "-f", "image2", "-vframes", "1", "-y", "/t/c.jpg"}));
    // The target is joined to its option by "=" in one element, while the source path stands alone
    // after it.
    EXPECT_EQ(ProbeReport::flacPictureArguments(odd, "/t/f.jpg"), (QStringList{"--export-picture-to=/t/f.jpg", odd}));
}

} // namespace
