#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "platform/ToolProcess.h"

TEST(ToolProcess, ArgumentsReachTheToolUnchanged)
{
    QTemporaryDir dir;
    const QString script = TestSupport::writeScript(dir.filePath("echoargs"), "for a in \"$@\"; do printf '%s\\n' \"$a\"; done\n");
    const QStringList hostile{"a b", "\"q\"", "$(touch pwned)", "`id`", "x\ny"};
    const auto r = ToolProcess::runBlocking(script, hostile);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(QString::fromUtf8(r.output), hostile.join('\n') + '\n');
    EXPECT_FALSE(QFile::exists(QDir::current().filePath("pwned")));
}

TEST(ToolProcess, ReportsFailureWithLastLine)
{
    QTemporaryDir dir;
    const QString script = TestSupport::writeScript(dir.filePath("fail"), "echo working\necho 'Invalid argument' >&2\nexit 3\n");
    const auto r = ToolProcess::runBlocking(script, {});
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_EQ(r.lastLine(), "Invalid argument");
    EXPECT_TRUE(ToolProcess::describeFailure(script, r).contains("Invalid argument"));
}

TEST(ToolProcess, MissingToolIsReportedNotRun)
{
    const auto r = ToolProcess::runBlocking("/nonexistent/tool", {});
    EXPECT_FALSE(r.started);
    EXPECT_TRUE(ToolProcess::describeFailure("/nonexistent/tool", r).contains("missing"));
}

TEST(ToolProcess, BlockingRunTimesOutAndKills)
{
    QTemporaryDir dir;
    const QString script = TestSupport::writeScript(dir.filePath("sleeper"), "exec sleep 30\n");
    const auto r = ToolProcess::runBlocking(script, {}, 300);
    EXPECT_TRUE(r.timedOut);
    EXPECT_FALSE(r.ok());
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
