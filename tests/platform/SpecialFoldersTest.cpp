#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/time.h>
#include <unistd.h>

#include "platform/SpecialFolders.h"

namespace {

void write(const QString& path, const QByteArray& text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(text);
}

// A folder last changed a day before the machine started.
void ageBeforeBoot(const QString& path)
{
    QFile stat(QStringLiteral("/proc/stat"));
    ASSERT_TRUE(stat.open(QIODevice::ReadOnly));
    qint64 booted = 0;
    for (const QByteArray& line : stat.readAll().split('\n'))
        if (line.startsWith("btime "))
            booted = line.mid(6).trimmed().toLongLong();
    ASSERT_GT(booted, 0);
    const timeval times[2] = {{time_t(booted - 86400), 0}, {time_t(booted - 86400), 0}};
    ASSERT_EQ(::utimes(QFile::encodeName(path).constData(), times), 0);
}

} // namespace

// The owner's note reads back as written, and this process is running by it while another start of the same id, or
// the same process in another boot, is not.
TEST(SpecialFolders, AnOwnerRunsOnlyWithItsIdBootAndStart)
{
    const SpecialFolders::Owner me = SpecialFolders::thisProcess();
    ASSERT_EQ(me.pid, qint64(::getpid()));
    ASSERT_FALSE(me.boot.isEmpty());
    ASSERT_FALSE(me.start.isEmpty());
    const SpecialFolders::Owner read = SpecialFolders::ownerFromNote(SpecialFolders::ownerNote(me));
    EXPECT_EQ(read.pid, me.pid);
    EXPECT_EQ(read.boot, me.boot);
    EXPECT_EQ(read.start, me.start);
    EXPECT_TRUE(SpecialFolders::isRunning(me));
    EXPECT_FALSE(SpecialFolders::isRunning({me.pid, me.boot, me.start + "1"}));
    EXPECT_FALSE(SpecialFolders::isRunning({me.pid, "another-boot", me.start}));
    EXPECT_EQ(SpecialFolders::ownerFromNote("not a note").pid, 0);
    EXPECT_EQ(SpecialFolders::ownerFromNote("pid 12\n").pid, 0);
}

// Which folders a start removes from the temporary folder: only the program's run folders, of this user, whose
// owner is gone; a link is never followed.
TEST(SpecialFolders, SweepRemovesOnlyTheFoldersOfRunsThatAreGone)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    const SpecialFolders::Owner me = SpecialFolders::thisProcess();
    // A process id no process has: above the largest the kernel hands out.
    const qint64 noPid = 4194304 + 1;

    struct Case {
        const char* name;
        QByteArray note; // empty: none
        bool oldFolder;  // last changed before the machine started
        bool removed;
    };
    const QList<Case> cases{
        {"quavero-Gone01", SpecialFolders::ownerNote({noPid, me.boot, me.start}), false, true},
        {"quavero-Reused", SpecialFolders::ownerNote({me.pid, me.boot, me.start + "7"}), false, true},
        {"quavero-Reboot", SpecialFolders::ownerNote({me.pid, "an-earlier-boot", me.start}), false, true},
        {"quavero-Live01", SpecialFolders::ownerNote(me), false, false},
        {"quavero-Live02", SpecialFolders::ownerNote(me), true, false},
        {"quavero-New001", {}, false, false},
        {"quavero-Old001", {}, true, true},
        {"quavero-Torn01", "pid 5\nboot", true, true},
        {"quavero-Torn02", "pid 5\nboot", false, false},
        {"quavero-toolong7", SpecialFolders::ownerNote({noPid, me.boot, me.start}), false, false},
        {"other-Gone01", SpecialFolders::ownerNote({noPid, me.boot, me.start}), false, false},
    };
    for (const Case& c : cases) {
        const QString path = QDir(tmp.path()).filePath(QString::fromLatin1(c.name));
        ASSERT_TRUE(QDir().mkpath(path + "/update-x"));
        write(path + "/cover-1.jpg", "jpeg");
        // A stand-in: a link to a user's file, which stays whatever happens to the folder.
        ASSERT_TRUE(QFile::link(elsewhere.filePath("user.wav"), path + "/stand-in.wav"));
        if (!c.note.isEmpty())
            write(path + "/.owner", c.note);
        if (c.oldFolder)
            ageBeforeBoot(path);
    }
    write(elsewhere.filePath("user.wav"), "audio");
    // A link with a run folder's name to a folder of a run that is gone: neither the link nor its target goes.
    const QString target = elsewhere.filePath("target");
    ASSERT_TRUE(QDir().mkpath(target));
    write(target + "/.owner", SpecialFolders::ownerNote({noPid, me.boot, me.start}));
    ASSERT_TRUE(QFile::link(target, tmp.filePath("quavero-Linked")));
    // The folder a single-instance lock uses when the session has no runtime folder.
    const QString runtime = tmp.filePath(QStringLiteral("quavero-%1").arg(::getuid()));
    ASSERT_TRUE(QDir().mkpath(runtime));
    ageBeforeBoot(runtime);

    const QStringList removed = SpecialFolders::sweepGoneRuns(tmp.path());
    for (const Case& c : cases) {
        const QString path = QDir(tmp.path()).filePath(QString::fromLatin1(c.name));
        EXPECT_EQ(!QFileInfo::exists(path), c.removed) << c.name;
        EXPECT_EQ(removed.contains(path), c.removed) << c.name;
    }
    EXPECT_TRUE(QFileInfo(elsewhere.filePath("user.wav")).isFile());
    EXPECT_TRUE(QFileInfo(tmp.filePath("quavero-Linked")).isSymLink());
    EXPECT_TRUE(QFileInfo(target + "/.owner").isFile());
    EXPECT_TRUE(QFileInfo(runtime).isDir());
}
