// Whole update checks against a feed served on 127.0.0.1, with the real updater windows (offscreen), scripted
// message boxes and a recording stand-in for quitting, relaunching and opening addresses.
#include <QAccessible>
#include <QApplication>
#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <gtest/gtest.h>

#include "updater/UpdaterFixtures.h"
#include "app/globalFunctions.h"
#include "mainwindow/ui/MainMenu.h"
#include "mainwindow/ui/MainWindow.h"
#include "StandInSeams.h"
#include "shell/Quavero.h"
#include "platform/Dialogs.h"
#include "platform/SpecialFolders.h"
#include "platform/SystemActions.h"
#include "updater/SparkPlug.h"
#include "updater/SparkPlugPreferencesFile.h"
#include "updater/UpdaterSystem.h"
#include "updater/ui/SparkPlugDialog.h"
#include "updater/ui/SparkPlugProgress.h"
#include "updater/ui/SparkPlugUi.h"

using namespace UpdaterFixtures;

namespace {

// The headline of the error boxes, with the two carriage returns that part it from the message
// below.
const QString kErrorBox = "An error occurred\r\r";

// Turns each recorded box into "kind:text", in order. Tests compare the whole list, so an
// unexpected extra box fails too; icons and informative texts are not included and are tested
// apart.
QStringList messages(const ScriptedDialogs& d)
{
    QStringList m;
    for (const auto& r : d.log)
        m << Dialogs::kindName(r.kind) + ":" + r.text;
    return m;
}

// The progress window's button sits under the bar, at its right end, wide enough for its caption.
void expectButtonUnderTheBar(const SparkPlugProgress* p)
{
    // QRect's right() and bottom() name the last pixel inside the widget, so a strict "less than"
    // below means that bar and button do not overlap even by one row.
    const QRect button = p->pbCancel()->geometry();
    const QRect bar = p->pbProgress()->geometry();
    EXPECT_EQ(button.right(), bar.right());
    EXPECT_LT(bar.bottom(), button.top());
    EXPECT_GE(button.width(), p->pbCancel()->sizeHint().width());
}

class SparkPlugFlow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The application name belongs to the whole process, so the old one is kept and put back
        // in TearDown.
        m_oldName = QCoreApplication::applicationName();
        QCoreApplication::setApplicationName("Quavero");
        // Stores just the test server's feed address. Without it the updater would fall back on
        // its built-in address and leave this computer.
        setPreferences({});
    }

    void TearDown() override
    {
        SparkPlugDialog::closeIfOpen();
        SparkPlugProgress::closeIfOpen();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QFile::remove(SparkPlugPreferencesFile::path());
        // Put back last, so that the preferences path above is worked out under the same name as
        // in SetUp.
        QCoreApplication::setApplicationName(m_oldName);
    }

    // The updater preferences, always with the feed address of the test server.
    void setPreferences(UpdateFeed::Record prefs)
    {
        // Replaces any address the caller passed. The record is a copy, so the caller's stays as
        // it was.
        prefs.insert("appcast_url", server.url("/Quavero.appcast"));
        ASSERT_TRUE(SparkPlugPreferencesFile::save(SparkPlugPreferencesFile::path(), prefs));
    }
    // Reads the file afresh at each call, so a test sees what the updater has really stored.
    UpdateFeed::Record preferences() const { return SparkPlugPreferencesFile::load(SparkPlugPreferencesFile::path()); }

    // Replaces the feed served so far; the next check gets the new one.
    void serveFeed(const FeedEntries& e) { server.route("/Quavero.appcast", feed(e)); }

    // A feed offering 2.1.0 with the given archive (served at /q.zip) and digest.
    void offerUpdate(const QByteArray& archive, const QString& signature)
    {
        // Archive and signature are taken as given and need not match, which is how a test offers
        // a damaged update. The 2.1.0 offered is newer than the 1.0.0 that check() pretends to
        // run.
        server.route("/q.zip", archive);
        FeedEntries e;
        e.version = "2.1.0";
        e.download = server.url("/q.zip");
        e.signature = signature;
        e.releaseNotes = server.url("/notes.html");
        e.webpage = "https://quavero.example/";
        serveFeed(e);
        server.route("/notes.html", "<h1>Fixed things</h1><p><a href=\"/more\">more</a></p>");
    }

    // A check as globalFunctions::CheckUpdate makes it, for a running version 1.0.0.
    QSharedPointer<SparkPlug> check(bool userAsked, int timeoutMs = 30000)
    {
        // A check the user did not ask for runs in silent mode. The feed address comes from the
        // preferences, so setPreferences() must have run before.
        QSharedPointer<SparkPlug> c = SparkPlug::forCheck(seams, userAsked);
        // Time limit and version have to be set before CheckForUpdates() starts the request.
        c->TransferTimeoutMs = timeoutMs;
        c->CurrentVersion = {1, 0, 0};
        // Connected before the check starts, because a check the user asked for shows its progress
        // window at once.
        SparkPlugUi::showWindowsOf(c);
        c->CheckForUpdates();
        return c;
    }

    // Waits until the check has been answered (completed or failed).
    static bool answered(const QSharedPointer<SparkPlug>& c, QSignalSpy& completed, QSignalSpy& failed)
    {
        Q_UNUSED(c);
        // Runs the event loop while it waits, which both server and updater need. The spies must
        // exist before events run after check(), since a signal sent earlier would not be counted
        // and the wait would last its full 15 seconds.
        return QTest::qWaitFor([&] { return !completed.isEmpty() || !failed.isEmpty(); }, 15000);
    }

    // Runs a silent check that offers 2.1.0 and presses "Install Update"; returns the checker.
    QSharedPointer<SparkPlug> startInstall()
    {
        QSharedPointer<SparkPlug> c = check(false);
        // The update window opens only after the feed has been fetched and read. If it does not
        // come in time the result is a null pointer, so callers test it with ASSERT_TRUE before
        // they go on.
        if (!QTest::qWaitFor([] { return SparkPlugDialog::current() && SparkPlugDialog::current()->isVisible(); },
                             15000))
            return {};
        SparkPlugDialog::current()->pbInstallUpdate()->click();
        // Set straight after the click, before the test lets events run, so the installer knows
        // the name by the time the archive arrives. The window may be missing if the install has
        // already ended with an error.
        if (SparkPlugProgress* p = SparkPlugProgress::current())
            p->installer()->setExecutableName("quavero");
        return c;
    }

    // The checks' dialogs, desktop and program actions (the application object's too, where a test makes one).
    StandInSeams standIns;
    // These references and the seams point into standIns. Members are built in the order of their
    // declaration, so standIns must stay above them.
    ScriptedDialogs& dialogs = standIns.dialogs;
    RecordingUpdaterSystem& system = standIns.updaterSystem;
    RecordingSystemActions& actions = standIns.systemActions;
    UpdaterSeams seams{dialogs, actions, system};
    TestHttpServer server;

private:
    QString m_oldName;
};

} // namespace

TEST_F(SparkPlugFlow, SilentCheckWithoutUpdateShowsNothing)
{
    FeedEntries e;
    // The same version as the one running, so there is nothing newer to offer.
    e.version = "1.0.0";
    serveFeed(e);
    QSharedPointer<SparkPlug> c = check(false);
    EXPECT_EQ(SparkPlugProgress::current(), nullptr); // nothing while it is pending
    // Early enough although the check has started: the server's answer can come only once the
    // event loop runs, in the wait below.
    QSignalSpy completed(c.data(), &SparkPlug::CheckCompleted), failed(c.data(), &SparkPlug::CheckFailed);
    ASSERT_TRUE(answered(c, completed, failed));

    ASSERT_EQ(completed.size(), 1);
    // The signal carries whether a newer version was found, then the running and the newest
    // version. Equal versions give false.
    EXPECT_EQ(completed.first(), (QVariantList{false, "1.0.0", "1.0.0", false}));
    EXPECT_TRUE(dialogs.log.isEmpty());
    EXPECT_EQ(SparkPlugProgress::current(), nullptr);
    EXPECT_EQ(SparkPlugDialog::current(), nullptr);
    // Just the feed is fetched; with no update to show, neither release notes nor archive are
    // asked for.
    EXPECT_EQ(server.requests, QStringList{"/Quavero.appcast"});
}

TEST_F(SparkPlugFlow, UserCheckShowsCheckingAndThenUpToDate)
{
    FeedEntries e;
    e.version = "1.0.0";
    serveFeed(e);
    QSharedPointer<SparkPlug> c = check(true);
    QSignalSpy completed(c.data(), &SparkPlug::CheckCompleted), failed(c.data(), &SparkPlug::CheckFailed);

    // The checking display, at once.
    SparkPlugProgress* p = SparkPlugProgress::current();
    // Tested before any wait, so the window has to open within CheckForUpdates() itself and not
    // with the server's answer.
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->isVisible());
    EXPECT_EQ(p->windowTitle(), "Quavero");
    EXPECT_EQ(p->lblSubtitle()->text(), "Checking for updates...");
    EXPECT_EQ(p->lblStatus()->text(), "");
    // With minimum and maximum both 0 a QProgressBar shows a busy display, as there is no known
    // amount of work yet.
    EXPECT_EQ(p->pbProgress()->maximum(), 0);
    EXPECT_EQ(p->pbCancel()->text(), "Cancel");
    expectButtonUnderTheBar(p);
    EXPECT_TRUE(p->pbCancel()->isEnabled());
    // Cancel must not be the default button, or pressing Return would abandon the check.
    EXPECT_FALSE(p->pbCancel()->isDefault());

    ASSERT_TRUE(answered(c, completed, failed));
    // The checking window has to be gone by the time the result is known; p must not be used from
    // here on.
    EXPECT_EQ(SparkPlugProgress::current(), nullptr);
    EXPECT_EQ(messages(dialogs),
              QStringList{"message:You're up-to-date!\r\rQuavero 1.0.0 is currently the newest version available."});
    EXPECT_EQ(dialogs.log.last().icon, Dialogs::Information); // it tells how the check came out
}

TEST_F(SparkPlugFlow, ANewerVersionOpensTheUpdateWindow)
{
    offerUpdate(programArchive(), md5(programArchive()));
    // The stored version is the very one offered. These checks do not allow skipping, so it must
    // be offered all the same and the key removed. "other" shows that rewriting the file keeps
    // unrelated entries.
    setPreferences({{"skipped_version", "2.1.0"}, {"other", "kept"}});
    QSharedPointer<SparkPlug> c = check(false);
    QSignalSpy completed(c.data(), &SparkPlug::CheckCompleted), failed(c.data(), &SparkPlug::CheckFailed);
    ASSERT_TRUE(answered(c, completed, failed));
    ASSERT_EQ(completed.size(), 1);
    // The last value stays false although 2.1.0 was stored as skipped, because the version was not
    // held back.
    EXPECT_EQ(completed.first(), (QVariantList{true, "1.0.0", "2.1.0", false}));

    SparkPlugDialog* d = SparkPlugDialog::current();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->windowTitle(), "Software Update");
    EXPECT_EQ(d->lblSubtitle()->text(), "A new version of Quavero is available!");
    EXPECT_EQ(d->lblDescription()->text(),
              "Quavero 2.1.0 is now available--you have version 1.0.0. Would you like to download it now?");
    // Both sentences show whole, at the smallest size too: the description is as tall as its lines need and the
    // release notes begin below it.
    for (const QSize size : {d->size(), d->minimumSize()}) {
        // heightForWidth() gives the height the wrapped text needs at the label's present width.
        // The narrower the window, the more lines there are, so the smallest size is the hard
        // case.
        d->resize(size);
        const QLabel* description = d->lblDescription();
        EXPECT_GE(description->height(), description->heightForWidth(description->width()));
        EXPECT_LE(description->geometry().bottom(), d->lblReleasenotes()->geometry().top());
        EXPECT_LE(d->lblReleasenotes()->geometry().bottom(), d->hvReleasenotes()->geometry().top());
    }
    // This program's checks: "Quit" and "Install Update", no skipping.
    EXPECT_FALSE(d->pbSkipThisVersion()->isVisibleTo(d));
    // The caption follows from RequireUpdateInstall: when the update is required, the choice is to
    // install or to quit. Checkers without it show "Remind Me Later" here.
    EXPECT_EQ(d->pbRemindMeLater()->text(), "Quit");
    EXPECT_EQ(d->pbInstallUpdate()->text(), "Install Update");
    // Quit and Install Update side by side at the bottom right, under the release notes.
    const QRect quit = d->pbRemindMeLater()->geometry();
    const QRect install = d->pbInstallUpdate()->geometry();
    // Its right edge in line with the frame around the release notes.
    const QFrame* frameTop = d->findChild<QFrame*>(QStringLiteral("sepTop"));
    // The frame is found by its object name, so renaming it breaks this test. ASSERT stops before
    // the null pointer would be used.
    ASSERT_NE(frameTop, nullptr);
    EXPECT_EQ(install.right(), frameTop->geometry().right());
    EXPECT_LT(quit.right(), install.left());
    EXPECT_EQ(quit.top(), install.top());
    EXPECT_LT(d->hvReleasenotes()->geometry().bottom(), install.top());
    EXPECT_TRUE(d->pbInstallUpdate()->isDefault());
    // The keyboard starts on the default button; a screen reader meets the notes by their title, a Tab back.
    ASSERT_TRUE(QTest::qWaitForWindowActive(d));
    // Qt reports a focus widget only for the active window, hence the wait before this line.
    EXPECT_EQ(QApplication::focusWidget(), d->pbInstallUpdate());
    EXPECT_EQ(QAccessible::queryAccessibleInterface(d->hvReleasenotes())->text(QAccessible::Name), "Release Notes");
    QTest::keyClick(d->pbInstallUpdate(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), d->hvReleasenotes());
    // A skipped version is forgotten; the other entries stay.
    EXPECT_FALSE(preferences().contains("skipped_version"));
    EXPECT_EQ(preferences().value("other"), "kept");

    // The release notes load; afterwards a link goes to the browser.
    ASSERT_TRUE(QTest::qWaitFor([&] { return d->hvReleasenotes()->toPlainText().contains("Fixed things"); }, 10000));
    EXPECT_TRUE(d->InitialReleasenotesLoaded());
    // Calls the link handler directly with a relative address. It must be completed with the
    // address of the notes, so "/more" becomes the server's "/more" before it reaches the browser.
    d->hvReleasenotes_CancelLoad(QUrl("/more"));
    EXPECT_EQ(system.opened, QStringList{server.url("/more")});

    // "Quit" closes the window and quits without installing anything.
    d->pbRemindMeLater()->click();
    // The click has closed the window, so d must not be used any more.
    EXPECT_EQ(SparkPlugDialog::current(), nullptr);
    EXPECT_EQ(system.quits, 1);
    EXPECT_EQ(SparkPlugProgress::current(), nullptr);
    EXPECT_TRUE(dialogs.log.isEmpty());
}

TEST_F(SparkPlugFlow, CheckUpdateSetsEveryChecker)
{
    // The request is accepted but never answered, which keeps the check pending while its settings
    // are read and Cancel is pressed.
    server.route("/Quavero.appcast", TestHttpServer::Answer{200, {}, {}, true});
    globalFunctions::CheckUpdate(seams, true);
    SparkPlugProgress* p = SparkPlugProgress::current();
    ASSERT_NE(p, nullptr);
    // CheckUpdate() hands back no checker, so the test gets it from the progress window. Holding
    // the pointer also keeps the checker alive after Cancel has closed that window.
    const QSharedPointer<SparkPlug> c = p->CalledFrom();
    ASSERT_TRUE(c);
    // No skipping, with installing both allowed and required, is what gives the update window its
    // "Quit" and "Install Update" buttons.
    EXPECT_FALSE(c->AllowVersionSkip);
    EXPECT_TRUE(c->RequireUpdateInstall);
    EXPECT_TRUE(c->AllowUpdateInstall);
    EXPECT_TRUE(c->CheckForNotificationsInSilentMode);
    EXPECT_FALSE(c->SilentMode);
    EXPECT_EQ(c->AppCastURL, server.url("/Quavero.appcast"));
    EXPECT_TRUE(c->isChecking());

    // Cancel abandons the request: no answer is read and nothing is said.
    QSignalSpy cancelled(c.data(), &SparkPlug::CheckCancelled), failed(c.data(), &SparkPlug::CheckFailed);
    // The cancel signal is sent within the click, so the spies are made before it and no wait is
    // needed after it.
    p->pbCancel()->click();
    EXPECT_EQ(cancelled.size(), 1);
    EXPECT_FALSE(c->isChecking());
    EXPECT_EQ(SparkPlugProgress::current(), nullptr);
    // Time for a late error from the abandoned request to turn up, which would open a box or send
    // CheckFailed.
    QTest::qWait(100);
    EXPECT_TRUE(failed.isEmpty());
    EXPECT_TRUE(dialogs.log.isEmpty());

    // Without an address of its own the updater asks the built-in one.
    QFile::remove(SparkPlugPreferencesFile::path());
    // With the preferences file gone, the checker falls back on the constant. The address is only
    // read here and no check is sent to it.
    EXPECT_EQ(SparkPlug::create(seams)->feedAddress(), SparkPlug::kDefaultFeedAddress);
    EXPECT_TRUE(QString(SparkPlug::kDefaultFeedAddress).startsWith("https://"));
    EXPECT_TRUE(QString(SparkPlug::kDefaultFeedAddress).endsWith("/Quavero.appcast"));
}

TEST_F(SparkPlugFlow, FailedChecksSpeakOnlyWhenTheUserAsked)
{
    struct Case {
        const char* label;
        TestHttpServer::Answer answer;
        // Just the beginning is compared, since the text for a time-out goes on with an error
        // code.
        QString reasonStart;
    };
    FeedEntries macOnly;
    // An empty version makes feed() leave out linux_version but still write ub_version. The block
    // for Quavero is thus found but has nothing for Linux.
    const QByteArray macFeed = feed(macOnly); // no Linux version: only the Mac builds' entries
    // This feed has blocks for two other programs and none for Quavero, a different failure from a
    // block without a Linux version.
    FeedEntries other;
    other.name = "SomeoneElse";
    other.version = "9.0.0";
    const Case cases[] = {
        {"404", {404, "<html>Not Found</html>", {}}, "Invalid AppCast data returned by the server."},
        {"time-out", {200, {}, {}, true}, "Socket error code "},
        {"garbage", {200, "\x01\x02garbage", {}}, "Invalid AppCast data returned by the server."},
        {"no Linux entries", {200, macFeed, {}}, "No AppCast data returned by the server for the current platform."},
        {"no block", {200, feed(other), {}}, "No AppCast data returned by the server."},
    };
    for (const Case& k : cases) {
        for (const bool userAsked : {true, false}) {
            // Sets the same path again for each pass, so the answers before it have no effect on
            // this one.
            server.route("/Quavero.appcast", k.answer);
            dialogs.log.clear();
            // Only the hanging server should hit the time-out; the others get time to answer on a busy machine.
            QSharedPointer<SparkPlug> c = check(userAsked, k.answer.hang ? 300 : 15000);
            QSignalSpy completed(c.data(), &SparkPlug::CheckCompleted), failed(c.data(), &SparkPlug::CheckFailed);
            ASSERT_TRUE(answered(c, completed, failed)) << k.label;
            ASSERT_EQ(failed.size(), 1) << k.label;
            // The signal gives the technical reason in both modes; whether the user asked decides
            // only about the box.
            EXPECT_TRUE(failed.first().first().toString().startsWith(k.reasonStart)) << k.label;
            EXPECT_EQ(SparkPlugProgress::current(), nullptr) << k.label;
            if (userAsked) {
                // The box's text is the same for all the causes. What went wrong stands in the
                // informative text, which is tested below.
                EXPECT_EQ(messages(dialogs), QStringList{"message:" + kErrorBox
                                                         + "An error occurred while checking for updates.\r"
                                                           "Please contact the developer. Thank you."})
                    << k.label;
                ASSERT_EQ(dialogs.log.size(), 1) << k.label;
                EXPECT_EQ(dialogs.log.first().icon, Dialogs::Caution) << k.label;
                // Below the error text, what went wrong.
                EXPECT_FALSE(dialogs.log.first().informative.isEmpty()) << k.label;
                if (k.answer.hang) {
                    EXPECT_EQ(dialogs.log.first().informative, "The server did not answer in time.");
                }
                // A feed without this system's version says what it lacks.
                if (k.reasonStart == VersionDecision::kNoPlatformData) {
                    EXPECT_EQ(dialogs.log.first().informative,
                              "The update feed's entry for Quavero has no <linux_version>, so it offers no version "
                              "for this system. It offers only <ub_version>, which belong to builds for other "
                              "systems.");
                }
            } else {
                EXPECT_TRUE(dialogs.log.isEmpty()) << k.label;
            }
        }
    }
}

TEST_F(SparkPlugFlow, FeedNotificationAtLaunchUntilDismissedForGood)
{
    FeedEntries e;
    // No newer version, so a box at a silent check can come only from the notification.
    e.version = "1.0.0";
    e.notificationTitle = "Maintenance tonight";
    e.notificationMessage = "The server is down.";
    e.notificationUrl = "https://quavero.example/news";
    serveFeed(e);
    // Each run makes a new checker, so a dismissal has to be found again through the preferences
    // file.
    auto run = [&](bool userAsked) {
        QSharedPointer<SparkPlug> c = check(userAsked);
        QSignalSpy completed(c.data(), &SparkPlug::CheckCompleted), failed(c.data(), &SparkPlug::CheckFailed);
        EXPECT_TRUE(answered(c, completed, failed));
    };

    // "Don't Show Again".
    dialogs.askAnswers = {1};
    // Scripted answers count from 0, so the 1 above presses the second button, "Don't Show Again".
    run(false);
    ASSERT_EQ(dialogs.countOf(Dialogs::Ask), 1);
    EXPECT_EQ(dialogs.log.first().text, "Maintenance tonight");
    EXPECT_EQ(dialogs.log.first().informative, "The server is down.");
    EXPECT_EQ(dialogs.log.first().buttons, (QStringList{"OK", "Don't Show Again", "More information"}));
    // The signature belongs to this title and message. Later checks compare it with the feed's, so
    // a changed message gives another signature and shows again.
    EXPECT_EQ(preferences().value("ignored_notification_signature"), "c0231595a30a64296bf9e42cd053b4e5");
    // Storing the signature must not lose the feed address, or the next check would go elsewhere.
    EXPECT_EQ(preferences().value("appcast_url"), server.url("/Quavero.appcast"));

    // The same notification is not shown again; a check the user asked for never shows it.
    dialogs.log.clear();
    // The first run stays quiet because the signature is stored, the second because the user asked
    // for it.
    run(false);
    run(true);
    EXPECT_EQ(dialogs.countOf(Dialogs::Ask), 0);

    // A changed message is shown again; "More information" opens its address and stores nothing.
    e.notificationMessage = "The server is down until 8.";
    serveFeed(e);
    dialogs.log.clear();
    dialogs.askAnswers = {2};
    run(false);
    EXPECT_EQ(dialogs.countOf(Dialogs::Ask), 1);
    EXPECT_EQ(system.opened, QStringList{"https://quavero.example/news"});
    // The changed message no longer matches the stored signature, so the old entry is removed.
    // Answer 2, "More information", does not store a new one.
    EXPECT_FALSE(preferences().contains("ignored_notification_signature"));

    // Without an address there is no "More information".
    e.notificationUrl.clear();
    serveFeed(e);
    dialogs.log.clear();
    // Title and message are the same as in the last run. The box must come again because "More
    // information" did not dismiss the notification.
    run(false);
    ASSERT_EQ(dialogs.countOf(Dialogs::Ask), 1);
    EXPECT_EQ(dialogs.log.first().buttons, (QStringList{"OK", "Don't Show Again"}));
}

TEST_F(SparkPlugFlow, InstallUpdateDownloadsVerifiesAndInstalls)
{
    const QByteArray zip = programArchive();
    offerUpdate(zip, md5(zip));
    QTemporaryDir dir;
    // The folder has to be named like the program, or the install refuses to replace it.
    const QString folder = dir.filePath("Quavero");
    QDir().mkpath(folder);
    QFile old(folder + "/quavero");
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // Differs from the archive's program text, so the comparison at the end shows whether the file
    // was really replaced.
    old.write("old");
    old.close();

    QSharedPointer<SparkPlug> c = startInstall();
    ASSERT_TRUE(c);
    // Extraction and installation come only after events have run, so spies made after
    // startInstall() still catch them.
    QSignalSpy extracted(c.data(), &SparkPlug::ExtractComplete), installed(c.data(), &SparkPlug::InstallationComplete);
    EXPECT_EQ(SparkPlugDialog::current(), nullptr);
    SparkPlugProgress* p = SparkPlugProgress::current();
    ASSERT_NE(p, nullptr);
    // Points the installer at the temporary folder. This has to happen before "Install and
    // Relaunch" is pressed, since that is when the folder is replaced.
    p->installer()->setProgramFolder(folder);
    // Mode 1 is downloading and mode 3 is ready to install. The window stays the same object as it
    // moves from one to the other, so p remains valid until the last click.
    EXPECT_EQ(p->DisplayMode(), 1);
    EXPECT_EQ(p->lblSubtitle()->text(), "Downloading update...");

    // Ready to install, after the download, the digest test and the unzip.
    ASSERT_TRUE(QTest::qWaitFor([&] { return p->DisplayMode() == 3; }, 15000))
        << messages(dialogs).join("|").toStdString();
    EXPECT_EQ(extracted.size(), 1);
    EXPECT_EQ(p->lblSubtitle()->text(), "Ready to Install");
    EXPECT_FALSE(p->lblStatus()->isVisible());
    // Maximum 1 and value 1 show a full bar, in contrast to the busy display with maximum 0.
    EXPECT_EQ(p->pbProgress()->maximum(), 1);
    EXPECT_EQ(p->pbProgress()->value(), 1);
    EXPECT_EQ(p->pbCancel()->text(), "Install and Relaunch");
    expectButtonUnderTheBar(p);
    EXPECT_TRUE(p->pbCancel()->isDefault());
    // The archive is no longer needed once it is unzipped, so it must be gone before the user
    // decides.
    EXPECT_TRUE(temporaryFiles("update*.zip").isEmpty());

    // "Install and Relaunch".
    p->pbCancel()->click();
    // The whole installation runs within the click: the signal is there without a wait, the window
    // is closed and p must not be used any more.
    ASSERT_EQ(installed.size(), 1);
    EXPECT_EQ(installed.first().first().toString(), "2.1.0");
    EXPECT_EQ(SparkPlugProgress::current(), nullptr);
    // The relaunch is only recorded. Its path must lie in the replaced folder, so that the new
    // program would start and not a temporary copy.
    EXPECT_EQ(system.relaunched, QStringList{folder + "/quavero"});
    QFile now(folder + "/quavero");
    ASSERT_TRUE(now.open(QIODevice::ReadOnly));
    EXPECT_EQ(now.readAll(), "#!/bin/sh\necho new\n");
    EXPECT_TRUE(dialogs.log.isEmpty());
}

TEST_F(SparkPlugFlow, AProgramFolderThatCannotBeReplacedLeavesTheUpdateWithTheUser)
{
    const QByteArray zip = programArchive();
    offerUpdate(zip, md5(zip));
    QTemporaryDir dir, keep;
    // Any name other than the program's does. The temporary folder itself is writable, so the
    // refusal can come only from the name.
    const QString folder = dir.filePath("build");
    QDir().mkpath(folder);

    QSharedPointer<SparkPlug> c = startInstall();
    ASSERT_TRUE(c);
    SparkPlugProgress* p = SparkPlugProgress::current();
    ASSERT_NE(p, nullptr);
    p->installer()->setProgramFolder(folder);
    // The place where the unzipped update is left for the user when it cannot be installed; a
    // folder of the test's own keeps it away from the user's files.
    p->installer()->setKeepFolder(keep.path());
    ASSERT_TRUE(QTest::qWaitFor([&] { return p->DisplayMode() == 3; }, 15000));
    p->pbCancel()->click();

    // A failed installation must not restart anything, as the old program is still in place.
    EXPECT_TRUE(system.relaunched.isEmpty());
    EXPECT_EQ(SparkPlugProgress::current(), nullptr);
    // The box says why: the folder is not named like the program, whatever the user's rights.
    EXPECT_EQ(messages(dialogs), QStringList{"message:Installation cancelled\r\r"
                                             + SparkPlug::kInstallManuallyOtherNameMessage().arg(
                                                 folder, keep.filePath("Quavero 2.1.0"), "Quavero")});
    ASSERT_EQ(dialogs.log.size(), 1);
    // The updater has different wordings for a wrong folder name and for missing rights. Both are
    // tested, so that the user is not sent to look for a rights problem that does not exist.
    EXPECT_TRUE(dialogs.log.first().text.contains("not named \"Quavero\""));
    EXPECT_FALSE(dialogs.log.first().text.contains("rights"));
    // The kept folder carries the version in its name, and the program in it must still have its
    // executable bit, or the user could not start it.
    EXPECT_TRUE(QFileInfo(keep.filePath("Quavero 2.1.0/quavero")).isExecutable());
}

TEST_F(SparkPlugFlow, FailedStagesShowTheirMessageAndLeaveNoArchive)
{
    const QByteArray good = programArchive();
    // The first entry climbs out of the folder and the second is a proper program, so the archive
    // can be refused only for the first. Its digest is given correctly below, which lets it get as
    // far as the unzip.
    const QByteArray evil = ZipBuilder().add("../evil", "x").add("Quavero/quavero", "#!/bin/sh\n", 0100755).bytes();
    const QString downloadMessage =
        "An error occurred while downloading the update.\rPlease contact the developer. Thank you.";
    const QString extractMessage =
        "An error occurred while extracting the update.\rPlease contact the developer. Thank you.";
    const QString signatureMessage = "An error occurred while extracting the update. The calculated signature and "
                                     "the expected signature differ.\rPlease contact the developer. Thank you.";
    struct Case {
        const char* label;
        QByteArray archive;
        QString signature;
        QString downloadPath; // empty: /q.zip
        QString message;
        QString reason; // the informative text: what went wrong
    };
    // Each row fails at a point of its own: at the digest test after the download, before the
    // download for want of a digest, at the unzip, and during the download. A digest problem is
    // reported with the extraction wording, even when the download never began.
    const Case cases[] = {
        {"digest mismatch", good, md5("another archive"), "", signatureMessage,
         "The downloaded archive's MD5 digest is " + md5(good) + ", but the update feed gives " + md5("another archive")
             + ": the archive was damaged or changed on the way, and it was removed."},
        {"no digest", good, "", "", signatureMessage,
         "The update feed gives no valid MD5 digest for the update (none), so it was not downloaded."},
        {"entry outside its folder", evil, md5(evil), "", extractMessage,
         "The update archive holds an entry outside its folder: ../evil"},
        {"archive not found", good, md5(good), "/missing.zip", downloadMessage,
         "The server answered with HTTP status 404 (Not Found) for " + server.url("/missing.zip")
             + ", not with the update archive."},
    };
    for (const Case& k : cases) {
        offerUpdate(k.archive, k.signature);
        if (!k.downloadPath.isEmpty()) {
            // Replaces the feed that offerUpdate() has just set. The path has no route, so the
            // server answers 404 by itself.
            FeedEntries e;
            e.version = "2.1.0";
            e.download = server.url(k.downloadPath);
            e.signature = k.signature;
            serveFeed(e);
        }
        dialogs.log.clear();
        QSharedPointer<SparkPlug> c = startInstall();
        ASSERT_TRUE(c) << k.label;
        // The error box marks the end of the attempt. It may come before this wait or during it,
        // so the log is watched and not a signal.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogs.log.isEmpty(); }, 15000)) << k.label;
        EXPECT_EQ(messages(dialogs), QStringList{"message:" + kErrorBox + k.message}) << k.label;
        EXPECT_EQ(dialogs.log.first().informative, k.reason) << k.label;
        EXPECT_EQ(dialogs.log.first().icon, Dialogs::Caution) << k.label;
        EXPECT_EQ(SparkPlugProgress::current(), nullptr) << k.label;
        EXPECT_TRUE(temporaryFiles("update*.zip").isEmpty()) << k.label;
        // Searches the whole temporary folder for the file that the "../evil" entry would have
        // made outside its own folder.
        EXPECT_TRUE(temporaryFiles("evil").isEmpty()) << k.label;
        EXPECT_TRUE(system.relaunched.isEmpty()) << k.label;
    }
}

TEST_F(SparkPlugFlow, CancelWhileDownloadingStopsAndSaysNothing)
{
    offerUpdate(programArchive(), md5(programArchive()));
    // Replaces the archive with one that stops half-way: 200000 bytes are announced and 100000
    // sent. The digest is never reached, so it need not match.
    server.route("/q.zip", TestHttpServer::Answer{200, QByteArray(200000, 'z'), {}, false, true});
    QSharedPointer<SparkPlug> c = startInstall();
    ASSERT_TRUE(c);
    QSignalSpy cancelled(c.data(), &SparkPlug::DownloadCancelled);
    SparkPlugProgress* p = SparkPlugProgress::current();
    ASSERT_NE(p, nullptr);
    // Waits for bytes on disk, so that Cancel meets a running download and there is a partial file
    // to remove.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(p->installer()->archivePath()).size() > 0; }, 10000));
    p->pbCancel()->click();
    EXPECT_EQ(cancelled.size(), 1);
    // The window closes within the click; from here on p points to nothing usable.
    EXPECT_EQ(SparkPlugProgress::current(), nullptr);
    // Gives a late error from the broken-off transfer time to open a box, which must not happen.
    QTest::qWait(50);
    EXPECT_TRUE(dialogs.log.isEmpty());
    EXPECT_TRUE(temporaryFiles("update*.zip").isEmpty());
}

// File › Check For Update… while an update is downloading or waits to be installed: that update's window comes
// forward, the update goes on, and no second check is sent.
TEST_F(SparkPlugFlow, ASecondCheckBringsTheUpdateUnderWayForward)
{
    Quavero app(standIns.platformSeams()); // the menu's handlers
    struct Case {
        const char* what;
        bool slowArchive; // the archive stops half-way, so the download stays under way
        int mode;
    };
    for (const Case& k : {Case{"downloading", true, SparkPlug::UpdaterModeDownloading},
                          Case{"ready to install", false, SparkPlug::UpdaterModeReady}}) {
        offerUpdate(programArchive(), md5(programArchive()));
        if (k.slowArchive)
            server.route("/q.zip", TestHttpServer::Answer{200, QByteArray(200000, 'z'), {}, false, true});
        QSharedPointer<SparkPlug> c = startInstall();
        ASSERT_TRUE(c) << k.what;
        SparkPlugProgress* p = SparkPlugProgress::current();
        ASSERT_NE(p, nullptr) << k.what;
        // A stalled archive never reaches the ready state, so the wait is for its first bytes on
        // disk; the complete one is awaited by its mode.
        if (k.slowArchive)
            ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(p->installer()->archivePath()).size() > 0; }, 10000))
                << k.what;
        else
            ASSERT_TRUE(QTest::qWaitFor([&] { return p->DisplayMode() == k.mode; }, 15000)) << k.what;
        // Path and request count are noted before the menu command. If both are unchanged
        // afterwards, it is still the same download and no new request was sent.
        const QString archive = p->installer()->archivePath();
        const qsizetype requests = server.requests.size();
        // Puts the window at the back, so that being the active window afterwards is the menu
        // command's work.
        p->lower();

        app.window().mainMenu()->item("CheckUpdate")->trigger();
        // Long enough for a second feed request, if one were sent, to reach the server and be
        // counted.
        QTest::qWait(300);

        EXPECT_EQ(SparkPlugProgress::current(), p) << k.what;
        EXPECT_EQ(p->CalledFrom(), c) << k.what;
        EXPECT_EQ(p->DisplayMode(), k.mode) << k.what;
        EXPECT_TRUE(p->isVisible()) << k.what;
        EXPECT_EQ(QApplication::activeWindow(), p) << k.what;
        EXPECT_EQ(server.requests.size(), requests) << k.what; // no second feed request
        EXPECT_TRUE(dialogs.log.isEmpty()) << messages(dialogs).join("|").toStdString();
        if (k.slowArchive) {
            EXPECT_TRUE(p->installer()->downloading()) << k.what;
            EXPECT_EQ(p->installer()->archivePath(), archive) << k.what;
            EXPECT_TRUE(QFileInfo::exists(archive)) << k.what;
        }
        // Ends this round's update and deletes its window, so that the next round does not begin
        // with an update already under way.
        SparkPlugProgress::closeIfOpen();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(SparkPlugFlow, UpdateWindowButtonsFollowTheCheckersSettings)
{
    struct Case {
        bool allowSkip, allowInstall, requireInstall;
        bool skipVisible;
        const char* middle;
        const char* right;
    };
    // Each setting governs one button. allowSkip shows or hides the skip button, requireInstall
    // chooses between "Quit" and "Remind Me Later", and allowInstall between "Install Update" and
    // "More information".
    const Case cases[] = {
        {false, true, true, false, "Quit", "Install Update"},
        {true, true, false, true, "Remind Me Later", "Install Update"},
        {true, false, false, true, "Remind Me Later", "More information"},
    };
    for (const Case& k : cases) {
        QSharedPointer<SparkPlug> c = SparkPlug::create(seams);
        c->AllowVersionSkip = k.allowSkip;
        c->AllowUpdateInstall = k.allowInstall;
        c->RequireUpdateInstall = k.requireInstall;
        // Filled in by hand in place of a feed. The empty release notes address means that nothing
        // is fetched, which the last line of this test relies on.
        c->ApplicationInfo = {{"Name", "Quavero"},
                              {"NewestVersion", "2.1.0"},
                              {"CurrentVersion", "2.0.5"},
                              {"ReleasenotesURL", ""},
                              {"WebpageURL", "https://quavero.example/"}};
        // instance() provides a window when none is open, whereas current() gives null in that
        // case.
        SparkPlugDialog* d = SparkPlugDialog::instance();
        d->ShowFromObject(c);
        EXPECT_EQ(d->pbSkipThisVersion()->isVisibleTo(d), k.skipVisible);
        EXPECT_EQ(d->pbRemindMeLater()->text(), k.middle);
        EXPECT_EQ(d->pbInstallUpdate()->text(), k.right);
        SparkPlugDialog::closeIfOpen();
    }

    // "Skip This Version" records the version; "Remind Me Later" records nothing; "More information" opens the
    // web page and downloads nothing.
    auto show = [&](bool allowInstall) {
        // What is not set here keeps the checker's defaults. The local pointer ends with the
        // lambda, so the window itself has to keep hold of the checker for the clicks to work.
        QSharedPointer<SparkPlug> c = SparkPlug::create(seams);
        c->AllowUpdateInstall = allowInstall;
        c->ApplicationInfo = {
            {"Name", "Quavero"}, {"NewestVersion", "2.1.0"}, {"WebpageURL", "https://quavero.example/"}};
        SparkPlugDialog::instance()->ShowFromObject(c);
        return SparkPlugDialog::current();
    };
    show(true)->pbSkipThisVersion()->click();
    // The version is stored as the feed gives it, ready to be compared with the newest version at
    // the next check.
    EXPECT_EQ(preferences().value("skipped_version"), "2.1.0");
    EXPECT_EQ(SparkPlugDialog::current(), nullptr);

    // Clears the version just skipped, or the next test for a missing key would fail because of
    // the click before.
    setPreferences({});
    show(true)->pbRemindMeLater()->click();
    EXPECT_FALSE(preferences().contains("skipped_version"));
    EXPECT_EQ(system.quits, 0);

    // Escape and the window manager's close do nothing; Return presses the right-hand button.
    SparkPlugDialog* d = show(false);
    QTest::keyClick(d, Qt::Key_Escape);
    d->close();
    // Still the same object, so the window was not closed and opened again.
    EXPECT_EQ(SparkPlugDialog::current(), d);
    EXPECT_TRUE(d->isVisible());
    // Return works through the default button, here "More information" because installing is not
    // allowed.
    QTest::keyClick(d, Qt::Key_Return);
    EXPECT_EQ(SparkPlugDialog::current(), nullptr);
    EXPECT_EQ(system.opened, QStringList{"https://quavero.example/"});
    EXPECT_EQ(SparkPlugProgress::current(), nullptr);
    EXPECT_TRUE(server.requests.isEmpty());
}

TEST_F(SparkPlugFlow, FeedsAreTakenOnlyOverHttpsOrFromThisComputer)
{
    // A plain address elsewhere is never asked; the user who asked is told why.
    for (const bool userAsked : {true, false}) {
        dialogs.log.clear();
        QSharedPointer<SparkPlug> c = SparkPlug::create(seams);
        // Set directly, since check() would use the preferences with the test server's address.
        // The address lies in a range reserved for documentation, so no real host is meant by it.
        c->AppCastURL = "http://192.0.2.7/Quavero.appcast";
        c->SilentMode = !userAsked;
        // The refusal comes within CheckForUpdates(), before any event runs. The spy must
        // therefore be made before the call, unlike in the tests that wait for the server.
        QSignalSpy failed(c.data(), &SparkPlug::CheckFailed);
        c->CheckForUpdates();
        ASSERT_EQ(failed.size(), 1);
        EXPECT_EQ(failed.first().first().toString(), UpdateFeed::kUntrustedFeed);
        EXPECT_FALSE(c->isChecking());
        // No progress window may stay behind, even though the check ended before a request was
        // made.
        EXPECT_EQ(SparkPlugProgress::current(), nullptr);
        if (userAsked) {
            ASSERT_EQ(dialogs.log.size(), 1);
            EXPECT_TRUE(dialogs.log.first().informative.contains("http://192.0.2.7/Quavero.appcast"));
            EXPECT_TRUE(dialogs.log.first().informative.contains("does not use HTTPS"));
        } else {
            EXPECT_TRUE(dialogs.log.isEmpty());
        }
    }

    // A feed on this computer that sends the check elsewhere over plain HTTP is not followed.
    server.route("/Quavero.appcast",
                 TestHttpServer::Answer{301, {}, {{"Location", "http://192.0.2.7/Quavero.appcast"}}});
    dialogs.log.clear();
    QSharedPointer<SparkPlug> c = check(true);
    QSignalSpy completed(c.data(), &SparkPlug::CheckCompleted), failed(c.data(), &SparkPlug::CheckFailed);
    ASSERT_TRUE(answered(c, completed, failed));
    ASSERT_EQ(failed.size(), 1);
    // A redirect is held to the same rule as the first address and fails with the same reason, so
    // a trusted start does not vouch for where it leads.
    EXPECT_EQ(failed.first().first().toString(), UpdateFeed::kUntrustedFeed);
    EXPECT_EQ(server.requests, QStringList{"/Quavero.appcast"});
    // The box names the address refused, the one the check was sent on to, not the trusted one it began at.
    ASSERT_EQ(dialogs.log.size(), 1);
    EXPECT_TRUE(dialogs.log.first().informative.startsWith(
        "The update feed sent the check on to http://192.0.2.7/Quavero.appcast, which does not use HTTPS."))
        << dialogs.log.first().informative.toStdString();
    // Naming the server's own address would send the user to look at the wrong one.
    EXPECT_FALSE(dialogs.log.first().informative.contains(server.url("/Quavero.appcast")));
    EXPECT_EQ(SparkPlugProgress::current(), nullptr);
}

namespace {

// File › Quit on the program's window, inside the application's own event loop; true when the program then ended
// by itself (a refused quit leaves the loop running until a time limit ends it).
bool quitThroughTheMenu(Quavero& app)
{
    MainWindow* w = &app.window();
    // As the program is started: closing its window ends it.
    const QMetaObject::Connection ends = QObject::connect(w, &MainWindow::windowClosed, qApp, &QCoreApplication::quit);
    w->show();
    // With a delay of 0 this runs as soon as exec() below handles events. Quitting before the loop
    // has started would have no effect.
    QTimer::singleShot(0, w, [w] { w->FileQuit()->trigger(); });
    QTimer limit;
    limit.setSingleShot(true);
    // Ends the loop with 1, while quit() ends it with 0. The result of exec() thus tells a real
    // quit from a time-out.
    QObject::connect(&limit, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    limit.start(15000);
    const bool ended = QApplication::exec() == 0;
    // Keeps a later close of this window from ending some other event loop.
    QObject::disconnect(ends);
    return ended;
}

} // namespace

TEST_F(SparkPlugFlow, QuitClosesTheUpdaterAndLeavesNothingBehind)
{
    // The values follow the progress window's display modes: 3 is compared with DisplayMode()
    // below. 0 stands for the stage at which only the update window is open.
    enum { UpdateOffered = 0, Downloading = 1, ReadyToInstall = 3 };
    const struct {
        const char* what;
        int stage;
    } stages[] = {
        {"update offered", UpdateOffered}, {"downloading", Downloading}, {"ready to install", ReadyToInstall}};
    for (const auto& st : stages) {
        const QByteArray zip = programArchive();
        offerUpdate(zip, md5(zip));
        if (st.stage == Downloading)
            server.route("/q.zip", TestHttpServer::Answer{200, QByteArray(200000, 'z'), {}, false, true});
        dialogs.log.clear();
        // Not startInstall(), because the first stage has to stop with the update window still
        // open.
        QSharedPointer<SparkPlug> c = check(false);
        ASSERT_TRUE(QTest::qWaitFor(
            [] { return SparkPlugDialog::current() && SparkPlugDialog::current()->isVisible(); }, 15000))
            << st.what;
        // Noted while the progress window exists, since the installer cannot be asked after the
        // quit. A path left empty means that this stage has no such file.
        QString archive, unzipped;
        if (st.stage != UpdateOffered) {
            SparkPlugDialog::current()->pbInstallUpdate()->click();
            SparkPlugProgress* p = SparkPlugProgress::current();
            ASSERT_NE(p, nullptr);
            // Has to be set before the archive is unzipped, which needs events to run.
            p->installer()->setExecutableName("quavero");
            if (st.stage == Downloading) {
                ASSERT_TRUE(
                    QTest::qWaitFor([&] { return QFileInfo(p->installer()->archivePath()).size() > 0; }, 10000));
                archive = p->installer()->archivePath();
            } else {
                ASSERT_TRUE(QTest::qWaitFor([&] { return p->DisplayMode() == ReadyToInstall; }, 15000));
                unzipped = p->installer()->extractFolder();
                // Makes sure the folder exists now; otherwise its absence after the quit would
                // prove nothing.
                ASSERT_TRUE(QFileInfo(unzipped).isDir());
            }
        }
        // The weak pointer does not keep the checker alive. Once the test gives up its own
        // pointer, it turns null only if neither a window nor a connection still holds the
        // checker.
        const QWeakPointer<SparkPlug> checker = c;
        c.reset();

        Quavero app(standIns.platformSeams());
        // EXPECT and not ASSERT, so the checks below still tell what was left behind when the
        // program did not end.
        EXPECT_TRUE(quitThroughTheMenu(app)) << st.what << ": the program did not end";

        // No window is left on screen, and no updater window is left at all.
        EXPECT_EQ(SparkPlugDialog::current(), nullptr) << st.what;
        EXPECT_EQ(SparkPlugProgress::current(), nullptr) << st.what;
        for (QWidget* w : QApplication::topLevelWidgets())
            EXPECT_FALSE(w->isVisible()) << st.what << ": " << w->objectName().toStdString();
        // Lets deletions that are still pending take place before the checker is tested.
        QTest::qWait(50);
        EXPECT_TRUE(checker.isNull()) << st.what;
        // The partial download and the unzipped update are gone; nothing was said on the way out.
        if (!archive.isEmpty()) {
            EXPECT_FALSE(QFileInfo::exists(archive)) << st.what;
        }
        if (!unzipped.isEmpty()) {
            EXPECT_FALSE(QFileInfo::exists(unzipped)) << st.what;
        }
        EXPECT_TRUE(temporaryFiles("update*.zip").isEmpty()) << st.what;
        EXPECT_TRUE(dialogs.log.isEmpty()) << st.what;
        // Quitting with an update ready to install must not install and restart it; that takes a
        // click on the button.
        EXPECT_TRUE(system.relaunched.isEmpty()) << st.what;
    }
}

// The download's byte counts show whole in the progress window, beside the Cancel button and clear of it, for
// downloads of every size.
TEST_F(SparkPlugFlow, TheDownloadsByteCountsShowWhole)
{
    const QByteArray zip = programArchive();
    offerUpdate(zip, md5(zip));
    // Started only to bring up the progress window in its downloading mode. The byte counts below
    // are sent by hand, and no events run in between, so the real download cannot overwrite them.
    QSharedPointer<SparkPlug> c = startInstall();
    ASSERT_TRUE(c);
    SparkPlugProgress* p = SparkPlugProgress::current();
    ASSERT_NE(p, nullptr);
    QLabel* status = p->lblStatus();
    const qint64 mb = 1024 * 1024;
    // The counts are in units of 1024 * 1024 bytes with one decimal: 512 * 1024 bytes give 0.5,
    // and 47 units plus a hundredth give 47.0. Sizes above 1024 MB stay in MB, which makes the
    // last text the longest.
    const struct {
        qint64 received, total;
        const char* text;
    } cases[] = {
        {512 * 1024, 47 * mb + mb / 100, "0.5 MB of 47.0 MB"},
        {47 * mb + mb / 100, 47 * mb + mb / 100, "47.0 MB of 47.0 MB"},
        {999 * mb, 999 * mb, "999.0 MB of 999.0 MB"},
        {1536 * mb, 3000 * mb, "1536.0 MB of 3000.0 MB"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.text);
        // Sends the installer's own signal, so the text goes the same way as in a real download
        // and is there when the call returns.
        Q_EMIT p->installer()->downloadProgress(k.received, k.total);
        EXPECT_EQ(status->text(), k.text);
        // The text's width in pixels in the label's present font, compared below with the room
        // inside the label. A wider text would be cut off.
        const int needed = status->fontMetrics().horizontalAdvance(status->text());
        EXPECT_LE(needed, status->contentsRect().width());
        // Sets a lower limit, so that the text cannot be made to fit by shrinking it until it is
        // hard to read.
        EXPECT_GE(status->font().pointSizeF(), 8.0);
        EXPECT_LE(status->geometry().right(), p->pbCancel()->geometry().left());
        EXPECT_TRUE(p->rect().contains(status->geometry()));
    }
}
