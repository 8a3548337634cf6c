#pragma once
#include <QString>
#include <QStringList>

#include "app/ControlValues.h"

// What a control of the codec panel is.
enum class CodecControlKind {
    PopupMenu,   // items + selected index
    CheckBox,    // caption + checked
    RadioButton, // caption + checked; the radio buttons of one page form one exclusive group
    Separator,   // a horizontal rule, no state
};

// A control of the codec panel that holds a setting, as a typed descriptor: its name (the widget's objectName and
// its name in snapshots), its kind, its page and its value at a first start. The codec panel's table
// (CodecDefaults) builds each control from its descriptor, and the settings file, the panel's accessors and the
// command builders name the control through it, so a misspelt name does not compile and each initial value is
// written here once. The descriptors are named as their controls.
template <typename T>
struct CodecKey {
    const char* control;
    CodecControlKind kind;
    int page;                       // codecPageIndex of the page that carries it
    T initial;                      // a pop-up menu's selected index, a button's state, at a first start
    const char* fileName = nullptr; // the settings file's spelling, where it differs from the control's name
};

// A pop-up menu: the selected index.
using CodecMenuKey = CodecKey<int>;
// A check box or a radio button: checked or not.
using CodecButtonKey = CodecKey<bool>;

namespace CodecKeys {

constexpr CodecMenuKey menu(int page, const char* control, int initial, const char* fileName = nullptr)
{
    return {control, CodecControlKind::PopupMenu, page, initial, fileName};
}
constexpr CodecButtonKey checkBox(int page, const char* control, bool initial)
{
    return {control, CodecControlKind::CheckBox, page, initial};
}
constexpr CodecButtonKey radioButton(int page, const char* control, bool initial)
{
    return {control, CodecControlKind::RadioButton, page, initial};
}

// Page 0, MP3
inline constexpr CodecMenuKey audioMP3Channels = menu(0, "audioMP3Channels", 1);
inline constexpr CodecMenuKey audioMP3SampleRate = menu(0, "audioMP3SampleRate", 2);
inline constexpr CodecMenuKey audioMP3BitRate = menu(0, "audioMP3BitRate", 2);
inline constexpr CodecMenuKey audioID3Version = menu(0, "audioID3Version", 1);
inline constexpr CodecButtonKey MP3CBR = radioButton(0, "MP3CBR", true);
inline constexpr CodecButtonKey MP3VBR = radioButton(0, "MP3VBR", false);
inline constexpr CodecButtonKey MP3Bitreservoir = checkBox(0, "MP3Bitreservoir", false);
inline constexpr CodecButtonKey MP3JointStereo = checkBox(0, "MP3JointStereo", true);

// Page 1, AAC
inline constexpr CodecMenuKey audioAACChannels = menu(1, "audioAACChannels", 1);
inline constexpr CodecMenuKey audioAACSampleRate = menu(1, "audioAACSampleRate", 2);
inline constexpr CodecMenuKey audioAACBitRate = menu(1, "audioAACBitRate", 2);
inline constexpr CodecMenuKey audioAACStereoMode = menu(1, "audioAACStereoMode", 0);
inline constexpr CodecButtonKey AACCBR = radioButton(1, "AACCBR", false);
inline constexpr CodecButtonKey AACVBR = radioButton(1, "AACVBR", true);

// Page 2, FLAC
inline constexpr CodecMenuKey audioFLACChannels = menu(2, "audioFLACChannels", 1);
inline constexpr CodecMenuKey audioFLACSampleRate = menu(2, "audioFLACSampleRate", 2);
inline constexpr CodecMenuKey audioFLACLPC = menu(2, "audioFLACLPC", 0);
inline constexpr CodecMenuKey audioFLACSearchMethod = menu(2, "audioFLACSearchMethod", 0);
inline constexpr CodecMenuKey audioFLACDecorrelation = menu(2, "audioFLACDecorrelation", 0);
inline constexpr CodecMenuKey audioFLACprecision = menu(2, "audioFLACprecision", 15);
inline constexpr CodecMenuKey audioFLACminpartition = menu(2, "audioFLACminpartition", 0);
inline constexpr CodecMenuKey audioFLACmaxpartition = menu(2, "audioFLACmaxpartition", 0);
inline constexpr CodecMenuKey audioFLACCompressionLevel = menu(2, "audioFLACCompressionLevel", 0);

// Page 3, ALAC
inline constexpr CodecMenuKey audioALACChannels = menu(3, "audioALACChannels", 1);
inline constexpr CodecMenuKey audioALACSampleRate = menu(3, "audioALACSampleRate", 2);

// Page 4, OGG
inline constexpr CodecMenuKey audioOGGChannels = menu(4, "audioOGGChannels", 1);
inline constexpr CodecMenuKey audioOGGSampleRate = menu(4, "audioOGGSampleRate", 2);
inline constexpr CodecMenuKey audioBitRateOgg = menu(4, "audioBitRateOgg", 2);
inline constexpr CodecMenuKey audioOGGiBlock = menu(4, "audioOGGiBlock", 0);

// Page 5, AC3 (the settings file spells the bit rate's AC3 in capitals, its control does not)
inline constexpr CodecMenuKey audioAC3Channels = menu(5, "audioAC3Channels", 1);
inline constexpr CodecMenuKey audioAC3SampleRate = menu(5, "audioAC3SampleRate", 1);
inline constexpr CodecMenuKey audioBitRateac3 = menu(5, "audioBitRateac3", 2, "audioBitRateAC3");
inline constexpr CodecButtonKey ac3EnhancedMode = checkBox(5, "ac3EnhancedMode", false);
inline constexpr CodecMenuKey audioac3floating = menu(5, "audioac3floating", 0);
inline constexpr CodecMenuKey audioac3downmix = menu(5, "audioac3downmix", 0);
inline constexpr CodecMenuKey audioac3ConverterType = menu(5, "audioac3ConverterType", 0);
inline constexpr CodecButtonKey ac3copyright = checkBox(5, "ac3copyright", false);
inline constexpr CodecButtonKey ac3original = checkBox(5, "ac3original", false);

// Page 6, WAV
inline constexpr CodecMenuKey audioWAVChannels = menu(6, "audioWAVChannels", 1);
inline constexpr CodecMenuKey audioWAVSampleRate = menu(6, "audioWAVSampleRate", 2);
inline constexpr CodecMenuKey audioWAVBits = menu(6, "audioWAVBits", 1);
inline constexpr CodecButtonKey AudioWavBEXTChunk = checkBox(6, "AudioWavBEXTChunk", false);
inline constexpr CodecMenuKey audioWAVRF64 = menu(6, "audioWAVRF64", 0);

// Page 7, WMA
inline constexpr CodecMenuKey audioChannelswma = menu(7, "audioChannelswma", 1);
inline constexpr CodecMenuKey audioSampleRatewma = menu(7, "audioSampleRatewma", 2);
inline constexpr CodecMenuKey audioBitRatewma = menu(7, "audioBitRatewma", 2);

// Page 8, MP2
inline constexpr CodecMenuKey audioChannelswmp2 = menu(8, "audioChannelswmp2", 1);
inline constexpr CodecMenuKey audioSampleRatemp2 = menu(8, "audioSampleRatemp2", 2);
inline constexpr CodecMenuKey audioBitRatemp2 = menu(8, "audioBitRatemp2", 3);

// Page 9, AIFF
inline constexpr CodecMenuKey audioChannelsAIFF = menu(9, "audioChannelsAIFF", 1);
inline constexpr CodecMenuKey audioSampleRateAIFF = menu(9, "audioSampleRateAIFF", 2);

// Page 10, OPUS
inline constexpr CodecMenuKey audioChannelsOPUS = menu(10, "audioChannelsOPUS", 1);
inline constexpr CodecMenuKey audioBitRateOPUS = menu(10, "audioBitRateOPUS", 8);
inline constexpr CodecButtonKey OPUSVBR = radioButton(10, "OPUSVBR", true);
inline constexpr CodecButtonKey OPUSCONSTRAINEDVBR = radioButton(10, "OPUSCONSTRAINEDVBR", false);
inline constexpr CodecButtonKey OPUSCBR = radioButton(10, "OPUSCBR", false);
inline constexpr CodecMenuKey audioOPUSType = menu(10, "audioOPUSType", 0);
inline constexpr CodecMenuKey audioOPUSFrameDuration = menu(10, "audioOPUSFrameDuration", 3);
inline constexpr CodecMenuKey audioOPUSPacketLoss = menu(10, "audioOPUSPacketLoss", 0);

// Page 11, WAVPACK (names spelt as the rest of the program knows them)
inline constexpr CodecMenuKey audioChannelsWACPACK = menu(11, "audioChannelsWACPACK", 1);
inline constexpr CodecMenuKey audioSampleRateWAVPACK = menu(11, "audioSampleRateWAVPACK", 2);
inline constexpr CodecMenuKey audioCompressionLevelWAVPAC = menu(11, "audioCompressionLevelWAVPAC", 1);

// True when the descriptor's control is spelt name (the panel's accessors check their names with it).
template <typename T>
constexpr bool spelt(const CodecKey<T>& key, const char* name)
{
    const char* c = key.control;
    for (; *c && *c == *name; ++c, ++name) {}
    return *c == *name;
}

template <typename T>
QString control(const CodecKey<T>& key)
{
    return QString::fromLatin1(key.control);
}
// The key the settings file stores the control under.
template <typename T>
QString fileName(const CodecKey<T>& key)
{
    return QString::fromLatin1(key.fileName ? key.fileName : key.control);
}

// A pop-up menu's items, as the codec panel offers them.
QStringList items(const CodecMenuKey& key);
// The text of the item selected at a first start.
QString initialText(const CodecMenuKey& key);

// A setting as a snapshot of the panel holds it; a snapshot without the control gives the initial value.
bool read(const ControlValues& values, const CodecButtonKey& key);
int read(const ControlValues& values, const CodecMenuKey& key);
// The selected item's text: the snapshot's text, else the text of the item at its index, else the initial item's.
QString readText(const ControlValues& values, const CodecMenuKey& key);

// Puts the control's initial value into a snapshot.
void setInitial(ControlValues& values, const CodecMenuKey& key);
void setInitial(ControlValues& values, const CodecButtonKey& key);

} // namespace CodecKeys
