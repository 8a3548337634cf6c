#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <signal.h>

#include "TestSupport.h"
#include "app/globalProperties.h"
#include "platform/ToolPaths.h"
#include "platform/ToolProcess.h"
#include "queue/PreviewPlayer.h"
#include "queue/QueueModel.h"

namespace {
// A queue and its preview player, with an mplayer stand-in that records its arguments and plays for 30 s.
struct FakePlayer {
    QTemporaryDir dir;
    QueueModel queue;
    bool batchRuns = false;
    PreviewPlayer player{queue, BatchRunning([this] { return batchRuns; })};
    FakePlayer()
    {
        // The arguments appear whole or not at all (written aside, then renamed), so a test that waits for the
        // file and then stops the player never reads it half written.
        ToolPaths::setToolOverride("mplayer",
                                   TestSupport::writeScript(dir.filePath("mplayer"),
                                                            "d=\"$(dirname \"$0\")\"\necho \"$@\" > \"$d/args.part\"\n"
                                                            "mv \"$d/args.part\" \"$d/args\"\nexec sleep 30\n"));
    }
    ~FakePlayer()
    {
        player.stop();
        ToolPaths::clearToolOverrides();
    }
};

bool processAlive(qint64 pid) { return pid > 0 && ::kill(pid_t(pid), 0) == 0; }

void addRows(QueueModel& m, int n)
{
    m.clear();
    for (int i = 0; i < n; ++i) {
        QueueRow r = QueueRow::blank();
        r[colFileName] = QStringLiteral("f%1.flac").arg(i);
        m.appendRow(r);
    }
}
} // namespace

TEST(Preview, StopEndsOnlyOurPlayerAndClearsTheRightRowAfterRemovals)
{
    FakePlayer fake;
    addRows(fake.queue, 4);
    QueueModel& m = fake.queue;

    // An unrelated process with the same name must survive.
    QDir().mkpath(fake.dir.filePath("other"));
    QProcess other;
    other.start(TestSupport::writeScript(fake.dir.filePath("other/mplayer"), "exec sleep 30\n"), {"unrelated"});
    ASSERT_TRUE(other.waitForStarted());

    m.setCell(3, colPlaying, "1");
    globalFunctions::PlayMediaFile(fake.player, "/music/f3 \"x\".flac", 3);
    ASSERT_TRUE(globalProperties::mplayerPlaying);
    const qint64 pid = fake.player.processId();
    ASSERT_TRUE(processAlive(pid));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(fake.dir.filePath("args")); }, 30000));

    // Rows before the playing one go away: it is now row 1.
    m.removeRowAt(0);
    m.removeRowAt(0);
    ASSERT_EQ(m.cell(1, colFileName), "f3.flac");
    EXPECT_EQ(m.cell(1, colPlaying), "1");

    // A second click, on another row, stops the player and starts nothing.
    globalFunctions::PlayMediaFile(fake.player, "/music/f2.flac", 0);
    EXPECT_FALSE(globalProperties::mplayerPlaying);
    EXPECT_EQ(m.cell(1, colPlaying), "0");
    EXPECT_EQ(m.cell(0, colPlaying), "0");
    EXPECT_EQ(globalProperties::textPlay, "Play Track");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !processAlive(pid); }, 30000));
    EXPECT_EQ(other.state(), QProcess::Running);
    other.kill();
    other.waitForFinished();

    QFile args(fake.dir.filePath("args"));
    ASSERT_TRUE(args.open(QIODevice::ReadOnly));
    EXPECT_EQ(args.readAll(), QByteArray("/music/f3 \"x\".flac\n"));
}

TEST(Preview, RefusedWhileABatchRuns)
{
    FakePlayer fake;
    addRows(fake.queue, 1);
    fake.batchRuns = true;
    globalFunctions::PlayMediaFile(fake.player, "/music/f0.flac", 0);
    EXPECT_FALSE(globalProperties::mplayerPlaying);
    EXPECT_EQ(fake.player.processId(), 0);
}

TEST(Preview, PlayerThatEndsByItselfClearsItsRow)
{
    QTemporaryDir dir;
    ToolPaths::setToolOverride("mplayer", TestSupport::writeScript(dir.filePath("mplayer"), "exit 0\n"));
    QueueModel queue;
    PreviewPlayer player(queue, {});
    addRows(queue, 2);
    globalFunctions::PlayMediaFile(player, "/music/f1.flac", 1);
    EXPECT_TRUE(QTest::qWaitFor([] { return !globalProperties::mplayerPlaying; }, 30000));
    EXPECT_EQ(queue.cell(1, colPlaying), "0");
    EXPECT_EQ(globalProperties::textPlay, "Play Track");
    ToolPaths::clearToolOverrides();
}

// A player that prints nothing and plays on (as with -really-quiet in the user's player settings): it ends when its
// row leaves the queue, and when the program ends, whether it heeds the request to end or has to be killed.
TEST(Preview, AQuietPlayerEndsWithItsRowAndWithTheProgram)
{
    enum class End { RowRemoved, QueueEmptied, ProgramEnds };
    struct Case {
        const char* what;
        const char* player;
        End end;
    };
    const Case cases[] = {
        {"its row removed", "exec sleep 60\n", End::RowRemoved},
        {"the queue emptied", "exec sleep 60\n", End::QueueEmptied},
        {"the program ends", "exec sleep 60\n", End::ProgramEnds},
        {"the program ends, the player ignoring the request", "trap '' TERM\nexec sleep 60\n", End::ProgramEnds},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        ToolPaths::setToolOverride("mplayer", TestSupport::writeScript(dir.filePath("mplayer"), c.player));
        QueueModel m;
        PreviewPlayer player(m, {});
        addRows(m, 3);
        globalFunctions::PlayMediaFile(player, "/music/f1.flac", 1);
        const qint64 pid = player.processId();
        ASSERT_TRUE(processAlive(pid)) << c.what;
        // The player has really started before anything asks it to end.
        QTest::qWait(200);

        switch (c.end) {
        case End::RowRemoved:
            m.removeRowAt(0); // another row: the player plays on
            QTest::qWait(100);
            EXPECT_TRUE(processAlive(pid)) << c.what;
            EXPECT_TRUE(globalProperties::mplayerPlaying) << c.what;
            m.removeRowAt(0);
            break;
        case End::QueueEmptied:
            m.clear();
            break;
        case End::ProgramEnds:
            ToolProcess::endAll();
            EXPECT_FALSE(processAlive(pid)) << c.what; // gone when the call returns
            break;
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return !processAlive(pid); }, 10000)) << c.what;
        EXPECT_TRUE(QTest::qWaitFor([] { return !globalProperties::mplayerPlaying; }, 10000)) << c.what;
        EXPECT_EQ(player.processId(), 0) << c.what;
        player.stop();
        ToolPaths::clearToolOverrides();
    }
}
