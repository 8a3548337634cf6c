#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcessEnvironment>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <atomic>
#include <thread>
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "app/SingleInstance.h"

namespace {

using Role = SingleInstance::Role;

QProcessEnvironment session(const QString& runtime, const QString& display, const QString& sessionId = "7")
{
    QProcessEnvironment env;
    env.insert("XDG_RUNTIME_DIR", runtime);
    env.insert("DISPLAY", display);
    env.insert("XDG_SESSION_ID", sessionId);
    return env;
}

// A later start is another process in real life; here a thread, while this thread answers for the running copy.
Role startBeside(const SingleInstance::Endpoint& e, const QList<QByteArray>& files, int patienceMs, bool answer = true)
{
    std::atomic<bool> done = false;
    Role role = Role::Alone;
    std::thread later([&] {
        SingleInstance other(e);
        role = other.start(files, patienceMs);
        done = true;
    });
    QElapsedTimer t;
    t.start();
    while (!done && t.elapsed() < patienceMs + 5000) {
        if (answer)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        else
            QThread::msleep(20); // the running copy is held up: it reads nothing
    }
    later.join();
    return role;
}

// The running copy takes a hand-over from its event loop, once the socket's signal has returned: events run for a
// moment, long enough for it and for any second delivery that must not come.
void letEventsRun()
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// What a copy that died leaves behind: a socket file nobody listens on.
void leaveDeadSocket(const QString& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const QByteArray p = QFile::encodeName(path);
    ASSERT_LT(size_t(p.size()), sizeof(addr.sun_path));
    memcpy(addr.sun_path, p.constData(), size_t(p.size()));
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
    ASSERT_EQ(::listen(fd, 1), 0);
    ::close(fd);
    ASSERT_TRUE(QFileInfo::exists(path));
}

// A copy that runs, listening in a runtime folder of its own.
class RunningCopy : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(running.start({}), Role::Running); }

    QTemporaryDir runtime;
    const SingleInstance::Endpoint e = SingleInstance::endpoint(session(runtime.path(), ":5"));
    SingleInstance running{e};
    QSignalSpy spy{&running, &SingleInstance::filesReceived};
};

} // namespace

TEST_F(RunningCopy, SecondStartHandsItsFilesOverOnce)
{
    // Names are bytes: one that is not valid UTF-8 arrives as it left.
    const QList<QByteArray> files{"/m/one.flac", "/m/two \"x\".mp3", "/m/caf\xE9.wav"};
    EXPECT_EQ(startBeside(e, files, 5000), Role::HandedOver);
    letEventsRun();
    ASSERT_EQ(spy.size(), 1);
    EXPECT_EQ(spy.at(0).at(0).value<QList<QByteArray>>(), files);

    // The running copy goes on listening for the next start.
    EXPECT_EQ(startBeside(e, {"/m/three.ogg"}, 5000), Role::HandedOver);
    letEventsRun();
    ASSERT_EQ(spy.size(), 2);
    EXPECT_EQ(spy.at(1).at(0).value<QList<QByteArray>>(), QList<QByteArray>{"/m/three.ogg"});
}

TEST(SingleInstance, WhatADeadCopyLeftBehindIsTakenOver)
{
    struct Case {
        const char* what;
        bool deadSocket, deadLock;
    };
    const Case cases[] = {
        {"nothing", false, false}, {"its socket", true, false}, {"its lock", false, true}, {"both", true, true}};
    for (const Case& c : cases) {
        QTemporaryDir runtime;
        const auto e = SingleInstance::endpoint(session(runtime.path(), ":5"));
        if (c.deadSocket)
            leaveDeadSocket(e.socketPath);
        if (c.deadLock) {
            // A lock whose process is gone (a process id that cannot be running).
            QFile lock(e.lockPath);
            ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
            lock.write("2147483646\nquavero\n" + QSysInfo::machineHostName().toUtf8() + "\n");
        }
        SingleInstance first(e);
        QElapsedTimer t;
        t.start();
        ASSERT_EQ(first.start({"/m/a.flac"}, 5000), Role::Running) << c.what;
        EXPECT_LT(t.elapsed(), 2000) << c.what; // nothing to wait for
        // And it really listens: a later start reaches it.
        QSignalSpy spy(&first, &SingleInstance::filesReceived);
        EXPECT_EQ(startBeside(e, {"/m/b.flac"}, 5000), Role::HandedOver) << c.what;
        letEventsRun();
        EXPECT_EQ(spy.size(), 1) << c.what;
    }
}

TEST_F(RunningCopy, ACopyThatDoesNotAnswerKeepsItsPlaceAndGetsNothingHalfHandedOver)
{
    // Held up longer than the later start's patience: the later start gives up, and neither runs in its
    // place nor removes its socket.
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(startBeside(e, {"/m/late.flac"}, 800, false), Role::NoAnswer);
    EXPECT_GE(t.elapsed(), 800);
    EXPECT_TRUE(QFileInfo::exists(e.socketPath));

    // When the copy reads again, the list the later start gave up on is not taken: that start told its user
    // the files were not handed over.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 500)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(spy.size(), 0);

    // A start that waits long enough gets through.
    EXPECT_EQ(startBeside(e, {"/m/patient.flac"}, 5000), Role::HandedOver);
    letEventsRun();
    ASSERT_EQ(spy.size(), 1);
    EXPECT_EQ(spy.at(0).at(0).value<QList<QByteArray>>(), QList<QByteArray>{"/m/patient.flac"});
}

TEST(SingleInstance, EachDesktopSessionHasItsOwnEndpoint)
{
    QTemporaryDir a, b;
    const auto base = SingleInstance::endpoint(session(a.path(), ":5", "7"));
    ASSERT_FALSE(base.socketPath.isEmpty());
    EXPECT_EQ(QFileInfo(base.socketPath).absolutePath(), a.path());
    EXPECT_EQ(QFileInfo(base.lockPath).absolutePath(), a.path());

    QProcessEnvironment wayland = session(a.path(), ":5", "7");
    wayland.insert("WAYLAND_DISPLAY", "wayland-0");
    struct Case {
        const char* what;
        QProcessEnvironment env;
    };
    const Case others[] = {
        {"another display", session(a.path(), ":6", "7")},
        {"another login session", session(a.path(), ":5", "8")},
        {"another runtime folder", session(b.path(), ":5", "7")},
        {"a Wayland display", wayland},
    };
    for (const Case& c : others) {
        const auto e = SingleInstance::endpoint(c.env);
        EXPECT_NE(e.socketPath, base.socketPath) << c.what;
        EXPECT_NE(e.lockPath, base.lockPath) << c.what;
    }
    // The same session finds the same place.
    EXPECT_EQ(SingleInstance::endpoint(session(a.path(), ":5", "7")).socketPath, base.socketPath);

    // Whatever the display is called, the name stays one plain file name, short enough for a socket.
    const QString odd = "/run/user/1000/../wayland 0;rm -rf ~" + QString(300, QLatin1Char('x'));
    const auto e = SingleInstance::endpoint(session(a.path(), odd, "../../etc"));
    EXPECT_EQ(QFileInfo(e.socketPath).absolutePath(), a.path());
    EXPECT_LE(QFile::encodeName(e.socketPath).size(), 100);
    EXPECT_NE(e.socketPath, SingleInstance::endpoint(session(a.path(), odd + "y", "../../etc")).socketPath);
    EXPECT_EQ(SingleInstance::sessionKey(session(a.path(), "/run/w 0", "c2")), "_run_w_0-c2");
}

TEST(SingleInstance, WithoutATrustworthyRuntimeFolderAPrivateOneIsUsed)
{
    QTemporaryDir tmp, shared;
    ASSERT_EQ(::chmod(QFile::encodeName(shared.path()).constData(), 0755), 0);
    const QString fallback = tmp.path() + QStringLiteral("/quavero-%1").arg(::getuid());

    for (const QString& runtime : {QString(), QStringLiteral("relative/run"), shared.path()}) {
        QProcessEnvironment env = session(runtime, ":5");
        if (runtime.isEmpty())
            env.remove("XDG_RUNTIME_DIR");
        env.insert("TMPDIR", tmp.path());
        const auto e = SingleInstance::endpoint(env);
        EXPECT_EQ(e.folder, fallback) << runtime.toStdString();
        EXPECT_EQ(QFileInfo(e.socketPath).absolutePath(), fallback) << runtime.toStdString();
        struct stat st {};
        ASSERT_EQ(::lstat(QFile::encodeName(fallback).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
    }

    // A link planted where the private folder belongs is not trusted: the copy then runs on its own.
    QTemporaryDir planted, target;
    const QString spot = planted.path() + QStringLiteral("/quavero-%1").arg(::getuid());
    ASSERT_TRUE(QFile::link(target.path(), spot));
    QProcessEnvironment env = session(QString(), ":5");
    env.remove("XDG_RUNTIME_DIR");
    env.insert("TMPDIR", planted.path());
    const auto e = SingleInstance::endpoint(env);
    EXPECT_TRUE(e.folder.isEmpty());
    SingleInstance alone(e);
    EXPECT_EQ(alone.start({"/m/a.flac"}), Role::Alone);
    EXPECT_TRUE(QDir(target.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).isEmpty());
}

TEST(SingleInstance, EveryScreenOfOneDisplayIsOneSession)
{
    QTemporaryDir a;
    struct Case {
        const char* one;
        const char* other;
        bool same;
    };
    const Case cases[] = {
        {":0", ":0.0", true},           {":0.1", ":0", true},    {"host:10.0", "host:10", true},
        {"[::1]:3.0", "[::1]:3", true}, {":0", ":1", false},     {":0", ":10", false},
        {":1.0", ":10", false},         {"host:0", ":0", false}, {"host:0.0", "other:0.0", false},
    };
    for (const Case& c : cases) {
        const auto one = SingleInstance::endpoint(session(a.path(), c.one));
        const auto other = SingleInstance::endpoint(session(a.path(), c.other));
        EXPECT_EQ(one.socketPath == other.socketPath, c.same) << c.one << " / " << c.other;
        EXPECT_EQ(one.lockPath == other.lockPath, c.same) << c.one << " / " << c.other;
    }
}
