/*
 * Builds two constant tables, the codec panel's controls and its pages, the first time each is
 * asked for, and answers lookups from them. Small builders turn a descriptor from CodecKeys into a
 * Control and add the texts the panel shows; buildControls chains their results in display order.
 * The lookups by page and by name and the defaults snapshot walk that one list, so a control added
 * there reaches them without further change. A menu's items and its descriptor's initial index
 * belong together: reordering the items changes which one is the default.
 */
#include "codecs/CodecDefaults.h"

#include "app/Translations.h"

namespace CodecDefaults {

namespace {

// These lists are set up during program start and buildControls reads them, so controls() must not
// be called from another file's static initialiser, which could run before they exist.
const QStringList monoStereo{"Mono", "Stereo"};
const QStringList fourChannels{"Mono", "Stereo", "Surround", "5.1"};
// The three rate lists begin alike, so index 2 is 44100Hz in each of them and an initial value of
// 2 means the same whichever one a menu uses.
const QStringList rates4{"22050Hz", "32000Hz", "44100Hz", "48000Hz"};
const QStringList rates5{"22050Hz", "32000Hz", "44100Hz", "48000Hz", "96000Hz"};
const QStringList rates6{"22050Hz", "32000Hz", "44100Hz", "48000Hz", "96000Hz", "192000Hz"};
const QStringList bitRates7{"64kbit/s", "96kbit/s", "128kbit/s", "160kbit/s", "192kbit/s", "256kbit/s", "320kbit/s"};
// "Default" takes index 0, so order n sits at index n + 1: order 0 at index 1, order 8 at index 9.
const QStringList partitionOrders{"Default", "0", "1", "2", "3", "4", "5", "6", "7", "8"};

// Fields not set here keep the struct's defaults, so a separator ends up with no descriptor, no
// items and a default index of -1.
Control control(int page, const char* name, Kind kind)
{
    Control c;
    c.name = QString::fromUtf8(name);
    c.kind = kind;
    c.page = page;
    return c;
}

Control separator(int page, const char* name) { return control(page, name, Kind::Separator); }

// Name, page, kind and default come from the descriptor, the rest from the caller. For example,
// audioMP3BitRate has the initial value 2, which in bitRates7 is "128kbit/s".
Control popup(const CodecMenuKey& key, const QStringList& items, const QString& labelName = {},
              const QString& labelText = {}, const QString& toolTip = {})
{
    Control c = control(key.page, key.control, key.kind);
    // Only the address is kept, so key must outlive the table. The constants in CodecKeys do; a
    // temporary descriptor would leave a dangling pointer.
    c.menuKey = &key;
    c.items = items;
    c.defaultIndex = key.initial;
    c.labelName = labelName;
    c.labelText = labelText;
    c.toolTip = toolTip;
    return c;
}

// A check box or a radio button, as its descriptor says.
Control button(const CodecButtonKey& key, const QString& caption, const QString& labelName = {},
               const QString& labelText = {})
{
    // In a radio group the first button carries the label for the whole group: MP3CBR is given
    // "Bitrate Mode:" and MP3VBR none.
    Control c = control(key.page, key.control, key.kind);
    c.buttonKey = &key;
    c.caption = caption;
    c.defaultChecked = key.initial;
    c.labelName = labelName;
    c.labelText = labelText;
    return c;
}

// Both ends are included: numbers(0, 15) gives 16 items, each at the index equal to its value. If
// from is greater than to, the list is empty.
QStringList numbers(int from, int to)
{
    QStringList l;
    for (int i = from; i <= to; ++i)
        l << QString::number(i);
    return l;
}

// "Disable", then "1 %" … "100 %"; the numbers ending in 3 carry one more blank ("3 % ").
QStringList packetLossItems()
{
    // With "Disable" at index 0, the item at index n stands for n percent, up to index 100. The
    // additional blank is part of the item's text, so an exact comparison with "3 %" fails.
    QStringList l{"Disable"};
    for (int n = 1; n <= 100; ++n)
        l << QString::number(n) + (n % 10 == 3 ? QStringLiteral(" % ") : QStringLiteral(" %"));
    return l;
}

// The order of the chain is the order of the table, but a control's page comes from its
// descriptor, not from the section it is written in. Where a word precedes the numbers, the
// indexes shift: audioOGGiBlock has "Auto" at 0, "-15" at 1 and "0" at 16, while
// audioFLACCompressionLevel has level n at index n.
QList<Control> buildControls()
{
    // Nothing called from here may use controls(), find() or CodecKeys::items(): they would
    // re-enter the initialisation of the static list that is still being built.
    QList<Control> c;

    // Page 0, MP3
    c << separator(0, "Separator3") << popup(CodecKeys::audioMP3Channels, monoStereo)
      << popup(CodecKeys::audioMP3SampleRate, rates4) << popup(CodecKeys::audioMP3BitRate, bitRates7)
      << separator(0, "Separator7") << popup(CodecKeys::audioID3Version, {"ID3v2 Version 3", "ID3v2 Version 4"})
      << button(CodecKeys::MP3CBR, "CBR", "Label38", "Bitrate Mode:") << button(CodecKeys::MP3VBR, "VBR")
      << button(CodecKeys::MP3Bitreservoir, Translations::_MP3Bitreservoir())
      << button(CodecKeys::MP3JointStereo, "Use Joint Stereo");

    // Page 1, AAC. The menu's empty fourth item is left out: it only padded the menu.
    c << separator(1, "Separator4") << popup(CodecKeys::audioAACChannels, fourChannels)
      << popup(CodecKeys::audioAACSampleRate, rates5)
      << popup(CodecKeys::audioAACBitRate, {"64kbit/s", "96kbit/s", "128kbit/s", "160kbit/s", "192kbit/s", "256kbit/s",
                                            "320kbit/s", "384kbit/s", "448kbit/s"})
      << separator(1, "Separator8")
      << popup(CodecKeys::audioAACStereoMode, {"Auto", "Disable mid/side coding", "Force mid/side for the whole frame"},
               "Label52", "Stereo mode:")
      << button(CodecKeys::AACCBR, "CBR", "Label55", "Bitrate Mode:") << button(CodecKeys::AACVBR, "VBR");

    // Page 2, FLAC
    c << separator(2, "Separator9") << popup(CodecKeys::audioFLACChannels, fourChannels)
      << popup(CodecKeys::audioFLACSampleRate, rates6) << separator(2, "Separator10")
      << popup(CodecKeys::audioFLACLPC, {"Default", "None", "Fixed", "Levinson", "Cholesky"}, "Label50",
               "LPC algorithm:")
      << popup(CodecKeys::audioFLACSearchMethod,
               {"Default", "Estimation", "2level", "4level", "8level", "Search", "Log"}, "Label51", "Search method:")
      << popup(CodecKeys::audioFLACDecorrelation, {"Auto", "Independent", "Left side", "Right side", "Mid side"},
               "Label53", "Stereo decorr.:")
      << popup(CodecKeys::audioFLACprecision, numbers(0, 15), "Label57",
               "Precision:", "Specifies the precision of the quantized LP coefficients")
      << popup(CodecKeys::audioFLACminpartition, partitionOrders, "Label58",
               "Min Partition:", "Set the min residual partition order.")
      << popup(CodecKeys::audioFLACmaxpartition, partitionOrders, "Label59",
               "Max Partition:", "Set the max residual partition order.")
      << popup(CodecKeys::audioFLACCompressionLevel, QStringList{"Default"} + numbers(1, 12), "Label60",
               "Compr. Level:");

    // Page 3, ALAC
    c << separator(3, "Separator11") << popup(CodecKeys::audioALACChannels, fourChannels)
      << popup(CodecKeys::audioALACSampleRate, rates4) << separator(3, "Separator12");

    // Page 4, OGG. The menu's empty third channel item is left out: choosing it asked for three channels.
    c << separator(4, "Separator13") << popup(CodecKeys::audioOGGChannels, monoStereo)
      << popup(CodecKeys::audioOGGSampleRate, rates4) << popup(CodecKeys::audioBitRateOgg, bitRates7)
      << separator(4, "Separator14")
      << popup(CodecKeys::audioOGGiBlock, QStringList{"Auto"} + numbers(-15, 0), "Label54", "Imp. block bias:");

    // Page 5, AC3
    c << separator(5, "Separator22") << popup(CodecKeys::audioAC3Channels, fourChannels)
      << popup(CodecKeys::audioAC3SampleRate, {"32000Hz", "44100Hz", "48000Hz"})
      << popup(CodecKeys::audioBitRateac3, {"64kbit/s", "96kbit/s", "128kbit/s", "160kbit/s", "192kbit/s", "256kbit/s",
                                            "320kbit/s", "384kbit/s", "448kbit/s", "512kbit/s"})
      << separator(5, "Separator15") << button(CodecKeys::ac3EnhancedMode, Translations::_ac3EnhancedMode())
      << popup(CodecKeys::audioac3floating, {"Floating-point math", "Fixed-point integer math"})
      << popup(CodecKeys::audioac3downmix, {Translations::_menuDisable(), "Stereo", "Dolby Surround"}, "Label1",
               "Downmix:")
      << popup(CodecKeys::audioac3ConverterType, {"Standard", "HDCD", ""}, "Label3", "A/D Converter:")
      << button(CodecKeys::ac3copyright, "Copyright Indicator") << button(CodecKeys::ac3original, "Original Indicator");

    // Page 6, WAV
    Control bext = button(CodecKeys::AudioWavBEXTChunk, "Write BEXT chunk");
    // button() has no parameter for this flag, so the control is a variable of its own. The flag
    // must be set before the chain below copies the control into the list.
    bext.keepsDefaultTextSize = true;
    c << separator(6, "Separator17") << popup(CodecKeys::audioWAVChannels, fourChannels)
      << popup(CodecKeys::audioWAVSampleRate, rates6)
      << popup(CodecKeys::audioWAVBits, {"8 Bit", "16 Bit", "24 Bit", "32 Bit"}) << separator(6, "Separator18") << bext
      << popup(CodecKeys::audioWAVRF64,
               {Translations::_menuDisable(), "Write RF64 header if file grows large enough",
                "Always write RF64 header regardless of file size."},
               "Label2", "RF64 header:");

    // Page 7, WMA (the eighth and ninth rates really are 348 and 484)
    c << separator(7, "Separator20") << popup(CodecKeys::audioChannelswma, fourChannels)
      << popup(CodecKeys::audioSampleRatewma, rates4)
      << popup(CodecKeys::audioBitRatewma, {"64kbit/s", "96kbit/s", "128kbit/s", "160kbit/s", "192kbit/s", "256kbit/s",
                                            "320kbit/s", "348kbit/s", "484kbit/s", "512kbit/s"})
      << separator(7, "Separator21");

    // Page 8, MP2
    c << separator(8, "Separator23") << popup(CodecKeys::audioChannelswmp2, monoStereo)
      << popup(CodecKeys::audioSampleRatemp2, rates4)
      << popup(CodecKeys::audioBitRatemp2,
               {"32kbit/s", "64kbit/s", "96kbit/s", "128kbit/s", "160kbit/s", "256kbit/s", "320kbit/s", "384kbit/s"})
      << separator(8, "Separator24");

    // Page 9, AIFF
    c << separator(9, "Separator25") << popup(CodecKeys::audioChannelsAIFF, monoStereo)
      << popup(CodecKeys::audioSampleRateAIFF, rates5) << separator(9, "Separator26");

    // Page 10, OPUS
    c << separator(10, "Separator27") << popup(CodecKeys::audioChannelsOPUS, fourChannels)
      << popup(CodecKeys::audioBitRateOPUS,
               {"8kbit/s", "16kbit/s", "24kbit/s", "32kbit/s", "48kbit/s", "64kbit/s", "96kbit/s", "112kbit/s",
                "128kbit/s", "160kbit/s", "192kbit/s", "256kbit/s", "320kbit/s"})
      << separator(10, "Separator28") << button(CodecKeys::OPUSVBR, "VBR", "Label39", "Bitrate Mode:")
      << button(CodecKeys::OPUSCONSTRAINEDVBR, "Constr. VBR") << button(CodecKeys::OPUSCBR, "CBR")
      << popup(CodecKeys::audioOPUSType,
               {"Auto", "Improved speech intelligibility", "Faithfulness to the input",
                "Restrict to only the lowest delay modes"},
               "Label40", "Type:")
      << popup(CodecKeys::audioOPUSFrameDuration,
               {"2.5 ms", "5 ms", "10 ms", "20 ms", "30 ms", "40 ms", "50 ms", "60 ms"}, "Label41", "Frame duration:")
      << popup(CodecKeys::audioOPUSPacketLoss, packetLossItems(), "Label42", "Packet loss:");

    // Page 11, WAVPACK (names spelt as the rest of the program knows them)
    c << separator(11, "Separator29") << popup(CodecKeys::audioChannelsWACPACK, fourChannels)
      << popup(CodecKeys::audioSampleRateWAVPACK, rates5) << separator(11, "Separator30")
      << popup(CodecKeys::audioCompressionLevelWAVPAC, {"Fast Mode", "Normal", "High Quality", "Very High Quality"},
               "Label56", "Quality:");

    return c;
}

QList<Page> buildPages()
{
    // Sets only what differs on every page; logo size and label size keep the struct's defaults of
    // 75 by 38 and 10 points.
    auto page = [](int i, const char* bg, const char* logo) {
        Page p;
        p.index = i;
        p.backgroundCanvas = bg;
        p.logoCanvas = logo;
        return p;
    };
    // The entries stand in index order, so a page's position equals its index, which the
    // subscripts below rely on. Their number has to agree with pageCount.
    QList<Page> p{
        page(0, "Canvas2", "Canvas5"),   page(1, "Canvas3", "Canvas6"),    page(2, "Canvas11", "Canvas12"),
        page(3, "Canvas13", "Canvas14"), page(4, "Canvas15", "Canvas16"),  page(5, "Canvas17", "Canvas24"),
        page(6, "Canvas19", "Canvas20"), page(7, "Canvas22", "Canvas23"),  page(8, "Canvas25", "Canvas26"),
        page(9, "Canvas27", "Canvas28"), page(10, "Canvas29", "Canvas30"), page(11, "Canvas31", "Canvas32"),
    };
    // The exceptions to the default sizes: smaller labels on the FLAC page and a slightly smaller
    // logo on the WAVPACK page.
    p[2].labelPointSize = 9;
    p[11].logoWidth = 74;
    p[11].logoHeight = 36;
    return p;
}

} // namespace

// The list is built once and stays unchanged, so the reference can be kept while the program runs.
const QList<Page>& pages()
{
    static const QList<Page> p = buildPages();
    return p;
}

const QList<Control>& controls()
{
    // The translated captions and items are fetched during this first call and kept, so a later
    // change of language does not reach the table.
    static const QList<Control> c = buildControls();
    return c;
}

// Returns copies in table order, separators included; changing them leaves the table as it is. A
// page number that no control has gives an empty list.
QList<Control> controlsOfPage(int page)
{
    QList<Control> out;
    for (const Control& c : controls())
        if (c.page == page)
            out << c;
    return out;
}

// The comparison is exact and case-sensitive, and the first match wins. Separators can be found,
// but label names are not searched: "Separator3" gives a control, "Label38" gives nullptr. The
// pointer leads into the static table, so the caller must not delete it.
const Control* find(const QString& name)
{
    for (const Control& c : controls())
        if (c.name == name)
            return &c;
    return nullptr;
}

// Made anew from the table at each call, so the caller may change the result freely.
CodecSettings defaults()
{
    CodecSettings s;
    s.page = 0;
    for (const Control& c : controls()) {
        switch (c.kind) {
        case Kind::PopupMenu:
            // Index and text are stored together and must agree; audioMP3SampleRate, for example,
            // gets 2 and "44100Hz".
            s.setIndex(c.name, c.defaultIndex, c.defaultText());
            break;
        case Kind::CheckBox:
        case Kind::RadioButton:
            // Each radio button is written by itself, so it is the descriptors that must start
            // just one button of a group as checked, as with MP3CBR true and MP3VBR false.
            s.setChecked(c.name, c.defaultChecked);
            break;
        case Kind::Separator:
            break;
        }
    }
    return s;
}

} // namespace CodecDefaults
