/*
 * Converts the settings state to the text of the settings file and back. One ordered table of keys
 * drives the writer, the reader and the defaults: a row's kind selects how its value is formatted
 * and checked, its group which snapshot holds it. Reading cuts the text into named entries, then
 * walks the table and lays accepted values over a state given by the caller, noting their names in
 * found. Writing walks the same table, so row order is file order. The pop-up item lists live here
 * too because a stored choice is an index into them, and a separate helper fits a window frame to
 * a screen.
 */
#include "settings/SettingsFile.h"

#include "app/Translations.h"
#include "codecs/CodecDefaults.h"
#include "codecs/CodecKeys.h"

#include <QHash>
#include <algorithm>
#include <limits>

namespace SettingsFile {

namespace {

QString latin1(const char* text) { return QString::fromLatin1(text); }

// The helpers down to codecCheck fill Key by position: name, control, group, kind, largest value,
// default, threshold, partner, initial text. The three numbers in the middle are easily swapped
// without a compile error. Window_Height gives 32000, 445, 200.
Key number(const FrameKey& k)
{
    return Key{
        latin1(k.name), latin1(k.property), Group::Frame, Kind::Number, k.maxValue, k.initial, k.threshold, {}, {}};
}
// A text row carries its default in the last field; the three numbers stay 0 and are not used for
// this kind.
Key text(const TextKey& k)
{
    return Key{latin1(k.name), latin1(k.control), Group::Pref, Kind::Text, 0, 0, 0, {}, SettingKeys::initialText(k)};
}
// The kind can be overridden because the view state rows are described by the same descriptor
// types but live in members of SettingsState of their own, not in a control snapshot.
Key choice(Group g, const ChoiceKey& k, Kind kind = Kind::Choice)
{
    return Key{latin1(k.name), latin1(k.control), g, kind, k.maxValue, k.initial, 0, {}, {}};
}
Key check(Group g, const CheckKey& k, Kind kind = Kind::Check)
{
    return Key{latin1(k.name), latin1(k.control), g, kind, 1, k.initial ? 1 : 0, 0, {}, {}};
}
// The codec panel's keys: a pop-up menu reads back any of its items; a radio button stores its own state, its
// partner takes the other one.
Key codecChoice(const CodecMenuKey& k)
{
    // The largest index follows from the item list, so a menu of five items reads back 0 to 4. An
    // empty list would give -1, and strictIndex would then refuse every value.
    return Key{CodecKeys::fileName(k),
               CodecKeys::control(k),
               Group::Codec,
               Kind::Choice,
               int(CodecKeys::items(k).size()) - 1,
               k.initial,
               0,
               {},
               {}};
}
// Without a partner the field is an empty string, which setCheck takes as "no second button". The
// partner has no row of its own: MP3VBR is restored only through the row of MP3CBR.
Key codecCheck(const CodecButtonKey& k, const CodecButtonKey* partner = nullptr)
{
    return Key{CodecKeys::fileName(k),
               CodecKeys::control(k),
               Group::Codec,
               Kind::Check,
               1,
               k.initial ? 1 : 0,
               0,
               partner ? CodecKeys::control(*partner) : QString(),
               {}};
}

// Order matters only for writing, since the reader finds entries by name. Names must differ by
// more than letter case, because the reader compares them in lower case. peakToZero and
// loudnessTarget have a null name and so must stay out of this list.
QList<Key> makeKeys()
{
    const Group P = Group::Pref;
    const Group V = Group::View;
    const Group F = Group::Filter;
    return {
        // Main window frame
        number(SettingKeys::windowHeight),
        number(SettingKeys::windowWidth),
        number(SettingKeys::windowTop),
        number(SettingKeys::windowLeft),
        // General options, first block
        check(P, SettingKeys::overwriteFiles),
        check(P, SettingKeys::addToMusicLibrary),
        check(P, SettingKeys::ignoreMetadata),
        check(P, SettingKeys::sameFolder),
        check(P, SettingKeys::writeDefaultComment),
        text(SettingKeys::defaultComment),
        text(SettingKeys::outputPath),
        choice(P, SettingKeys::whenFinished),
        choice(P, SettingKeys::allowedThreads),
        choice(P, SettingKeys::folderHierarchy),
        choice(P, SettingKeys::tracknumberFormat),
        // View state
        choice(V, SettingKeys::codecPanelPage, Kind::CodecPage),
        check(V, SettingKeys::showCodecTab, Kind::ShowCodecTab),
        choice(V, SettingKeys::activeView, Kind::ActiveView),
        // Codec pages: MP3
        codecChoice(CodecKeys::audioMP3Channels),
        codecChoice(CodecKeys::audioMP3SampleRate),
        codecChoice(CodecKeys::audioMP3BitRate),
        codecChoice(CodecKeys::audioID3Version),
        codecCheck(CodecKeys::MP3CBR, &CodecKeys::MP3VBR),
        codecCheck(CodecKeys::MP3Bitreservoir),
        // AAC
        codecChoice(CodecKeys::audioAACChannels),
        codecChoice(CodecKeys::audioAACSampleRate),
        codecChoice(CodecKeys::audioAACBitRate),
        codecChoice(CodecKeys::audioAACStereoMode),
        codecCheck(CodecKeys::AACCBR, &CodecKeys::AACVBR),
        // ALAC
        codecChoice(CodecKeys::audioALACChannels),
        codecChoice(CodecKeys::audioALACSampleRate),
        // FLAC
        codecChoice(CodecKeys::audioFLACChannels),
        codecChoice(CodecKeys::audioFLACSampleRate),
        codecChoice(CodecKeys::audioFLACLPC),
        codecChoice(CodecKeys::audioFLACSearchMethod),
        codecChoice(CodecKeys::audioFLACDecorrelation),
        // OGG
        codecChoice(CodecKeys::audioOGGChannels),
        codecChoice(CodecKeys::audioOGGSampleRate),
        codecChoice(CodecKeys::audioBitRateOgg),
        // AC3
        codecChoice(CodecKeys::audioAC3Channels),
        codecChoice(CodecKeys::audioAC3SampleRate),
        codecChoice(CodecKeys::audioBitRateac3),
        // WAV
        codecChoice(CodecKeys::audioWAVChannels),
        codecChoice(CodecKeys::audioWAVSampleRate),
        codecChoice(CodecKeys::audioWAVBits),
        codecCheck(CodecKeys::AudioWavBEXTChunk),
        // WMA
        codecChoice(CodecKeys::audioChannelswma),
        codecChoice(CodecKeys::audioSampleRatewma),
        codecChoice(CodecKeys::audioBitRatewma),
        // MP2
        codecChoice(CodecKeys::audioChannelswmp2),
        codecChoice(CodecKeys::audioSampleRatemp2),
        codecChoice(CodecKeys::audioBitRatemp2),
        // AIFF
        codecChoice(CodecKeys::audioChannelsAIFF),
        codecChoice(CodecKeys::audioSampleRateAIFF),
        // OPUS
        codecChoice(CodecKeys::audioChannelsOPUS),
        codecChoice(CodecKeys::audioBitRateOPUS),
        codecChoice(CodecKeys::audioOPUSType),
        codecChoice(CodecKeys::audioOPUSFrameDuration),
        // General options, second block
        check(P, SettingKeys::removeSourceFile),
        choice(P, SettingKeys::silenceGap),
        check(P, SettingKeys::nameFromMetadata),
        // Audio filters
        check(F, SettingKeys::peakNormalize),
        check(F, SettingKeys::loudnessNormalize),
        check(F, SettingKeys::earwax),
    };
}

// Frame and View rows fall through to pref. The writer asks for a snapshot for every row before it
// looks at the kind, so those groups need some answer too, though their kinds never use it.
ControlValues& valuesOf(SettingsState& s, Group g)
{
    switch (g) {
    case Group::Codec:
        return s.codec;
    case Group::Filter:
        return s.filter;
    default:
        return s.pref;
    }
}
// The cast only lets both overloads share one switch: the other overload picks a member without
// changing it, and the result is const again.
const ControlValues& valuesOf(const SettingsState& s, Group g) { return valuesOf(const_cast<SettingsState&>(s), g); }

// Returns a reference into f, so the reader can assign through it. Any property other than the
// three tested ends up as left, so a new frame key needs a branch here.
int& frameField(WindowFrame& f, const QString& property)
{
    if (property == QLatin1String("Height"))
        return f.height;
    if (property == QLatin1String("Width"))
        return f.width;
    if (property == QLatin1String("Top"))
        return f.top;
    return f.left;
}

QStringList itemsOf(const QString& control)
{
    // Holds functions, not finished lists, so only the list of the matching menu is built, and its
    // translated labels are fetched at that moment.
    const std::pair<const ChoiceKey&, QStringList (*)()> menus[] = {
        {SettingKeys::whenFinished, whenFinishedItems},       {SettingKeys::allowedThreads, allowedThreadsItems},
        {SettingKeys::folderHierarchy, folderHierarchyItems}, {SettingKeys::tracknumberFormat, tracknumberFormatItems},
        {SettingKeys::silenceGap, silenceGapItems},
    };
    for (const auto& [key, items] : menus)
        if (control == QLatin1String(key.control))
            return items();
    // Other names are looked up among the codec controls; an unknown one gives an empty list,
    // which setChoice turns into an empty item text.
    const CodecDefaults::Control* c = CodecDefaults::find(control);
    return c ? c->items : QStringList();
}

void setChoice(SettingsState& s, const Key& k, int index)
{
    const QStringList items = itemsOf(k.control);
    // Index and item text are stored together. An index outside the list is still stored, but with
    // an empty text.
    valuesOf(s, k.group).setIndex(k.control, index, index >= 0 && index < items.size() ? items.at(index) : QString());
}

// Every change of a stored radio button goes through here so that its partner holds the opposite
// state; setting the control alone could leave both on or both off.
void setCheck(SettingsState& s, const Key& k, bool checked)
{
    ControlValues& v = valuesOf(s, k.group);
    v.setChecked(k.control, checked);
    if (!k.partner.isEmpty())
        v.setChecked(k.partner, !checked);
}

// A whole number written without sign or leading zeros, in 0..max; -1 otherwise.
int strictIndex(const QString& value, int max)
{
    // At most three characters, so toInt below cannot overflow. "0" passes because the leading
    // zero test needs a second character; "07", "+7" and "1000" give -1.
    if (value.isEmpty() || value.size() > 3 || (value.size() > 1 && value.startsWith(QLatin1Char('0'))))
        return -1;
    for (QChar c : value)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
    const int v = value.toInt();
    // Too large a value is refused, not clamped: "9" for PrefAllowedThreads, whose largest index
    // is 8, gives -1.
    return v <= max ? v : -1;
}

// The whole number that the value text begins with; 0 when it begins with none or does not fit.
qint64 leadingNumber(const QString& value)
{
    // "898px" gives 898, "-5" gives -5, and "abc" or a lone "-" gives 0.
    int i = 0;
    bool negative = false;
    if (i < value.size() && value.at(i) == QLatin1Char('-')) {
        negative = true;
        ++i;
    }
    qint64 n = 0;
    const int start = i;
    // isDigit() also accepts digits of other scripts, for which subtracting '0' would give
    // nonsense; the test against 128 keeps to ASCII.
    for (; i < value.size() && value.at(i).isDigit() && value.at(i).unicode() < 128; ++i) {
        n = n * 10 + (value.at(i).unicode() - '0');
        // Checked after every digit, so n is never above the int limit when it is multiplied again
        // and the 64-bit sum cannot overflow, however long the text is.
        if (n > std::numeric_limits<int>::max())
            return 0;
    }
    if (i == start)
        return 0;
    return negative ? -n : n;
}

// An empty value and a missing one are different: "<key>PrefDefaultCommentText </key>" is a
// comment the user cleared, while the same entry without the blank counts as absent.
struct Entry {
    QString value;
    bool hasValue = false; // the name was followed by a blank
};

// Splits the text into its "<key>…</key>" entries; of several entries of one name (letter case ignored) the
// first counts.
QHash<QString, Entry> entriesOf(const QString& text)
{
    static const QString open = QStringLiteral("<key>");
    static const QString close = QStringLiteral("</key>");
    QHash<QString, Entry> entries;
    qsizetype pos = 0;
    while (true) {
        const qsizetype start = text.indexOf(open, pos, Qt::CaseInsensitive);
        if (start < 0)
            break;
        const qsizetype body = start + open.size();
        // An entry that is never closed ends the scan; those already collected are kept.
        const qsizetype end = text.indexOf(close, body, Qt::CaseInsensitive);
        if (end < 0)
            break;
        const QString entryText = text.mid(body, end - body);
        pos = end + close.size();
        // Only the first blank separates name and value, so later blanks belong to the value:
        // "PrefDefaultCommentText Encoded with Quavero." yields "Encoded with Quavero.".
        const qsizetype blank = entryText.indexOf(QLatin1Char(' '));
        const QString name = (blank < 0 ? entryText : entryText.left(blank)).toLower();
        // A first entry without a value claims its name as well, so a later one of that name that
        // has a value is still ignored.
        if (name.isEmpty() || entries.contains(name))
            continue;
        Entry e;
        e.hasValue = blank >= 0;
        if (e.hasValue)
            e.value = entryText.mid(blank + 1);
        entries.insert(name, e);
    }
    return entries;
}

} // namespace

const QList<Key>& keys()
{
    // Built on the first call and kept for the rest of the run, so the pointers that key() hands
    // out stay valid.
    static const QList<Key> k = makeKeys();
    return k;
}

// Compares the exact spelling, unlike the lookup of entries while reading; an unknown name gives
// nullptr.
const Key* key(const QString& name)
{
    for (const Key& k : keys())
        if (k.name == name)
            return &k;
    return nullptr;
}

QString fileName() { return QStringLiteral("com.kelmoran.quaver.plist"); }

// The literals join into one line without breaks; writeSettingsText adds the carriage return. The
// reader does not check this header, it just searches for the first key element.
QString firstLine()
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                          "<!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD PLIST 1.0//EN\" "
                          "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">"
                          "<plist version=\"1.0\">"
                          "<dict>");
}

// The file stores the index, so reordering the items of this or the following lists changes the
// meaning of files already written. The number of items must also agree with maxValue in
// SettingKeys, here three items and 2.
QStringList whenFinishedItems()
{
    return {Translations::_menuDonothing(), Translations::_menuSleep(), Translations::_menuShutdown()};
}
// With the automatic entry at 0, each further index equals its thread count: the initial index 3
// shows "3".
QStringList allowedThreadsItems()
{
    return {Translations::_auto(), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
            QStringLiteral("5"),   QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8")};
}
QStringList folderHierarchyItems()
{
    return {QStringLiteral("Artist/Album/Tracknumber+Title"), QStringLiteral("Artist+Album/Title")};
}
QStringList tracknumberFormatItems()
{
    return {QStringLiteral("#-"),   QStringLiteral("# -"),  QStringLiteral("##-"),
            QStringLiteral("## -"), QStringLiteral("#."),   QStringLiteral("# ."),
            QStringLiteral("##."),  QStringLiteral("## ."), QStringLiteral("##[space]")};
}
// Runs parallel to the table in silenceGapSeconds; an item added or moved here must be added or
// moved there too.
QStringList silenceGapItems()
{
    return {QStringLiteral("No Gap"),       QStringLiteral("0.1 second"),   QStringLiteral("0.2 second"),
            QStringLiteral("0.3 second"),   QStringLiteral("0.5 second"),   QStringLiteral("0.75 second"),
            QStringLiteral("1 second"),     QStringLiteral("1.25 seconds"), QStringLiteral("1.5 seconds"),
            QStringLiteral("1.75 seconds"), QStringLiteral("2 seconds")};
}
QStringList loudnessTargetItems()
{
    return {QStringLiteral("-14 LUFS"), QStringLiteral("-16 LUFS"), QStringLiteral("-18 LUFS"),
            QStringLiteral("-23 LUFS (EBU R128)"), QStringLiteral("-24 LUFS (ATSC A/85)")};
}

// Index 5, shown as "0.75 second", gives 0.75. An index outside the menu gives -1.0, which no real
// gap has, so callers can tell it from "No Gap" (0.0).
double silenceGapSeconds(int index)
{
    static const double seconds[] = {0.0, 0.1, 0.2, 0.3, 0.5, 0.75, 1.0, 1.25, 1.5, 1.75, 2.0};
    return index >= 0 && index <= 10 ? seconds[index] : -1.0;
}

SettingsState defaults()
{
    SettingsState s;
    s.codec = CodecDefaults::defaults();
    for (const Key& k : keys()) {
        // The codec values were already set as a whole by CodecDefaults above.
        if (k.group == Group::Codec)
            continue;
        switch (k.kind) {
        case Kind::Choice:
            setChoice(s, k, k.defaultValue);
            break;
        case Kind::Check:
            setCheck(s, k, k.defaultValue == 1);
            break;
        case Kind::Text:
            s.pref.setText(k.control, k.initialText);
            break;
        // Frame and view state rows are not applied here; those members keep what a newly built
        // SettingsState holds.
        default:
            break;
        }
    }
    return s;
}

WindowFrame fitFrameToScreen(const WindowFrame& frame, const QRect& available, const QSize& chrome)
{
    // With no usable screen area there is nothing to fit to, and clamping would shrink the window
    // to 1 by 1.
    if (available.isEmpty())
        return frame;
    WindowFrame f = frame;
    // Size comes before position, since the last allowed left and top depend on the reduced size.
    // The inner qMax keeps the upper bound at 1 or more, because std::clamp requires ordered
    // bounds even when chrome is larger than the area.
    f.width = std::clamp(f.width, 1, qMax(1, available.width() - chrome.width()));
    f.height = std::clamp(f.height, 1, qMax(1, available.height() - chrome.height()));
    // The left and top edges: no further than the window still fits, never before the area's own edges.
    const int lastLeft = available.x() + available.width() - (f.width + chrome.width());
    // For an area of 1440 by 900 at 0,0 and a chrome of 0 by 28, a frame of 898 by 445 may start
    // at left 542 and top 427 at most; a stored left of 1000 becomes 542, a top of 50 stays.
    const int lastTop = available.y() + available.height() - (f.height + chrome.height());
    f.left = std::clamp(f.left, available.x(), qMax(available.x(), lastLeft));
    f.top = std::clamp(f.top, available.y(), qMax(available.y(), lastTop));
    return f;
}

// Escaped angle brackets keep a value from closing its own key element, and the escaped asterisk
// keeps a path from ending in the "*#*" marker. The ampersand is escaped so that text which
// already looks like an entity survives the round trip: "A&B*" becomes "A&amp;B&#42;".
QString escapeValue(const QString& value)
{
    QString out;
    out.reserve(value.size());
    for (QChar c : value) {
        switch (c.unicode()) {
        case '&':
            out += QLatin1String("&amp;");
            break;
        case '<':
            out += QLatin1String("&lt;");
            break;
        case '>':
            out += QLatin1String("&gt;");
            break;
        case '*':
            out += QLatin1String("&#42;");
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString unescapeValue(const QString& value)
{
    static const struct {
        const char* entity;
        char ch;
    } entities[] = {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&#42;", '*'}};
    QString out;
    out.reserve(value.size());
    // One pass from left to right, never looking again at what it produced: "&amp;lt;" becomes
    // "&lt;" and not "<". Successive replacements over the whole string could decode twice.
    for (qsizetype i = 0; i < value.size(); ++i) {
        bool replaced = false;
        if (value.at(i) == QLatin1Char('&')) {
            for (const auto& e : entities) {
                const QLatin1String entity(e.entity);
                if (QStringView(value).mid(i).startsWith(entity)) {
                    out += QLatin1Char(e.ch);
                    // The loop adds the last step itself. An ampersand that begins none of the
                    // four entities is copied as it is.
                    i += entity.size() - 1;
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced)
            out += value.at(i);
    }
    return out;
}

} // namespace SettingsFile

using namespace SettingsFile;

QByteArray writeSettingsText(const SettingsState& state)
{
    const QChar cr(u'\r');
    QString out = firstLine() + cr;
    // A copy, because frameField needs a frame it may change and state is const.
    WindowFrame frame = state.frame;
    for (const Key& k : keys()) {
        QString value;
        const ControlValues& v = valuesOf(state, k.group);
        switch (k.kind) {
        case Kind::Number:
            value = QString::number(frameField(frame, k.control));
            break;
        case Kind::Text:
            value = escapeValue(v.text(k.control));
            // Added after escaping; otherwise its asterisks would be escaped too and the reader
            // would not recognise the marker.
            if (k.name == QLatin1String(SettingKeys::outputPath.name))
                value += QLatin1String("*#*");
            break;
        case Kind::Choice:
            value = QString::number(v.index(k.control));
            break;
        case Kind::Check:
            value = v.checked(k.control) ? QStringLiteral("1") : QStringLiteral("0");
            break;
        case Kind::CodecPage:
            value = QString::number(state.codec.page);
            break;
        case Kind::ShowCodecTab:
            value = state.showCodecTab ? QStringLiteral("1") : QStringLiteral("0");
            break;
        case Kind::ActiveView:
            // Any view other than 1 is written as 2, the same two-way choice the reader makes.
            value = state.activeView == 1 ? QStringLiteral("1") : QStringLiteral("2");
            break;
        }
        // The value sits inside the key element, after the name. A property list dictionary pairs
        // each key with a value, hence the constant false element, which the reader skips. A width
        // of 898 gives "<key>Window_Width 898</key>".
        out += QLatin1String("<key>") + k.name + QLatin1Char(' ') + value + QLatin1String("</key>") + cr;
        out += QLatin1String(" <false/>") + cr;
    }
    out += QLatin1String("</dict>") + cr;
    out += QLatin1String("</plist>") + cr;
    out += QLatin1Char('\n');
    return out.toUtf8();
}

SettingsState readSettingsText(const QByteArray& bytes, const SettingsState& start)
{
    // What a missing entry leaves behind depends on the kind: numbers, texts, choices, the codec
    // page and the codec tab keep the value from start, while check boxes and the active view are
    // set to their initial state whatever start held.
    SettingsState s = start;
    s.found.clear();
    const QHash<QString, Entry> entries = entriesOf(QString::fromUtf8(bytes));

    for (const Key& k : keys()) {
        const auto it = entries.constFind(k.name.toLower());
        const bool present = it != entries.constEnd() && it->hasValue;
        const QString value = present ? it->value : QString();
        bool accepted = false;

        switch (k.kind) {
        case Kind::Number: {
            if (!present)
                break;
            const qint64 n = leadingNumber(value);
            // The threshold itself is excluded: a height of 200 falls back to 445, 201 is taken.
            // Thresholds are 0 or more, so the 0 that leadingNumber returns for unreadable text
            // also leads to the default.
            const bool fits = n > k.threshold && n <= k.maxValue;
            frameField(s.frame, k.control) = fits ? int(n) : k.defaultValue;
            // Set even when the default was substituted, so found then names a frame key whose
            // stored number was refused.
            accepted = true;
            break;
        }
        case Kind::Text: {
            if (!present)
                break;
            QString raw = value;
            // Removed before unescaping, while an asterisk of the path itself is still "&#42;" and
            // cannot be mistaken for the marker. A value without the marker is accepted too.
            if (k.name == QLatin1String(SettingKeys::outputPath.name) && raw.endsWith(QLatin1String("*#*")))
                raw.chop(3);
            s.pref.setText(k.control, unescapeValue(raw));
            accepted = true;
            break;
        }
        case Kind::Choice: {
            // A missing or refused index leaves both the index and the item text from start.
            const int index = present ? strictIndex(value, k.maxValue) : -1;
            if (index >= 0) {
                setChoice(s, k, index);
                accepted = true;
            }
            break;
        }
        case Kind::Check: {
            // Only the state that differs from the control's initial one is looked for; anything else gives the
            // initial state.
            const QString other = k.defaultValue == 1 ? QStringLiteral("0") : QStringLiteral("1");
            // PrefChangeFIleName starts checked, so only "0" is accepted and unchecks it; "1"
            // gives the checked state too, but does not enter found.
            accepted = present && value == other;
            setCheck(s, k, accepted ? k.defaultValue == 0 : k.defaultValue == 1);
            break;
        }
        case Kind::CodecPage: {
            const int page = present ? strictIndex(value, k.maxValue) : -1;
            if (page >= 0) {
                s.codec.page = page;
                accepted = true;
            }
            break;
        }
        case Kind::ShowCodecTab:
            // Only "0" has an effect. A stored "1" does not turn the tab on, so the caller must
            // pass a start state that has it on.
            if (present && value == QLatin1String("0")) {
                s.showCodecTab = false;
                accepted = true;
            }
            break;
        case Kind::ActiveView:
            accepted = present && value == QLatin1String("1");
            s.activeView = accepted ? 1 : 2;
            break;
        }
        // Records the spelling of the table, not that of the file, which may differ in letter
        // case.
        if (accepted)
            s.found.insert(k.name);
    }
    // The filter sheet never lets both kinds of normalisation be on; a file that has them both keeps the first.
    const QString peak = SettingKeys::control(SettingKeys::peakNormalize);
    const QString loudness = SettingKeys::control(SettingKeys::loudnessNormalize);
    if (s.filter.checked(peak) && s.filter.checked(loudness)) {
        s.filter.setChecked(loudness, false);
        // found holds file names while loudness is a control name; this works because both are
        // "FilterEBU128" for this setting. The entry goes so that found does not report a value
        // that was just dropped.
        s.found.remove(loudness);
    }
    return s;
}
