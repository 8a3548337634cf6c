#include "codecs/CodecDefaults.h"

#include "app/Translations.h"

namespace CodecDefaults {

namespace {

const QStringList monoStereo{"Mono", "Stereo"};
const QStringList fourChannels{"Mono", "Stereo", "Surround", "5.1"};
const QStringList rates4{"22050Hz", "32000Hz", "44100Hz", "48000Hz"};
const QStringList rates5{"22050Hz", "32000Hz", "44100Hz", "48000Hz", "96000Hz"};
const QStringList rates6{"22050Hz", "32000Hz", "44100Hz", "48000Hz", "96000Hz", "192000Hz"};
const QStringList bitRates7{"64kbit/s", "96kbit/s", "128kbit/s", "160kbit/s", "192kbit/s", "256kbit/s", "320kbit/s"};
const QStringList partitionOrders{"Default", "0", "1", "2", "3", "4", "5", "6", "7", "8"};

Control control(int page, const char* name, Kind kind)
{
    Control c;
    c.name = QString::fromUtf8(name);
    c.kind = kind;
    c.page = page;
    return c;
}

Control separator(int page, const char* name) { return control(page, name, Kind::Separator); }

Control popup(int page, const char* name, const QStringList& items, int defaultIndex, const QString& labelName = {},
              const QString& labelText = {}, const QString& toolTip = {})
{
    Control c = control(page, name, Kind::PopupMenu);
    c.items = items;
    c.defaultIndex = defaultIndex;
    c.labelName = labelName;
    c.labelText = labelText;
    c.toolTip = toolTip;
    return c;
}

Control check(int page, const char* name, const QString& caption, bool on)
{
    Control c = control(page, name, Kind::CheckBox);
    c.caption = caption;
    c.defaultChecked = on;
    return c;
}

Control radio(int page, const char* name, const QString& caption, bool on, const QString& labelName = {},
              const QString& labelText = {})
{
    Control c = control(page, name, Kind::RadioButton);
    c.caption = caption;
    c.defaultChecked = on;
    c.labelName = labelName;
    c.labelText = labelText;
    return c;
}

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
    QStringList l{"Disable"};
    for (int n = 1; n <= 100; ++n)
        l << QString::number(n) + (n % 10 == 3 ? QStringLiteral(" % ") : QStringLiteral(" %"));
    return l;
}

QList<Control> buildControls()
{
    QList<Control> c;

    // Page 0, MP3
    c << separator(0, "Separator3") << popup(0, "audioMP3Channels", monoStereo, 1)
      << popup(0, "audioMP3SampleRate", rates4, 2) << popup(0, "audioMP3BitRate", bitRates7, 2)
      << separator(0, "Separator7") << popup(0, "audioID3Version", {"ID3v2 Version 3", "ID3v2 Version 4"}, 1)
      << radio(0, "MP3CBR", "CBR", true, "Label38", "Bitrate Mode:") << radio(0, "MP3VBR", "VBR", false)
      << check(0, "MP3Bitreservoir", Translations::_MP3Bitreservoir(), false)
      << check(0, "MP3JointStereo", "Use Joint Stereo", true);

    // Page 1, AAC. The menu's empty fourth item is left out: it only padded the menu.
    c << separator(1, "Separator4") << popup(1, "audioAACChannels", fourChannels, 1)
      << popup(1, "audioAACSampleRate", rates5, 2)
      << popup(1, "audioAACBitRate",
               {"64kbit/s", "96kbit/s", "128kbit/s", "160kbit/s", "192kbit/s", "256kbit/s", "320kbit/s", "384kbit/s",
                "448kbit/s"},
               2)
      << separator(1, "Separator8")
      << popup(1, "audioAACStereoMode", {"Auto", "Disable mid/side coding", "Force mid/side for the whole frame"}, 0,
               "Label52", "Stereo mode:")
      << radio(1, "AACCBR", "CBR", false, "Label55", "Bitrate Mode:") << radio(1, "AACVBR", "VBR", true);

    // Page 2, FLAC
    c << separator(2, "Separator9") << popup(2, "audioFLACChannels", fourChannels, 1)
      << popup(2, "audioFLACSampleRate", rates6, 2) << separator(2, "Separator10")
      << popup(2, "audioFLACLPC", {"Default", "None", "Fixed", "Levinson", "Cholesky"}, 0, "Label50", "LPC algorithm:")
      << popup(2, "audioFLACSearchMethod", {"Default", "Estimation", "2level", "4level", "8level", "Search", "Log"}, 0,
               "Label51", "Search method:")
      << popup(2, "audioFLACDecorrelation", {"Auto", "Independent", "Left side", "Right side", "Mid side"}, 0,
               "Label53", "Stereo decorr.:")
      << popup(2, "audioFLACprecision", numbers(0, 15), 15, "Label57",
               "Precision:", "Specifies the precision of the quantized LP coefficients")
      << popup(2, "audioFLACminpartition", partitionOrders, 0, "Label58",
               "Min Partition:", "Set the min residual partition order.")
      << popup(2, "audioFLACmaxpartition", partitionOrders, 0, "Label59",
               "Max Partition:", "Set the max residual partition order.")
      << popup(2, "audioFLACCompressionLevel", QStringList{"Default"} + numbers(1, 12), 0, "Label60", "Compr. Level:");

    // Page 3, ALAC
    c << separator(3, "Separator11") << popup(3, "audioALACChannels", fourChannels, 1)
      << popup(3, "audioALACSampleRate", rates4, 2) << separator(3, "Separator12");

    // Page 4, OGG. The menu's empty third channel item is left out: choosing it asked for three channels.
    c << separator(4, "Separator13") << popup(4, "audioOGGChannels", monoStereo, 1)
      << popup(4, "audioOGGSampleRate", rates4, 2) << popup(4, "audioBitRateOgg", bitRates7, 2)
      << separator(4, "Separator14")
      << popup(4, "audioOGGiBlock", QStringList{"Auto"} + numbers(-15, 0), 0, "Label54", "Imp. block bias:");

    // Page 5, AC3
    c << separator(5, "Separator22") << popup(5, "audioAC3Channels", fourChannels, 1)
      << popup(5, "audioAC3SampleRate", {"32000Hz", "44100Hz", "48000Hz"}, 1)
      << popup(5, "audioBitRateac3",
               {"64kbit/s", "96kbit/s", "128kbit/s", "160kbit/s", "192kbit/s", "256kbit/s", "320kbit/s", "384kbit/s",
                "448kbit/s", "512kbit/s"},
               2)
      << separator(5, "Separator15") << check(5, "ac3EnhancedMode", Translations::_ac3EnhancedMode(), false)
      << popup(5, "audioac3floating", {"Floating-point math", "Fixed-point integer math"}, 0)
      << popup(5, "audioac3downmix", {Translations::_menuDisable(), "Stereo", "Dolby Surround"}, 0, "Label1",
               "Downmix:")
      << popup(5, "audioac3ConverterType", {"Standard", "HDCD", ""}, 0, "Label3", "A/D Converter:")
      << check(5, "ac3copyright", "Copyright Indicator", false) << check(5, "ac3original", "Original Indicator", false);

    // Page 6, WAV
    Control bext = check(6, "AudioWavBEXTChunk", "Write BEXT chunk", false);
    bext.keepsDefaultTextSize = true;
    c << separator(6, "Separator17") << popup(6, "audioWAVChannels", fourChannels, 1)
      << popup(6, "audioWAVSampleRate", rates6, 2)
      << popup(6, "audioWAVBits", {"8 Bit", "16 Bit", "24 Bit", "32 Bit"}, 1) << separator(6, "Separator18") << bext
      << popup(6, "audioWAVRF64",
               {Translations::_menuDisable(), "Write RF64 header if file grows large enough",
                "Always write RF64 header regardless of file size."},
               0, "Label2", "RF64 header:");

    // Page 7, WMA (the eighth and ninth rates really are 348 and 484)
    c << separator(7, "Separator20") << popup(7, "audioChannelswma", fourChannels, 1)
      << popup(7, "audioSampleRatewma", rates4, 2)
      << popup(7, "audioBitRatewma",
               {"64kbit/s", "96kbit/s", "128kbit/s", "160kbit/s", "192kbit/s", "256kbit/s", "320kbit/s", "348kbit/s",
                "484kbit/s", "512kbit/s"},
               2)
      << separator(7, "Separator21");

    // Page 8, MP2
    c << separator(8, "Separator23") << popup(8, "audioChannelswmp2", monoStereo, 1)
      << popup(8, "audioSampleRatemp2", rates4, 2)
      << popup(8, "audioBitRatemp2",
               {"32kbit/s", "64kbit/s", "96kbit/s", "128kbit/s", "160kbit/s", "256kbit/s", "320kbit/s", "384kbit/s"}, 3)
      << separator(8, "Separator24");

    // Page 9, AIFF
    c << separator(9, "Separator25") << popup(9, "audioChannelsAIFF", monoStereo, 1)
      << popup(9, "audioSampleRateAIFF", rates5, 2) << separator(9, "Separator26");

    // Page 10, OPUS
    c << separator(10, "Separator27") << popup(10, "audioChannelsOPUS", fourChannels, 1)
      << popup(10, "audioBitRateOPUS",
               {"8kbit/s", "16kbit/s", "24kbit/s", "32kbit/s", "48kbit/s", "64kbit/s", "96kbit/s", "112kbit/s",
                "128kbit/s", "160kbit/s", "192kbit/s", "256kbit/s", "320kbit/s"},
               8)
      << separator(10, "Separator28") << radio(10, "OPUSVBR", "VBR", true, "Label39", "Bitrate Mode:")
      << radio(10, "OPUSCONSTRAINEDVBR", "Constr. VBR", false) << radio(10, "OPUSCBR", "CBR", false)
      << popup(10, "audioOPUSType",
               {"Auto", "Improved speech intelligibility", "Faithfulness to the input",
                "Restrict to only the lowest delay modes"},
               0, "Label40", "Type:")
      << popup(10, "audioOPUSFrameDuration", {"2.5 ms", "5 ms", "10 ms", "20 ms", "30 ms", "40 ms", "50 ms", "60 ms"},
               3, "Label41", "Frame duration:")
      << popup(10, "audioOPUSPacketLoss", packetLossItems(), 0, "Label42", "Packet loss:");

    // Page 11, WAVPACK (names spelt as the rest of the program knows them)
    c << separator(11, "Separator29") << popup(11, "audioChannelsWACPACK", fourChannels, 1)
      << popup(11, "audioSampleRateWAVPACK", rates5, 2) << separator(11, "Separator30")
      << popup(11, "audioCompressionLevelWAVPAC", {"Fast Mode", "Normal", "High Quality", "Very High Quality"}, 1,
               "Label56", "Quality:");

    return c;
}

QList<Page> buildPages()
{
    auto page = [](int i, const char* bg, const char* logo) {
        Page p;
        p.index = i;
        p.backgroundCanvas = bg;
        p.logoCanvas = logo;
        return p;
    };
    QList<Page> p{
        page(0, "Canvas2", "Canvas5"),   page(1, "Canvas3", "Canvas6"),    page(2, "Canvas11", "Canvas12"),
        page(3, "Canvas13", "Canvas14"), page(4, "Canvas15", "Canvas16"),  page(5, "Canvas17", "Canvas24"),
        page(6, "Canvas19", "Canvas20"), page(7, "Canvas22", "Canvas23"),  page(8, "Canvas25", "Canvas26"),
        page(9, "Canvas27", "Canvas28"), page(10, "Canvas29", "Canvas30"), page(11, "Canvas31", "Canvas32"),
    };
    p[2].labelPointSize = 9;
    p[11].logoWidth = 74;
    p[11].logoHeight = 36;
    return p;
}

} // namespace

const QList<Page>& pages()
{
    static const QList<Page> p = buildPages();
    return p;
}

const QList<Control>& controls()
{
    static const QList<Control> c = buildControls();
    return c;
}

QList<Control> controlsOfPage(int page)
{
    QList<Control> out;
    for (const Control& c : controls())
        if (c.page == page)
            out << c;
    return out;
}

const Control* find(const QString& name)
{
    for (const Control& c : controls())
        if (c.name == name)
            return &c;
    return nullptr;
}

CodecSettings defaults()
{
    CodecSettings s;
    s.page = 0;
    for (const Control& c : controls()) {
        switch (c.kind) {
        case Kind::PopupMenu:
            s.setIndex(c.name, c.defaultIndex, c.defaultText());
            break;
        case Kind::CheckBox:
        case Kind::RadioButton:
            s.setChecked(c.name, c.defaultChecked);
            break;
        case Kind::Separator:
            break;
        }
    }
    return s;
}

} // namespace CodecDefaults
