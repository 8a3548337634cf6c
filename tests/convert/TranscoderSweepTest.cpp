// Every codec's default argument list, and every value of every codec option once, through the transcoder the
// program ships, on a one-second tone. Each output must decode without an error and have the asked codec,
// sample rate and channel count. A list the transcoder refuses fails here.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>
#include <functional>
#include <gtest/gtest.h>

#include "CodecPageDefaults.h"
#include "TestSupport.h"
#include "convert/ConvertBatch.h"
#include "convert/OutputCheck.h"
#include "platform/ToolProcess.h"

namespace {

// The upper fields are what addCases() asks for; the lower ones are filled in while the test runs.
// Worker threads write to them without a lock, which works because each pass hands a case to a
// single worker and ends before the next pass starts.
struct SweepCase {
    QString what;
    int page = 0;
    std::function<void(ConvertSettings&)> change;
    QString codec; // codec_name as ffprobe reports it
    int rate = 44100;
    int channels = 2;

    JobCommand job;      // the case's list, as the codec branch built it
    bool probed = false; // ffprobe read the output
    // Empty means that nothing has gone wrong so far. Later passes pick their cases by this, so it
    // must stay empty on success.
    QString failure;
};

// The order is that of the pop-up items, since the position is passed to setIndex. eachChannels()
// tells the two lists apart by their length.
const QStringList monoStereo{"Mono", "Stereo"};
const QStringList fourChannels{"Mono", "Stereo", "Surround", "5.1"};
// Runs parallel to fourChannels: position 2, "Surround", stands for 3 channels and position 3,
// "5.1", for 6.
const int fourChannelCounts[] = {1, 2, 3, 6};

// Collects the cases in a plain vector. The helpers all end in add(), which works out the expected
// rate and channels at once, so a page's default rate must be set before its first case is added.
class Sweep {
public:
    // A case for the page's defaults with one change.
    void add(const QString& what, int page, const QString& codec, std::function<void(ConvertSettings&)> change = {},
             int rate = 0, int channels = 0)
    {
        SweepCase c;
        c.what = what;
        c.page = page;
        c.change = std::move(change);
        c.codec = codec;
        // Zero means "not asked": the rate then comes from the page's default, or 44100 if none
        // was set, and the channel count becomes 2.
        c.rate = rate ? rate : m_defaultRate.value(page, 44100);
        c.channels = channels ? channels : 2;
        cases.push_back(c);
    }

    // One case per item of a pop-up other than channels and rate (the defaults' rate and channels are asked).
    void eachItem(int page, const QString& codec, const char* control, const QStringList& items)
    {
        // The change runs long after this loop, so it keeps its own copy of the text. The control
        // name is kept as a bare pointer and must therefore outlive the sweep, as a string literal
        // does.
        for (int i = 0; i < items.size(); ++i) {
            const QString text = items.at(i);
            add(QStringLiteral("%1 = %2").arg(QLatin1String(control), text), page, codec,
                [control, i, text](ConvertSettings& s) { s.codec.setIndex(control, i, text); });
        }
    }

    void eachRate(int page, const QString& codec, const char* control, const QStringList& rates)
    {
        // The expected rate is read from the item's own text: "22050Hz" without its unit gives
        // 22050.
        for (int i = 0; i < rates.size(); ++i) {
            const QString text = rates.at(i);
            add(
                QStringLiteral("%1 = %2").arg(QLatin1String(control), text), page, codec,
                [control, i, text](ConvertSettings& s) { s.codec.setIndex(control, i, text); },
                QString(text).remove("Hz").toInt());
        }
    }

    void eachChannels(int page, const QString& codec, const char* control, const QStringList& items,
                      int maxChannels = 6)
    {
        // A list of two items counts 1 and 2 by position, and a longer one uses the table. The
        // maximum then caps the result: with a limit of 2, "5.1" is expected as min(6, 2) = 2
        // channels. The zero rate asks for the page's default.
        for (int i = 0; i < items.size(); ++i) {
            const QString text = items.at(i);
            add(
                QStringLiteral("%1 = %2").arg(QLatin1String(control), text), page, codec,
                [control, i, text](ConvertSettings& s) { s.codec.setIndex(control, i, text); }, 0,
                std::min(items.size() == 2 ? i + 1 : fourChannelCounts[i], maxChannels));
        }
    }

    // Covers the ticked state only; the unticked one is tested only if it is the page's default.
    void check(int page, const QString& codec, const char* control)
    {
        add(QStringLiteral("%1 checked").arg(QLatin1String(control)), page, codec,
            [control](ConvertSettings& s) { s.codec.setChecked(control, true); });
    }

    void setDefaultRate(int page, int rate) { m_defaultRate.insert(page, rate); }

    std::vector<SweepCase> cases;

private:
    QHash<int, int> m_defaultRate;
};

// Writes no blank before the unit, the form that eachRate() turns back into a number.
QStringList rates(std::initializer_list<int> hz)
{
    QStringList l;
    for (int r : hz)
        l << QString::number(r) + "Hz";
    return l;
}

QStringList kbits(std::initializer_list<int> k)
{
    QStringList l;
    for (int r : k)
        l << QString::number(r) + "kbit/s";
    return l;
}

// Fills the sweep page by page: first three cases that every codec shares, then each option by
// itself on top of the defaults, then chosen combinations. Controls are named by strings, so the
// compiler does not notice a misspelt one.
void addCases(Sweep& s)
{
    // These numbers choose the settings page and also index the table of page names at the end of
    // the test, so the orders must agree.
    enum {
        MP3 = 0,
        AAC = 1,
        FLAC = 2,
        ALAC = 3,
        OGG = 4,
        AC3 = 5,
        WAV = 6,
        WMA = 7,
        MP2 = 8,
        AIFF = 9,
        OPUS = 10,
        WAVPACK = 11
    };
    // The names are ffprobe's, not the page's: OGG is reported as "vorbis", and WAV and AIFF are
    // both expected as "pcm_s16le".
    const std::pair<int, const char*> defaults[] = {
        {MP3, "mp3"},       {AAC, "aac"},   {FLAC, "flac"}, {ALAC, "alac"},      {OGG, "vorbis"}, {AC3, "ac3"},
        {WAV, "pcm_s16le"}, {WMA, "wmav2"}, {MP2, "mp2"},   {AIFF, "pcm_s16le"}, {OPUS, "opus"},  {WAVPACK, "wavpack"},
    };
    s.setDefaultRate(OPUS, 48000); // Opus always decodes at 48 kHz
    for (const auto& [page, codec] : defaults) {
        // The test picks its extra ffprobe pass by this exact label. With another text that pass
        // would find no cases and silently check nothing.
        s.add(QStringLiteral("defaults"), page, codec);
        s.add(QStringLiteral("earwax"), page, codec,
              [](ConvertSettings& c) { c.filter.setChecked("FilterEARWax", true); });
        s.add(QStringLiteral("no tags"), page, codec,
              [](ConvertSettings& c) { c.pref.setChecked("PrefIgnoreMetadata", true); });
    }

    // FLAC
    s.eachChannels(FLAC, "flac", "audioFLACChannels", fourChannels);
    s.eachRate(FLAC, "flac", "audioFLACSampleRate", rates({22050, 32000, 44100, 48000, 96000, 192000}));
    s.eachItem(FLAC, "flac", "audioFLACLPC", {"Default", "None", "Fixed", "Levinson", "Cholesky"});
    s.eachItem(FLAC, "flac", "audioFLACSearchMethod",
               {"Default", "Estimation", "2level", "4level", "8level", "Search", "Log"});
    s.eachItem(FLAC, "flac", "audioFLACDecorrelation", {"Auto", "Independent", "Left side", "Right side", "Mid side"});
    // Holds "0" to "15" and is sliced for the lists below. The partition lists are "Default" plus
    // "0" to "8", so position 1 means 0 and position 9 means 8. The compression list is "Default"
    // plus "1" to "12", so there the position equals the level.
    QStringList numbers;
    for (int i = 0; i <= 15; ++i)
        numbers << QString::number(i);
    s.eachItem(FLAC, "flac", "audioFLACprecision", numbers);
    const QStringList partitions = QStringList{"Default"} + numbers.mid(0, 9);
    s.eachItem(FLAC, "flac", "audioFLACminpartition", partitions);
    s.eachItem(FLAC, "flac", "audioFLACmaxpartition", partitions);
    s.eachItem(FLAC, "flac", "audioFLACCompressionLevel", QStringList{"Default"} + numbers.mid(1, 12));
    // Combinations the encoder of old crashed or failed on.
    s.add("Levinson, level 2, 8level, precision 1", FLAC, "flac", [](ConvertSettings& c) {
        c.codec.setIndex("audioFLACLPC", 3, "Levinson");
        c.codec.setIndex("audioFLACCompressionLevel", 2, "2");
        c.codec.setIndex("audioFLACSearchMethod", 4, "8level");
        c.codec.setIndex("audioFLACprecision", 1, "1");
    });
    s.add("Cholesky, level 1, search, precision 1", FLAC, "flac", [](ConvertSettings& c) {
        c.codec.setIndex("audioFLACLPC", 4, "Cholesky");
        c.codec.setIndex("audioFLACCompressionLevel", 1, "1");
        c.codec.setIndex("audioFLACSearchMethod", 5, "Search");
        c.codec.setIndex("audioFLACprecision", 1, "1");
    });
    s.add("level 1 with max partition 0", FLAC, "flac", [](ConvertSettings& c) {
        c.codec.setIndex("audioFLACCompressionLevel", 1, "1");
        c.codec.setIndex("audioFLACmaxpartition", 1, "0");
    });
    // The two limits contradict each other, and the list must still be one that the encoder
    // accepts. Position 9 is the text "8" and position 1 the text "0", because "Default" comes
    // first.
    s.add("min partition 8 above max partition 0", FLAC, "flac", [](ConvertSettings& c) {
        c.codec.setIndex("audioFLACminpartition", 9, "8");
        c.codec.setIndex("audioFLACmaxpartition", 1, "0");
    });

    // WavPack
    s.eachChannels(WAVPACK, "wavpack", "audioChannelsWACPACK", fourChannels);
    s.eachRate(WAVPACK, "wavpack", "audioSampleRateWAVPACK", rates({22050, 32000, 44100, 48000, 96000}));
    s.eachItem(WAVPACK, "wavpack", "audioCompressionLevelWAVPAC",
               {"Fast Mode", "Normal", "High Quality", "Very High Quality"});

    // Ogg Vorbis
    s.eachChannels(OGG, "vorbis", "audioOGGChannels", monoStereo);
    s.eachRate(OGG, "vorbis", "audioOGGSampleRate", rates({22050, 32000, 44100, 48000}));
    s.eachItem(OGG, "vorbis", "audioBitRateOgg", kbits({64, 96, 128, 160, 192, 256, 320}));
    // "Auto" comes first, followed by -15 to 0, so position 1 is "-15" and position 16 is "0".
    QStringList iblock{"Auto"};
    for (int i = -15; i <= 0; ++i)
        iblock << QString::number(i);
    s.eachItem(OGG, "vorbis", "audioOGGiBlock", iblock);
    // Joins the lowest rate, a single channel and the highest bit rate. Rate and channels are
    // given explicitly because the change moves both away from the defaults that add() would
    // assume.
    s.add(
        "mono 22050 at 320 kbit/s", OGG, "vorbis",
        [](ConvertSettings& c) {
            c.codec.setIndex("audioOGGChannels", 0, "Mono");
            c.codec.setIndex("audioOGGSampleRate", 0, "22050Hz");
            c.codec.setIndex("audioBitRateOgg", 6, "320kbit/s");
        },
        22050, 1);

    // Opus
    const QStringList opusRates = kbits({8, 16, 24, 32, 48, 64, 96, 112, 128, 160, 192, 256, 320});
    s.eachItem(OPUS, "opus", "audioBitRateOPUS", opusRates);
    s.eachChannels(OPUS, "opus", "audioChannelsOPUS", fourChannels);
    // The mode is chosen through the helper because check() would tick one box and leave the other
    // two as they are.
    for (const char* mode : {"OPUSVBR", "OPUSCONSTRAINEDVBR", "OPUSCBR"}) {
        s.add(QStringLiteral("%1 selected").arg(QLatin1String(mode)), OPUS, "opus",
              [mode](ConvertSettings& c) { CodecPageDefaults::selectOpusMode(c.codec, mode); });
    }
    s.eachItem(OPUS, "opus", "audioOPUSType",
               {"Auto", "Improved speech intelligibility", "Faithfulness to the input",
                "Restrict to only the lowest delay modes"});
    s.eachItem(OPUS, "opus", "audioOPUSFrameDuration",
               {"2.5 ms", "5 ms", "10 ms", "20 ms", "30 ms", "40 ms", "50 ms", "60 ms"});
    // With "Disable" at 0 the position equals the percentage. The texts for 3, 13, 23 and so on up
    // to 93 end in an extra blank, so reading the number must cope with "13 % " as well as "12 %".
    QStringList loss{"Disable"};
    for (int k = 1; k <= 100; ++k)
        loss << QString::number(k) + (k % 10 == 3 ? " % " : " %");
    s.eachItem(OPUS, "opus", "audioOPUSPacketLoss", loss);
    // Crosses the lowest and the highest bit rate, 8 and 320 kbit/s, with mono, Surround and 5.1,
    // which makes six cases. Stereo is left out because the bit rate items above already run with
    // the default of two channels.
    for (int i : {0, 12}) {
        for (int ch : {0, 2, 3}) {
            s.add(
                QStringLiteral("%1 with %2").arg(opusRates.at(i), fourChannels.at(ch)), OPUS, "opus",
                [i, ch, opusRates](ConvertSettings& c) {
                    c.codec.setIndex("audioBitRateOPUS", i, opusRates.at(i));
                    c.codec.setIndex("audioChannelsOPUS", ch, fourChannels.at(ch));
                },
                0, fourChannelCounts[ch]);
        }
    }

    // AC3 and E-AC-3
    for (const bool enhanced : {false, true}) {
        const QString codec = enhanced ? "eac3" : "ac3";
        // Wraps a change so that the enhanced box is set first, explicitly off in the first round
        // too. Both captures are copies, because the returned function is called after this loop
        // has ended.
        auto mode = [enhanced](std::function<void(ConvertSettings&)> more) {
            return [enhanced, more](ConvertSettings& c) {
                c.codec.setChecked("ac3EnhancedMode", enhanced);
                more(c);
            };
        };
        const QString tag = enhanced ? " (E-AC-3)" : "";
        for (int i = 0; i < 4; ++i) {
            s.add("channels " + fourChannels.at(i) + tag, AC3, codec,
                  mode([i](ConvertSettings& c) { c.codec.setIndex("audioAC3Channels", i, fourChannels.at(i)); }), 0,
                  fourChannelCounts[i]);
        }
        const QStringList ac3Rates = rates({32000, 44100, 48000});
        // Here chopped(2) cuts the unit, so "32000Hz" is expected as 32000.
        for (int i = 0; i < ac3Rates.size(); ++i) {
            s.add("rate " + ac3Rates.at(i) + tag, AC3, codec, mode([i, ac3Rates](ConvertSettings& c) {
                      c.codec.setIndex("audioAC3SampleRate", i, ac3Rates.at(i));
                  }),
                  ac3Rates.at(i).chopped(2).toInt());
        }
        const QStringList ac3Bits = kbits({64, 96, 128, 160, 192, 256, 320, 384, 448, 512});
        for (int i = 0; i < ac3Bits.size(); ++i) {
            s.add("bit rate " + ac3Bits.at(i) + tag, AC3, codec,
                  mode([i, ac3Bits](ConvertSettings& c) { c.codec.setIndex("audioBitRateac3", i, ac3Bits.at(i)); }));
        }
        // No channel count is given, so each downmix choice must still deliver two channels.
        const QStringList downmix{"Disable", "Stereo", "Dolby Surround"};
        for (int i = 0; i < 3; ++i) {
            s.add("downmix " + downmix.at(i) + tag, AC3, codec,
                  mode([i, downmix](ConvertSettings& c) { c.codec.setIndex("audioac3downmix", i, downmix.at(i)); }));
        }
        for (const char* box : {"ac3copyright", "ac3original"}) {
            s.add(QLatin1String(box) + tag, AC3, codec,
                  mode([box](ConvertSettings& c) { c.codec.setChecked(box, true); }));
        }
        s.add("HDCD" + tag, AC3, codec,
              mode([](ConvertSettings& c) { c.codec.setIndex("audioac3ConverterType", 1, "HDCD"); }));
        // Sets the options together, to find lists in which each one is accepted alone but not
        // beside the others. Only the channel count departs from the defaults, hence 0 for the
        // rate and 6 for the channels.
        s.add("5.1 with every option" + tag, AC3, codec, mode([](ConvertSettings& c) {
                  c.codec.setIndex("audioAC3Channels", 3, "5.1");
                  c.codec.setIndex("audioac3downmix", 2, "Dolby Surround");
                  c.codec.setChecked("ac3copyright", true);
                  c.codec.setChecked("ac3original", true);
                  c.codec.setIndex("audioac3ConverterType", 1, "HDCD");
              }),
              0, 6);
    }
    // Stands outside the loop, so the two kinds of math are asked for plain AC-3 only, and both
    // must be reported as "ac3".
    s.eachItem(AC3, "ac3", "audioac3floating", {"Floating-point math", "Fixed-point integer math"});

    // WMA
    s.eachChannels(WMA, "wmav2", "audioChannelswma", fourChannels, 2);
    s.eachRate(WMA, "wmav2", "audioSampleRatewma", rates({22050, 32000, 44100, 48000}));
    s.eachItem(WMA, "wmav2", "audioBitRatewma", kbits({64, 96, 128, 160, 192, 256, 320, 348, 484, 512}));

    // WAV
    const char* const pcm[] = {"pcm_u8", "pcm_s16le", "pcm_s24le", "pcm_s32le"};
    const QStringList bits{"8 Bit", "16 Bit", "24 Bit", "32 Bit"};
    for (int i = 0; i < 4; ++i) {
        s.add("audioWAVBits = " + bits.at(i), WAV, pcm[i],
              [i, bits](ConvertSettings& c) { c.codec.setIndex("audioWAVBits", i, bits.at(i)); });
    }
    s.eachChannels(WAV, "pcm_s16le", "audioWAVChannels", fourChannels);
    s.eachRate(WAV, "pcm_s16le", "audioWAVSampleRate", rates({22050, 32000, 44100, 48000, 96000, 192000}));
    s.check(WAV, "pcm_s16le", "AudioWavBEXTChunk");
    s.eachItem(WAV, "pcm_s16le", "audioWAVRF64",
               {"Disable", "Write RF64 header if file grows large enough",
                "Always write RF64 header regardless of file size."});

    // MP2
    s.eachChannels(MP2, "mp2", "audioChannelswmp2", monoStereo);
    s.eachRate(MP2, "mp2", "audioSampleRatemp2", rates({22050, 32000, 44100, 48000}));
    const QStringList mp2Bits = kbits({32, 64, 96, 128, 160, 256, 320, 384});
    s.eachItem(MP2, "mp2", "audioBitRatemp2", mp2Bits);
    // MPEG audio at the low sampling rates stops at 160 kbit/s in Layer II, so 384 lies beyond
    // what the format offers. The output must nevertheless exist, at 22050 Hz and in mono.
    // Position 7 is the last item of the bit rate list.
    s.add(
        "22050 Hz mono at 384 kbit/s", MP2, "mp2",
        [mp2Bits](ConvertSettings& c) {
            c.codec.setIndex("audioSampleRatemp2", 0, "22050Hz");
            c.codec.setIndex("audioChannelswmp2", 0, "Mono");
            c.codec.setIndex("audioBitRatemp2", 7, mp2Bits.at(7));
        },
        22050, 1);

    // AIFF
    s.eachChannels(AIFF, "pcm_s16le", "audioChannelsAIFF", monoStereo);
    s.eachRate(AIFF, "pcm_s16le", "audioSampleRateAIFF", rates({22050, 32000, 44100, 48000, 96000}));
}

// The common form of what was asked and what was found. Both sides are compared as text, such as
// "mp3 44100 Hz 2 ch", which also goes into the failure messages.
struct Stream {
    QString codec;
    int rate = 0;
    int channels = 0;
    QString text() const { return QStringLiteral("%1 %2 Hz %3 ch").arg(codec).arg(rate).arg(channels); }
};

// Turns the transcoder's layout name into a count. Layouts without a name are printed like "3
// channels", where the number is taken directly. An unknown name gives -1, which matches no asked
// count, so runGroup() goes on to ask ffprobe instead of passing the case.
int channelsOfLayout(const QString& layout)
{
    static const QHash<QString, int> named{
        {"mono", 1},       {"stereo", 2}, {"2.1", 3},       {"3.0", 3}, {"3.0(back)", 3}, {"4.0", 4}, {"quad", 4},
        {"quad(side)", 4}, {"5.0", 5},    {"5.0(side)", 5}, {"5.1", 6}, {"5.1(side)", 6}, {"6.0", 6}, {"7.1", 8},
    };
    if (layout.endsWith(" channels"))
        return layout.section(' ', 0, 0).toInt();
    return named.value(layout, -1);
}

// The input streams that the transcoder lists as it opens its inputs ("Stream #3:0: Audio: flac, 44100 Hz,
// stereo, s16"), by input number.
QHash<int, Stream> inputStreams(const QString& report)
{
    // For the line quoted above, the four captures are 3, "flac", 44100 and "stereo". The loose
    // parts in between skip an id or language after the stream number and a codec tag in brackets
    // after the codec name.
    static const QRegularExpression line(
        QStringLiteral(R"(Stream #(\d+):\d+[^:]*: Audio: ([a-z0-9_]+)[^,]*, (\d+) Hz, ([^,]+),)"));
    QHash<int, Stream> streams;
    // The null outputs are listed with numbered audio streams of their own. Without this stop,
    // output 0 would replace the entry of input 0 with the decoded format.
    bool inInputs = true;
    for (const QString& l : report.split('\n')) {
        if (l.contains("Output #"))
            inInputs = false;
        const QRegularExpressionMatch m = line.match(l);
        if (inInputs && m.hasMatch())
            streams.insert(m.captured(1).toInt(),
                           {m.captured(2), m.captured(3).toInt(), channelsOfLayout(m.captured(4).trimmed())});
    }
    return streams;
}

// ffprobe's reading of a file, after decoding every frame; error is set when that fails.
Stream probe(const QString& path, QString& error)
{
    // Counting frames makes ffprobe decode the whole stream rather than read headers only. The
    // selection is limited to the first audio stream, and the wrapper lines are turned off so that
    // each line reads key=value.
    const ToolProcess::Result r =
        TestSupport::runTool(TestSupport::ffprobe(),
                             {"-v", "error", "-count_frames", "-select_streams", "a:0", "-show_entries",
                              "stream=codec_name,sample_rate,channels,nb_read_frames", "-of", "default=nw=1", path},
                             60000);
    Stream s;
    int frames = 0;
    for (const QString& l : QString::fromUtf8(r.output).split('\n')) {
        const QString key = l.section('=', 0, 0);
        const QString value = l.section('=', 1);
        if (key == "codec_name")
            s.codec = value;
        else if (key == "sample_rate")
            s.rate = value.toInt();
        else if (key == "channels")
            s.channels = value.toInt();
        else if (key == "nb_read_frames")
            frames = value.toInt();
        else if (!l.trimmed().isEmpty())
            error = l.trimmed(); // anything else is what the decoder complained about
    }
    // A failed run overrides what the lines said. A missing frame count reads as 0 and counts as a
    // failure, but only if the decoder gave no reason of its own.
    if (!r.ok())
        error = "ffprobe failed: " + r.lastLine();
    else if (frames <= 0 && error.isEmpty())
        error = "no audio frame decodes";
    return s;
}

// What a tool said last, where the reason of a failure stands.
QString lastLines(const QByteArray& output)
{
    // Keeps the last three lines: of ten, those from position 7 on. The lower bound of 0 covers
    // shorter outputs, where the difference would be negative.
    const QStringList lines = QString::fromUtf8(output).trimmed().split('\n');
    return lines.mid(std::max<qsizetype>(0, lines.size() - 3)).join(" | ");
}

// Uses the same text form as the reading, so the two can be compared directly.
QString want(const SweepCase& c) { return Stream{c.codec, c.rate, c.channels}.text(); }

// Encodes a group of cases in one transcoder run (every case's list in turn, each ending in its output path),
// then decodes all outputs in one run. A case whose list is refused, or whose output does not show what was
// asked, is run or read again by itself, so that the failure is its own and ffprobe has the last word.
void runGroup(const std::vector<SweepCase*>& group)
{
    // The group must not be empty, and its jobs must share one program, because the first case
    // provides it for the whole run.
    const QString program = group.front()->job.program;
    // One filter thread per output keeps a run of many outputs from starting hundreds of threads.
    QStringList args = QStringList{"-filter_threads", "1"} + group.front()->job.arguments();
    // Only the first case brings its full list, input included; the others add just their own
    // branch and encode from that same input. This works because the test builds every case from
    // one row.
    for (size_t i = 1; i < group.size(); ++i)
        args << group[i]->job.branchArguments;
    const ToolProcess::Result together = TestSupport::runTool(program, args, 120000);

    std::vector<SweepCase*> encoded;
    for (SweepCase* c : group) {
        // One refused list can end the run for the whole group, so after a failed run each case is
        // tried alone. After a good run, only a case without a file is.
        const bool present = QFileInfo(c->job.outputPath).isFile();
        if (!together.ok() || !present) {
            // A partial file left by the shared run must go first, or it could pass for the output
            // of the second run.
            QFile::remove(c->job.outputPath);
            const ToolProcess::Result alone = TestSupport::runTool(program, c->job.arguments(), 60000);
            if (!alone.ok() || !QFileInfo(c->job.outputPath).isFile()) {
                c->failure = QStringLiteral("the transcoder refused the list (exit %1%2): %3")
                                 .arg(alone.exitCode)
                                 .arg(alone.crashed ? ", crashed" : "")
                                 .arg(lastLines(alone.output));
                // A refused case is left out of the decode run, so from here on positions refer to
                // the encoded list and not to the group.
                continue;
            }
        }
        encoded.push_back(c);
    }
    if (encoded.empty())
        return;

    // The info level is needed for the stream lines that inputStreams() reads. The level prefix
    // puts marks such as "[error]" into the report, and the check below searches for those.
    QStringList decode{"-nostdin", "-hide_banner", "-loglevel", "level+info", "-filter_threads", "1"};
    for (SweepCase* c : encoded)
        decode << "-threads"
               << "1"
               << "-i" << c->job.outputPath;
    // Each input gets a null output of its own, so every file is decoded in full. The input number
    // equals the position in the encoded list, which ties a stream line back to its case.
    for (size_t i = 0; i < encoded.size(); ++i)
        decode << "-map" << QStringLiteral("%1:a:0").arg(i) << "-f"
               << "null"
               << "-";
    const ToolProcess::Result read = TestSupport::runTool(program, decode, 120000);
    const QString report = QString::fromUtf8(read.output);
    // A complaint in the shared report is not traced to a single file. One such mark therefore
    // sends every case of the group to ffprobe.
    const bool clean =
        read.ok() && !report.contains("[error]") && !report.contains("[fatal]") && !report.contains("[panic]");
    const QHash<int, Stream> streams = inputStreams(report);

    for (size_t i = 0; i < encoded.size(); ++i) {
        SweepCase* c = encoded[i];
        // Passing here needs a report without complaints, a stream line for this input and a
        // matching text. If one of them is absent, the case has not failed yet: the reading by
        // ffprobe below decides.
        if (clean && streams.contains(int(i)) && streams.value(int(i)).text() == want(*c)) {
            continue;
        }
        QString error;
        const Stream s = probe(c->job.outputPath, error);
        // Tells the test that this output has already been read by ffprobe, so its extra pass can
        // skip it.
        c->probed = true;
        if (!error.isEmpty())
            c->failure = "the output does not decode: " + error;
        else if (s.text() != want(*c))
            c->failure = "the output is " + s.text() + ", asked was " + want(*c);
    }
}

} // namespace

// Works in passes: build each list, encode and decode in groups, read the default outputs again,
// then run the finished-job check. The passes only record a failure in the case, and the
// expectations follow at the end on the test's own thread.
TEST(TranscoderSweep, EveryOptionIsAcceptedAndDelivered)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QString tone = temp.filePath("tone.wav");
    ASSERT_TRUE(TestSupport::makeTone(tone, 1.0));

    // The function needs its namespace here because the variable of the same name hides it, even
    // within its own initialiser.
    QueueRow row = ConvertFixtures::row(temp.path(), "tone.wav");
    // The quotes here and the dollar sign in the title put characters with a special meaning to a
    // shell into every case's list.
    row[colArtist] = "Nova \"Quote\"";
    row[colAlbum] = "Sweep";
    row[colTitle] = "Tone $1";
    row[colTrackNumber] = "3";
    row[colTrackTotal] = "12";
    row[colAlbumPerformer] = "Band";
    row[colSourceCodec] = "PCM_S16LE";

    Sweep sweep;
    addCases(sweep);

    // Each case's list, built by the codec branch as for a queue row, into a folder of its own. The cases are
    // dealt out to eight groups, each encoded in one transcoder run and decoded in another.
    std::vector<std::vector<SweepCase*>> groups(8);
    // Dealing by remainder puts cases 0, 8, 16 and so on into the first group, which spreads
    // neighbouring cases of one codec over different runs.
    for (size_t i = 0; i < sweep.cases.size(); ++i) {
        SweepCase& c = sweep.cases[i];
        const QString folder = temp.filePath(QStringLiteral("case%1").arg(i));
        QDir().mkpath(folder);
        ConvertSettings settings = CodecPageDefaults::settings(c.page);
        settings.temporaryFolder = folder;
        // The "defaults" cases have no change, and calling an empty std::function would throw.
        if (c.change)
            c.change(settings);
        ConvertBatch batch;
        const BranchResult res = CodecArguments::buildBranch(row, settings, folder, batch);
        ASSERT_EQ(res.outcome, BranchResult::Ready) << c.what.toStdString() << ": " << res.error.toStdString();
        c.job = res.job;
        // The groups point into the vector of cases, so no case may be added from here on: growing
        // the vector would leave the pointers dangling.
        groups[i % groups.size()].push_back(&c);
    }

    // At most four groups, and so four shared transcoder runs, are active at a time; the other
    // groups wait.
    QThreadPool pool;
    pool.setMaxThreadCount(4);
    // Returns only when every group is done, so the loops below can read the cases without a lock.
    QtConcurrent::blockingMap(&pool, groups, [](const std::vector<SweepCase*>& g) { runGroup(g); });

    // ffprobe reads each codec's default output as well, which also keeps the reading of the transcoder's
    // report above honest.
    std::vector<SweepCase*> defaults;
    for (SweepCase& c : sweep.cases) {
        // Takes at most one case per codec, and only those that have neither failed nor been read
        // by ffprobe already.
        if (c.what == "defaults" && c.failure.isEmpty() && !c.probed)
            defaults.push_back(&c);
    }
    QtConcurrent::blockingMap(&pool, defaults, [](SweepCase* c) {
        QString error;
        const Stream s = probe(c->job.outputPath, error);
        if (!error.isEmpty() || s.text() != want(*c))
            c->failure = "ffprobe reads " + s.text() + " " + error + ", asked was " + want(*c);
    });

    // Every output passes the check a finished job must pass: it opens, holds audio, and is no shorter than the
    // one-second tone beyond the allowance (whatever rate, channels or frame size the case asked for).
    std::vector<SweepCase*> made;
    for (SweepCase& c : sweep.cases) {
        // Only cases without a failure go on. A refused case may have no file to read, and an
        // earlier reason must not be overwritten by a later one.
        if (c.failure.isEmpty())
            made.push_back(&c);
    }
    QtConcurrent::blockingMap(&pool, made, [](SweepCase* c) {
        const OutputCheck::Reading reading = OutputCheck::read(c->job.outputPath);
        // The expected length must stay the same as the one given to makeTone() above.
        const QString problem = OutputCheck::problem(reading, 1.0);
        if (!problem.isEmpty())
            c->failure = QStringLiteral("the output check says \"%1\" (%2 s)").arg(problem).arg(reading.seconds);
    });

    // Indexed by page number, so the order must match the enum in addCases(): 0 is MP3 and 11 is
    // WAVPACK.
    static const char* const pages[] = {"MP3", "AAC", "FLAC", "ALAC", "OGG",  "AC3",
                                        "WAV", "WMA", "MP2",  "AIFF", "OPUS", "WAVPACK"};
    // EXPECT lets the loop go on after a failure, so one run reports each failed case together
    // with its command line.
    for (const SweepCase& c : sweep.cases) {
        EXPECT_TRUE(c.failure.isEmpty()) << pages[c.page] << " " << c.what.toStdString() << ": "
                                         << c.failure.toStdString() << "\n  "
                                         << ToolProcess::render(c.job.program, c.job.arguments()).toStdString();
    }
}
