#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

#include "TestSupport.h"
#include "platform/ToolPaths.h"
#include "platform/ToolProcess.h"

#include <csignal>

namespace {

// Whether a process still runs: it exists and is not a zombie waiting to be collected.
bool processRuns(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (pid <= 0 || !stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    const qsizetype afterName = line.lastIndexOf(')');
    return afterName < 0 || line.mid(afterName + 2, 1) != "Z";
}

// Runs a tool the way the program does, driven by the process's signals, and returns what it reported.
ToolProcess::Result runToEnd(const QString& program, const QStringList& arguments)
{
    ToolProcess p;
    QSignalSpy finished(&p, &ToolProcess::finished);
    p.start(program, arguments);
    EXPECT_TRUE(finished.wait(10000));
    EXPECT_EQ(finished.size(), 1);
    return p.result();
}

} // namespace

TEST(ToolProcess, ArgumentsReachTheToolUnchanged)
{
    QTemporaryDir dir;
    const QString script =
        TestSupport::writeScript(dir.filePath("echoargs"), "for a in \"$@\"; do printf '%s\\n' \"$a\"; done\n");
    const QStringList hostile{"a b", "\"q\"", "$(touch pwned)", "`id`", "x\ny"};
    const auto r = runToEnd(script, hostile);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(QString::fromUtf8(r.output), hostile.join('\n') + '\n');
    EXPECT_FALSE(QFile::exists(QDir::current().filePath("pwned")));
}

// The updater's relaunch: a program started on its own, with its argument list as given, not waited for; one that
// is not there is reported as not started.
TEST(ToolProcess, StartDetachedPassesTheArgumentsAndReportsAMissingProgram)
{
    QTemporaryDir dir;
    const QString written = dir.filePath("arguments");
    const QString script = TestSupport::writeScript(
        dir.filePath("relaunched"), QStringLiteral("for a in \"$@\"; do printf '%s\\n' \"$a\"; done >'%1.part'\n"
                                                   "mv '%1.part' '%1'\n")
                                        .arg(written));
    const QStringList hostile{"a b", "$(touch pwned)", "`id`"};
    ASSERT_TRUE(ToolProcess::startDetached(script, hostile));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(written); }, 10000));
    QFile f(written);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), hostile.join('\n') + '\n');
    EXPECT_FALSE(QFile::exists(QDir::current().filePath("pwned")));

    EXPECT_FALSE(ToolProcess::startDetached(dir.filePath("no-such-program"), {}));
}

TEST(ToolProcess, ReportsFailureWithLastLine)
{
    QTemporaryDir dir;
    const QString script =
        TestSupport::writeScript(dir.filePath("fail"), "echo working\necho 'Invalid argument' >&2\nexit 3\n");
    const auto r = runToEnd(script, {});
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_EQ(r.lastLine(), "Invalid argument");
    EXPECT_TRUE(ToolProcess::describeFailure(script, r).contains("Invalid argument"));
}

TEST(ToolProcess, MissingToolIsReportedNotRun)
{
    const auto r = runToEnd("/nonexistent/tool", {});
    EXPECT_FALSE(r.started);
    EXPECT_TRUE(ToolProcess::describeFailure("/nonexistent/tool", r).contains("missing"));
}

TEST(ToolProcess, AsynchronousRunSignalsFinished)
{
    QTemporaryDir dir;
    const QString script = TestSupport::writeScript(dir.filePath("two"), "echo one\necho two\n");
    ToolProcess p;
    QSignalSpy spy(&p, &ToolProcess::finished);
    p.start(script, {});
    ASSERT_TRUE(spy.wait(10000));
    EXPECT_TRUE(p.result().ok());
    EXPECT_EQ(p.output(), QByteArray("one\ntwo\n"));
}

TEST(ToolProcess, RenderQuotesArgumentsWithBlanks)
{
    EXPECT_EQ(ToolProcess::render("/r/coreaudiohelper", {"-i", "/a b/c.flac", "-y"}),
              "/r/coreaudiohelper -i \"/a b/c.flac\" -y");
}

// Stop asks the tool to end and returns at once; a tool that ignores the request is killed after the grace time.
TEST(ToolProcess, StopDoesNotWaitForTheTool)
{
    QTemporaryDir dir;
    const QString script =
        TestSupport::writeScript(dir.filePath("stubborn"), "trap '' TERM\necho ready\nwhile :; do sleep 0.05; done\n");
    ToolProcess p;
    QSignalSpy ready(&p, &ToolProcess::outputReceived);
    QSignalSpy finished(&p, &ToolProcess::finished);
    p.start(script, {});
    ASSERT_TRUE(ready.wait(10000));
    const qint64 pid = p.processId();

    QElapsedTimer clock;
    clock.start();
    p.stop(300);
    EXPECT_LT(clock.elapsed(), 100);
    EXPECT_TRUE(finished.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid)));

    ASSERT_TRUE(finished.wait(10000));
    EXPECT_TRUE(p.result().crashed);
    EXPECT_FALSE(p.isRunning());
}

// Each started tool's whole argument list and its outcome reach the debug log, in the category of the
// subsystem that started it (the platform's when none is given).
TEST(ToolProcess, StartAndOutcomeAreLogged)
{
    QTemporaryDir dir;
    const QString script = TestSupport::writeScript(dir.filePath("fail"), "echo 'Invalid argument' >&2\nexit 3\n");
    const struct {
        LogCategory category; // nullptr: none given
        const char* name;
    } cases[] = {{nullptr, "quavero.platform"}, {lcConvert, "quavero.convert"}, {lcCdImport, "quavero.cdimport"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::LogCapture log;
        {
            std::unique_ptr<ToolProcess> p(c.category ? new ToolProcess(nullptr, c.category) : new ToolProcess);
            QSignalSpy finished(p.get(), &ToolProcess::finished);
            p->start(script, {"-i", "a b.wav"});
            EXPECT_TRUE(finished.wait(10000));
        }

        const QStringList logged = log.messages(QString::fromLatin1(c.name));
        EXPECT_TRUE(logged.contains("start: " + ToolProcess::render(script, {"-i", "a b.wav"}))) << log.all();
        EXPECT_EQ(logged.filter(QRegularExpression("^exit 3 .*fail Invalid argument$")).size(), 1) << log.all();
        if (c.category) {
            EXPECT_TRUE(log.messages(QStringLiteral("quavero.platform")).isEmpty()) << log.all();
        }
    }
}

// A tool does not outlive the program that started it, however that ends: a second program starts the tool
// through ToolProcess and is killed with SIGKILL, which leaves it no chance to end its tools itself. The tool is
// gone soon after, the one that ignores a polite request to end as well.
TEST(ToolProcess, AToolEndsWhenItsProgramIsKilled)
{
    QTemporaryDir dir;
    const struct {
        const char* what;
        QString program;
        QStringList arguments;
    } cases[] = {
        {"a tool that ignores SIGTERM",
         TestSupport::writeScript(dir.filePath("stubborn"), "trap '' TERM HUP\nwhile :; do sleep 0.05; done\n"),
         {}},
        // Quiet, so that it does not end by itself on writing to the pipe of the program that is gone.
        {"the transcoder on an endless input",
         ToolPaths::tool(QStringLiteral("coreaudiohelper")),
         {"-nostdin", "-nostats", "-loglevel", "quiet", "-re", "-f", "lavfi", "-i", "sine=frequency=440", "-f", "null",
          "-"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QProcess starter;
        starter.start(QStringLiteral(QUAVERO_TOOL_STARTER), QStringList{c.program} + c.arguments);
        ASSERT_TRUE(starter.waitForStarted(10000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return starter.canReadLine(); }, 10000));
        const qint64 tool = starter.readLine().trimmed().toLongLong();
        ASSERT_GT(tool, 0);
        ASSERT_TRUE(processRuns(tool));
        // The tool runs on for a moment, so it is past its start.
        QTest::qWait(300);
        ASSERT_TRUE(processRuns(tool));

        ::kill(pid_t(starter.processId()), SIGKILL);
        ASSERT_TRUE(starter.waitForFinished(10000));
        const bool ended = QTest::qWaitFor([&] { return !processRuns(tool); }, 5000);
        EXPECT_TRUE(ended) << "the tool " << tool << " outlived its program";
        if (!ended)
            ::kill(pid_t(tool), SIGKILL);
    }
}
