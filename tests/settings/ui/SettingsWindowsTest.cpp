/*
 * Drives the preferences window, the filter sheet and the codec panel the way a user and the
 * program do, and checks what comes out. Tests change controls, then read the effect back from the
 * LiveSettings snapshot, the settings file or the log of the scripted dialogs. The windows, the
 * providers and the settings file outlive a single test, so the fixture clears them around each
 * one. A restart is played by Preferences_Save, newRun() and Preferences_Load, in that order.
 * Window pointers taken before newRun() must be fetched again after it.
 */
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <algorithm>
#include <memory>

#include "app/globalProperties.h"
#include "app/LiveSettings.h"
#include "codecs/ui/CodecPanel.h"
#include "codecs/CodecKeyList.h"
#include "settings/SettingKeys.h"
#include "settings/SettingsFile.h"
#include "StandInSeams.h"
#include "platform/Dialogs.h"
#include "platform/ui/WidgetDialogs.h"
#include "settings/FilterJob.h"
#include "settings/Preferences.h"
#include "settings/ui/Prefwindow.h"
#include "settings/ui/SettingsWindows.h"
#include "settings/ui/sheetFilter.h"

namespace {

// A file that cannot be opened reads as empty, so the result does not tell a missing file from an
// empty one. Tests that care about the difference ask QFile::exists.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every run starts as the program does: fresh windows at their initial values, registered as live settings.
class SettingsWindows : public ::testing::Test {
protected:
    // The file is removed here and not in newRun(), because the restart tests need it to survive a
    // new run. Without the removal, a file left by an earlier test would be loaded as this test's
    // settings.
    void SetUp() override
    {
        QFile::remove(Preferences::settingsFilePath());
        newRun();
    }
    // The batch callback installed by newRun() captures this fixture, so an empty one has to
    // replace it before the fixture goes away. The providers are emptied too, or the next test
    // would read the settings of this one.
    void TearDown() override
    {
        QFile::remove(Preferences::settingsFilePath());
        Prefwindow::discardInstance();
        sheetFilter::discardInstance();
        Preferences::setFrameProvider({});
        LiveSettings::setPrefProvider({});
        LiveSettings::setFilterProvider({});
        LiveSettings::setCodecProvider({});
        ::SettingsWindows::install({}, seams.dialogs, seams.systemActions, seams.settingsLoader);
    }
    // Plays a program restart inside one process: both windows are discarded, the remembered
    // preferences are forgotten and the windows are installed again. The settings file is left
    // alone, so a following Preferences_Load reads what the run before it saved.
    void newRun()
    {
        Prefwindow::discardInstance();
        sheetFilter::discardInstance();
        Preferences::setFrameProvider({});
        LiveSettings::setCodecProvider({});
        Preferences::resetRemembered();
        ::SettingsWindows::install(BatchRunning([this] { return batchRuns; }), seams.dialogs, seams.systemActions,
                                   seams.settingsLoader);
        globalProperties::activeView = 2;
        globalProperties::showCodecPanel = true;
        // Starting from 0 lets a test prove that a later gap, such as 0.5, was set by loading the
        // file and did not linger from the run before.
        globalProperties::Audiogap = 0;
        batchRuns = false;
    }
    // Asks for the instance on each call and keeps no pointer, so it gives the current window
    // after newRun() too.
    Prefwindow* pref() { return Prefwindow::instance(); }
    // The scripted dialogs the windows ask, with nothing asked or scripted yet.
    ScriptedDialogs& freshDialogs()
    {
        // Assigned in place: the windows were installed with this very object, so one that exists
        // already asks the new script. A reference from an earlier call sees the new, empty log as
        // well.
        seams.dialogs = ScriptedDialogs();
        return seams.dialogs;
    }
    // Google Test makes a new fixture object for each test, so scripts and logs do not carry over
    // from one test to the next.
    StandInSeams seams;
    // The installed callback reads this flag whenever it is called, so a test can start and end a
    // batch by setting it, with no new install.
    bool batchRuns = false;
    sheetFilter* sheet() { return sheetFilter::instance(); }
};

// Every visible control of the widget's current page lies wholly inside the window.
void expectNothingClipped(QWidget* window, QWidget* page)
{
    // findChildren goes down through all levels, so controls inside group boxes are checked as
    // well as the page's direct children.
    for (QWidget* w : page->findChildren<QWidget*>()) {
        // Controls hidden within the window are skipped, as are unnamed widgets and those with
        // Qt's own "qt_" names, which are inner parts of other widgets. A control given no object
        // name is therefore not checked.
        if (!w->isVisibleTo(window) || w->objectName().isEmpty() || w->objectName().startsWith("qt_"))
            continue;
        // The corner is mapped into the window's coordinates, since a nested control's own
        // position is relative to its parent and could not be compared with window->rect().
        const QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
        EXPECT_TRUE(window->rect().contains(r)) << w->objectName().toStdString();
        // Catches a control that a tight layout has squeezed: it can lie wholly inside the window
        // and still be too low to show its content.
        EXPECT_GE(w->height(), w->minimumSizeHint().height()) << w->objectName().toStdString();
    }
}

TEST_F(SettingsWindows, PreferencesStartHiddenWithTheDefaults)
{
    Prefwindow* w = pref();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Preferences");
    EXPECT_EQ(w->PagePanel1()->currentIndex(), 0);
    EXPECT_EQ(w->PagePanel1()->count(), 4);
    EXPECT_EQ(w->WhenFinished()->count(), 3);
    EXPECT_EQ(w->PrefAllowedThreads()->count(), 9);
    // The menu is at index 3 and its text is "3" as well; the snapshot checks below read both
    // forms, the number and the text.
    EXPECT_EQ(w->PrefAllowedThreads()->currentText(), "3");
    EXPECT_EQ(w->CopyFolderHierarchy()->count(), 2);
    EXPECT_EQ(w->TracknumberFormat()->count(), 9);
    EXPECT_EQ(w->TracknumberFormat()->itemText(8), "##[space]");
    EXPECT_EQ(w->SilenceGap()->count(), 11);
    EXPECT_TRUE(w->PrefChangeFIleName()->isChecked());
    EXPECT_TRUE(w->PrefWriteCommentdefault()->isChecked());
    for (QCheckBox* b : {w->PrefSameFolder(), w->PrefaddiTunes(), w->PrefIgnoreMetadata(), w->PrefRemoveSourceFile(),
                         w->Prefoverwritefiles()})
        EXPECT_FALSE(b->isChecked()) << b->objectName().toStdString();
    EXPECT_EQ(w->PrefDefaultComment()->toPlainText(), "Encoded with Quavero.");
    // Nothing here adds to a music library: the choice is shown, off, and says why it cannot be taken.
    EXPECT_FALSE(w->PrefaddiTunes()->isEnabled());
    EXPECT_EQ(w->PrefaddiTunes()->text(), "Add to iTunes playlist.");
    EXPECT_EQ(w->PrefaddiTunes()->toolTip(), "Not available on this system.");
    EXPECT_TRUE(w->OutputPath()->text().isEmpty());
    EXPECT_TRUE(w->OutputPath()->isReadOnly());
    EXPECT_EQ(w->MiscLabel()->text(), w->MiscLabel1()->text());
    // Page 2 holds the Check Now button alone; page 3 nothing.
    EXPECT_TRUE(w->PagePanel1()->widget(2)->isAncestorOf(w->PushButton2()));
    EXPECT_TRUE(w->PagePanel1()->widget(3)->findChildren<QWidget*>().isEmpty());
    // The live snapshot is what the controls show.
    const PrefSettings live = LiveSettings::pref();
    EXPECT_EQ(live.index("PrefAllowedThreads"), 3);
    EXPECT_EQ(live.text("PrefAllowedThreads"), "3");
    EXPECT_TRUE(live.checked("PrefChangeFIleName"));
    EXPECT_EQ(live.text("PrefDefaultComment"), "Encoded with Quavero.");
}

TEST_F(SettingsWindows, FirstStartWritesTheGoldenFile)
{
    // The result is compared byte for byte with the golden file, so the window frame and the codec
    // values, for which this test has no widgets, come from fixed providers. Changing these
    // numbers means changing the golden file with them.
    Preferences::setFrameProvider([] { return WindowFrame{445, 898, 50, 1}; });
    LiveSettings::setCodecProvider([] { return SettingsFile::defaults().codec; });
    globalFunctions::Preferences_Load(seams.settingsLoader); // no file yet
    globalFunctions::Preferences_Save(seams.dialogs);
    EXPECT_EQ(readAll(Preferences::settingsFilePath()),
              readAll(QStringLiteral(QUAVERO_TEST_SOURCE_DIR "/settings/data/default.plist")));
}

TEST_F(SettingsWindows, SilenceGapSetsTheMergeGapForEveryItem)
{
    const double seconds[] = {0, 0.1, 0.2, 0.3, 0.5, 0.75, 1.0, 1.25, 1.5, 1.75, 2.0};
    // Item 0 comes after item 4, so going back to no gap is a real change of index, from 0.5
    // seconds to 0, whatever the menu started at.
    for (int i : {4, 0, 10, 1, 2, 3, 5, 6, 7, 8, 9}) {
        pref()->SilenceGap()->setCurrentIndex(i);
        // What the merge reads when it starts: the live preferences' gap.
        EXPECT_DOUBLE_EQ(
            SettingsFile::silenceGapSeconds(SettingKeys::read(LiveSettings::pref(), SettingKeys::silenceGap)),
            seconds[i])
            << i;
    }
}

TEST_F(SettingsWindows, OutputFolderIsStoredWithItsBackslashesAndSaved)
{
    QTemporaryDir music;
    // The backslash must reach the field and the file unchanged, while the ampersand has to be
    // escaped in the file.
    const QString folder = music.filePath("My Music\\Rock & Roll");
    ASSERT_TRUE(QDir().mkpath(folder));
    ScriptedDialogs& dialogs = freshDialogs();
    // This answer ends in a slash already and the field must show just that one. The refused
    // choice in a later test has none and gets one added.
    dialogs.selectFolderAnswers = {folder + "/"};

    pref()->PushButton1()->click();
    ASSERT_EQ(dialogs.countOf(Dialogs::SelectFolder), 1);
    EXPECT_EQ(dialogs.log.first().text, "Output Folder");
    EXPECT_EQ(dialogs.log.first().informative, "Choose destination folder");
    EXPECT_EQ(dialogs.log.first().buttons, QStringList{"Select"});
    EXPECT_EQ(pref()->OutputPath()->text(), folder + "/");
    EXPECT_EQ(dialogs.countOf(Dialogs::Message), 0);
    // The whole file was written at once, with the new folder.
    const QByteArray file = readAll(Preferences::settingsFilePath());
    EXPECT_EQ(file.count("<key>"), 64);
    // In the file the path is followed by the mark *#* before the closing tag. The ampersand is
    // expected as an XML entity; the tags hold none, so replacing over the whole line touches only
    // the folder name.
    EXPECT_TRUE(file.contains(("<key>OutputPath " + folder + "/*#*</key>").toUtf8().replace("&", "&amp;")));
}

TEST_F(SettingsWindows, TheRealFolderChooserSaysSelectAndAsksForTheDestination)
{
    WidgetDialogs real;
    // Discarded before the install, so that pref() below gives a window made with the real dialogs
    // and not the scripted ones.
    Prefwindow::discardInstance();
    ::SettingsWindows::install(BatchRunning([this] { return batchRuns; }), real, seams.systemActions,
                               seams.settingsLoader);
    Prefwindow* w = pref();
    w->show();
    QApplication::setActiveWindow(w);

    QFileDialog* seen = nullptr;
    QStringList buttons;
    QString prompt;
    QTimer watcher;
    // The chooser runs its own event loop inside PushButton1_Action(), which returns only when the
    // dialog closes. The timer fires within that loop, so the dialog has to be inspected and
    // closed from here.
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        // Early ticks may find no dialog or one not yet on screen; they do nothing and the next
        // tick looks again.
        if (!dialog || !dialog->isVisible())
            return;
        // Kept only to be compared with null afterwards. The dialog may be gone by then, so its
        // texts are copied while it is open.
        seen = dialog;
        for (QPushButton* b : dialog->findChildren<QPushButton*>())
            if (b->isVisible())
                buttons << b->text();
        prompt = dialog->labelText(QFileDialog::FileName);
        EXPECT_EQ(dialog->windowTitle(), "Output Folder");
        EXPECT_EQ(dialog->parentWidget(), w);
        EXPECT_TRUE(dialog->isModal());
        // Must come last: it cancels the dialog and lets the waiting call return. Without it the
        // test would wait for a user.
        dialog->reject();
    });
    // Has to run before the action is called, as no line after that call is reached while the
    // dialog is open.
    watcher.start(20);
    w->PushButton1_Action();
    watcher.stop();

    ASSERT_NE(seen, nullptr);
    EXPECT_TRUE(buttons.contains("Select")) << buttons.join(", ").toStdString();
    EXPECT_EQ(prompt, "Choose destination folder");
    EXPECT_TRUE(w->OutputPath()->text().isEmpty()); // cancelled: nothing chosen
    w->hide();
}

TEST_F(SettingsWindows, UnwritableCancelledOrBusyFolderChoicesChangeNothing)
{
    QTemporaryDir dir;
    const QString notAFolder = dir.filePath("plain file");
    // A plain file stands where a folder is expected, so the refusal does not depend on access
    // rights, which an administrator account could pass. The temporary QFile creates the file and
    // closes it at the end of the statement.
    QFile(notAFolder).open(QIODevice::WriteOnly);
    pref()->OutputPath()->setText("/old/");

    {
        ScriptedDialogs& dialogs = freshDialogs();
        dialogs.selectFolderAnswers = {notAFolder};
        pref()->PushButton1_Action();
        ASSERT_EQ(dialogs.countOf(Dialogs::Message), 1);
        // The message shows the path with the slash already added, so the slash is put on before
        // the folder is tested for writing.
        EXPECT_EQ(dialogs.log.last().text, notAFolder + "/\r\rNo permission to write in this Folder!");
        EXPECT_EQ(dialogs.log.last().icon, Dialogs::Caution);
    }
    {
        ScriptedDialogs& dialogs = freshDialogs(); // cancelled
        pref()->PushButton1_Action();
        EXPECT_EQ(dialogs.countOf(Dialogs::SelectFolder), 1);
    }
    {
        ScriptedDialogs& dialogs = freshDialogs();
        // A usable folder is scripted, so the running batch is the only reason why nothing is
        // chosen. The count of 0 shows that the refusal comes before the dialog is asked for.
        dialogs.selectFolderAnswers = {dir.path()};
        batchRuns = true;
        pref()->PushButton1_Action();
        EXPECT_EQ(dialogs.countOf(Dialogs::SelectFolder), 0);
        batchRuns = false;
    }
    EXPECT_EQ(pref()->OutputPath()->text(), "/old/");
    // A successful choice writes the whole file at once, so a missing file proves that none of the
    // three attempts got as far as saving.
    EXPECT_FALSE(QFile::exists(Preferences::settingsFilePath()));
}

TEST_F(SettingsWindows, ToolbarSwitchesPagesThroughTheBlankPageWithoutClipping)
{
    Prefwindow* w = pref();
    w->show();
    EXPECT_GE(w->PagePanel1()->height(), 460);
    expectNothingClipped(w, w->PagePanel1()->widget(0));

    // Made before the trigger, so that no emission is missed. The signal marks the end of a
    // switch, which finishes after trigger() has returned.
    QSignalSpy shown(w, &Prefwindow::pageShown);
    w->Toolbar11()->MetadataMenu->trigger();
    EXPECT_EQ(w->PagePanel1()->currentIndex(), Prefwindow::BlankPage);
    // wait() counts only emissions that come after it starts. The switch must therefore still be
    // on the blank page when trigger() returns, as the line above checks.
    ASSERT_TRUE(shown.wait(5000));
    EXPECT_EQ(shown.last().at(0).toInt(), Prefwindow::MetadataPage);
    EXPECT_EQ(w->PagePanel1()->currentIndex(), Prefwindow::MetadataPage);
    EXPECT_EQ(w->PagePanel1()->size(), w->sizeForPage(Prefwindow::MetadataPage));
    // The width is 507 unless the page needs more: a minimum hint of 480 gives 507, one of 530
    // gives 530.
    EXPECT_EQ(w->PagePanel1()->width(), std::max(507, w->PagePanel1()->widget(1)->minimumSizeHint().width()));
    EXPECT_LT(w->PagePanel1()->height(), 460);
    // Lets pending layout work run first; otherwise the positions read next could be those from
    // before the resize.
    QCoreApplication::processEvents();
    expectNothingClipped(w, w->PagePanel1()->widget(1));

    // General again, also when it was the page shown before.
    for (int i = 0; i < 2; ++i) {
        w->Toolbar11()->GeneralMenu->trigger();
        EXPECT_EQ(w->PagePanel1()->currentIndex(), Prefwindow::BlankPage);
        ASSERT_TRUE(shown.wait(5000));
        EXPECT_EQ(w->PagePanel1()->currentIndex(), Prefwindow::GeneralPage);
        EXPECT_GE(w->PagePanel1()->height(), 368);
        QCoreApplication::processEvents();
        expectNothingClipped(w, w->PagePanel1()->widget(0));
    }
    EXPECT_EQ(w->windowTitle(), "Preferences");
    w->hide();
}

TEST_F(SettingsWindows, ClosingOnlyHidesAndKeepsEverything)
{
    Prefwindow* w = pref();
    w->show();
    w->PrefSameFolder()->setChecked(true);
    w->WhenFinished()->setCurrentIndex(2);
    // close() gives false when the window refuses the close event and hides itself instead. Either
    // return value is accepted, as long as the window is no longer visible.
    EXPECT_TRUE(w->close() == false || !w->isVisible());
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(Prefwindow::instance(), w);
    w->show();
    EXPECT_TRUE(w->PrefSameFolder()->isChecked());
    EXPECT_EQ(w->WhenFinished()->currentIndex(), 2);
    EXPECT_FALSE(w->Event_CancelClose(true)); // quitting: the window closes with the program
    w->hide();
}

TEST_F(SettingsWindows, EscapeAndCtrlWHideTheWindow)
{
    Prefwindow* w = pref();
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } keys[] = {{Qt::Key_Escape, Qt::NoModifier}, {Qt::Key_W, Qt::ControlModifier}};
    for (const auto& k : keys) {
        w->show();
        // Shortcuts of a window work only while it is active, so the key is sent after activation
        // is confirmed.
        QApplication::setActiveWindow(w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        w->PrefSameFolder()->setChecked(true);
        // The key goes to a menu inside the window and not to the window itself, so the shortcut
        // has to work while a control has the focus.
        QTest::keyClick(w->PrefAllowedThreads(), k.key, k.modifiers);
        EXPECT_FALSE(w->isVisible()) << QKeySequence(k.key | k.modifiers).toString().toStdString();
        EXPECT_EQ(Prefwindow::instance(), w);
        EXPECT_TRUE(w->PrefSameFolder()->isChecked());
    }
}

TEST_F(SettingsWindows, RightClickOnTheToolbarCannotHideIt)
{
    Prefwindow* w = pref();
    w->show();
    QApplication::setActiveWindow(w);
    // The click below is sent to the native window handle, which exists only once the window has
    // been shown.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    // A menu that did come up is noted and closed, so a failure cannot hang the test.
    bool menuShown = false;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            menuShown = true;
            popup->close();
        }
    });
    watcher.start(50);
    // The press goes to the window at the toolbar's place; Qt finds the widget and makes the context menu event.
    const QPoint onToolbar = w->Toolbar11()->mapTo(w, QPoint(w->Toolbar11()->width() - 20, 10));
    QTest::mouseClick(w->windowHandle(), Qt::RightButton, {}, onToolbar);
    // At 50 ms a tick the watcher gets several looks in these 200 ms, enough to notice a menu that
    // opens after the click was handled.
    QTest::qWait(200);
    EXPECT_FALSE(menuShown);
    EXPECT_TRUE(w->Toolbar11()->isVisible());
    // The toolbar's own show/hide action and the window's pop-up menu are the other usual ways to
    // hide it, so both must be closed off too.
    EXPECT_FALSE(w->Toolbar11()->toggleViewAction()->isEnabled());
    EXPECT_EQ(w->createPopupMenu(), nullptr);
    w->hide();
}

TEST_F(SettingsWindows, CheckNowStartsAUserUpdateCheckEvenDuringABatch)
{
    int calls = 0;
    QObject::connect(pref(), &Prefwindow::updateCheckRequested, [&] { ++calls; });
    // The folder button refuses while this flag is on; the update button must still send its
    // signal.
    batchRuns = true;
    pref()->PushButton2()->click();
    EXPECT_EQ(calls, 1);
}

TEST_F(SettingsWindows, FilterSheetStartsAtItsDefaultsAndGivesTheDefaultJob)
{
    sheetFilter* s = sheet();
    EXPECT_FALSE(s->isVisible());
    EXPECT_FALSE(s->FilterNormalize()->isChecked());
    EXPECT_TRUE(s->FilterNormalize()->isEnabled());
    EXPECT_FALSE(s->FilterEBU128()->isChecked());
    EXPECT_TRUE(s->FilterEBU128()->isEnabled());
    EXPECT_FALSE(s->FilterEARWax()->isChecked());
    EXPECT_TRUE(s->FilterPeakminusonedb()->isChecked());
    EXPECT_FALSE(s->FilterPeakminusonedb()->isEnabled());
    EXPECT_FALSE(s->FilterPeakZerodb()->isEnabled());
    EXPECT_FALSE(s->FilterEBUValue()->isEnabled());
    EXPECT_EQ(s->FilterEBUValue()->currentText(), "-23 LUFS (EBU R128)");
    // The job is built from the live snapshot, not from the widgets. NormalizeValue is 1 while
    // FilterPeakminusonedb is checked and 0 while FilterPeakZerodb is.
    const FilterJobValues job = filterJobValues(LiveSettings::filter());
    EXPECT_FALSE(job.doNormalizing);
    EXPECT_EQ(job.NormalizeValue, 1);
    EXPECT_FALSE(job.doscan128);
    EXPECT_DOUBLE_EQ(job.setTargetLUFS, -23);
    EXPECT_FALSE(job.earwax);
}

// Peak normalisation and loudness shut each other out: checking one disables the other's box and
// enables its own choices. Since click() does nothing on a disabled button, the order of the
// clicks here matters.
TEST_F(SettingsWindows, FilterEnablingRules)
{
    sheetFilter* s = sheet();
    s->FilterNormalize()->click();
    EXPECT_FALSE(s->FilterEBU128()->isEnabled());
    EXPECT_TRUE(s->FilterPeakminusonedb()->isEnabled());
    EXPECT_TRUE(s->FilterPeakZerodb()->isEnabled());
    EXPECT_TRUE(s->FilterPeakminusonedb()->isChecked());
    // Must be clicked while normalisation is on; once it is off, this button is disabled and would
    // ignore the click.
    s->FilterPeakZerodb()->click();
    s->FilterNormalize()->click();
    EXPECT_TRUE(s->FilterEBU128()->isEnabled());
    EXPECT_FALSE(s->FilterPeakminusonedb()->isEnabled());
    EXPECT_FALSE(s->FilterPeakZerodb()->isEnabled());
    EXPECT_TRUE(s->FilterPeakZerodb()->isChecked()); // the level stays

    s->FilterEBU128()->click();
    EXPECT_TRUE(s->FilterEBUValue()->isEnabled());
    EXPECT_FALSE(s->FilterNormalize()->isEnabled());
    // Index 4 is -24 and the sheet starts at -23, index 3, so a target that was reset on switching
    // off would show.
    s->FilterEBUValue()->setCurrentIndex(4);
    s->FilterEBU128()->click();
    EXPECT_FALSE(s->FilterEBUValue()->isEnabled());
    EXPECT_TRUE(s->FilterNormalize()->isEnabled());
    EXPECT_EQ(s->FilterEBUValue()->currentIndex(), 4); // the target stays

    // A disabled control still counts: level 0 without peak normalisation, target -24 without loudness.
    const FilterJobValues job = filterJobValues(LiveSettings::filter());
    EXPECT_FALSE(job.doNormalizing);
    EXPECT_EQ(job.NormalizeValue, 0);
    EXPECT_FALSE(job.doscan128);
    EXPECT_DOUBLE_EQ(job.setTargetLUFS, -24);
}

TEST_F(SettingsWindows, FilterOkHidesAndKeepsTheValues)
{
    sheetFilter* s = sheet();
    s->show();
    s->FilterEARWax()->setChecked(true);
    s->PushButton1()->click();
    EXPECT_FALSE(s->isVisible());
    EXPECT_EQ(sheetFilter::instance(), s);
    s->show();
    EXPECT_TRUE(s->FilterEARWax()->isChecked());
    EXPECT_TRUE(filterJobValues(LiveSettings::filter()).earwax);
    s->hide();
}

TEST(FilterJob, TargetsOfEveryItemAndMissingControls)
{
    // In the order of the menu's items, so adding or moving an item means changing this table too.
    const double targets[] = {-14, -16, -18, -23, -24};
    for (int i = 0; i < 5; ++i)
        EXPECT_DOUBLE_EQ(loudnessTargetOf(SettingsFile::loudnessTargetItems().at(i)), targets[i]);
    // A text that is no known target gives 0, while a snapshot without the control, tested below,
    // gives -23. The two cases must stay apart.
    EXPECT_DOUBLE_EQ(loudnessTargetOf("nonsense"), 0);
    const FilterJobValues none = filterJobValues(FilterSettings{});
    EXPECT_EQ(none.NormalizeValue, 1);
    EXPECT_DOUBLE_EQ(none.setTargetLUFS, -23);
}

// The whole way: windows changed, the file written at close, a new run loads it into new windows.
TEST_F(SettingsWindows, ANewRunGetsTheWindowsBack)
{
    // The values chosen here differ from the starting ones, so a setting that was not saved or not
    // loaded shows up as its default after the restart.
    pref()->Prefoverwritefiles()->setChecked(true);
    pref()->PrefWriteCommentdefault()->setChecked(false);
    pref()->PrefChangeFIleName()->setChecked(false);
    // The comment holds a line break, a closing tag and words that look like another entry. If it
    // were stored unescaped, loading could cut it short or switch PrefRemoveSourceFile on, which
    // is checked further down.
    pref()->PrefDefaultComment()->setPlainText("first\nsecond </key> PrefRemoveSourceFile 1");
    // Contains *#*, the same mark that ends the stored path, so the reader must not stop at its
    // first appearance.
    pref()->OutputPath()->setText("/out/a*#*b\\c/");
    pref()->WhenFinished()->setCurrentIndex(1);
    pref()->PrefAllowedThreads()->setCurrentIndex(0);
    pref()->CopyFolderHierarchy()->setCurrentIndex(1);
    pref()->TracknumberFormat()->setCurrentIndex(8);
    pref()->SilenceGap()->setCurrentIndex(4);
    sheet()->FilterNormalize()->setChecked(true);
    sheet()->FilterEARWax()->setChecked(true);
    // The peak level is not written to the file. Choosing the one that is not the default makes
    // its return to FilterPeakminusonedb visible after loading.
    sheet()->FilterPeakZerodb()->setChecked(true);
    // Taken before newRun(), which discards the windows that these values come from.
    const PrefSettings before = LiveSettings::pref();
    globalFunctions::Preferences_Save(seams.dialogs);

    newRun();
    // Proves that the new run starts with no gap, so the 0.5 seconds found later, for item 4, come
    // from loading the file.
    EXPECT_DOUBLE_EQ(globalProperties::Audiogap, 0);
    globalFunctions::Preferences_Load(seams.settingsLoader);
    const PrefSettings after = LiveSettings::pref();
    for (const QString& name :
         QStringList{"Prefoverwritefiles", "PrefaddiTunes", "PrefIgnoreMetadata", "PrefSameFolder",
                     "PrefWriteCommentdefault", "PrefRemoveSourceFile", "PrefChangeFIleName"})
        EXPECT_EQ(after.checked(name), before.checked(name)) << name.toStdString();
    for (const QString& name :
         QStringList{"WhenFinished", "PrefAllowedThreads", "CopyFolderHierarchy", "TracknumberFormat", "SilenceGap"})
        EXPECT_EQ(after.index(name), before.index(name)) << name.toStdString();
    EXPECT_FALSE(after.checked("PrefRemoveSourceFile"));
    EXPECT_EQ(after.text("PrefDefaultComment"), "first\nsecond </key> PrefRemoveSourceFile 1");
    EXPECT_EQ(after.text("OutputPath"), "/out/a*#*b\\c/");
    EXPECT_DOUBLE_EQ(globalProperties::Audiogap, 0.5);
    // The filter boxes came back with their enabling; level and target are not stored.
    EXPECT_TRUE(sheet()->FilterNormalize()->isChecked());
    EXPECT_FALSE(sheet()->FilterEBU128()->isEnabled());
    EXPECT_TRUE(sheet()->FilterPeakminusonedb()->isEnabled());
    EXPECT_TRUE(sheet()->FilterPeakminusonedb()->isChecked());
    EXPECT_TRUE(sheet()->FilterEARWax()->isChecked());
}

TEST_F(SettingsWindows, LoudnessLoadedOnEnablesItsTargetAndBothOnKeepOnlyThePeak)
{
    QFile f(Preferences::settingsFilePath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A file with a single entry: whatever it does not name has to keep its default, as the
    // loudness target does below.
    f.write("<key>FilterEBU128 1</key>\r");
    f.close();
    globalFunctions::Preferences_Load(seams.settingsLoader);
    EXPECT_TRUE(sheet()->FilterEBU128()->isChecked());
    EXPECT_FALSE(sheet()->FilterNormalize()->isEnabled());
    EXPECT_TRUE(sheet()->FilterEBUValue()->isEnabled());
    EXPECT_EQ(sheet()->FilterEBUValue()->currentText(), "-23 LUFS (EBU R128)");

    newRun();
    // newRun() leaves the file in place; opening it for writing only empties it, so the first
    // entry is gone before the new ones are written.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Both entries stand on one line, so the reader has to find them by their tags and not by
    // line.
    f.write("<key>FilterNormalize 1</key><key>FilterEBU128 1</key>\r");
    f.close();
    globalFunctions::Preferences_Load(seams.settingsLoader);
    // The sheet never lets both be on: the peak normalisation is kept, and the sheet is as after checking it.
    EXPECT_TRUE(sheet()->FilterNormalize()->isChecked());
    EXPECT_FALSE(sheet()->FilterEBU128()->isChecked());
    EXPECT_FALSE(sheet()->FilterEBU128()->isEnabled());
    EXPECT_TRUE(sheet()->FilterPeakZerodb()->isEnabled());
    const FilterJobValues job = filterJobValues(LiveSettings::filter());
    EXPECT_TRUE(job.doNormalizing);
    EXPECT_FALSE(job.doscan128);
}

// The filter sheet is shown by the toolbar's audio processing button, which refuses during a batch itself
// (ToolbarItemsTest).
TEST_F(SettingsWindows, ShowingThePreferencesIsRefusedDuringABatch)
{
    batchRuns = true;
    EXPECT_FALSE(::SettingsWindows::showPreferences());
    // pref() gives the window hidden if it was not shown, so this line also covers the case where
    // the refusal came before any window was made.
    EXPECT_FALSE(pref()->isVisible());
    batchRuns = false;
    EXPECT_TRUE(::SettingsWindows::showPreferences());
    EXPECT_TRUE(pref()->isVisible());
    pref()->hide();
}

// The codec pages with the real codec panel: what is stored comes back after a restart, the rest starts anew.
TEST_F(SettingsWindows, CodecPanelSettingsSurviveARestart)
{
    // Held by pointer so that the test can end the panel's life at the restart. No codec provider
    // is set here, so the codec values saved have to come from the panel itself.
    auto panel = std::make_unique<CodecPanel>();
    panel->setCurrentIndex(11);
    panel->audioMP3BitRate()->setCurrentIndex(6);
    panel->MP3VBR()->setChecked(true);
    panel->MP3Bitreservoir()->setChecked(true);
    panel->AACCBR()->setChecked(true);
    panel->audioBitRateac3()->setCurrentIndex(9);
    panel->audioBitRateOPUS()->setCurrentIndex(12);
    panel->AudioWavBEXTChunk()->setChecked(true);
    // This and the next line move two controls off their defaults, so their return to checked and
    // to index 0 shows that they were not stored.
    panel->MP3JointStereo()->setChecked(false);             // not stored
    panel->audioFLACCompressionLevel()->setCurrentIndex(5); // not stored
    globalFunctions::Preferences_Save(seams.dialogs);
    panel.reset();

    newRun();
    panel = std::make_unique<CodecPanel>();
    CodecPanel* p = panel.get();
    // Loaded codec values reach the panel through this signal only in this test, so it must be
    // connected before Preferences_Load runs.
    QObject::connect(&seams.settingsLoader, &SettingsLoader::codecLoaded, p, &CodecPanel::apply);
    QStringList labels;
    QObject::connect(&seams.settingsLoader, &SettingsLoader::codecItemLabelLoaded, p,
                     [&](const QString& l) { labels << l; });
    globalFunctions::Preferences_Load(seams.settingsLoader);
    EXPECT_EQ(p->currentIndex(), 11);
    // One label and no more: item 11 is announced once, however many values the load sets.
    EXPECT_EQ(labels, QStringList{"Convert To WAVPACK"});
    EXPECT_EQ(p->audioMP3BitRate()->currentIndex(), 6);
    EXPECT_TRUE(p->MP3VBR()->isChecked());
    // Not set by hand in the first run: VBR and CBR exclude each other, so loading one as checked
    // has to leave the other off.
    EXPECT_FALSE(p->MP3CBR()->isChecked());
    EXPECT_TRUE(p->MP3Bitreservoir()->isChecked());
    EXPECT_TRUE(p->AACCBR()->isChecked());
    EXPECT_FALSE(p->AACVBR()->isChecked());
    EXPECT_EQ(p->audioBitRateac3()->currentIndex(), 9);
    EXPECT_EQ(p->audioBitRateOPUS()->currentIndex(), 12);
    EXPECT_TRUE(p->AudioWavBEXTChunk()->isChecked());
    EXPECT_TRUE(p->MP3JointStereo()->isChecked());
    EXPECT_EQ(p->audioFLACCompressionLevel()->currentIndex(), 0);
}

// A first start (no settings file): the codec panel shows every control at its descriptor's initial value, on
// the descriptor's page and as its kind, and the snapshot the command builders get reads each as that value.
TEST_F(SettingsWindows, FirstStartShowsEveryCodecKeyAtItsInitialValue)
{
    auto panel = std::make_unique<CodecPanel>();
    QObject::connect(&seams.settingsLoader, &SettingsLoader::codecLoaded, panel.get(), &CodecPanel::apply);
    ASSERT_FALSE(QFile::exists(Preferences::settingsFilePath()));
    globalFunctions::Preferences_Load(seams.settingsLoader);
    EXPECT_EQ(panel->currentIndex(), 0);
    // Taken after the load and used for the whole loop, so each control is compared with the same
    // state of the settings.
    const CodecSettings live = LiveSettings::codec();
    for (const AnyCodecKey& key : everyCodecKey()) {
        // Adds the control's name to any failure in this pass; without it, a failed check would
        // not say which key it belongs to.
        SCOPED_TRACE(controlOf(key));
        // A key is a variant holding a pointer to a menu key or to a button key. get_if gives a
        // pointer to that pointer, hence the double dereference, and null when the key is a
        // button.
        if (auto* k = std::get_if<const CodecMenuKey*>(&key)) {
            QComboBox* menu = panel->popupMenu(**k);
            ASSERT_NE(menu, nullptr);
            EXPECT_TRUE(panel->widget((*k)->page)->isAncestorOf(menu));
            EXPECT_EQ(menu->currentIndex(), (*k)->initial);
            EXPECT_EQ(menu->currentText(), CodecKeys::initialText(**k));
            EXPECT_EQ(CodecKeys::read(live, **k), (*k)->initial);
            EXPECT_EQ(CodecKeys::readText(live, **k), menu->currentText());
        } else {
            const CodecButtonKey& b = *std::get<const CodecButtonKey*>(key);
            QAbstractButton* button = panel->button(b);
            ASSERT_NE(button, nullptr);
            EXPECT_TRUE(panel->widget(b.page)->isAncestorOf(button));
            // Compares two yes/no answers: the widget must be a radio button exactly when the
            // descriptor says so. The next line does the same for check boxes.
            EXPECT_EQ(qobject_cast<QRadioButton*>(button) != nullptr, b.kind == CodecControlKind::RadioButton);
            EXPECT_EQ(qobject_cast<QCheckBox*>(button) != nullptr, b.kind == CodecControlKind::CheckBox);
            EXPECT_EQ(button->isChecked(), b.initial);
            EXPECT_EQ(CodecKeys::read(live, b), b.initial);
        }
    }
}

// A pop-up menu is named for screen readers by the label beside it, and the label points at it.
TEST(SettingsWindowsNames, EveryPopUpMenuIsNamedByItsLabel)
{
    Prefwindow* p = Prefwindow::instance();
    sheetFilter* f = sheetFilter::instance();
    const struct {
        QComboBox* menu;
        const char* name;
    } cases[] = {
        {p->WhenFinished(), "When finished"},
        {p->PrefAllowedThreads(), "Allowed threads"},
        {p->CopyFolderHierarchy(), "Folder Hierarchy"},
        {p->TracknumberFormat(), "Tracknumber Format"},
        {p->SilenceGap(), "Merging"},
        {f->FilterEBUValue(), "Loudness Target"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.menu->accessibleName(), c.name) << c.menu->objectName().toStdString();
        // This is what a screen reader asks, so the label is checked through the accessibility
        // interface and not only through the name set on the menu.
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(c.menu);
        ASSERT_NE(a, nullptr);
        // The label points at it (a group box around it labels it too).
        const auto labels = a->relations(QAccessible::Label);
        // relations() gives pairs of a related element and the kind of relation. One matching
        // label is enough, and startsWith allows text after the name, such as a colon.
        EXPECT_TRUE(std::any_of(labels.cbegin(), labels.cend(), [&c](const auto& l) {
            return l.first->text(QAccessible::Name).startsWith(QLatin1String(c.name));
        })) << c.name;
    }
    // No pop-up menu of either window is left without a name.
    QList<QComboBox*> all = p->findChildren<QComboBox*>();
    // Searches both windows for menus, so one added later without a name fails here even if nobody
    // adds it to the table above.
    all += f->findChildren<QComboBox*>();
    for (QComboBox* menu : all)
        EXPECT_FALSE(menu->accessibleName().isEmpty()) << menu->objectName().toStdString();
}

} // namespace
