#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <atomic>
#include <thread>
#include <gtest/gtest.h>

#include "app/Launch.h"
#include "app/SingleInstance.h"
#include "platform/SystemVersion.h"

namespace {
struct VersionOverride {
    explicit VersionOverride(int v) { SystemVersion::setOverride(v); }
    ~VersionOverride() { SystemVersion::setOverride(std::nullopt); }
};
} // namespace

TEST(Launch, SystemVersionRefusalAndLion)
{
    struct Case {
        int version;
        bool accepted, lion;
    };
    const Case cases[] = {
        {0x1058, false, false}, {0x1060, true, false}, {0x1070, true, false},
        {0x1071, true, true},   {-1, true, false},      {0x1090, true, true},
    };
    for (const Case& c : cases) {
        VersionOverride v(c.version);
        EXPECT_EQ(Launch::systemVersionAccepted(), c.accepted) << std::hex << c.version;
        EXPECT_EQ(Launch::isOSLion(), c.lion) << std::hex << c.version;
    }
    EXPECT_TRUE(Launch::systemVersionAccepted()); // this platform's own answer
}

TEST(Launch, DesktopEntryInstalledOnceAndNeverReplaced)
{
    QTemporaryDir data;
    const QByteArray old = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", data.filePath("fresh/share").toUtf8()); // the applications folder does not exist yet
    const QString entry = Launch::desktopEntryPath();
    EXPECT_TRUE(entry.startsWith(data.path()));

    EXPECT_EQ(Launch::installDesktopEntry("/opt/Quavero $1/quavero"), Launch::EntryResult::Installed);
    QFile f(entry);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray first = f.readAll();
    f.close();
    EXPECT_TRUE(first.contains("Name=Open with Quavero\n"));
    EXPECT_TRUE(first.contains("Exec=\"/opt/Quavero \\\\$1/quavero\" %F\n"));

    // A user's own edit survives later starts.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Desktop Entry]\nName=Mine\n");
    f.close();
    EXPECT_EQ(Launch::installDesktopEntry("/usr/bin/quavero"), Launch::EntryResult::AlreadyInstalled);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("[Desktop Entry]\nName=Mine\n"));
    qputenv("XDG_DATA_HOME", old);
}

TEST(Launch, DesktopEntryKeepsEveryProgramPathInsideItsOwnKeys)
{
    struct Case {
        QString program;
        QByteArray exec;
    };
    const Case cases[] = {
        // "%F" in a folder name is no field code: it must not become the list of files.
        {"/opt/100%F/quavero", "Exec=\"/opt/100%%F/quavero\" %F"},
        // A line break in a folder name must not end the key and start another one.
        {"/opt/a\nExec=rm/quavero", "Exec=\"/opt/a\\nExec=rm/quavero\" %F"},
        {"/opt/a\tb/quavero", "Exec=\"/opt/a\\tb/quavero\" %F"},
    };
    for (const Case& c : cases) {
        const QList<QByteArray> lines = Launch::desktopEntryText(c.program).split('\n');
        QList<QByteArray> execLines, iconLines;
        for (const QByteArray& l : lines) {
            if (l.startsWith("Exec="))
                execLines << l;
            if (l.startsWith("Icon="))
                iconLines << l;
        }
        ASSERT_EQ(execLines.size(), 1) << c.program.toStdString();
        EXPECT_EQ(execLines.first(), c.exec) << c.program.toStdString();
        EXPECT_EQ(iconLines.size(), 1) << c.program.toStdString();
        EXPECT_EQ(lines.size(), 10) << c.program.toStdString(); // nine keys and the end of the last line
    }
}

TEST(Launch, DocumentsFromArgumentsAreAbsoluteAndOnce)
{
    const QStringList got = Launch::documentsFromArguments({"a.flac", "/x/b.mp3", "a.flac", "", "../c d.wav"}, "/home/u/music");
    EXPECT_EQ(got, (QStringList{"/home/u/music/a.flac", "/x/b.mp3", "/home/u/c d.wav"}));
}

TEST(SingleInstance, SecondStartHandsItsFilesOver)
{
    const QString name = QStringLiteral("quavero-test-%1").arg(QCoreApplication::applicationPid());
    SingleInstance running(name);
    ASSERT_TRUE(running.listen());
    QSignalSpy spy(&running, &SingleInstance::filesReceived);

    QStringList received;
    QObject::connect(&running, &SingleInstance::filesReceived, [&](const QStringList& f) { received = f; });
    // The second copy is another process in real life; here a thread, so the server can answer it.
    std::atomic<bool> handed = false;
    std::thread second([&] {
        SingleInstance other(name);
        handed = other.handOver({"/m/one.flac", "/m/two \"x\".mp3"}, 3000);
    });
    spy.wait(5000);
    QElapsedTimer t;
    t.start();
    while (!handed && t.elapsed() < 4000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    second.join();
    EXPECT_TRUE(handed);
    EXPECT_EQ(received, (QStringList{"/m/one.flac", "/m/two \"x\".mp3"}));
}

TEST(SingleInstance, NoRunningCopyMeansNoHandOver)
{
    SingleInstance lone(QStringLiteral("quavero-test-nobody-%1").arg(QCoreApplication::applicationPid()));
    EXPECT_FALSE(lone.handOver({"/m/a.flac"}, 300));
}
