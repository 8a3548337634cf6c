/*
 * Saves and loads the settings through a real file in the folder named by XDG_CONFIG_HOME, then
 * checks its bytes, the signals sent and the messages shown. A test fills a FakeWindows, whose
 * install() registers it as the source a save reads from and as a listener to the fixture's
 * loader. Preferences_Save collects that state and writes it; Preferences_Load reads the file back
 * and announces it through the loader. Providers, the remembered settings, two globalProperties
 * values and the environment variable are process-wide, so newRun() must come between a save and a
 * load meant to stand for two program runs.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <functional>
#include <ostream>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include "TestSupport.h"
#include "app/globalProperties.h"
#include "app/LiveSettings.h"
#include "platform/Dialogs.h"
#include "settings/Preferences.h"

// GoogleTest finds this by argument-dependent lookup, so it has to sit in QString's own namespace,
// outside the unnamed one below. Without it a failed comparison prints the string as a list of
// characters.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

QByteArray readAll(const QString& path)
{
    // A file that cannot be opened reads as empty, so callers cannot tell a missing file from an
    // empty one.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE needs a void function and returns from this helper only; the calling test goes on
// with the failure recorded. The bytes are on disk when it returns, because the local QFile closes
// here.
void writeAll(const QString& path, const QByteArray& bytes)
{
    // The settings folder may not exist yet, and opening a file does not create its parents.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// What the windows would show: a state handed out by the providers, and what the loader announced to them.
struct FakeWindows {
    QObject receiver; // the connections end with the windows
    SettingsState shown = SettingsFile::defaults();
    bool provide = true;
    // The counters tell a signal that never came from one that carried default values.
    int frameApplied = 0, prefApplied = 0, codecApplied = 0, filterApplied = 0;
    WindowFrame frame;
    PrefSettings pref;
    CodecSettings codec;
    FilterSettings filter;
    QStringList labels;

    // The lambdas capture this object and read shown when they are called, so a change to shown
    // after install() reaches the next save. The object must be alive for every save made while
    // its providers are registered.
    void install(SettingsLoader& loader)
    {
        if (provide) {
            ::Preferences::setFrameProvider([this] { return shown.frame; });
            LiveSettings::setPrefProvider([this] { return shown.pref; });
            LiveSettings::setCodecProvider([this] { return shown.codec; });
            LiveSettings::setFilterProvider([this] { return shown.filter; });
        }
        QObject::connect(&loader, &SettingsLoader::frameLoaded, &receiver, [this](const WindowFrame& f) {
            ++frameApplied;
            frame = f;
        });
        QObject::connect(&loader, &SettingsLoader::prefLoaded, &receiver, [this](const PrefSettings& v) {
            ++prefApplied;
            pref = v;
        });
        QObject::connect(&loader, &SettingsLoader::codecLoaded, &receiver, [this](const CodecSettings& v) {
            ++codecApplied;
            codec = v;
        });
        QObject::connect(&loader, &SettingsLoader::filterLoaded, &receiver, [this](const FilterSettings& v) {
            ++filterApplied;
            filter = v;
        });
        // Labels are collected in a list, so an announcement made twice shows up as a second
        // element.
        QObject::connect(&loader, &SettingsLoader::codecItemLabelLoaded, &receiver,
                         [this](const QString& l) { labels << l; });
    }
};

// Within the fixture and its tests the plain name Preferences means this class, hence the leading
// :: wherever the program's own Preferences is called.
class Preferences : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Removed before as well as after each test, so a file left by an aborted run cannot pass
        // for a first start. The path follows XDG_CONFIG_HOME, so a test that changes the variable
        // must restore it before TearDown.
        QFile::remove(::Preferences::settingsFilePath());
        newRun();
    }
    void TearDown() override
    {
        QFile::remove(::Preferences::settingsFilePath());
        newRun();
    }
    // Where the settings' loader announces them, and where a failed save is told.
    SettingsLoader loader;
    ScriptedDialogs dialogs;

    // A new run of the program: nothing registered, nothing remembered; the file stays.
    static void newRun()
    {
        ::Preferences::setFrameProvider({});
        LiveSettings::setPrefProvider({});
        LiveSettings::setCodecProvider({});
        LiveSettings::setFilterProvider({});
        ::Preferences::resetRemembered();
        // As the main window's Open event leaves them before it loads the settings.
        globalProperties::activeView = 2;
        globalProperties::showCodecPanel = true;
    }
    QString path() const { return ::Preferences::settingsFilePath(); }
};

// The reference bytes of a first start's file, read from the source tree. If the file is missing
// this is empty and the comparison with the written defaults fails.
QByteArray golden() { return readAll(QStringLiteral(QUAVERO_TEST_SOURCE_DIR "/settings/data/default.plist")); }

} // namespace

TEST_F(Preferences, FileLivesInTheXdgConfigFolder)
{
    EXPECT_EQ(path(), QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME")) + "/com.kelmoran.quaver.plist");
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    QTemporaryDir other;
    // SetUp has already asked for the path once, so this also shows that the variable is read on
    // each call and not kept from the first.
    qputenv("XDG_CONFIG_HOME", other.path().toLocal8Bit());
    EXPECT_EQ(path(), other.path() + "/com.kelmoran.quaver.plist");
    // The checks up to the restore below are EXPECT and not ASSERT: an early return would leave
    // the variable pointing at a deleted folder for later tests.
    globalFunctions::Preferences_Save(dialogs);
    EXPECT_TRUE(QFile::exists(other.path() + "/com.kelmoran.quaver.plist"));
    qputenv("XDG_CONFIG_HOME", saved);
}

TEST_F(Preferences, FirstStartChangesNothingAndTheNextSaveWritesTheDefaults)
{
    FakeWindows w;
    w.install(loader);
    // A missing file still counts as a successful load. No signal may be sent, and the two globals
    // must keep the values newRun() gave them.
    EXPECT_TRUE(globalFunctions::Preferences_Load(loader));
    EXPECT_EQ(w.frameApplied + w.prefApplied + w.codecApplied + w.filterApplied, 0);
    EXPECT_TRUE(w.labels.isEmpty());
    EXPECT_EQ(globalProperties::activeView, 2);
    EXPECT_TRUE(globalProperties::showCodecPanel);

    EXPECT_TRUE(globalFunctions::Preferences_Save(dialogs));
    // Compared byte for byte, so the order of entries and the line ends are fixed too, not just
    // the values.
    EXPECT_EQ(readAll(path()), golden());
}

TEST_F(Preferences, SavedWindowsComeBackThroughTheLoader)
{
    FakeWindows before;
    // The values differ from those of a first start, so a setting that was lost would come back as
    // its default and fail below.
    before.shown.frame = {600, 1100, 80, 90};
    before.shown.pref.setChecked("PrefSameFolder", true);
    before.shown.pref.setText("OutputPath", "/music/out put/");
    before.shown.pref.setText("PrefDefaultComment", "line one\nline two");
    before.shown.pref.setIndex("SilenceGap", 10, "2 seconds");
    before.shown.codec.setIndex("audioBitRateac3", 9, "512kbit/s");
    // The two buttons exclude each other and are set as a pair. The key table in SettingKeysTest
    // lists MP3CBR but not MP3VBR, so the second has to be restored from the entry of the first.
    before.shown.codec.setChecked("MP3CBR", false);
    before.shown.codec.setChecked("MP3VBR", true);
    before.shown.codec.page = 4;
    before.shown.filter.setChecked("FilterEBU128", true);
    before.install(loader);
    // Opposite to what newRun() sets, so the checks at the end can only pass if the load took both
    // from the file.
    globalProperties::activeView = 1;
    globalProperties::showCodecPanel = false;
    globalFunctions::Preferences_Save(dialogs);

    // Next run: fresh windows at their initial values.
    newRun();
    // The first windows are still connected to the same loader and receive the signals as well;
    // only the new ones are checked.
    FakeWindows after;
    after.install(loader);
    globalFunctions::Preferences_Load(loader);
    EXPECT_EQ(after.frame, (WindowFrame{600, 1100, 80, 90}));
    EXPECT_TRUE(after.pref.checked("PrefSameFolder"));
    EXPECT_EQ(after.pref.text("OutputPath"), "/music/out put/");
    EXPECT_EQ(after.pref.text("PrefDefaultComment"), "line one\nline two");
    EXPECT_EQ(after.pref.index("SilenceGap"), 10);
    EXPECT_EQ(after.codec.index("audioBitRateac3"), 9);
    EXPECT_FALSE(after.codec.checked("MP3CBR"));
    EXPECT_TRUE(after.codec.checked("MP3VBR"));
    EXPECT_EQ(after.codec.page, 4);
    EXPECT_EQ(after.labels, QStringList{"Convert To OGG"});
    EXPECT_TRUE(after.filter.checked("FilterEBU128"));
    EXPECT_EQ(globalProperties::activeView, 1);
    EXPECT_FALSE(globalProperties::showCodecPanel);
    // The windows get the stored controls only.
    EXPECT_FALSE(after.pref.has("MiscLabel"));
    EXPECT_FALSE(after.filter.has("FilterEBUValue"));
}

TEST_F(Preferences, WithoutACodecPageEntryTheToolbarLabelStays)
{
    // The single entry must change activeView from 2 to 1, while the absent page entry must send
    // no label at all, not the label of page 0.
    writeAll(path(), "<key>activeView 1</key>\r");
    FakeWindows w;
    w.install(loader);
    globalFunctions::Preferences_Load(loader);
    EXPECT_TRUE(w.labels.isEmpty());
    EXPECT_EQ(w.codec.page, 0);
    EXPECT_EQ(globalProperties::activeView, 1);
}

TEST_F(Preferences, SettingsOfWindowsNotBuiltYetAreNotLostOnSave)
{
    SettingsState stored = SettingsFile::defaults();
    stored.frame = {500, 900, 10, 10};
    stored.codec.setIndex("audioFLACLPC", 3, {});
    stored.codec.page = 11;
    stored.filter.setChecked("FilterEARWax", true);
    stored.pref.setText("OutputPath", "/kept/");
    writeAll(path(), writeSettingsText(stored));
    const QByteArray before = readAll(path());

    // With no providers, the save has only what this load remembered to write. A newRun() between
    // the two calls would drop it and the defaults would be written.
    globalFunctions::Preferences_Load(loader); // no window registered anything
    globalFunctions::Preferences_Save(dialogs);
    EXPECT_EQ(readAll(path()), before);
}

TEST_F(Preferences, EmptyOrDamagedFileGivesDefaultsAndTheNextSaveIsWhole)
{
    // Nothing at all, binary data with a cut-off entry, and one whole entry followed by a cut-off
    // one. The second needs an explicit length because its first byte is zero and would end the
    // string.
    for (const QByteArray& content : {QByteArray(), QByteArray("\x00\xff garbage <key>WhenFin", 22),
                                      QByteArray("<key>Window_Height 640</key>\r <false/>\r<key>audioMP3Bit")}) {
        newRun();
        writeAll(path(), content);
        globalFunctions::Preferences_Load(loader);
        globalFunctions::Preferences_Save(dialogs);
        const QByteArray after = readAll(path());
        // The 57 keys listed in SettingKeysTest and the seven entries for frame, page and view
        // make 64. A key added to the file changes this count and the reference file.
        EXPECT_EQ(after.count("<key>"), 64);
        EXPECT_EQ(after.count('\r'), 131);
        // Whatever was whole is kept, the rest is the defaults.
        SettingsState expected = SettingsFile::defaults();
        // Only the third content has a complete entry, so its height 640 survives while the
        // cut-off audioMP3Bit entry falls back to its default.
        if (content.contains("640"))
            expected.frame.height = 640;
        EXPECT_EQ(after, writeSettingsText(expected));
    }
}

TEST_F(Preferences, AFailedWriteKeepsTheOldFileAndSaysWhy)
{
    dialogs = ScriptedDialogs(); // nothing told yet
    FakeWindows w;
    w.shown.pref.setText("PrefDefaultComment", QString(2000, 'x'));
    w.install(loader);
    globalFunctions::Preferences_Save(dialogs);
    const QByteArray old = readAll(path());
    // The old file must be larger than the limit set below, so a save that wrote over it in place
    // could not leave it intact.
    ASSERT_GT(old.size(), 2000);
    EXPECT_TRUE(dialogs.log.isEmpty());

    // Files may grow to 512 bytes only: the new text cannot be written, as on a full disk.
    w.shown.pref.setText("PrefDefaultComment", QString(3000, 'y'));
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    // Writing past the limit raises SIGXFSZ, which by default ends the process. When it is
    // ignored, the write fails with EFBIG instead, the source of the "File too large" text
    // expected below.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit is lowered; the hard one stays, so the process may raise it again
    // afterwards.
    rlimit small = saved;
    small.rlim_cur = 512;
    setrlimit(RLIMIT_FSIZE, &small);
    // The result is kept and checked later, because the limit holds for the whole process and must
    // be lifted before anything else is written.
    const bool result = globalFunctions::Preferences_Save(dialogs);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    // Save returns true even when the write failed; the failure is reported through dialogs alone.
    EXPECT_TRUE(result);
    EXPECT_EQ(readAll(path()), old);
    // No half-written file is left beside it.
    EXPECT_EQ(QDir(QFileInfo(path()).absolutePath()).entryList(QDir::Files), QStringList{"com.kelmoran.quaver.plist"});
    // The user is told which file and why.
    ASSERT_EQ(dialogs.log.size(), 1);
    EXPECT_EQ(dialogs.log.first().text, "Quavero could not save its settings.");
    EXPECT_EQ(dialogs.log.first().informative, "The file \"" + path() + "\" could not be written: File too large");
}

// Something other than a regular file at the settings path, or no folder that could hold it.
struct OddPathCase {
    const char* what;
    // Puts the obstacle at the given path. An ASSERT inside it leaves only the lambda, not the
    // test.
    std::function<void(const QString& path)> make;
    const char* reason;
};

TEST_F(Preferences, OnlyARegularFileIsReadOrReplaced)
{
    const OddPathCase cases[] = {
        {"a folder", [](const QString& p) { QDir().mkpath(p); }, "It is not a regular file."},
        {"a pipe", [](const QString& p) { ASSERT_EQ(::mkfifo(QFile::encodeName(p).constData(), 0600), 0); },
         "It is not a regular file."},
        {"a link to a pipe",
         [](const QString& p) {
             ASSERT_EQ(::mkfifo(QFile::encodeName(p + ".pipe").constData(), 0600), 0);
             // The link itself could be replaced by a file, so the check has to look at what the
             // link points to.
             ASSERT_TRUE(QFile::link(p + ".pipe", p));
         },
         "It is not a regular file."},
    };
    for (const OddPathCase& c : cases) {
        newRun();
        dialogs = ScriptedDialogs(); // nothing told yet
        c.make(path());
        FakeWindows w;
        w.install(loader);

        // A pipe opened for reading would wait for a writer for ever: the load must not open it at all.
        EXPECT_FALSE(TestSupport::pipeOpenedDuring(path(), [this] {
            EXPECT_TRUE(globalFunctions::Preferences_Load(loader));
        })) << c.what;
        EXPECT_EQ(w.prefApplied + w.frameApplied, 0) << c.what;

        EXPECT_TRUE(globalFunctions::Preferences_Save(dialogs));
        ASSERT_EQ(dialogs.log.size(), 1) << c.what;
        EXPECT_EQ(dialogs.log.first().informative, "The file \"" + path() + "\" could not be written: " + c.reason)
            << c.what;
        // isFile() follows links, so it would turn true if the save had put a regular file in
        // place of any of the three.
        EXPECT_FALSE(QFileInfo(path()).isFile()) << c.what; // left as it was
        // Each call clears one kind of obstacle and does nothing for the others: the folder, then
        // the pipe or link, then the link's target. The path must be free for the next case, as
        // mkfifo fails on an existing name.
        QDir(path()).removeRecursively();
        QFile::remove(path());
        QFile::remove(path() + ".pipe");
    }
}

TEST_F(Preferences, AFolderThatCannotBeMadeIsNamed)
{
    dialogs = ScriptedDialogs(); // nothing told yet
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    QTemporaryDir other;
    // A regular file in the middle of the path stops the folder from being made whatever rights
    // the user has, which a permission bit would not do for root.
    writeAll(other.filePath("file"), "a file where the folder should be");
    qputenv("XDG_CONFIG_HOME", other.filePath("file/config").toLocal8Bit());
    EXPECT_TRUE(globalFunctions::Preferences_Save(dialogs));
    const QString expectedPath = other.filePath("file/config/com.kelmoran.quaver.plist");
    // Restored before the ASSERT below, which may leave the test early.
    qputenv("XDG_CONFIG_HOME", saved);
    ASSERT_EQ(dialogs.log.size(), 1);
    EXPECT_TRUE(dialogs.log.first().informative.startsWith("The file \"" + expectedPath + "\" could not be written: "))
        << dialogs.log.first().informative.toStdString();
    // Longer than the fixed prefix means that some reason follows; its wording is left open.
    EXPECT_GT(dialogs.log.first().informative.size(),
              ("The file \"" + expectedPath + "\" could not be written: ").size());
}

TEST_F(Preferences, CodecPageEntryRelabelsTheToolbarItemOnce)
{
    const QList<QPair<QByteArray, QString>> cases{{"CodecPanel 1", "Convert To AAC"},
                                                  {"CodecPanel 4", "Convert To OGG"},
                                                  {"CodecPanel 10", "Convert To OPUS"},
                                                  {"CodecPanel 11", "Convert To WAVPACK"}};
    for (const auto& c : cases) {
        newRun();
        writeAll(path(), "<key>" + c.first + "</key>\r");
        FakeWindows w;
        w.install(loader);
        globalFunctions::Preferences_Load(loader);
        EXPECT_EQ(w.labels, QStringList{c.second}) << c.first.constData();
        // "CodecPanel " is 11 characters long, so mid(11) of "CodecPanel 10" is "10" and the
        // expected page is 10.
        EXPECT_EQ(w.codec.page, c.first.mid(11).toInt());
    }
}
