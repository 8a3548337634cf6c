/*
 * Checks how settings are written to and read back from a plist-like text in which name and value
 * share one key element, as in "WhenFinished 2". Most tests build a SettingsState from the
 * defaults, write it with writeSettingsText, read it back with readSettingsText over a start
 * state, and compare the two by writing both again. Others feed hand-made entries, cut texts or
 * junk to the reader to pin down which values it takes and what it falls back to. The rest cover
 * fitting a stored window frame to a screen, the escaping of free text, the silence gap lengths,
 * and the agreement of the codec keys with the codec panel's controls.
 */
#include <QFile>
#include <gtest/gtest.h>

#include "settings/SettingsFile.h"

namespace {

QByteArray golden()
{
    QFile f(QStringLiteral(QUAVERO_TEST_SOURCE_DIR "/settings/data/default.plist"));
    // A failed open does not stop the test here. The function then returns an empty array, so the
    // comparisons with the golden file fail as well.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

// A file made of the given entries only (no first line needed by the reader, but given for realism).
QByteArray fileOf(const QStringList& entries)
{
    // Lines end in a single carriage return; only the very end of the file has CR and LF. The
    // entries are inserted unescaped, so a case can hold exactly the characters it wants the
    // reader to see.
    QString t = SettingsFile::firstLine() + '\r';
    for (const QString& e : entries)
        t += "<key>" + e + "</key>\r <false/>\r";
    t += "</dict>\r</plist>\r\n";
    return t.toUtf8();
}

// Two states store the same when they write the same file.
void expectSameStored(const SettingsState& a, const SettingsState& b)
{
    // This compares only what the file holds. The found set and the item texts of choices are not
    // part of it, so tests that care about those check them separately.
    EXPECT_EQ(QString::fromUtf8(writeSettingsText(a)), QString::fromUtf8(writeSettingsText(b)));
}

} // namespace

// Pins the exact bytes of the default file. The 131 carriage returns are two for each of the 64
// entries, which makes 128, plus one each after the first line, the closing dict and the closing
// plist. A new key therefore changes the golden file and three of the numbers here.
TEST(SettingsFile, DefaultStateWritesTheGoldenFileByteForByte)
{
    const QByteArray written = writeSettingsText(SettingsFile::defaults());
    EXPECT_EQ(written, golden());
    EXPECT_EQ(written.count('\r'), 131);
    EXPECT_TRUE(written.endsWith("</dict>\r</plist>\r\n"));
    EXPECT_EQ(written.count(" <false/>\r"), 64);
    EXPECT_EQ(SettingsFile::keys().size(), 64);
}

TEST(SettingsFile, GoldenFileReadsBackAsDefaultsAndEveryKeyIsFound)
{
    SettingsState start;
    // The frame differs from the default one, so a frame key that the reader missed would keep
    // these numbers and show up in the comparison.
    start.frame = {700, 1200, 30, 40};
    const SettingsState read = readSettingsText(golden(), start);
    expectSameStored(read, SettingsFile::defaults());
    // Every key but the three view keys and flags that only record their other state.
    EXPECT_TRUE(read.found.contains("Window_Height"));
    EXPECT_TRUE(read.found.contains("OutputPath"));
    EXPECT_TRUE(read.found.contains("CodecPanel"));
    // The found set uses the key as spelt in the file. The control behind this one is spelt
    // audioBitRateac3 and would not be found under that name.
    EXPECT_TRUE(read.found.contains("audioBitRateAC3"));
}

// Every key, every value it can hold, written and read back over a start that differs from it.
struct KeyRange {
    const char* key;
    const char* control; // where the value lives in the state
    char kind;           // 'c' choice, 'f' check box, 'r' radio pair (partner), 'n' frame number
    // The values 0 to max are tried one by one. Rows of kind 'n' hold 0 because they use a fixed
    // list of numbers instead.
    int max;
    // Only radio rows name a partner. The file has a key for the first button alone, and the
    // partner is set to the opposite.
    const char* partner = nullptr;
};

// Holds 59 of the 64 keys. The two free texts, the codec page, the active view and the codec tab
// flag have tests of their own further down. Each max must be an index the reader still accepts: a
// larger one fails the round trip, because the reader drops the value and keeps the start. Key and
// control differ in two rows, audioBitRateAC3 and MergeSilenceGap.
const KeyRange everyKey[] = {
    {"Window_Height", "Height", 'n', 0},
    {"Window_Width", "Width", 'n', 0},
    {"Window_Pos_Top", "Top", 'n', 0},
    {"Window_Pos_Left", "Left", 'n', 0},
    {"Prefoverwritefiles", "Prefoverwritefiles", 'f', 1},
    {"PrefaddiTunes", "PrefaddiTunes", 'f', 1},
    {"PrefIgnoreMetadata", "PrefIgnoreMetadata", 'f', 1},
    {"PrefSameFolder", "PrefSameFolder", 'f', 1},
    {"PrefWriteCommentdefault", "PrefWriteCommentdefault", 'f', 1},
    {"WhenFinished", "WhenFinished", 'c', 2},
    {"PrefAllowedThreads", "PrefAllowedThreads", 'c', 8},
    {"CopyFolderHierarchy", "CopyFolderHierarchy", 'c', 1},
    {"TracknumberFormat", "TracknumberFormat", 'c', 8},
    {"audioMP3Channels", "audioMP3Channels", 'c', 1},
    {"audioMP3SampleRate", "audioMP3SampleRate", 'c', 3},
    {"audioMP3BitRate", "audioMP3BitRate", 'c', 6},
    {"audioID3Version", "audioID3Version", 'c', 1},
    {"MP3CBR", "MP3CBR", 'r', 1, "MP3VBR"},
    {"MP3Bitreservoir", "MP3Bitreservoir", 'f', 1},
    {"audioAACChannels", "audioAACChannels", 'c', 3},
    {"audioAACSampleRate", "audioAACSampleRate", 'c', 4},
    {"audioAACBitRate", "audioAACBitRate", 'c', 8},
    {"audioAACStereoMode", "audioAACStereoMode", 'c', 2},
    {"AACCBR", "AACCBR", 'r', 1, "AACVBR"},
    {"audioALACChannels", "audioALACChannels", 'c', 3},
    {"audioALACSampleRate", "audioALACSampleRate", 'c', 3},
    {"audioFLACChannels", "audioFLACChannels", 'c', 3},
    {"audioFLACSampleRate", "audioFLACSampleRate", 'c', 5},
    {"audioFLACLPC", "audioFLACLPC", 'c', 4},
    {"audioFLACSearchMethod", "audioFLACSearchMethod", 'c', 6},
    {"audioFLACDecorrelation", "audioFLACDecorrelation", 'c', 4},
    {"audioOGGChannels", "audioOGGChannels", 'c', 1},
    {"audioOGGSampleRate", "audioOGGSampleRate", 'c', 3},
    {"audioBitRateOgg", "audioBitRateOgg", 'c', 6},
    {"audioAC3Channels", "audioAC3Channels", 'c', 3},
    {"audioAC3SampleRate", "audioAC3SampleRate", 'c', 2},
    {"audioBitRateAC3", "audioBitRateac3", 'c', 9},
    {"audioWAVChannels", "audioWAVChannels", 'c', 3},
    {"audioWAVSampleRate", "audioWAVSampleRate", 'c', 5},
    {"audioWAVBits", "audioWAVBits", 'c', 3},
    {"AudioWavBEXTChunk", "AudioWavBEXTChunk", 'f', 1},
    {"audioChannelswma", "audioChannelswma", 'c', 3},
    {"audioSampleRatewma", "audioSampleRatewma", 'c', 3},
    {"audioBitRatewma", "audioBitRatewma", 'c', 9},
    {"audioChannelswmp2", "audioChannelswmp2", 'c', 1},
    {"audioSampleRatemp2", "audioSampleRatemp2", 'c', 3},
    {"audioBitRatemp2", "audioBitRatemp2", 'c', 7},
    {"audioChannelsAIFF", "audioChannelsAIFF", 'c', 1},
    {"audioSampleRateAIFF", "audioSampleRateAIFF", 'c', 4},
    {"audioChannelsOPUS", "audioChannelsOPUS", 'c', 3},
    {"audioBitRateOPUS", "audioBitRateOPUS", 'c', 12},
    {"audioOPUSType", "audioOPUSType", 'c', 3},
    {"audioOPUSFrameDuration", "audioOPUSFrameDuration", 'c', 7},
    {"PrefRemoveSourceFile", "PrefRemoveSourceFile", 'f', 1},
    {"MergeSilenceGap", "SilenceGap", 'c', 10},
    {"PrefChangeFIleName", "PrefChangeFIleName", 'f', 1},
    {"FilterNormalize", "FilterNormalize", 'f', 1},
    {"FilterEBU128", "FilterEBU128", 'f', 1},
    {"FilterEARWax", "FilterEARWax", 'f', 1},
};

// Picks the group of the state that holds a control, going by its name. Whatever matches no test
// falls through to the codec group, so a new general option without the Pref prefix has to be
// added to the list here. The result refers into s, and changes made through it change that state.
ControlValues& valuesFor(SettingsState& s, const QString& control)
{
    if (control.startsWith("Filter"))
        return s.filter;
    if (control.startsWith("Pref") || control == "WhenFinished" || control == "CopyFolderHierarchy"
        || control == "TracknumberFormat" || control == "SilenceGap")
        return s.pref;
    return s.codec;
}

TEST(SettingsFile, EveryKeyRoundTripsEveryValue)
{
    int rows = 0;
    for (const KeyRange& k : everyKey) {
        // Names the key in each failure below, since all rows share the same lines.
        SCOPED_TRACE(k.key);
        // The key is in the table, spelt as the file spells it.
        ASSERT_NE(SettingsFile::key(k.key), nullptr);
        QList<int> values;
        if (k.kind == 'n')
            values = {201, 1000, 31999, 7};
        else
            for (int v = 0; v <= k.max; ++v)
                values << v;
        for (int v : values) {
            // Each value starts from fresh defaults, so exactly one setting, or one radio pair, is
            // changed per file. This also keeps the two normalisation filters from being on
            // together, a state the reader would not give back.
            SettingsState s = SettingsFile::defaults();
            switch (k.kind) {
            case 'n':
                if (QString(k.control) == "Height")
                    s.frame.height = v;
                else if (QString(k.control) == "Width")
                    s.frame.width = v;
                else if (QString(k.control) == "Top")
                    s.frame.top = v;
                else
                    s.frame.left = v;
                // The 7 in the list is meant for Top and Left only. The reader ignores a height or
                // width of 200 or less, so 7 could not come back for those. The continue leaves
                // the switch and goes on with the next value, without counting a row.
                if (v < 200 && (QString(k.control) == "Height" || QString(k.control) == "Width"))
                    continue;
                break;
            case 'c':
                // The item text is left empty. The file stores only the index, so the missing text
                // does not disturb the comparison.
                valuesFor(s, k.control).setIndex(k.control, v, {});
                break;
            case 'f':
                valuesFor(s, k.control).setChecked(k.control, v == 1);
                break;
            case 'r':
                // The state keeps both buttons of a pair separately, so they have to be set to
                // opposite values by hand.
                s.codec.setChecked(k.control, v == 1);
                s.codec.setChecked(k.partner, v != 1);
                break;
            }
            // Read over a start where every setting holds something else.
            SettingsState start = SettingsFile::defaults();
            start.frame = {333, 444, 555, 666};
            const QByteArray text = writeSettingsText(s);
            // Asks for the exact spelling and the blank behind it. The reader ignores letter case,
            // so the round trip alone would not notice a key written differently.
            EXPECT_TRUE(text.contains(QString("<key>%1 ").arg(k.key).toUtf8()));
            const SettingsState back = readSettingsText(text, start);
            expectSameStored(back, s);
            // The comparison by file cannot see the partner button, which has no key of its own,
            // so both buttons are checked directly.
            if (k.kind == 'r') {
                EXPECT_EQ(back.codec.checked(k.control), v == 1);
                EXPECT_EQ(back.codec.checked(k.partner), v != 1);
            }
            ++rows;
        }
    }
    // Guards against a table or a value list that runs empty, in which case the loops would pass
    // without testing anything.
    EXPECT_GT(rows, 64);
}

TEST(SettingsFile, ViewStateAndCodecPageRoundTrip)
{
    for (int page = 0; page < 12; ++page)
        for (int view : {1, 2})
            for (bool show : {false, true}) {
                SettingsState s = SettingsFile::defaults();
                s.codec.page = page;
                s.activeView = view;
                s.showCodecTab = show;
                SettingsState start = SettingsFile::defaults();
                // Page 5 stands for a page the file must replace. When page is 5 as well, the
                // equality below proves nothing, and the check of the found set shows that the key
                // was really read.
                start.codec.page = 5;
                const SettingsState back = readSettingsText(writeSettingsText(s), start);
                EXPECT_EQ(back.codec.page, page);
                EXPECT_EQ(back.activeView, view);
                EXPECT_EQ(back.showCodecTab, show);
                EXPECT_TRUE(back.found.contains("CodecPanel"));
            }
}

TEST(SettingsFile, HostileTextValuesRoundTripAndChangeNothingElse)
{
    // Several of these imitate the file's own syntax: the closing key tag, whole entries of other
    // settings, ready-made entities, and the *#* that ends the output path. The last one would add
    // a 65th key tag if it were written unescaped.
    const QStringList hostile{
        "",
        "plain",
        "two\rlines\nand\r\nmore",
        "ends early</key>PrefRemoveSourceFile 1",
        "</key>\r <false/>\r<key>WhenFinished 2</key>",
        "PrefRemoveSourceFile 1 FilterNormalize 1 activeView 1 ShowCodecTab 0 CodecPanel 11",
        "path*#*tail",
        "*#*",
        "OutputPath /elsewhere/*#*",
        "PrefDefaultCommentText hijack",
        "&amp; &lt;b&gt; &#42; & < > *",
        "C:\\Music\\back\\slashes\\",
        "Ünïcødé 音楽 🎵",
        "<key>Window_Height 201</key>",
    };
    // Every text is tried in both fields, 14 times 14 pairs, so a text in one field is also tested
    // against each text in the other.
    for (const QString& comment : hostile)
        for (const QString& path : hostile) {
            SettingsState s = SettingsFile::defaults();
            // The control is called PrefDefaultComment, while its key in the file is
            // PrefDefaultCommentText.
            s.pref.setText("PrefDefaultComment", comment);
            s.pref.setText("OutputPath", path);
            const QByteArray text = writeSettingsText(s);
            const SettingsState back = readSettingsText(text, SettingsFile::defaults());
            EXPECT_EQ(back.pref.text("PrefDefaultComment"), comment);
            EXPECT_EQ(back.pref.text("OutputPath"), path);
            expectSameStored(back, s); // and every other setting is as written
            // The file keeps its shape: two lines per entry, the line breaks of the comment aside.
            EXPECT_EQ(text.count("<key>"), 64);
        }
}

// The doubled backslashes are C++ spelling for a single one. It must reach the file as it is,
// neither doubled nor turned into a slash, with *#* marking the end of the path.
TEST(SettingsFile, OutputPathKeepsBackslashes)
{
    SettingsState s = SettingsFile::defaults();
    s.pref.setText("OutputPath", "/home/u/odd\\name/");
    const QByteArray text = writeSettingsText(s);
    EXPECT_TRUE(text.contains("<key>OutputPath /home/u/odd\\name/*#*</key>"));
    EXPECT_EQ(readSettingsText(text).pref.text("OutputPath"), "/home/u/odd\\name/");
}

// The entries are wrapped by fileOf and read over the defaults, and check then looks at the
// result. The name appears in the failure message.
struct ReadCase {
    const char* name;
    QStringList entries;
    std::function<void(const SettingsState&)> check;
};

TEST(SettingsFile, ReaderRulesPerKey)
{
    const SettingsState d = SettingsFile::defaults();
    const QList<ReadCase> cases{
        {"value beyond the range is ignored",
         {"WhenFinished 12", "audioMP3BitRate 7", "audioAACBitRate 12"},
         [](const SettingsState& s) {
             // The whole number counts, not its first digit: 12 is beyond the last index 2 and
             // must not be taken as 1. An ignored value leaves the start's index and keeps the key
             // out of the found set.
             EXPECT_EQ(s.pref.index("WhenFinished"), 0);
             EXPECT_EQ(s.codec.index("audioMP3BitRate"), 2);
             EXPECT_EQ(s.codec.index("audioAACBitRate"), 2);
             EXPECT_FALSE(s.found.contains("WhenFinished"));
         }},
        {"negative, signed, padded or non-numbers are ignored",
         {"WhenFinished -1", "PrefAllowedThreads +5", "TracknumberFormat 05", "CopyFolderHierarchy x",
          "MergeSilenceGap 1.5", "audioOPUSType  2"},
         [](const SettingsState& s) {
             // A choice is accepted only as plain digits without sign, leading zero, fraction or
             // second blank. The frame numbers are read less strictly, as the case with 12.7
             // shows.
             EXPECT_EQ(s.pref.index("WhenFinished"), 0);
             EXPECT_EQ(s.pref.index("PrefAllowedThreads"), 3);
             EXPECT_EQ(s.pref.index("TracknumberFormat"), 0);
             EXPECT_EQ(s.pref.index("CopyFolderHierarchy"), 0);
             EXPECT_EQ(s.pref.index("SilenceGap"), 0);
             EXPECT_EQ(s.codec.index("audioOPUSType"), 0);
         }},
        {"two-digit values read back exactly",
         {"audioBitRateOPUS 11", "MergeSilenceGap 10", "CodecPanel 10"},
         [](const SettingsState& s) {
             EXPECT_EQ(s.codec.index("audioBitRateOPUS"), 11);
             EXPECT_EQ(s.pref.index("SilenceGap"), 10);
             // The file holds only the index 10. The reader adds the item's text, which must agree
             // with silenceGapSeconds(10).
             EXPECT_EQ(s.pref.text("SilenceGap"), "2 seconds");
             EXPECT_EQ(s.codec.page, 10);
         }},
        {"OPUS 13 and 20 are out of range",
         {"audioBitRateOPUS 13", "CodecPanel 12"},
         [](const SettingsState& s) {
             // 12 is the last bit rate index and 11 the last codec page, so 13 and 12 are the
             // first values beyond. The start's 8 and 0 stay.
             EXPECT_EQ(s.codec.index("audioBitRateOPUS"), 8);
             EXPECT_EQ(s.codec.page, 0);
             EXPECT_FALSE(s.found.contains("CodecPanel"));
         }},
        {"the empty last items are not read back",
         {"audioAACStereoMode 3", "audioOGGChannels 2"},
         [](const SettingsState& s) {
             // Index 3 of the stereo mode and index 2 of the Ogg channels are the menus' empty
             // last items. They count as out of range although the menu has them.
             EXPECT_EQ(s.codec.index("audioAACStereoMode"), 0);
             EXPECT_EQ(s.codec.index("audioOGGChannels"), 1);
         }},
        {"letter case of the key does not matter",
         {"ACTIVEVIEW 1", "showcodectab 0", "AUDIOMP3CHANNELS 0", "prefsamefolder 1", "outputpath /x/*#*"},
         [](const SettingsState& s) {
             EXPECT_EQ(s.activeView, 1);
             EXPECT_FALSE(s.showCodecTab);
             EXPECT_EQ(s.codec.index("audioMP3Channels"), 0);
             EXPECT_TRUE(s.pref.checked("PrefSameFolder"));
             EXPECT_EQ(s.pref.text("OutputPath"), "/x/");
         }},
        {"flag values other than the searched one give the initial state",
         {"MP3CBR 2", "AACCBR 0", "MP3Bitreservoir 2", "Prefoverwritefiles 11", "PrefChangeFIleName 00",
          "activeView 3"},
         [](const SettingsState& s) {
             // A flag leaves its initial state only for one exact value. MP3CBR starts on and is
             // cleared by 0 alone, so 2 leaves it on; Prefoverwritefiles starts off and is set by
             // 1 alone, so 11 leaves it off. In the same way 00 does not clear PrefChangeFIleName.
             EXPECT_TRUE(s.codec.checked("MP3CBR"));
             EXPECT_FALSE(s.codec.checked("MP3VBR"));
             EXPECT_FALSE(s.codec.checked("AACCBR"));
             EXPECT_TRUE(s.codec.checked("AACVBR"));
             EXPECT_FALSE(s.codec.checked("MP3Bitreservoir"));
             EXPECT_FALSE(s.pref.checked("Prefoverwritefiles"));
             EXPECT_TRUE(s.pref.checked("PrefChangeFIleName"));
             EXPECT_EQ(s.activeView, 2);
         }},
        {"radio pairs switch both buttons",
         {"MP3CBR 0", "AACCBR 1"},
         [](const SettingsState& s) {
             EXPECT_FALSE(s.codec.checked("MP3CBR"));
             EXPECT_TRUE(s.codec.checked("MP3VBR"));
             EXPECT_TRUE(s.codec.checked("AACCBR"));
             EXPECT_FALSE(s.codec.checked("AACVBR"));
         }},
        {"of two entries of a key the first counts",
         {"audioAACBitRate 5", "audioAACBitRate 3", "Window_Height 600", "Window_Height 700"},
         [](const SettingsState& s) {
             EXPECT_EQ(s.codec.index("audioAACBitRate"), 5);
             EXPECT_EQ(s.frame.height, 600);
         }},
        {"entries are found in any order",
         {"FilterEARWax 1", "audioWAVBits 3", "Window_Width 1000"},
         [](const SettingsState& s) {
             EXPECT_TRUE(s.filter.checked("FilterEARWax"));
             EXPECT_EQ(s.codec.index("audioWAVBits"), 3);
             EXPECT_EQ(s.frame.width, 1000);
         }},
        {"frame thresholds and fallbacks",
         {"Window_Height 200", "Window_Width 200", "Window_Pos_Top 0", "Window_Pos_Left -5"},
         [](const SettingsState& s) {
             // The order is height, width, top, left. Sizes must be above 200 and positions above
             // 0, so 200, 200, 0 and -5 all miss by the limit or more and give 445, 898, 50 and 1.
             EXPECT_EQ(s.frame, (WindowFrame{445, 898, 50, 1}));
         }},
        {"frame values just above the thresholds",
         {"Window_Height 201", "Window_Width 201", "Window_Pos_Top 1", "Window_Pos_Left 1"},
         [](const SettingsState& s) {
             EXPECT_EQ(s.frame, (WindowFrame{201, 201, 1, 1}));
         }},
        {"frame values that are no number or do not fit",
         {"Window_Height abc", "Window_Width 99999999999", "Window_Pos_Top 12.7", "Window_Pos_Left "},
         [](const SettingsState& s) {
             // For the frame the leading digits are enough, so 12.7 gives a top of 12. The width
             // does not fit into a 32-bit int and falls back to 898, as the height without digits
             // falls back to 445 and the empty left to 1.
             EXPECT_EQ(s.frame, (WindowFrame{445, 898, 12, 1}));
         }},
        {"both normalisations on: the peak normalisation stays, the loudness one is cleared",
         {"FilterNormalize 1", "FilterEBU128 1"},
         [](const SettingsState& s) {
             EXPECT_TRUE(s.filter.checked("FilterNormalize"));
             EXPECT_FALSE(s.filter.checked("FilterEBU128"));
             EXPECT_TRUE(s.found.contains("FilterNormalize"));
             // The cleared filter is also missing from the found set, as if its entry had not been
             // in the file.
             EXPECT_FALSE(s.found.contains("FilterEBU128"));
         }},
        {"loudness normalisation alone stays on",
         {"FilterEBU128 1"},
         [](const SettingsState& s) {
             EXPECT_FALSE(s.filter.checked("FilterNormalize"));
             EXPECT_TRUE(s.filter.checked("FilterEBU128"));
         }},
        {"an empty comment and an empty folder are read back empty",
         {"PrefDefaultCommentText ", "OutputPath *#*"},
         [](const SettingsState& s) {
             // The blank behind the key makes it an entry with an empty value, and that replaces
             // the default comment. Without the blank, as in the next case, the default comment
             // stays.
             EXPECT_EQ(s.pref.text("PrefDefaultComment"), "");
             EXPECT_EQ(s.pref.text("OutputPath"), "");
         }},
        {"a comment key without its blank is not an entry",
         {"PrefDefaultCommentText"},
         [](const SettingsState& s) { EXPECT_EQ(s.pref.text("PrefDefaultComment"), "Encoded with Quavero."); }},
        {"the keys of the general options are found behind the folder",
         {"OutputPath /a/*#*", "PrefRemoveSourceFile 1", "MergeSilenceGap 4", "PrefChangeFIleName 0"},
         [](const SettingsState& s) {
             EXPECT_TRUE(s.pref.checked("PrefRemoveSourceFile"));
             EXPECT_EQ(s.pref.index("SilenceGap"), 4);
             EXPECT_EQ(s.pref.text("SilenceGap"), "0.5 second");
             EXPECT_FALSE(s.pref.checked("PrefChangeFIleName"));
         }},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.check(readSettingsText(fileOf(c.entries), d));
    }
}

TEST(SettingsFile, AStoredFrameIsFittedToTheScreen)
{
    // A screen of 1280 x 800 whose top 30 points hold a panel; the window adds 24 points of menu bar.
    const QRect area(0, 30, 1280, 770);
    // The stored size is that of the window without its menu bar, so these 24 points have to fit
    // on the screen in addition to the height.
    const QSize chrome(0, 24);
    struct FrameCase {
        const char* what;
        WindowFrame stored; // height, width, top, left
        WindowFrame expected;
    };
    // The size is cut first, then the position moved. The usable height is 770 - 24 = 746, and the
    // lowest top for a height of 445 is 800 - 445 - 24 = 331. The edge is 800, whereas
    // QRect::bottom() returns 799, so a limit taken from it would be one point short. The top of
    // 2147483647 is the largest int, and adding the height to it in int would overflow.
    const FrameCase cases[] = {
        {"a frame that fits stays", {445, 898, 50, 1}, {445, 898, 50, 1}},
        {"larger than the screen", {32000, 32000, 50, 1}, {746, 1280, 30, 0}},
        {"below the screen", {445, 898, 2147483647, 1}, {445, 898, 800 - 445 - 24, 1}},
        {"right of the screen", {445, 898, 50, 5000}, {445, 898, 50, 1280 - 898}},
        {"above and left of the area", {445, 898, 0, -300}, {445, 898, 30, 0}},
        {"everything at once", {32000, 32000, 2147483647, 5000}, {746, 1280, 30, 0}},
    };
    for (const FrameCase& c : cases)
        EXPECT_EQ(SettingsFile::fitFrameToScreen(c.stored, area, chrome), c.expected) << c.what;

    // A second screen right of the first: its own area counts.
    const QRect right(1280, 0, 1920, 1080);
    // The left edge of 2000 plus the width of 898 ends at 2898, within the screen's 3200, so the
    // frame stays. A left of 1 lies on the first screen and moves to 1280.
    EXPECT_EQ(SettingsFile::fitFrameToScreen({445, 898, 50, 2000}, right), (WindowFrame{445, 898, 50, 2000}));
    EXPECT_EQ(SettingsFile::fitFrameToScreen({445, 898, 50, 1}, right), (WindowFrame{445, 898, 50, 1280}));
    // Without a screen nothing changes.
    EXPECT_EQ(SettingsFile::fitFrameToScreen({32000, 32000, 5, 5}, QRect()), (WindowFrame{32000, 32000, 5, 5}));
}

// Shows the two ways a missing key is handled. Numbers, choices, texts and the codec page keep
// what the start holds, while check boxes, radio pairs and the active view go back to their
// initial state whatever the start says. The codec tab flag keeps the start's value.
TEST(SettingsFile, MissingKeysKeepTheStartOrTakeTheInitialState)
{
    // A start that differs from the defaults everywhere.
    SettingsState start = SettingsFile::defaults();
    start.frame = {600, 1000, 20, 30};
    start.pref.setIndex("WhenFinished", 2, "Shutdown");
    start.pref.setText("OutputPath", "/kept/");
    start.pref.setText("PrefDefaultComment", "kept");
    start.pref.setChecked("PrefSameFolder", true);
    start.pref.setChecked("PrefWriteCommentdefault", false);
    start.codec.setIndex("audioMP3BitRate", 6, {});
    start.codec.page = 3;
    start.showCodecTab = false;
    start.activeView = 1;
    const SettingsState s = readSettingsText(fileOf({}), start);
    EXPECT_TRUE(s.found.isEmpty());
    EXPECT_EQ(s.frame, start.frame);
    EXPECT_EQ(s.pref.index("WhenFinished"), 2);
    EXPECT_EQ(s.pref.text("OutputPath"), "/kept/");
    EXPECT_EQ(s.pref.text("PrefDefaultComment"), "kept");
    EXPECT_EQ(s.codec.index("audioMP3BitRate"), 6);
    EXPECT_EQ(s.codec.page, 3);
    EXPECT_FALSE(s.showCodecTab); // only ever cleared by the file
    // Flags take their initial state.
    EXPECT_FALSE(s.pref.checked("PrefSameFolder"));
    EXPECT_TRUE(s.pref.checked("PrefWriteCommentdefault"));
    EXPECT_TRUE(s.codec.checked("MP3CBR"));
    EXPECT_TRUE(s.codec.checked("AACVBR"));
    // The active view acts like a flag: the start holds 1, but without its key the result is 2.
    EXPECT_EQ(s.activeView, 2);
}

TEST(SettingsFile, DamagedTextsReadAsFarAsTheyAreWhole)
{
    const QByteArray full = writeSettingsText([] {
        SettingsState s = SettingsFile::defaults();
        s.frame.height = 700;
        s.pref.setChecked("Prefoverwritefiles", true);
        s.codec.setIndex("audioFLACLPC", 4, {});
        s.filter.setChecked("FilterEARWax", true);
        return s;
    }());
    // Cut inside the FLAC block: what stands before the cut is read, the rest is default.
    const QByteArray cut = full.left(full.indexOf("audioFLACLPC 4") + 5);
    const SettingsState s = readSettingsText(cut);
    EXPECT_EQ(s.frame.height, 700);
    EXPECT_TRUE(s.pref.checked("Prefoverwritefiles"));
    EXPECT_EQ(s.codec.index("audioFLACLPC"), 0);
    EXPECT_FALSE(s.filter.checked("FilterEARWax"));

    // The second text needs its length of 11 given, because it contains a zero byte and would
    // otherwise end after two bytes. The others are no text at all, a key that never closes, tags
    // in the wrong order, and a block of zero bytes.
    for (const QByteArray& junk : {QByteArray(), QByteArray("\xff\xfe\x00\x01garbage", 11), QByteArray("<key>"),
                                   QByteArray("</key><key><key></key>"), QByteArray(4096, '\0')}) {
        const SettingsState d = readSettingsText(junk);
        expectSameStored(d, SettingsFile::defaults());
    }
}

TEST(SettingsFile, EscapingIsItsOwnInverse)
{
    // Texts that already look like escapes must come back as typed. If "&amp;" were written
    // unchanged and then decoded, it would return as a bare ampersand. "&#42" lacks its semicolon
    // and must not be completed to a character.
    for (const QString& v : {QString("a&b"), QString("&amp;"), QString("&&lt;<"), QString("***#*"), QString("&#42")})
        EXPECT_EQ(SettingsFile::unescapeValue(SettingsFile::escapeValue(v)), v);
    // These two sequences end an entry and the output path in the file, so an escaped value may
    // contain neither.
    EXPECT_FALSE(SettingsFile::escapeValue("x</key>*#*").contains("</key"));
    EXPECT_FALSE(SettingsFile::escapeValue("x</key>*#*").contains("*#*"));
    // Texts written by hand with a bare ampersand keep it.
    EXPECT_EQ(SettingsFile::unescapeValue("Rock & Roll"), "Rock & Roll");
}

TEST(SettingsFile, SilenceGapSeconds)
{
    // The steps are uneven, so the length cannot be computed from the index. Index 4 is 0.5 and
    // index 10 is 2.0, matching the item texts checked in the reader cases.
    const double seconds[] = {0, 0.1, 0.2, 0.3, 0.5, 0.75, 1.0, 1.25, 1.5, 1.75, 2.0};
    for (int i = 0; i <= 10; ++i)
        EXPECT_DOUBLE_EQ(SettingsFile::silenceGapSeconds(i), seconds[i]);
    // An index outside 0 to 10 gives a negative number, since 0 is a valid length and could not
    // signal the failure.
    EXPECT_LT(SettingsFile::silenceGapSeconds(11), 0);
    EXPECT_LT(SettingsFile::silenceGapSeconds(-1), 0);
}

#include "codecs/CodecDefaults.h"

// The range read back for each codec key is its pop-up menu's items (an empty last item is never read back); the
// initial values are the codec panel's.
TEST(SettingsFile, CodecKeysMatchTheCodecPanel)
{
    int codecKeys = 0;
    for (const SettingsFile::Key& k : SettingsFile::keys()) {
        if (k.group != SettingsFile::Group::Codec)
            continue;
        ++codecKeys;
        SCOPED_TRACE(k.name.toStdString());
        const CodecDefaults::Control* c = CodecDefaults::find(k.control);
        // Stops the test here, because c is dereferenced below. The next assertion on the items
        // does the same for last(), which needs a list that is not empty.
        ASSERT_NE(c, nullptr);
        if (k.kind == SettingsFile::Kind::Choice) {
            ASSERT_FALSE(c->items.isEmpty());
            const bool emptyLast = c->items.last().isEmpty();
            // The highest index is one less than the number of items, or two less when the last is
            // empty. The AAC stereo mode has four items, the last one empty, so its maximum is 4 -
            // 2 = 2.
            EXPECT_EQ(k.maxValue, c->items.size() - (emptyLast ? 2 : 1));
            EXPECT_EQ(SettingsFile::defaults().codec.text(k.control), c->defaultText());
        } else {
            EXPECT_EQ(k.defaultValue == 1, c->defaultChecked);
            if (!k.partner.isEmpty()) {
                // The partner has no key of its own, so this is the only place that checks that
                // its name belongs to a control of the panel.
                ASSERT_NE(CodecDefaults::find(k.partner), nullptr);
            }
        }
    }
    // Makes sure the group filter let the codec keys through. A codec key added later has to raise
    // this number.
    EXPECT_EQ(codecKeys, 40);
    // A value read back carries its item's text.
    const SettingsState s = readSettingsText("<key>audioBitRateAC3 9</key>");
    EXPECT_EQ(s.codec.text("audioBitRateac3"), "512kbit/s");
}
