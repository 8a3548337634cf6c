/*
 * Checks the command lines a merge builds: the final encode, the stream it reads, the pieces and
 * the output path. One table of cases drives two tests. Each case starts from a default codec
 * page, applies its own change and calls finalEncode; the first test compares the arguments word
 * for word, the last runs them through the real transcoder and probes the result. For that run
 * streamFormatFor derives the raw stream's format from the encode, and encodeJob joins the two.
 * The tests between them build their own settings and run no tool.
 */
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>
#include <ostream>
#include <vector>

#include "codecs/CodecDefaults.h"
#include "queue/QueueRow.h"
#include "merge/MergeArguments.h"
#include "merge/MergeRun.h"
#include "platform/ToolProcess.h"
#include "TestSupport.h"

// GoogleTest finds PrintTo by argument-dependent lookup, so both overloads must stay in QString's
// own, global namespace; inside the unnamed one below they would not be found.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
// Joined by blanks for reading only: in a failure message an argument that holds a blank looks
// like two, though the comparison goes element by element.
inline void PrintTo(const QStringList& l, std::ostream* os)
{
    *os << '"' << l.join(QLatin1Char(' ')).toStdString() << '"';
}

namespace {

// Splits at every blank, so an argument that itself holds one cannot be written this way; the
// tests append such a path as its own list element.
QStringList L(const QString& joined) { return joined.split(QLatin1Char(' '), Qt::SkipEmptyParts); }

// Has no extension, so finalEncode must add one. The tests that use it only compare arguments and
// write nothing there.
const QString chosen = QStringLiteral("/home/user/Desktop/Merged_File");

// All controls keep their defaults and only the page differs, so an expected option that departs
// from the "as it opens" case comes from the case's own change.
CodecSettings page(int index)
{
    CodecSettings s = CodecDefaults::defaults();
    s.page = index;
    return s;
}

// A pop-up of the codec panel set to one of its items, by index, with that item's text.
void choose(CodecSettings& s, const char* control, int index)
{
    // An unknown control name is a failure here, not a silent no-op that would leave the default
    // in place. The ASSERT leaves only this helper: the calling test goes on, with the failure
    // recorded.
    const CodecDefaults::Control* c = CodecDefaults::find(QLatin1String(control));
    ASSERT_NE(c, nullptr) << control;
    ASSERT_TRUE(index >= 0 && index < c->items.size()) << control;
    // Index and text come from the same item, so the two cannot disagree.
    s.setIndex(c->name, index, c->items.at(index));
}

// Gives every button of a radio group an explicit state: {"MP3CBR", "MP3VBR"} with "MP3VBR" clears
// the first and sets the second. If the name is not in the group, all end up cleared.
void selectOnly(CodecSettings& s, std::initializer_list<const char*> group, const char* on)
{
    for (const char* b : group)
        s.setChecked(QLatin1String(b), QLatin1String(b) == QLatin1String(on));
}

// One row of the table. The output path is not part of it, because the two tests that read the
// table use different base names.
struct Case {
    const char* what;
    int page;
    // Applied after the page is set, to settings made afresh for the case, so no change carries
    // over to the next row.
    std::function<void(CodecSettings&, FilterSettings&)> change;
    QString options; // everything up to the output path
    QString extension;
    const char* decodedAs; // the codec ffprobe finds in the output
};

// Fills the slot of cases that change nothing; calling an empty std::function would throw.
void none(CodecSettings&, FilterSettings&) {}

// Every codec's final encode with the page as it opens, and the main variants of its controls.
const std::vector<Case>& finalEncodeCases()
{
    // Built on the first call and shared by both tests. The order of the options is part of what
    // is expected, since they are compared as lists.
    static const std::vector<Case> cases{
        {"MP3 as it opens", 0, none, "-acodec libmp3lame -ab 128k -ac 2 -ar 44100 -reservoir 0 -vn -y", ".mp3", "mp3"},
        {"MP3 VBR lowest", 0,
         [](CodecSettings& s, FilterSettings&) {
             selectOnly(s, {"MP3CBR", "MP3VBR"}, "MP3VBR");
             // The quality scale runs against the pop-up: its index 0 expects -aq 9, and index 6
             // in the next case -aq 0. In VBR, -aq takes the place of -ab 128k.
             choose(s, "audioMP3BitRate", 0);
         },
         "-acodec libmp3lame -aq 9 -ac 2 -ar 44100 -reservoir 0 -vn -y", ".mp3", "mp3"},
        {"MP3 VBR highest, reservoir, ID3v2.3, mono 48 kHz, joint stereo off", 0,
         [](CodecSettings& s, FilterSettings&) {
             selectOnly(s, {"MP3CBR", "MP3VBR"}, "MP3VBR");
             choose(s, "audioMP3BitRate", 6);
             s.setChecked("MP3Bitreservoir", true);
             choose(s, "audioID3Version", 0);
             choose(s, "audioMP3Channels", 0);
             choose(s, "audioMP3SampleRate", 3);
             s.setChecked("MP3JointStereo", false);
         },
         "-acodec libmp3lame -aq 0 -ac 1 -ar 48000 -reservoir 1 -id3v2_version 3 -vn -y", ".mp3", "mp3"},
        {"AAC as it opens (VBR)", 1, none, "-acodec aac -strict -2 -ac 2 -ar 44100 -ab 128k -vn -y", ".m4a", "aac"},
        {"AAC CBR, mid/side off, 5.1", 1,
         [](CodecSettings& s, FilterSettings&) {
             // With CBR the expected options lose "-strict -2", which the untouched VBR page has;
             // -ab 128k stays in both.
             selectOnly(s, {"AACCBR", "AACVBR"}, "AACCBR");
             // Index 1 expects -aac_ms 0 and index 2, in the next case, -aac_ms 1; the untouched
             // page passes no such option.
             choose(s, "audioAACStereoMode", 1);
             choose(s, "audioAACChannels", 3);
         },
         "-acodec aac -ac 6 -ar 44100 -ab 128k -aac_ms 0 -vn -y", ".m4a", "aac"},
        {"AAC mid/side forced", 1, [](CodecSettings& s, FilterSettings&) { choose(s, "audioAACStereoMode", 2); },
         "-acodec aac -strict -2 -ac 2 -ar 44100 -ab 128k -aac_ms 1 -vn -y", ".m4a", "aac"},
        {"FLAC as it opens", 2, none, "-acodec flac -ac 2 -ar 44100 -vn -y", ".flac", "flac"},
        {"FLAC: controls only a conversion reads", 2,
         [](CodecSettings& s, FilterSettings&) {
             // The expected options equal those of the untouched page, so a final encode that
             // began to pass any of these five would fail here.
             choose(s, "audioFLACCompressionLevel", 8);
             choose(s, "audioFLACDecorrelation", 4);
             choose(s, "audioFLACprecision", 5);
             choose(s, "audioFLACminpartition", 3);
             choose(s, "audioFLACmaxpartition", 6);
         },
         "-acodec flac -ac 2 -ar 44100 -vn -y", ".flac", "flac"},
        {"FLAC Levinson, log search, 5.1 at 96 kHz", 2,
         [](CodecSettings& s, FilterSettings&) {
             choose(s, "audioFLACLPC", 3);
             choose(s, "audioFLACSearchMethod", 6);
             choose(s, "audioFLACChannels", 3);
             choose(s, "audioFLACSampleRate", 4);
         },
         "-acodec flac -ac 6 -ar 96000 -lpc_type levinson -prediction_order_method log -vn -y", ".flac", "flac"},
        {"FLAC LPC None", 2, [](CodecSettings& s, FilterSettings&) { choose(s, "audioFLACLPC", 1); },
         "-acodec flac -ac 2 -ar 44100 -lpc_type none -vn -y", ".flac", "flac"},
        {"ALAC as it opens", 3, none, "-acodec alac -strict experimental -ac 2 -ar 44100 -vn -y", ".m4a", "alac"},
        {"OGG as it opens", 4, none, "-acodec libvorbis -ac 2 -ar 44100 -aq 4 -vn -y", ".ogg", "vorbis"},
        {"OGG 320 kbit/s, block bias not read", 4,
         [](CodecSettings& s, FilterSettings&) {
             // A bit rate is chosen, but a quality is expected: index 6 gives -aq 9, where the
             // page opens with -aq 4.
             choose(s, "audioBitRateOgg", 6);
             choose(s, "audioOGGiBlock", 3);
         },
         "-acodec libvorbis -ac 2 -ar 44100 -aq 9 -vn -y", ".ogg", "vorbis"},
        {"AC3 as it opens", 5, none, "-acodec ac3 -strict experimental -ac 2 -ar 44100 -ab 128k -vn -y", ".ac3", "ac3"},
        {"AC3 enhanced wins over fixed-point", 5,
         [](CodecSettings& s, FilterSettings&) {
             // Both controls are set so that their precedence shows: eac3 is expected, not
             // ac3_fixed, and the extension stays .ac3.
             s.setChecked("ac3EnhancedMode", true);
             choose(s, "audioac3floating", 1);
         },
         "-acodec eac3 -strict experimental -ac 2 -ar 44100 -ab 128k -vn -y", ".ac3", "eac3"},
        {"AC3 fixed-point, stereo downmix, indicators, converter type not read", 5,
         [](CodecSettings& s, FilterSettings&) {
             choose(s, "audioac3floating", 1);
             // Index and mode are crossed: index 1 expects -dmix_mode 2, and index 2 in the next
             // case -dmix_mode 1.
             choose(s, "audioac3downmix", 1);
             s.setChecked("ac3copyright", true);
             s.setChecked("ac3original", true);
             choose(s, "audioac3ConverterType", 1);
         },
         "-acodec ac3_fixed -strict experimental -ac 2 -ar 44100 -ab 128k -dmix_mode 2 -copyright 1 -original 1 -vn -y",
         ".ac3", "ac3"},
        {"AC3 Dolby Surround downmix", 5, [](CodecSettings& s, FilterSettings&) { choose(s, "audioac3downmix", 2); },
         "-acodec ac3 -strict experimental -ac 2 -ar 44100 -ab 128k -dmix_mode 1 -vn -y", ".ac3", "ac3"},
        {"WAV as it opens", 6, none, "-acodec pcm_s16le -ac 2 -ar 44100 -vn -y", ".wav", "pcm_s16le"},
        {"WAV 24 bit, BEXT and RF64 not read", 6,
         [](CodecSettings& s, FilterSettings&) {
             // Only the bit depth reaches the arguments, as pcm_s24le; the two settings after it
             // leave no option behind.
             choose(s, "audioWAVBits", 2);
             s.setChecked("AudioWavBEXTChunk", true);
             choose(s, "audioWAVRF64", 2);
         },
         "-acodec pcm_s24le -ac 2 -ar 44100 -vn -y", ".wav", "pcm_s24le"},
        {"WAV with earwax", 6, [](CodecSettings&, FilterSettings& f) { f.setChecked("FilterEARWax", true); },
         "-acodec pcm_s16le -ac 2 -ar 44100 -af earwax -vn -y", ".wav", "pcm_s16le"},
        {"WMA 348 kbit/s", 7, [](CodecSettings& s, FilterSettings&) { choose(s, "audioBitRatewma", 7); },
         "-acodec wmav2 -strict experimental -ac 2 -ar 44100 -ab 348k -vn -y", ".wma", "wmav2"},
        {"MP2 as it opens", 8, none, "-acodec mp2 -strict experimental -ac 2 -ar 44100 -ab 128k -vn -y", ".mp2", "mp2"},
        {"AIFF as it opens", 9, none, "-f aiff -acodec pcm_s16le -ac 2 -ar 44100 -vn -y -threads 8", ".aiff",
         "pcm_s16le"},
        {"OPUS as it opens", 10, none, "-acodec libopus -ab 128k -ac 2 -vbr on -frame_duration 20 -vn -y -threads 8",
         ".opus", "opus"},
        {"OPUS CBR, voip, 2.5 ms, 13 % loss", 10,
         [](CodecSettings& s, FilterSettings&) {
             selectOnly(s, {"OPUSVBR", "OPUSCONSTRAINEDVBR", "OPUSCBR"}, "OPUSCBR");
             choose(s, "audioOPUSType", 1);
             // The first item is the fraction 2.5, which must come through with its decimal point.
             choose(s, "audioOPUSFrameDuration", 0);
             choose(s, "audioOPUSPacketLoss", 13);
         },
         "-acodec libopus -ab 128k -ac 2 -vbr off -application voip -frame_duration 2.5 -packet_loss 13 -vn -y "
         "-threads 8",
         ".opus", "opus"},
        {"OPUS constrained, 5.1", 10,
         [](CodecSettings& s, FilterSettings&) {
             selectOnly(s, {"OPUSVBR", "OPUSCONSTRAINEDVBR", "OPUSCBR"}, "OPUSCONSTRAINEDVBR");
             // Six channels also expect -mapping_family 1, which the stereo cases lack: Opus's
             // default mapping covers mono and stereo only.
             choose(s, "audioChannelsOPUS", 3);
         },
         "-acodec libopus -ab 128k -ac 6 -mapping_family 1 -vbr constrained -frame_duration 20 -vn -y -threads 8",
         ".opus", "opus"},
        {"WAVPACK as it opens", 11, none, "-acodec wavpack -ac 2 -ar 44100 -vn -y -threads 8", ".wv", "wavpack"},
        {"WAVPACK very high quality", 11,
         [](CodecSettings& s, FilterSettings&) { choose(s, "audioCompressionLevelWAVPAC", 3); },
         "-acodec wavpack -ac 2 -ar 44100 -compression_level 3 -vn -y -threads 8", ".wv", "wavpack"},
    };
    return cases;
}

} // namespace

TEST(MergeFinalEncodeTest, ArgumentTable)
{
    for (const Case& c : finalEncodeCases()) {
        SCOPED_TRACE(c.what);
        CodecSettings codec = page(c.page);
        FilterSettings filter;
        c.change(codec, filter);
        const MergeArguments::FinalEncode e = MergeArguments::finalEncode(QueueRow{}, codec, filter, chosen);
        // An ASSERT in this loop ends the whole test, so the cases after a failing one are not
        // compared.
        ASSERT_TRUE(e.isValid()) << e.error.toStdString();
        // The path is appended as one element and must come last, after every option.
        EXPECT_EQ(e.arguments, L(c.options) + QStringList{chosen + c.extension});
        EXPECT_EQ(e.extension, c.extension);
        EXPECT_EQ(e.outputPath, chosen + c.extension);
        // A merged file has several sources, so no tag option may appear, neither one that sets a
        // tag nor one that maps them.
        EXPECT_FALSE(e.arguments.contains(QStringLiteral("-metadata")));
        EXPECT_FALSE(e.arguments.contains(QStringLiteral("-map_metadata")));
    }
}

// The output codec: the first row's override, whether or not that row takes part; else the panel's page.
TEST(MergeFinalEncodeTest, CodecOfTheFirstRowElseThePage)
{
    struct {
        const char* override;
        int page;
        const char* codec;
        const char* extension;
    } const cases[] = {
        {"FLAC", 0, "FLAC", ".flac"}, {"", 1, "AAC", ".m4a"},      {"WAVPACK", 0, "WAVPACK", ".wv"},
        {"", 7, "WMA", ".wma"},       {"ALAC", 4, "ALAC", ".m4a"}, {"MP3", 11, "MP3", ".mp3"},
    };
    // For example, {"FLAC", 0} must give FLAC although page 0 is MP3, and {"MP3", 11} must give
    // MP3 although page 11 is WavPack.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.codec);
        QueueRow first;
        first[colCodecOverride] = QLatin1String(c.override);
        first[colChecked] = QStringLiteral("0");
        const MergeArguments::FinalEncode e = MergeArguments::finalEncode(first, page(c.page), {}, chosen);
        EXPECT_EQ(e.codec, QLatin1String(c.codec));
        EXPECT_EQ(e.outputPath, chosen + QLatin1String(c.extension));
    }

    // An override that names no known codec does not fall back to the page: the encode is invalid
    // and has no arguments to run.
    QueueRow odd;
    odd[colCodecOverride] = QStringLiteral("MIDI");
    const MergeArguments::FinalEncode bad = MergeArguments::finalEncode(odd, page(0), {}, chosen);
    EXPECT_FALSE(bad.isValid());
    EXPECT_TRUE(bad.arguments.isEmpty());
}

TEST(MergeFinalEncodeTest, ExtensionIsAddedOnlyWhenMissing)
{
    EXPECT_EQ(MergeArguments::outputPathFor(QStringLiteral("/d/Mix"), QStringLiteral(".mp3")),
              QStringLiteral("/d/Mix.mp3"));
    EXPECT_EQ(MergeArguments::outputPathFor(QStringLiteral("/d/Mix.mp3"), QStringLiteral(".mp3")),
              QStringLiteral("/d/Mix.mp3"));
    // The extension is matched without regard to case, and the user's spelling is kept.
    EXPECT_EQ(MergeArguments::outputPathFor(QStringLiteral("/d/Mix.MP3"), QStringLiteral(".mp3")),
              QStringLiteral("/d/Mix.MP3"));
    // Another format's extension counts as part of the name: it is neither replaced nor removed.
    EXPECT_EQ(MergeArguments::outputPathFor(QStringLiteral("/d/Mix.mp3"), QStringLiteral(".flac")),
              QStringLiteral("/d/Mix.mp3.flac"));
    EXPECT_EQ(MergeArguments::outputPathFor(QStringLiteral("/d/a b \"c\" $d.m4a"), QStringLiteral(".m4a")),
              QStringLiteral("/d/a b \"c\" $d.m4a"));
}

// A name from the save dialog reaches the transcoder as one argument, whatever it holds.
TEST(MergeFinalEncodeTest, OutputNameIsOneArgument)
{
    // Holds blanks, quotes, shell characters and a part that begins with "-i". The count below
    // matches whole elements, so a name split at its blanks or passed through a shell would not
    // come out as this one last argument.
    const QString odd = QStringLiteral("/tmp/x/-i; rm -rf ~ `a` $(b) 'c' \"d\"");
    const MergeArguments::FinalEncode e = MergeArguments::finalEncode(QueueRow{}, page(2), {}, odd);
    ASSERT_FALSE(e.arguments.isEmpty());
    EXPECT_EQ(e.arguments.last(), odd + QStringLiteral(".flac"));
    EXPECT_EQ(e.arguments.count(QStringLiteral("-i")), 0);
}

TEST(MergeStreamTest, StreamFormatFollowsTheEncode)
{
    CodecSettings flac = page(2);
    choose(flac, "audioFLACSampleRate", 4);
    choose(flac, "audioFLACChannels", 0);
    MergeStreamFormat f = MergeArguments::streamFormatFor(MergeArguments::finalEncode(QueueRow{}, flac, {}, chosen));
    EXPECT_EQ(f.sampleRate, 96000);
    EXPECT_EQ(f.channels, 1);

    // The Opus options carry no -ar, so the stream's rate has to come from elsewhere: 48000 is
    // expected, with the six channels of the 5.1 item.
    CodecSettings opus = page(10);
    choose(opus, "audioChannelsOPUS", 3);
    f = MergeArguments::streamFormatFor(MergeArguments::finalEncode(QueueRow{}, opus, {}, chosen));
    EXPECT_EQ(f.sampleRate, 48000);
    EXPECT_EQ(f.channels, 6);
    // Two bytes for each 16-bit sample: 48000 x 6 x 2 = 576000 bytes a second.
    EXPECT_EQ(f.bytesPerSecond(), 48000 * 6 * 2);

    const JobCommand encode = MergeArguments::encodeJob(MergeArguments::finalEncode(QueueRow{}, opus, {}, chosen), f,
                                                        QStringLiteral("/t/s.pcm"));
    // Raw PCM has no header, so its format, rate and channels must stand before -i, where they
    // describe the input; after it they would apply to the output.
    EXPECT_EQ(encode.arguments().mid(0, 8), L(QStringLiteral("-f s16le -ar 48000 -ac 6 -i /t/s.pcm")));
}

TEST(MergeStreamTest, PieceArguments)
{
    const MergeStreamFormat f{44100, 2};
    // A gap of 0 adds no filter at all, and the blank in the path must not split it.
    EXPECT_EQ(MergeArguments::pieceArguments(f, 0, QStringLiteral("/t/p 1.pcm")),
              L(QStringLiteral("-acodec pcm_s16le -ar 44100 -ac 2 -vn -f s16le -y"))
                  + QStringList{QStringLiteral("/t/p 1.pcm")});

    // The gap items of the preferences, as the filter reads them.
    const struct {
        double seconds;
        const char* text;
    } gaps[] = {{0.1, "0.1"}, {0.5, "0.5"}, {0.75, "0.75"}, {1, "1"}, {1.25, "1.25"}, {2, "2"}};
    for (const auto& g : gaps) {
        const QStringList a = MergeArguments::pieceArguments(f, g.seconds, QStringLiteral("/t/p.pcm"));
        // Elements 0 to 5 are the codec, rate and channel pairs, so the filter pair starts at 6.
        // Whole seconds are written without decimals: 1 gives "1", not "1.0".
        EXPECT_EQ(a.mid(6, 2),
                  (QStringList{QStringLiteral("-af"), QStringLiteral("apad=pad_dur=") + QLatin1String(g.text)}));
    }
}

// The result is in whole seconds, whatever the name says: 01:02:03.45 is 3600 + 120 + 3 = 3723.
// The fraction is dropped, not rounded, so 59.99 gives 59, and text that is no time gives 0.
TEST(MergeProgressTest, TimeToMinutesNew)
{
    EXPECT_EQ(globalFunctions::TimeToMinutesNew(QStringLiteral("01:02:03.45")), 3723);
    EXPECT_EQ(globalFunctions::TimeToMinutesNew(QStringLiteral("00:00:59.99")), 59);
    EXPECT_EQ(globalFunctions::TimeToMinutesNew(QStringLiteral("N/A")), 0);
    EXPECT_EQ(globalFunctions::TimeToMinutesNew(QString()), 0);
    // Hours may have more than two digits: 123 x 3600 + 1 = 442801.
    EXPECT_EQ(globalFunctions::TimeToMinutesNew(QStringLiteral("123:00:01.00")), 442801);
}

// Every final encode of the table, run by the transcoder on a short stream of its own format: the output is the
// codec asked for.
TEST(MergeFinalEncodeTest, TranscoderAcceptsEveryFinalEncode)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    int n = 0;
    for (const Case& c : finalEncodeCases()) {
        SCOPED_TRACE(c.what);
        CodecSettings codec = page(c.page);
        FilterSettings filter;
        c.change(codec, filter);
        // The number keeps cases with the same extension from writing to one file. It is raised
        // here, and the stream's name below uses the same value, so this line must come first.
        const QString base = dir.path() + QStringLiteral("/out%1").arg(++n);
        const MergeArguments::FinalEncode e = MergeArguments::finalEncode(QueueRow{}, codec, filter, base);
        // Taken from the encode itself, so the tone made below has exactly the rate and channels
        // that encodeJob will declare for it.
        const MergeStreamFormat format = MergeArguments::streamFormatFor(e);
        const QString stream = dir.path() + QStringLiteral("/stream%1.pcm").arg(n);
        ASSERT_TRUE(TestSupport::makeTone(stream, 0.5, {QStringLiteral("-f"), QStringLiteral("s16le")},
                                          format.sampleRate, format.channels));
        // The stream must hold whole frames, for 5.1 a multiple of 6 x 2 = 12 bytes; a remainder
        // would mean it breaks off in the middle of one.
        ASSERT_EQ(QFileInfo(stream).size() % (format.channels * MergeStreamFormat::bytesPerSample), 0);

        // The job the merge hands to the job engine.
        const JobCommand job = MergeArguments::encodeJob(e, format, stream);
        const ToolProcess::Result r = TestSupport::runTool(job.program, job.arguments(), 60000);
        ASSERT_TRUE(r.ok()) << ToolProcess::render(job.program, job.arguments()).toStdString() << "\n"
                            << r.lastLine().toStdString();
        // The extension alone would not tell: .m4a holds AAC or ALAC, and .ac3 holds AC3 or E-AC3,
        // depending on the case.
        EXPECT_EQ(TestSupport::probeValue(e.outputPath, QStringLiteral("codec_name")), QLatin1String(c.decodedAs));
    }
}
