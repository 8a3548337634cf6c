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

    Session()
    {
        for (const char* f : {"home", "config", "data", "cache", "run", "tmp"})
            QDir().mkpath(root.filePath(f));
        runtime = root.filePath("run");
        ::chmod(QFile::encodeName(runtime).constData(), 0700);
    }

    QList<QByteArray> environment() const
    {
        return {"HOME=" + QFile::encodeName(root.filePath("home")),
                "XDG_CONFIG_HOME=" + QFile::encodeName(root.filePath("config")),
                "XDG_DATA_HOME=" + QFile::encodeName(root.filePath("data")),
                "XDG_CACHE_HOME=" + QFile::encodeName(root.filePath("cache")),
                "XDG_RUNTIME_DIR=" + QFile::encodeName(runtime), "TMPDIR=" + QFile::encodeName(root.filePath("tmp")),
                "DISPLAY=" + display.toUtf8(), "XDG_SESSION_ID=4", "PATH=/usr/bin:/bin", "QT_QPA_PLATFORM=" + platform,
                // No session bus: nothing reaches the desktop of whoever runs the tests.
                "DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/bus",
                "QT_LOGGING_RULES=quavero.mainwindow.debug=true"};
    }
};

// A started copy of the program, its arguments given as bytes (a name need not be valid UTF-8) and its error
// output kept in a file.
class Copy {
public:
    Copy(const Session& s, const QList<QByteArray>& arguments, const QString& log) : m_log(log)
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

bool waitUntil(const std::function<bool()>& done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QThread::msleep(50);
    return done();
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
    const QString xvfb = QStandardPaths::findExecutable("Xvfb");
    const QString xwininfo = QStandardPaths::findExecutable("xwininfo");
    if (xvfb.isEmpty() || xwininfo.isEmpty())
        GTEST_SKIP() << "Xvfb or xwininfo is not installed";
    // A display of its own; the server writes the number it took.
    QProcess server;
    server.start(xvfb, {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "1024x768x24"});
    ASSERT_TRUE(server.waitForStarted(10000));
    const auto stopServer = qScopeGuard([&] {
        server.terminate();
        if (!server.waitForFinished(5000))
            server.kill();
        server.waitForFinished(5000);
    });
    QByteArray number;
    ASSERT_TRUE(waitUntil(
        [&] {
            server.waitForReadyRead(50);
            number += server.readAllStandardOutput();
            return number.contains('\n');
        },
        15000));
    Session s;
    s.display = ":" + QString::fromLatin1(number.trimmed());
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
