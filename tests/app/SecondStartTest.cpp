// The program itself, started twice: which start runs a window, and what a later start hands over.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <vector>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "TestSupport.h"
#include "app/Launch.h"

namespace {

// One desktop session of a test user: its own home, settings, data, runtime and temporary folders.
struct Session {
    QTemporaryDir root;
    QString display = QStringLiteral(":71");
    QByteArray platform = "offscreen";
    QString runtime;
    QString tmp; // the temporary folder (TMPDIR)

    Session()
    {
        for (const char* f : {"home", "config", "data", "cache", "run", "tmp"})
            QDir().mkpath(root.filePath(f));
        runtime = root.filePath("run");
        tmp = root.filePath("tmp");
        ::chmod(QFile::encodeName(runtime).constData(), 0700);
    }

    QList<QByteArray> environment() const
    {
        return {"HOME=" + QFile::encodeName(root.filePath("home")),
                "XDG_CONFIG_HOME=" + QFile::encodeName(root.filePath("config")),
                "XDG_DATA_HOME=" + QFile::encodeName(root.filePath("data")),
                "XDG_CACHE_HOME=" + QFile::encodeName(root.filePath("cache")),
                "XDG_RUNTIME_DIR=" + QFile::encodeName(runtime), "TMPDIR=" + QFile::encodeName(tmp),
                "DISPLAY=" + display.toUtf8(), "XDG_SESSION_ID=4", "PATH=/usr/bin:/bin", "QT_QPA_PLATFORM=" + platform,
                // No session bus: nothing reaches the desktop of whoever runs the tests.
                "DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/bus",
                "QT_LOGGING_RULES=quavero.mainwindow.debug=true;quavero.intake.debug=true"};
    }
};

// A started copy of the program, its arguments given as bytes (a name need not be valid UTF-8) and its error
// output kept in a file.
class Copy {
public:
    Copy(const Session& s, const QList<QByteArray>& arguments, const QString& log, const QString& workingFolder = {})
        : m_log(log)
    {
        QList<QByteArray> args{QByteArray(QUAVERO_PROGRAM)};
        args += arguments;
        std::vector<char*> argv, envp;
        for (QByteArray& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        QList<QByteArray> env = s.environment();
        for (QByteArray& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        const QByteArray logPath = QFile::encodeName(log);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, logPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const QByteArray folder = QFile::encodeName(workingFolder);
        if (!folder.isEmpty())
            posix_spawn_file_actions_addchdir_np(&actions, folder.constData());
        if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
            m_pid = 0;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Copy()
    {
        if (running()) {
            ::kill(m_pid, SIGCONT);
            ::kill(m_pid, SIGKILL);
            waitFor(5000);
        }
    }

    pid_t pid() const { return m_pid; }
    bool running()
    {
        if (m_pid <= 0 || m_exited)
            return false;
        int status = 0;
        if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_exited = true;
            m_exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        return !m_exited;
    }
    // Waits until the copy has ended; false when it still runs after ms.
    bool waitFor(int ms)
    {
        QElapsedTimer t;
        t.start();
        while (running() && t.elapsed() < ms)
            QThread::msleep(20);
        return !running();
    }
    int exitCode() const { return m_exitCode; }
    QByteArray log() const
    {
        QFile f(m_log);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // How often the copy queued a row for the file at path.
    int timesQueued(const QByteArray& path) const { return log().count("queued: " + path + "\n"); }
    // How often the copy took an item handed over to it whose path ends in name.
    int timesHandedOver(const QByteArray& name) const
    {
        int n = 0;
        for (const QByteArray& line : log().split('\n'))
            if (line.contains("handed over:") && line.contains(name))
                ++n;
        return n;
    }

private:
    pid_t m_pid = 0;
    bool m_exited = false;
    int m_exitCode = -1;
    QString m_log;
};

// Waits until a copy listens in the runtime folder (its socket is there).
bool waitForListener(const QString& runtime, int count = 1, int ms = 15000)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        if (QDir(runtime).entryList({"*.socket"}, QDir::System | QDir::Files).size() >= count)
            return true;
        QThread::msleep(50);
    }
    return false;
}

using TestSupport::waitUntil;

// The private temporary folder in tmp of the run with process id pid, as its owner's note names it; empty when
// there is none.
QString runFolderOf(const QString& tmp, qint64 pid)
{
    for (const QString& name : QDir(tmp).entryList({"quavero-*"}, QDir::Dirs | QDir::Hidden)) {
        QFile note(QDir(tmp).filePath(name + "/.owner"));
        if (note.open(QIODevice::ReadOnly) && note.readAll().startsWith("pid " + QByteArray::number(pid) + "\n"))
            return QDir(tmp).filePath(name);
    }
    return {};
}

} // namespace

TEST(SecondStart, ACopyHeldUpForSecondsStillGetsTheFileOnceAndStaysTheOnlyCopy)
{
    Session s;
    const QString song = s.root.filePath("song.wav");
    ASSERT_TRUE(TestSupport::makeTone(song, 0.5));

    Copy first(s, {}, s.root.filePath("first.log"));
    ASSERT_TRUE(waitForListener(s.runtime)) << first.log().constData();

    // The running copy is held up (as a loaded machine or a debugger would) while a second start comes.
    ASSERT_EQ(::kill(first.pid(), SIGSTOP), 0);
    Copy second(s, {QFile::encodeName(song)}, s.root.filePath("second.log"));
    // It waits: it neither runs a window of its own nor gives up.
    EXPECT_FALSE(second.waitFor(8000)) << second.log().constData();
    EXPECT_EQ(QDir(s.runtime).entryList({"*.socket"}, QDir::System | QDir::Files).size(), 1);
    ASSERT_EQ(::kill(first.pid(), SIGCONT), 0);

    ASSERT_TRUE(second.waitFor(10000));
    EXPECT_EQ(second.exitCode(), 0) << second.log().constData();
    EXPECT_TRUE(waitUntil([&] { return first.timesHandedOver("song.wav") > 0; }, 5000)) << first.log().constData();
    QThread::msleep(500);
    EXPECT_EQ(first.timesHandedOver("song.wav"), 1) << first.log().constData();
    EXPECT_TRUE(first.running());
}

TEST(SecondStart, AnotherDisplayOrRuntimeFolderRunsAWindowOfItsOwn)
{
    struct Case {
        const char* what;
        bool otherDisplay, otherRuntime;
    };
    for (const Case& c : {Case{"another display", true, false}, Case{"another runtime folder", false, true}}) {
        Session s;
        Copy first(s, {}, s.root.filePath("first.log"));
        ASSERT_TRUE(waitForListener(s.runtime)) << c.what << first.log().constData();

        Session other;
        other.display = c.otherDisplay ? QStringLiteral(":72") : s.display;
        if (!c.otherRuntime)
            other.runtime = s.runtime;
        Copy second(other, {}, other.root.filePath("second.log"));
        // The second start listens for its own session and keeps its window.
        ASSERT_TRUE(waitForListener(other.runtime, c.otherRuntime ? 1 : 2)) << c.what << second.log().constData();
        EXPECT_TRUE(second.running()) << c.what;
        EXPECT_TRUE(first.running()) << c.what;
    }
}

TEST(SecondStart, AStartOnAnotherScreenOfTheSameDisplayHandsOver)
{
    Session s;
    const QString song = s.root.filePath("song.wav");
    ASSERT_TRUE(TestSupport::makeTone(song, 0.3));
    Copy first(s, {}, s.root.filePath("first.log"));
    ASSERT_TRUE(waitForListener(s.runtime)) << first.log().constData();

    // ":71.0" is screen 0 of display :71, the display the first copy runs on.
    s.display = QStringLiteral(":71.0");
    Copy second(s, {QFile::encodeName(song)}, s.root.filePath("second.log"));
    ASSERT_TRUE(second.waitFor(15000)) << second.log().constData();
    EXPECT_EQ(second.exitCode(), 0) << second.log().constData();
    EXPECT_TRUE(waitUntil([&] { return first.timesHandedOver("song.wav") == 1; }, 10000)) << first.log().constData();
    EXPECT_EQ(QDir(s.runtime).entryList({"*.socket"}, QDir::System | QDir::Files).size(), 1);
    EXPECT_TRUE(first.running());
}

// The program's window on a real X display carries the class that its desktop entry names, so a dock links the two.
TEST(SecondStart, TheWindowHasTheClassItsDesktopEntryNames)
{
    const QString xwininfo = QStandardPaths::findExecutable("xwininfo");
    if (xwininfo.isEmpty())
        GTEST_SKIP() << "xwininfo is not installed";
    // A display of its own.
    TestSupport::VirtualDisplay screen;
    if (screen.display().isEmpty())
        GTEST_SKIP() << "no X server could be started (Xvfb)";
    Session s;
    s.display = screen.display();
    s.platform = "xcb";

    const QByteArray entry = Launch::desktopEntryText(QStringLiteral(QUAVERO_PROGRAM));
    const qsizetype at = entry.indexOf("\nStartupWMClass=");
    ASSERT_GE(at, 0);
    const QByteArray windowClass = entry.mid(at + 16, entry.indexOf('\n', at + 1) - at - 16);
    ASSERT_FALSE(windowClass.isEmpty());

    Copy first(s, {}, s.root.filePath("first.log"));
    // xwininfo lists each window with its WM_CLASS as ("instance" "class").
    QByteArray windows;
    const bool found = waitUntil(
        [&] {
            QProcess info;
            info.start(xwininfo, {"-display", s.display, "-root", "-tree"});
            info.waitForFinished(5000);
            windows = info.readAllStandardOutput();
            return windows.contains("\" \"" + windowClass + "\")");
        },
        20000);
    EXPECT_TRUE(found) << "StartupWMClass=" << windowClass.constData() << "\n"
                       << windows.constData() << first.log().constData();
}

TEST(SecondStart, TheCommandLineKeepsTheBytesOfAName)
{
    // A name written on a Latin-1 system: "café" with é as the single byte 0xE9.
    Session s;
    const QByteArray folder = QFile::encodeName(s.root.filePath("in"));
    QDir().mkpath(s.root.filePath("in"));
    const QByteArray latin1 = folder + "/caf\xE9.wav";
    ASSERT_TRUE(TestSupport::makeTone(s.root.filePath("in/made.wav"), 0.3));
    ASSERT_EQ(::rename(QFile::encodeName(s.root.filePath("in/made.wav")).constData(), latin1.constData()), 0);
    // Qt cannot spell the name to remove it with the folder.
    const auto cleanUp = qScopeGuard([&] { ::unlink(latin1.constData()); });

    Copy first(s, {latin1}, s.root.filePath("first.log"));
    // Taken in through a readable stand-in of the same file.
    ASSERT_TRUE(waitUntil([&] { return first.timesHandedOver("caf\xC3\xA9.wav") == 1; }, 15000))
        << first.log().constData();
    EXPECT_EQ(first.log().count("\xEF\xBF\xBD"), 0); // no replacement character anywhere
}

// Files whose names the toolkit or the window system would read as their options, given on the command line by
// relative names: each becomes a row, on the first start and when a later start hands them over; the name after
// "-qwindowtitle" is not swallowed as its value either.
TEST(SecondStart, FilesNamedLikeOptionsBecomeRowsOnEveryStart)
{
    Session s;
    const QString folder = s.root.filePath("in");
    QDir().mkpath(folder);
    const QString mp3 = s.root.filePath("tone.mp3");
    const QString wav = s.root.filePath("tone.wav");
    ASSERT_TRUE(TestSupport::makeTone(mp3, 0.3));
    ASSERT_TRUE(TestSupport::makeTone(wav, 0.3));
    struct Named {
        const char* name;
        const QString& from;
    };
    const QList<Named> first{{"-style=x.mp3", mp3}, {"-qwindowtitle", wav}, {"song.wav", wav},
                             {"-platform", wav},    {"-display", wav},      {"-reverse", wav}};
    const QList<Named> later{{"-stylesheet=y.mp3", mp3}, {"-session", wav}, {"-name", wav}, {"--style=z.mp3", mp3}};
    QList<QByteArray> firstNames, laterNames;
    for (const auto& [list, names] : {std::pair{&first, &firstNames}, std::pair{&later, &laterNames}}) {
        for (const Named& n : *list) {
            ASSERT_TRUE(QFile::copy(n.from, QDir(folder).filePath(QString::fromLatin1(n.name)))) << n.name;
            *names << QByteArray(n.name);
        }
    }

    Copy running(s, firstNames, s.root.filePath("first.log"), folder);
    for (const QByteArray& n : std::as_const(firstNames))
        EXPECT_TRUE(waitUntil([&] { return running.timesQueued(QFile::encodeName(folder) + "/" + n) == 1; }, 20000))
            << n.constData() << "\n"
            << running.log().constData();

    Copy second(s, laterNames, s.root.filePath("second.log"), folder);
    ASSERT_TRUE(second.waitFor(20000)) << second.log().constData();
    EXPECT_EQ(second.exitCode(), 0) << second.log().constData();
    for (const QByteArray& n : std::as_const(laterNames))
        EXPECT_TRUE(waitUntil([&] { return running.timesQueued(QFile::encodeName(folder) + "/" + n) == 1; }, 20000))
            << n.constData() << "\n"
            << running.log().constData();
    EXPECT_TRUE(running.running());
}

// A run ended by kill -9 leaves its private temporary folder (its covers, its stand-ins) behind: the next start
// removes it, links inside removed and never followed. The folder of a run that still lives, even one on another
// display, and a folder without its owner's note are left alone.
TEST(SecondStart, AStartRemovesTheFolderOfAKilledRunAndNoLiveOne)
{
    Session s;
    Copy killed(s, {}, s.root.filePath("killed.log"));
    ASSERT_TRUE(waitForListener(s.runtime)) << killed.log().constData();
    QString killedFolder;
    ASSERT_TRUE(waitUntil([&] { return !(killedFolder = runFolderOf(s.tmp, killed.pid())).isEmpty(); }, 10000));
    // What a run keeps there: a cover, and a stand-in that points at a user's file.
    const QString userFile = s.root.filePath("user.wav");
    QFile(userFile).open(QIODevice::WriteOnly);
    QFile(killedFolder + "/cover-1.jpg").open(QIODevice::WriteOnly);
    ASSERT_TRUE(QFile::link(userFile, killedFolder + "/stand-in.wav"));
    ASSERT_TRUE(QDir().mkpath(killedFolder + "/update-abc123"));

    Session other;
    other.display = QStringLiteral(":72");
    other.tmp = s.tmp;
    Copy live(other, {}, other.root.filePath("live.log"));
    ASSERT_TRUE(waitForListener(other.runtime)) << live.log().constData();
    QString liveFolder;
    ASSERT_TRUE(waitUntil([&] { return !(liveFolder = runFolderOf(s.tmp, live.pid())).isEmpty(); }, 10000));
    // A folder that has no note yet, as a run that is just starting has.
    const QString unnoted = QDir(s.tmp).filePath("quavero-Abc123");
    ASSERT_TRUE(QDir().mkpath(unnoted));

    ASSERT_EQ(::kill(killed.pid(), SIGKILL), 0);
    ASSERT_TRUE(killed.waitFor(5000));
    ASSERT_TRUE(QFileInfo(killedFolder).isDir()) << "nothing removes it yet";

    Copy next(s, {}, s.root.filePath("next.log"));
    ASSERT_TRUE(waitForListener(s.runtime)) << next.log().constData();
    EXPECT_TRUE(waitUntil([&] { return !QFileInfo::exists(killedFolder); }, 15000)) << killedFolder.toStdString();
    EXPECT_TRUE(QFileInfo(userFile).isFile());
    EXPECT_TRUE(QFileInfo(liveFolder).isDir());
    EXPECT_TRUE(QFileInfo(liveFolder + "/.owner").isFile());
    EXPECT_TRUE(QFileInfo(unnoted).isDir());
    EXPECT_TRUE(waitUntil([&] { return !runFolderOf(s.tmp, next.pid()).isEmpty(); }, 10000));
    EXPECT_TRUE(live.running());
    EXPECT_TRUE(next.running());
}
