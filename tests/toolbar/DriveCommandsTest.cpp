/*
 * Runs ProcessDriveCommands on a script that logs its arguments and exits with 1, then on a
 * program that does not exist, and expects the completion callback both times.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>

#include "TestSupport.h"
#include "toolbar/DriveCommands.h"

// The real drive commands run a program with its arguments (no shell) and report the end whatever happened.
TEST(DriveCommands, ProcessCommandsReportTheirEndForEveryOutcome)
{
    QTemporaryDir dir;
    const QString log = dir.filePath("args.txt");
    const QString fake = TestSupport::writeScript(dir.filePath("eject"),
                                                  QStringLiteral("printf '%s\\n' \"$@\" > '%1'\nexit 1\n").arg(log));
    ProcessDriveCommands drive;
    struct Case {
        QString program;
        QStringList args;
    };
    const Case cases[] = {
        {fake, {"-r", "a b;$(touch x)"}},
        {dir.filePath("no-such-tool"), {}},
    };
    for (const Case& c : cases) {
        bool done = false;
        drive.run({c.program, c.args}, [&] { done = true; });
        QElapsedTimer waited;
        waited.start();
        // Pumps the event loop so that an end reported through it can arrive; after 20 seconds the
        // wait gives up and the check below fails.
        while (!done && waited.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        EXPECT_TRUE(done) << c.program.toStdString();
    }
    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The script writes one line per argument, so two lines mean that blank, semicolon and $( )
    // arrived unsplit and unexpanded.
    EXPECT_EQ(QString::fromUtf8(f.readAll()), "-r\na b;$(touch x)\n");
    EXPECT_FALSE(QFile::exists(dir.filePath("x")));
}
