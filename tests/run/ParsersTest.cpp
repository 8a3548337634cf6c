// The pure parts of a conversion run: reading the transcoder's progress and measurements, the gain filter,
// the post-step arguments and the job limit.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "CaseName.h"

#include "convert/ConversionRun.h"
#include "convert/JobCommand.h"
#include "convert/Measurement.h"
#include "convert/PostSteps.h"
#include "convert/ProgressParser.h"

namespace {

// Reads a recorded tool output whole. ASSERT_TRUE can't be used in a function that returns a
// value, so a file that fails to open is reported under its name and the caller carries on with
// empty bytes; its own check for a value then stops the test.
QByteArray fixture(const char* name)
{
    // The macro has to expand to a string literal, because it is joined to the path text beside it
    // at compile time.
    QFile f(QStringLiteral(QUAVERO_TEST_SOURCE_DIR "/run/fixtures/") + QLatin1String(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

struct TimeCase {
    const char* record;
    // The test checks for below zero, so a time of exactly 0 is a real expectation and not "no
    // time".
    double seconds; // -1: no time
};

// GoogleTest finds this overload through the argument's namespace, so it has to stay in the same
// namespace as TimeCase; otherwise a failure shows the struct as raw bytes.
void PrintTo(const TimeCase& c, std::ostream* os)
{
    *os << TestSupport::quoted(c.record) << " gives ";
    if (c.seconds < 0)
        *os << "no time";
    else
        *os << c.seconds << " s";
}

// "time_00_01_23_45": the case by its time field as written, "time_negative_…" for a negative one;
// "NoTimeField" for a record without one.
std::string timeCaseName(const ::testing::TestParamInfo<TimeCase>& info)
{
    const std::string record = info.param.record;
    const std::size_t at = record.find("time=");
    // Names must be unique within a suite, so a second record without the field would clash with
    // this one.
    if (at == std::string::npos)
        return "NoTimeField";
    // The 5 skips "time=". When no space follows, find gives npos and the count is still huge,
    // which substr cuts at the end of the record: "time=00:99:00.00" yields "00:99:00.00".
    const std::string field = record.substr(at + 5, record.find(' ', at) - at - 5);
    return "time_" + std::string(field.starts_with('-') ? "negative_" : "") + TestSupport::caseName(field);
}

class TimeOfTest : public ::testing::TestWithParam<TimeCase> {};

TEST_P(TimeOfTest, ReadsTheTimeField)
{
    const TimeCase c = GetParam();
    const std::optional<double> t = ProgressParser::timeOf(c.record);
    if (c.seconds < 0) {
        EXPECT_FALSE(t.has_value()) << c.record;
    } else {
        // Stops here when there is no time, as the next line would otherwise read an empty
        // optional.
        ASSERT_TRUE(t.has_value()) << c.record;
        // The seconds are put together from parts in floating point, as in 1 * 60 + 23.45 = 83.45,
        // so a tiny tolerance is allowed.
        EXPECT_NEAR(*t, c.seconds, 1e-9) << c.record;
    }
}

// Hours, minutes and seconds add up: 01:02:03 is 3600 + 120 + 3 = 3723, and 123 hours are 442800.
// A time just below zero is expected as 0, not as missing, while minutes of 99 make the whole
// field unusable.
INSTANTIATE_TEST_SUITE_P(
    Records, TimeOfTest,
    ::testing::Values(TimeCase{"size=     512kB time=00:01:23.45 bitrate= 128.0kbits/s speed=41.5x", 83.45},
                      TimeCase{"size=N/A time=00:00:06.00 bitrate=N/A speed= 289x", 6.0},
                      TimeCase{"size=  0kB time=01:02:03.00 bitrate=", 3723.0},
                      TimeCase{"size=  0kB time=123:00:00.00 bitrate=", 442800.0}, // hours beyond two digits
                      TimeCase{"size=  0kB time=-00:00:00.02 bitrate=", 0.0},      // start-up offset
                      TimeCase{"size=  0kB time=00:00:07 bitrate=", 7.0},          // no fraction
                      TimeCase{"size=N/A time=N/A bitrate=N/A speed=N/A", -1},     // unknown
                      TimeCase{"time=00:99:00.00", -1},                            // minutes out of range
                      TimeCase{"time=00:00", -1},                                  // cut short
                      TimeCase{"Stream #0:0: Audio: pcm_s16le, 44100 Hz", -1}),
    timeCaseName);

TEST(ProgressParserTest, WholeRecordsAcrossChunks)
{
    // The same parser takes every chunk below, so each expectation depends on the feeds before it.
    // The result of feed tells whether the time moved forward.
    ProgressParser p;
    // A status record split in the middle of its time field is read only once it is whole.
    EXPECT_FALSE(p.feed("size=  10kB time=00:00:0"));
    // Until a whole record with a time has been read, the position is -1, which percent takes as
    // "no time yet".
    EXPECT_EQ(p.seconds(), -1);
    // The carriage return completes the first record, giving 4.5. The second one already shows its
    // full time field, but it has no line end yet and must not count.
    EXPECT_TRUE(p.feed("4.50 bitrate= 1kbits/s\rsize=  20kB time=00:00:09.00 bit"));
    EXPECT_DOUBLE_EQ(p.seconds(), 4.5);
    EXPECT_TRUE(p.feed("rate= 1kbits/s\r"));
    EXPECT_DOUBLE_EQ(p.seconds(), 9.0);
    // An earlier time never moves progress back.
    EXPECT_FALSE(p.feed("size=  30kB time=00:00:02.00 bitrate=\n"));
    // The newline ended that record just as a carriage return does, so its 2 s were read and
    // dropped for being below 9.
    EXPECT_DOUBLE_EQ(p.seconds(), 9.0);
    // The last record, without a line end, counts once the tool has ended.
    EXPECT_FALSE(p.feed("size=  40kB time=00:00:10.00 bitrate="));
    // Reads what is left in the buffer as a last record; the result is true because 10 is beyond
    // 9.
    EXPECT_TRUE(p.finish());
    EXPECT_DOUBLE_EQ(p.seconds(), 10.0);
}

TEST(ProgressParserTest, PercentOfDuration)
{
    EXPECT_NEAR(ProgressParser::percent(83, 210), 39.5238, 1e-3);
    EXPECT_EQ(ProgressParser::percentText(ProgressParser::percent(83, 210)), QStringLiteral("39.5"));
    // 300 of 210 would be about 142.9, so the result is capped at 100.
    EXPECT_EQ(ProgressParser::percent(300, 210), 100.0); // the tool may run a little past the probe
    EXPECT_EQ(ProgressParser::percent(10, 0), -1.0);     // unknown duration: no division
    EXPECT_EQ(ProgressParser::percent(-1, 200), -1.0);   // no time yet
    // A negative percentage stands for "unknown" and gives empty text rather than a number.
    EXPECT_EQ(ProgressParser::percentText(-1), QString());
}

TEST(MeasurementTest, IntegratedLoudnessComesFromTheFinalSummary)
{
    // Recorded from the shipped transcoder (ffmpeg 5.1): a tone quiet for 3 s, then loud. The output holds
    // running "I:" values and an early summary of an empty graph (-70.0) before the real one.
    const QByteArray out = fixture("ebur128-ffmpeg51.txt");
    // Makes sure the recording still holds the early summary; without it, a parser that took the
    // first summary would pass too.
    ASSERT_TRUE(out.contains(" I: -70.0 LUFS"));
    const std::optional<double> i = Measurement::integratedLoudness(out);
    ASSERT_TRUE(i.has_value());
    EXPECT_DOUBLE_EQ(*i, -23.9);
}

TEST(MeasurementTest, PeakFromVolumedetect)
{
    const std::optional<double> peak = Measurement::maxVolume(fixture("volumedetect-ffmpeg51.txt"));
    ASSERT_TRUE(peak.has_value());
    EXPECT_DOUBLE_EQ(*peak, -23.0);
}

TEST(MeasurementTest, NothingMeasuredMeansNoGain)
{
    // Output of a run that failed. The result must be empty, not 0, since 0 is a valid level and
    // would lead to a gain.
    const QByteArray failed = "in.wav: Invalid data found when processing input\n";
    EXPECT_FALSE(Measurement::integratedLoudness(failed).has_value());
    EXPECT_FALSE(Measurement::maxVolume(failed).has_value());
    // Running values alone, without a summary, are not a measurement.
    EXPECT_FALSE(Measurement::integratedLoudness("t: 0.4 TARGET:-23 LUFS M: -21.8 S:-120.7 I: -21.8 LUFS\n"));
    // A missing measurement passes through gain as a missing gain, whatever the kind.
    EXPECT_FALSE(Measurement::gain(Measurement::Kind::Loudness, std::nullopt, -23, 1).has_value());
    EXPECT_FALSE(Measurement::gain(Measurement::Kind::Peak, std::nullopt, -23, 1).has_value());
}

struct GainCase {
    Measurement::Kind kind;
    double measured;
    double target;
    // Matters for Peak in the cases below: the level in dB that the peak is kept under zero. The
    // Loudness cases come out as target minus measured with either value.
    int normalizeValue;
    const char* text;
};

const char* kindName(Measurement::Kind kind)
{
    // There is no default label, so compilers can warn when a new kind is left out; the return
    // after the switch covers values outside the enumeration.
    switch (kind) {
    case Measurement::Kind::None:
        return "None";
    case Measurement::Kind::Loudness:
        return "Loudness";
    case Measurement::Kind::Peak:
        return "Peak";
    }
    return "Unknown";
}

void PrintTo(const GainCase& c, std::ostream* os)
{
    *os << kindName(c.kind) << " measured " << c.measured << ", target " << c.target << ", normalize "
        << c.normalizeValue << " gives " << TestSupport::quoted(c.text);
}

// "Loudness_minus18_5_target_minus23_normalize1": the case by what goes in.
std::string gainCaseName(const ::testing::TestParamInfo<GainCase>& info)
{
    const GainCase& c = info.param;
    return std::string(kindName(c.kind)) + '_' + TestSupport::caseName(c.measured) + "_target_"
           + TestSupport::caseName(c.target) + "_normalize" + std::to_string(c.normalizeValue);
}

class GainTest : public ::testing::TestWithParam<GainCase> {};

TEST_P(GainTest, GainAndItsText)
{
    const GainCase c = GetParam();
    // The plain measured number converts to the optional that gain takes.
    const std::optional<double> g = Measurement::gain(c.kind, c.measured, c.target, c.normalizeValue);
    ASSERT_TRUE(g.has_value());
    EXPECT_EQ(Measurement::gainText(*g), QString::fromLatin1(c.text));
}

// Loudness gain is target minus measured: -23 + 18.5 = -4.5. Peak gain ignores the target and is
// minus normalizeValue minus measured: -1 + 3.2 = 2.2. The text is rounded to two decimals without
// trailing zeros, so 100.456 becomes "100.46" and 0.001 becomes "0" with no sign.
INSTANTIATE_TEST_SUITE_P(Cases, GainTest,
                         ::testing::Values(GainCase{Measurement::Kind::Loudness, -18.5, -23, 1, "-4.5"},
                                           GainCase{Measurement::Kind::Loudness, -23.9, -23, 0, "0.9"},
                                           GainCase{Measurement::Kind::Loudness, -14, -14, 1, "0"},
                                           GainCase{Measurement::Kind::Peak, -3.2, -23, 0, "3.2"},
                                           GainCase{Measurement::Kind::Peak, -3.2, -23, 1, "2.2"},
                                           GainCase{Measurement::Kind::Peak, 0.0, -23, 1, "-1"},
                                           GainCase{Measurement::Kind::Loudness, -23.001, -23, 1, "0"},
                                           GainCase{Measurement::Kind::Loudness, -123.456, -23, 1, "100.46"}),
                         gainCaseName);

TEST(MeasurementTest, LoudnessWinsOverPeak)
{
    EXPECT_EQ(Measurement::kindFor(true, true), Measurement::Kind::Loudness);
    EXPECT_EQ(Measurement::kindFor(false, true), Measurement::Kind::Peak);
    EXPECT_EQ(Measurement::kindFor(false, false), Measurement::Kind::None);
    EXPECT_TRUE(Measurement::arguments(Measurement::Kind::None, QStringLiteral("a.wav")).isEmpty());
    // The path with a space stays one argument. The null format writes no file, so the run just
    // measures.
    EXPECT_EQ(Measurement::arguments(Measurement::Kind::Loudness, QStringLiteral("a b.wav")),
              (QStringList{"-nostats", "-i", "a b.wav", "-filter_complex", "ebur128", "-f", "null", "-"}));
}

TEST(MeasurementTest, VolumeFilterGoesBeforeTheCodec)
{
    JobCommand job;
    job.branchArguments = QStringList{"-acodec", "libmp3lame", "-ab", "128k", "-vn", "-y", "/out/a.mp3"};
    job.addGainFilter(-4.5);
    EXPECT_EQ(job.branchArguments,
              (QStringList{"-af", "volume=-4.5dB", "-acodec", "libmp3lame", "-ab", "128k", "-vn", "-y", "/out/a.mp3"}));
}

TEST(MeasurementTest, VolumeAndEarwaxFormOneFilterChain)
{
    // Two -af options would leave only the last one in force.
    JobCommand job;
    job.branchArguments =
        QStringList{"-acodec", "aac", "-map_metadata", "-1", "-af", "earwax", "-vn", "-y", "/out/a.m4a"};
    // The existing chain is extended where it stands, with volume put first, so the gain is
    // applied before earwax.
    job.addGainFilter(3.2);
    const QStringList out = job.branchArguments;
    EXPECT_EQ(out.count(QStringLiteral("-af")), 1);
    EXPECT_EQ(out, (QStringList{"-acodec", "aac", "-map_metadata", "-1", "-af", "volume=3.2dB,earwax", "-vn", "-y",
                                "/out/a.m4a"}));
}

TEST(MeasurementTest, TagValuesDoNotLookLikeOptions)
{
    // A tag whose text reads like an option is a value of its own "-metadata" pair and is left alone.
    const QStringList args{"-acodec", "aac", "-metadata", "title=-af", "-vn", "-y", "/out/-acodec.m4a"};
    JobCommand job;
    job.branchArguments = args;
    job.addGainFilter(1);
    const QStringList out = job.branchArguments;
    // With no filter option present, the new pair goes to the front. "title=-af" and the output
    // path contain option names, but just whole arguments in option position may match.
    EXPECT_EQ(out.mid(0, 3), (QStringList{"-af", "volume=1dB", "-acodec"}));
    // Two arguments were added, so out from index 3 lines up with args from index 1.
    EXPECT_EQ(out.mid(3), args.mid(1));
}

TEST(PostStepsTest, PicturePathWithABarIsCopiedForMetaflac)
{
    QTemporaryDir dir;
    const QString plain = dir.path() + QStringLiteral("/cover.jpg");
    // The bar separates the fields of metaflac's picture specification, so a path that contains
    // one can't be passed as it is.
    const QString barred = dir.path() + QStringLiteral("/a | b.jpg");
    for (const QString& p : {plain, barred}) {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("\xff\xd8\xff picture");
    }
    QString copy;
    EXPECT_EQ(PostSteps::flacPictureFile(plain, &copy), plain);
    // Has to be checked before the next call, which fills the same variable.
    EXPECT_TRUE(copy.isEmpty());
    const QString usable = PostSteps::flacPictureFile(barred, &copy);
    EXPECT_EQ(usable, copy);
    EXPECT_FALSE(usable.contains(QLatin1Char('|')));
    EXPECT_TRUE(usable.endsWith(QStringLiteral(".jpg")));
    QFile c(usable);
    ASSERT_TRUE(c.open(QIODevice::ReadOnly));
    EXPECT_EQ(c.readAll(), QByteArray("\xff\xd8\xff picture"));
    // The copy is known by the path handed back here, and the caller deletes it after use.
    QFile::remove(copy);
}

TEST(PostStepsTest, ArgumentsKeepPathsWhole)
{
    const QString pic = QStringLiteral("/tmp/a|b \"c\" $d `e`.jpg");
    const QString flac = QStringLiteral("/music/It's | mine.flac");
    // The path goes in last and unchanged, its own bar included, so a barred path must go through
    // flacPictureFile first. Quotes, dollar signs and backticks need no escaping in an argument
    // list that no shell reads.
    EXPECT_EQ(PostSteps::flacPictureArguments(flac, pic),
              (QStringList{QStringLiteral("--import-picture-from=3|image/jpeg|||") + pic, flac}));
    EXPECT_EQ(PostSteps::m4aArtArguments(QStringLiteral("/m/x.m4a"), pic),
              (QStringList{"--optimize", "--add", pic, "/m/x.m4a"}));
    EXPECT_EQ(PostSteps::m4aTrackTotalArguments(QStringLiteral("/m/x.m4a"), QStringLiteral("12")),
              (QStringList{"-tracks", "12", "/m/x.m4a"}));
}

struct LimitCase {
    // 0 means automatic; other values are the number of jobs asked for.
    int index;
    int processors;
    bool cd;
    int limit;
};

void PrintTo(const LimitCase& c, std::ostream* os)
{
    *os << "threads index " << c.index << " on " << c.processors << " processors" << (c.cd ? " with a CD track" : "")
        << " gives " << c.limit;
}

// "Automatic_8Processors", "Threads3_8Processors_CdTrack": the case by what goes in.
std::string limitCaseName(const ::testing::TestParamInfo<LimitCase>& info)
{
    const LimitCase& c = info.param;
    // The parentheses keep the rest of the name out of the "Threads" branch. Without them the
    // automatic cases would all be named "Automatic" and clash.
    return (c.index == 0 ? std::string("Automatic") : "Threads" + std::to_string(c.index)) + '_'
           + std::to_string(c.processors) + "Processors" + (c.cd ? "_CdTrack" : "");
}

class JobLimitTest : public ::testing::TestWithParam<LimitCase> {};

TEST_P(JobLimitTest, Limit)
{
    const LimitCase c = GetParam();
    EXPECT_EQ(JobScheduler::jobLimit(c.index, c.processors, c.cd), c.limit);
}

// Automatic takes half the processors, 24 giving 12, but at least 1, as half of one would round
// down to 0. A chosen number is kept even above the processor count, as with 8 on 2. A CD track
// overrides both and gives 1.
INSTANTIATE_TEST_SUITE_P(Cases, JobLimitTest,
                         ::testing::Values(LimitCase{0, 1, false, 1}, // automatic on one processor
                                           LimitCase{0, 2, false, 1}, LimitCase{0, 8, false, 4},
                                           LimitCase{0, 24, false, 12}, LimitCase{3, 8, false, 3},
                                           LimitCase{8, 2, false, 8}, LimitCase{1, 8, false, 1},
                                           LimitCase{8, 8, true, 1}, // a CD track anywhere in the queue
                                           LimitCase{0, 16, true, 1}),
                         limitCaseName);

} // namespace
