// The program ended from outside while a batch runs: by the signals a logout, a service manager or a terminal
// sends, and by its display going away. Each time the batch stops as Stop stops it before the program goes: our
// transcoders end, no output they had begun is left under its final name, and every source stays where it was
// (with "remove the source" on). A second program runs the batch the way the program does (tests/app/helper).
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>

#include "TestSupport.h"

namespace {

// Long enough that no job is near its end when the test ends the program, a moment after every job began.
constexpr double kSeconds = 600;

using TestSupport::waitUntil;

bool processLives(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    // A process that has ended but not yet been collected by its parent is gone for our purpose.
    const QByteArray text = stat.readAll();
    const qsizetype close = text.lastIndexOf(')');
    return close < 0 || text.mid(close + 2, 1) != "Z";
}

class ProgramEnd : public ::testing::Test {
protected:
    // The sources are made once: the tests check that they stay.
    static QTemporaryDir* s_sources;
    static QStringList s_paths;

    static void SetUpTestSuite()
    {
        s_sources = new QTemporaryDir;
        for (const char* name : {"first.wav", "second.wav", "third.wav"}) {
            const QString path = s_sources->filePath(QString::fromLatin1(name));
            if (TestSupport::makeTone(path, kSeconds, {}, 44100, 1))
                s_paths << path;
        }
    }
    static void TearDownTestSuite()
    {
        delete s_sources;
        s_sources = nullptr;
        s_paths.clear();
    }

    QTemporaryDir root;
    QString output = root.filePath(QStringLiteral("out"));
    QProcess batch;
    QList<qint64> transcoders;

    void SetUp() override { ASSERT_EQ(s_paths.size(), 3) << "the sources could not be made"; }

    // Starts the batch on the given platform and display, and waits until every job is under way.
    void startBatch(const QString& platform, const QString& display = {})
    {
        QProcessEnvironment env = TestSupport::sessionEnvironment(root.path());
        env.insert("QT_QPA_PLATFORM", platform);
        if (!display.isEmpty())
            env.insert("DISPLAY", display);
        batch.setProcessEnvironment(env);
        batch.setProcessChannelMode(QProcess::SeparateChannels);
        batch.start(QStringLiteral(QUAVERO_ENDING_BATCH), QStringList{output, QString::number(kSeconds)} + s_paths);
        ASSERT_TRUE(batch.waitForStarted(10000));
        QByteArray said;
        ASSERT_TRUE(waitUntil(
            [&] {
                batch.waitForReadyRead(50);
                said += batch.readAllStandardOutput();
                return said.contains('\n') || batch.state() == QProcess::NotRunning;
            },
            120000))
            << batch.readAllStandardError().constData();
        const QList<QByteArray> words = said.trimmed().split(' ');
        ASSERT_EQ(words.value(0), "running") << said.constData() << batch.readAllStandardError().constData();
        for (const QByteArray& w : words.mid(1))
            transcoders << w.toLongLong();
        ASSERT_EQ(transcoders.size(), 3);
        // The outputs the transcoders are writing, under their final names: what must not stay.
        ASSERT_EQ(QDir(output).entryList(QDir::Files).size(), 3);
    }

    // The batch ended as Stop ends it: the program has gone, so have its transcoders; no output is left, and every
    // source is where it was.
    void expectStoppedAsStopDoes(int exitCode, const char* how)
    {
        ASSERT_TRUE(batch.waitForFinished(60000)) << how << ": the program did not end";
        const QByteArray errors = batch.readAllStandardError();
        EXPECT_EQ(batch.exitStatus(), QProcess::NormalExit) << how << errors.constData();
        EXPECT_EQ(batch.exitCode(), exitCode) << how << errors.constData();
        for (const qint64 pid : std::as_const(transcoders))
            EXPECT_TRUE(waitUntil([pid] { return !processLives(pid); }, 10000)) << how << ": transcoder " << pid;
        const QStringList left = QDir(output).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        EXPECT_TRUE(left.isEmpty()) << how << ": " << left.join(", ").toStdString() << "\n" << errors.constData();
        for (const QString& source : std::as_const(s_paths))
            EXPECT_TRUE(QFileInfo(source).isFile()) << how << ": " << source.toStdString();
    }
};

QTemporaryDir* ProgramEnd::s_sources = nullptr;
QStringList ProgramEnd::s_paths;

TEST_F(ProgramEnd, ASignalDuringABatchStopsItAsStopDoesAndEndsOnlyOurProcesses)
{
    struct Case {
        int signal;
        const char* what;
    };
    for (const Case& c : {Case{SIGTERM, "SIGTERM"}, Case{SIGHUP, "SIGHUP"}, Case{SIGINT, "SIGINT"}}) {
        SCOPED_TRACE(c.what);
        QDir(output).removeRecursively();
        transcoders.clear();
        // A process of someone else's that happens to run meanwhile.
        QProcess other;
        other.start(QStringLiteral("/bin/sleep"), {QStringLiteral("120")});
        ASSERT_TRUE(other.waitForStarted(5000));
        const auto endOther = qScopeGuard([&] {
            other.kill();
            other.waitForFinished(5000);
        });

        startBatch(QStringLiteral("offscreen"));
        if (HasFatalFailure())
            return;
        ASSERT_EQ(::kill(pid_t(batch.processId()), c.signal), 0);
        expectStoppedAsStopDoes(0, c.what);
        EXPECT_EQ(other.state(), QProcess::Running) << c.what;
    }
}

// Losing the X server: the window system's plugin ends the program from inside its event loop, which never comes
// back; the batch is stopped all the same before the program goes.
TEST_F(ProgramEnd, TheDisplayGoingAwayDuringABatchStopsIt)
{
    TestSupport::VirtualDisplay screen;
    if (screen.display().isEmpty())
        GTEST_SKIP() << "no X server could be started (Xvfb)";

    startBatch(QStringLiteral("xcb"), screen.display());
    if (HasFatalFailure())
        return;
    screen.kill();
    expectStoppedAsStopDoes(1, "display lost");
}

} // namespace
