#pragma once
#include <QString>

#include "app/ControlValues.h"

// The settings the settings file stores (and the audio processing sheet's two it does not), as typed descriptors:
// the key as the file spells it, the control (or property) that holds it, and its value at a first start. The
// settings file, the preferences window, the audio processing sheet and the code that builds commands and names
// files all name a setting through these, so a misspelt key does not compile and each initial value is written
// here once. The codec panel's controls have
// descriptors of their own in the codec layer below (codecs/CodecKeys.h), used the same way; the settings file
// lists the ones it stores in its key order.
template <typename T>
struct SettingKey {
    const char* name;    // the key as the settings file spells it; nullptr: the file does not store it
    const char* control; // the control that shows it, or the property that holds it
    T initial;           // its value at a first start
    int maxValue = 0;    // a pop-up menu: the largest index read back
};

// A check box: checked or not.
using CheckKey = SettingKey<bool>;
// A pop-up menu: the selected index.
using ChoiceKey = SettingKey<int>;
// A text field.
using TextKey = SettingKey<const char*>;

// One side of the main window's frame, in screen points: a stored value is taken when it is above threshold and
// at most maxValue, else the initial value is.
struct FrameKey {
    const char* name;
    const char* property;
    int initial;
    int threshold;
    int maxValue;
};

namespace SettingKeys {

inline constexpr int maxWindowSide = 32000;
inline constexpr int anyPosition = 2147483647;

// The main window's frame
inline constexpr FrameKey windowHeight{"Window_Height", "Height", 445, 200, maxWindowSide};
inline constexpr FrameKey windowWidth{"Window_Width", "Width", 898, 200, maxWindowSide};
inline constexpr FrameKey windowTop{"Window_Pos_Top", "Top", 50, 0, anyPosition};
inline constexpr FrameKey windowLeft{"Window_Pos_Left", "Left", 1, 0, anyPosition};

// The preferences window
inline constexpr CheckKey overwriteFiles{"Prefoverwritefiles", "Prefoverwritefiles", false};
inline constexpr CheckKey addToMusicLibrary{"PrefaddiTunes", "PrefaddiTunes", false};
inline constexpr CheckKey ignoreMetadata{"PrefIgnoreMetadata", "PrefIgnoreMetadata", false};
inline constexpr CheckKey sameFolder{"PrefSameFolder", "PrefSameFolder", false};
inline constexpr CheckKey writeDefaultComment{"PrefWriteCommentdefault", "PrefWriteCommentdefault", true};
inline constexpr TextKey defaultComment{"PrefDefaultCommentText", "PrefDefaultComment", "Encoded with Quavero."};
inline constexpr TextKey outputPath{"OutputPath", "OutputPath", ""};
inline constexpr ChoiceKey whenFinished{"WhenFinished", "WhenFinished", 0, 2};
inline constexpr ChoiceKey allowedThreads{"PrefAllowedThreads", "PrefAllowedThreads", 3, 8};
inline constexpr ChoiceKey folderHierarchy{"CopyFolderHierarchy", "CopyFolderHierarchy", 0, 1};
inline constexpr ChoiceKey tracknumberFormat{"TracknumberFormat", "TracknumberFormat", 0, 8};
inline constexpr CheckKey removeSourceFile{"PrefRemoveSourceFile", "PrefRemoveSourceFile", false};
inline constexpr ChoiceKey silenceGap{"MergeSilenceGap", "SilenceGap", 0, 10};
inline constexpr CheckKey nameFromMetadata{"PrefChangeFIleName", "PrefChangeFIleName", true};

// The main window's view state
inline constexpr ChoiceKey codecPanelPage{"CodecPanel", "CodecPanel", 0, 11};
inline constexpr CheckKey showCodecTab{"ShowCodecTab", "showCodecPanel", true};
inline constexpr ChoiceKey activeView{"activeView", "activeView", 2, 2}; // 1 cover grid, 2 list

// The audio processing sheet
inline constexpr CheckKey peakNormalize{"FilterNormalize", "FilterNormalize", false};
inline constexpr CheckKey loudnessNormalize{"FilterEBU128", "FilterEBU128", false};
inline constexpr CheckKey earwax{"FilterEARWax", "FilterEARWax", false};
// Not stored: each start begins at -1 dB and the -23 LUFS target (the fourth of loudnessTargetItems()).
inline constexpr CheckKey peakToZero{nullptr, "FilterPeakZerodb", false};
inline constexpr ChoiceKey loudnessTarget{nullptr, "FilterEBUValue", 3, 4};

template <typename T>
QString control(const SettingKey<T>& key)
{
    return QString::fromLatin1(key.control);
}

inline QString initialText(const TextKey& key) { return QString::fromUtf8(key.initial); }

// A setting as a snapshot of its window holds it; a snapshot without the control gives the initial value.
inline bool read(const ControlValues& values, const CheckKey& key)
{
    const QString c = control(key);
    return values.has(c) ? values.checked(c) : key.initial;
}
inline int read(const ControlValues& values, const ChoiceKey& key)
{
    const QString c = control(key);
    return values.has(c) && values.index(c) >= 0 ? values.index(c) : key.initial;
}
inline QString read(const ControlValues& values, const TextKey& key)
{
    const QString c = control(key);
    return values.has(c) ? values.text(c) : initialText(key);
}

} // namespace SettingKeys
