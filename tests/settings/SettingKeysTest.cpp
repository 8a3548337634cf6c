// The typed settings keys: their initial values are the ones the program has always started with, a snapshot
// without a control reads as that value, and every key's value goes through the settings file and back.
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <algorithm>
#include <type_traits>
#include <variant>

#include "codecs/CodecKeys.h"
#include "settings/SettingKeys.h"
#include "settings/SettingsFile.h"

namespace {

using AnyKey =
    std::variant<const CheckKey*, const ChoiceKey*, const TextKey*, const CodecButtonKey*, const CodecMenuKey*>;

// One row ties a key to its text in the file and to the part of SettingsState that holds its
// control. The variant's alternative decides which branch of the tests handles the row.
struct Expected {
    AnyKey key;
    // Compared as raw text: "0" or "1" for a button, a decimal index for a menu, the text itself
    // for a text field.
    const char* written; // the entry's value in the file of a first start
    int group;           // 0 preferences window, 1 audio processing sheet, 2 codec panel
};

// Spelt out here on purpose: these are the values stored files and users rely on.
const Expected kStored[] = {
    {&SettingKeys::overwriteFiles, "0", 0},
    {&SettingKeys::addToMusicLibrary, "0", 0},
    {&SettingKeys::ignoreMetadata, "0", 0},
    {&SettingKeys::sameFolder, "0", 0},
    {&SettingKeys::writeDefaultComment, "1", 0},
    {&SettingKeys::defaultComment, "Encoded with Quavero.", 0},
    {&SettingKeys::outputPath, "*#*", 0},
    {&SettingKeys::whenFinished, "0", 0},
    {&SettingKeys::allowedThreads, "3", 0},
    {&SettingKeys::folderHierarchy, "0", 0},
    {&SettingKeys::tracknumberFormat, "0", 0},
    {&SettingKeys::removeSourceFile, "0", 0},
    {&SettingKeys::silenceGap, "0", 0},
    {&SettingKeys::nameFromMetadata, "1", 0},
    {&SettingKeys::peakNormalize, "0", 1},
    {&SettingKeys::loudnessNormalize, "0", 1},
    {&SettingKeys::earwax, "0", 1},
    // The codec panel's stored controls
    {&CodecKeys::audioMP3Channels, "1", 2},
    {&CodecKeys::audioMP3SampleRate, "2", 2},
    {&CodecKeys::audioMP3BitRate, "2", 2},
    {&CodecKeys::audioID3Version, "1", 2},
    {&CodecKeys::MP3CBR, "1", 2},
    {&CodecKeys::MP3Bitreservoir, "0", 2},
    {&CodecKeys::audioAACChannels, "1", 2},
    {&CodecKeys::audioAACSampleRate, "2", 2},
    {&CodecKeys::audioAACBitRate, "2", 2},
    {&CodecKeys::audioAACStereoMode, "0", 2},
    {&CodecKeys::AACCBR, "0", 2},
    {&CodecKeys::audioALACChannels, "1", 2},
    {&CodecKeys::audioALACSampleRate, "2", 2},
    {&CodecKeys::audioFLACChannels, "1", 2},
    {&CodecKeys::audioFLACSampleRate, "2", 2},
    {&CodecKeys::audioFLACLPC, "0", 2},
    {&CodecKeys::audioFLACSearchMethod, "0", 2},
    {&CodecKeys::audioFLACDecorrelation, "0", 2},
    {&CodecKeys::audioOGGChannels, "1", 2},
    {&CodecKeys::audioOGGSampleRate, "2", 2},
    {&CodecKeys::audioBitRateOgg, "2", 2},
    {&CodecKeys::audioAC3Channels, "1", 2},
    {&CodecKeys::audioAC3SampleRate, "1", 2},
    {&CodecKeys::audioBitRateac3, "2", 2},
    {&CodecKeys::audioWAVChannels, "1", 2},
    {&CodecKeys::audioWAVSampleRate, "2", 2},
    {&CodecKeys::audioWAVBits, "1", 2},
    {&CodecKeys::AudioWavBEXTChunk, "0", 2},
    {&CodecKeys::audioChannelswma, "1", 2},
    {&CodecKeys::audioSampleRatewma, "2", 2},
    {&CodecKeys::audioBitRatewma, "2", 2},
    {&CodecKeys::audioChannelswmp2, "1", 2},
    {&CodecKeys::audioSampleRatemp2, "2", 2},
    {&CodecKeys::audioBitRatemp2, "3", 2},
    {&CodecKeys::audioChannelsAIFF, "1", 2},
    {&CodecKeys::audioSampleRateAIFF, "2", 2},
    {&CodecKeys::audioChannelsOPUS, "1", 2},
    {&CodecKeys::audioBitRateOPUS, "8", 2},
    {&CodecKeys::audioOPUSType, "0", 2},
    {&CodecKeys::audioOPUSFrameDuration, "3", 2},
};

// The key as the settings file spells it.
QByteArray nameOf(const AnyKey& k)
{
    // Dereferencing the pointer gives a const reference, so both qualifiers are stripped before
    // the types are compared. With if constexpr only the matching branch is compiled for each
    // type: codec keys get their spelling from CodecKeys::fileName, the others carry it in name.
    // Both branches must return QByteArray, since the lambda has a single deduced return type.
    return std::visit(
        [](auto* key) {
            using Key = std::remove_cvref_t<decltype(*key)>;
            if constexpr (std::is_same_v<Key, CodecButtonKey> || std::is_same_v<Key, CodecMenuKey>)
                return CodecKeys::fileName(*key).toLatin1();
            else
                return QByteArray(key->name);
        },
        k);
}

// The value text of one key's entry in a settings file text.
QString entryValue(const QByteArray& text, const QByteArray& name)
{
    // The name goes into the pattern unescaped, so it must not contain regular expression
    // characters. The value runs up to the next "<", so "<key>Window_Height 640</key>" gives
    // "640".
    const QRegularExpression entry(QStringLiteral("<key>%1 ([^<]*)</key>").arg(QString::fromLatin1(name)));
    const QRegularExpressionMatch m = entry.match(QString::fromUtf8(text));
    // An entry with an empty value gives an empty string; the placeholder keeps a missing entry
    // apart from that.
    return m.hasMatch() ? m.captured(1) : QStringLiteral("(no entry)");
}

// Returns a reference into s, so writes through it change s, and s must outlive it. Any group
// other than 1 or 2 means the preferences window.
ControlValues& valuesOf(SettingsState& s, int group)
{
    if (group == 2)
        return s.codec;
    if (group == 1)
        return s.filter;
    return s.pref;
}

} // namespace

TEST(SettingKeys, InitialValuesAreTheOnesTheProgramStartedWith)
{
    const SettingsState first = SettingsFile::defaults();
    const QByteArray written = writeSettingsText(first);
    // A snapshot holding no controls, so each read from it has to fall back on the key's own
    // initial value.
    const ControlValues none;
    for (const Expected& e : kStored) {
        // Names the key in failure messages, which would otherwise point at the same line for
        // every row. The trace keeps its own copy, so the temporary name may go.
        SCOPED_TRACE(nameOf(e.key).constData());
        // In the file table, with the same spelling, and written with the expected value.
        ASSERT_NE(SettingsFile::key(QString::fromLatin1(nameOf(e.key))), nullptr);
        EXPECT_EQ(entryValue(written, nameOf(e.key)), QString::fromUtf8(e.written));
        // A snapshot that lacks the control reads as the same value as a first start holds.
        SettingsState s = first;
        const ControlValues& values = valuesOf(s, e.group);
        // get_if gives null unless the row holds that type, so exactly one branch runs. It returns
        // a pointer to the stored pointer, hence **k for the key itself.
        if (auto* k = std::get_if<const CheckKey*>(&e.key)) {
            // The two checks tie three sources together: the literal in the table, the key's
            // initial value and the state from defaults(). Changing one of them alone fails here.
            EXPECT_EQ(SettingKeys::read(none, **k), QByteArray(e.written) == "1");
            EXPECT_EQ(SettingKeys::read(values, **k), (*k)->initial);
        } else if (auto* k = std::get_if<const ChoiceKey*>(&e.key)) {
            EXPECT_EQ(SettingKeys::read(none, **k), QByteArray(e.written).toInt());
            EXPECT_EQ(SettingKeys::read(values, **k), (*k)->initial);
        } else if (auto* k = std::get_if<const TextKey*>(&e.key)) {
            // The file writes an empty text as "*#*", so outputPath is expected to read as an
            // empty string, while the default comment has no marker and stays as it is.
            const QString text = QString::fromUtf8(e.written).remove(QStringLiteral("*#*"));
            EXPECT_EQ(SettingKeys::read(none, **k), text);
            EXPECT_EQ(SettingKeys::read(values, **k), text);
        } else if (auto* k = std::get_if<const CodecButtonKey*>(&e.key)) {
            EXPECT_EQ(CodecKeys::read(none, **k), QByteArray(e.written) == "1");
            EXPECT_EQ(CodecKeys::read(values, **k), (*k)->initial);
        } else if (auto* k = std::get_if<const CodecMenuKey*>(&e.key)) {
            EXPECT_EQ(CodecKeys::read(none, **k), QByteArray(e.written).toInt());
            EXPECT_EQ(CodecKeys::read(values, **k), (*k)->initial);
            // The item text held in the default state must also agree with the text the key gives
            // for its initial index.
            EXPECT_EQ(CodecKeys::readText(values, **k), CodecKeys::initialText(**k));
        }
    }
    // Every codec key the file stores is listed above.
    for (const SettingsFile::Key& k : SettingsFile::keys()) {
        // The reverse check covers the codec group only: a new codec key in the file table without
        // a row above fails here, but a new key of another group does not.
        if (k.group == SettingsFile::Group::Codec) {
            EXPECT_TRUE(std::any_of(std::begin(kStored), std::end(kStored), [&k](const Expected& e) {
                return nameOf(e.key) == k.name.toLatin1();
            })) << k.name.toStdString();
        }
    }
    // The frame and the view state.
    EXPECT_EQ(entryValue(written, SettingKeys::windowHeight.name), "445");
    EXPECT_EQ(entryValue(written, SettingKeys::windowWidth.name), "898");
    EXPECT_EQ(entryValue(written, SettingKeys::windowTop.name), "50");
    EXPECT_EQ(entryValue(written, SettingKeys::windowLeft.name), "1");
    EXPECT_EQ(entryValue(written, SettingKeys::codecPanelPage.name), "0");
    EXPECT_EQ(entryValue(written, SettingKeys::showCodecTab.name), "1");
    EXPECT_EQ(entryValue(written, SettingKeys::activeView.name), "2");
}

// Each key set away from its initial value survives a write and a read over a first start.
TEST(SettingKeys, EveryValueComesBackThroughTheFile)
{
    for (const Expected& e : kStored) {
        SCOPED_TRACE(nameOf(e.key).constData());
        // A fresh state for each row, so a failure concerns this key alone and not one changed
        // earlier in the loop.
        SettingsState s = SettingsFile::defaults();
        ControlValues& values = valuesOf(s, e.group);
        if (auto* k = std::get_if<const CheckKey*>(&e.key)) {
            // The opposite of the initial value: an entry lost on the way would read back as the
            // initial one and be noticed.
            values.setChecked(SettingKeys::control(**k), !(*k)->initial);
            // The two normalisations exclude each other: the loudness one is set alone.
            if (*k == &SettingKeys::loudnessNormalize)
                s.filter.setChecked(SettingKeys::control(SettingKeys::peakNormalize), false);
            SettingsState back = readSettingsText(writeSettingsText(s));
            EXPECT_EQ(SettingKeys::read(valuesOf(back, e.group), **k), !(*k)->initial);
            // Shows that the reader met the entry in the text, and did not merely end up with the
            // right value.
            EXPECT_TRUE(back.found.contains(QString::fromLatin1((*k)->name)));
        } else if (auto* k = std::get_if<const ChoiceKey*>(&e.key)) {
            // The highest index is used because a range check that stops one too early would show
            // there. The item text is left empty, since only the index is compared.
            values.setIndex(SettingKeys::control(**k), (*k)->maxValue, {});
            SettingsState back = readSettingsText(writeSettingsText(s));
            EXPECT_EQ(SettingKeys::read(valuesOf(back, e.group), **k), (*k)->maxValue);
        } else if (auto* k = std::get_if<const TextKey*>(&e.key)) {
            // Holds the characters that delimit entries in the file and the marker for an empty
            // text. All must come back unchanged, and the marker inside a longer text must not be
            // taken for an empty one.
            const QString odd = QStringLiteral("a <b> & *#* c");
            values.setText(SettingKeys::control(**k), odd);
            SettingsState back = readSettingsText(writeSettingsText(s));
            EXPECT_EQ(SettingKeys::read(valuesOf(back, e.group), **k), odd);
        } else if (auto* k = std::get_if<const CodecButtonKey*>(&e.key)) {
            // A radio button's partner takes the other state.
            const SettingsFile::Key* stored = SettingsFile::key(QString::fromLatin1(nameOf(e.key)));
            // Ends the test here, since the partner's name is read through this pointer below.
            ASSERT_NE(stored, nullptr);
            values.setChecked(CodecKeys::control(**k), !(*k)->initial);
            // A button that starts on, such as MP3CBR, is switched off and its partner on. Setting
            // only one would leave a pair that the panel cannot show.
            if (!stored->partner.isEmpty())
                values.setChecked(stored->partner, (*k)->initial);
            SettingsState back = readSettingsText(writeSettingsText(s));
            EXPECT_EQ(CodecKeys::read(back.codec, **k), !(*k)->initial);
            if (!stored->partner.isEmpty()) {
                // The partner must come back in the opposite state too, not only the button whose
                // entry was looked up.
                EXPECT_EQ(back.codec.checked(stored->partner), (*k)->initial);
            }
            EXPECT_TRUE(back.found.contains(QString::fromLatin1(nameOf(e.key))));
        } else if (auto* k = std::get_if<const CodecMenuKey*>(&e.key)) {
            // Every item of the menu, with its text.
            const QStringList items = CodecKeys::items(**k);
            // With an empty list the loop below would check nothing and the key would pass
            // unnoticed.
            ASSERT_FALSE(items.isEmpty());
            for (int i = 0; i < items.size(); ++i) {
                SCOPED_TRACE(i);
                // The same state is used for all items; each pass overwrites the index and text of
                // the one before.
                values.setIndex(CodecKeys::control(**k), i, items.at(i));
                SettingsState back = readSettingsText(writeSettingsText(s));
                EXPECT_EQ(CodecKeys::read(back.codec, **k), i);
                EXPECT_EQ(CodecKeys::readText(back.codec, **k), items.at(i));
                // One of the items is the initial one, and for it the index and text would be
                // right even if the entry were lost. Only this check catches that.
                EXPECT_TRUE(back.found.contains(QString::fromLatin1(nameOf(e.key))));
            }
        }
    }
}
