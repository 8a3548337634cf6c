#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#include "TestSupport.h"
#include "platform/ToolProcess.h"

namespace {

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
