#pragma once
#include <QByteArray>
#include <QList>
#include <QRect>
#include <QSet>
#include <QString>
#include <QStringList>

#include "app/ControlValues.h"
#include "settings/SettingKeys.h"

// The settings file "com.kelmoran.quaver.plist": a text shaped like a property list, one "<key>name value</key>"
// entry per setting, each followed by " <false/>". This file holds the pure part: the state the file stores, the
// table of its 64 keys, and the writer and reader of its text. Nothing here touches a window or the disk.

// The main window's size and position, in screen points.
struct WindowFrame {
    int height = SettingKeys::windowHeight.initial;
    int width = SettingKeys::windowWidth.initial;
    int top = SettingKeys::windowTop.initial;
    int left = SettingKeys::windowLeft.initial;
    bool operator==(const WindowFrame&) const = default;
};

// Everything the settings file stores. The snapshots are keyed by control name, as the windows name their
// controls; only the stored controls matter here (see settingsKeys()).
struct SettingsState {
    WindowFrame frame;
    PrefSettings pref;                                // Prefwindow
    CodecSettings codec;                              // codec panel: option controls and .page (codecPageIndex)
    FilterSettings filter;                            // sheetFilter
    int activeView = SettingKeys::activeView.initial; // 1 cover grid, 2 list
    bool showCodecTab = SettingKeys::showCodecTab.initial;
    // Set by the reader: the keys whose entry was found with a value it accepted.
    QSet<QString> found;
};

namespace SettingsFile {

enum class Group { Frame, Pref, View, Codec, Filter };
enum class Kind {
    Number,       // window frame: a whole number with a threshold and a fallback
    Text,         // free text (the default comment, the output folder)
    Choice,       // a pop-up menu's ListIndex, 0..maxValue
    Check,        // a check box, or the named button of a radio pair (partner = the other button)
    CodecPage,    // the codec panel's page, 0..11
    ShowCodecTab, // globalProperties::showCodecPanel
    ActiveView,   // globalProperties::activeView
};

struct Key {
    QString name;    // the key as the file spells it
    QString control; // the control (or property) it stores
    Group group;
    Kind kind;
    int maxValue = 0;     // Choice/CodecPage: largest value read back
    int defaultValue = 0; // Choice: initial ListIndex; Check: initial state (1 checked); Number: fallback
    int threshold = 0;    // Number: a stored value must be greater than this
    QString partner;      // Check: the other radio button of a pair
    QString initialText;  // Text: the initial text
};

// The 64 keys in the order in which they are written and read.
const QList<Key>& keys();
// The key named name (exact spelling), or nullptr.
const Key* key(const QString& name);

QString fileName(); // "com.kelmoran.quaver.plist"
QString firstLine();

// The state of a first start: every control and property at its initial value.
SettingsState defaults();

} // namespace SettingsFile

// The whole file text: first line, 64 entries, closing lines; lines end with CR and the file with one more "\n".
// Text values are escaped (&amp; &lt; &gt; &#42;) so that no value can end its entry early or read as another.
QByteArray writeSettingsText(const SettingsState& state);

// Reads text over start: each key is taken from its own entry, its value checked against its kind and range;
// a key that is missing or unusable takes its not-found rule (see Key), so a damaged file loses nothing that
// start holds. Returns start with the entries applied and the accepted keys listed in found. Peak and loudness
// normalisation exclude each other: a file that turns both on keeps the peak normalisation only.
SettingsState readSettingsText(const QByteArray& text, const SettingsState& start = SettingsFile::defaults());

namespace SettingsFile {

// The stored frame made to fit available (the screen's area free of panels): the window, which is the content
// plus chrome (its menu bar and borders), is shrunk to at most the area's size and moved so that it lies wholly
// inside it. A frame from a larger screen, or a damaged one, so never puts the window off screen or makes it
// larger than the screen. An empty area changes nothing.
WindowFrame fitFrameToScreen(const WindowFrame& frame, const QRect& available, const QSize& chrome = {});

// Value escaping of text entries (exposed for tests).
QString escapeValue(const QString& value);
QString unescapeValue(const QString& value);

// Items of the preferences window's and the filter sheet's pop-up menus.
QStringList whenFinishedItems();
QStringList allowedThreadsItems();
QStringList folderHierarchyItems();
QStringList tracknumberFormatItems();
QStringList silenceGapItems();
QStringList loudnessTargetItems();

// Seconds of silence for each SilenceGap item (0..10); -1 for any other index.
double silenceGapSeconds(int index);

} // namespace SettingsFile
