// A folder handed to the running copy by a real second start of the program: the running copy asks about a large
// folder with its real message box, and the user answers only after the second start has hung up.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "TestSupport.h"
#include "app/SingleInstance.h"
#include "StandInSeams.h"
#include "shell/Quavero.h"
#include "shell/Startup.h"
#include "mainwindow/DropWalk.h"
#include "mainwindow/ui/MainWindow.h"
#include "platform/Dialogs.h"
#include "platform/ui/WidgetDialogs.h"
#include "queue/QueueModel.h"

namespace {

// The desktop session both copies share: the runtime folder, display and login session decide the endpoint.
QProcessEnvironment sessionOf(const QTemporaryDir& root)
{
    QProcessEnvironment env = TestSupport::sessionEnvironment(root.path());
    env.insert("DISPLAY", ":73");
    env.insert("XDG_SESSION_ID", "5");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    return env;
}

QPushButton* buttonOf(QMessageBox* box, const QString& caption)
{
    for (QAbstractButton* b : box->buttons())
        if (b->text() == caption)
            return qobject_cast<QPushButton*>(b);
    return nullptr;
}

} // namespace

TEST(HandOver, AFolderQuestionAnsweredAfterTheSecondStartHasGoneTakesTheFolderSafely)
{
    struct Case {
        const char* answer;
        int rows;
    };
    for (const Case& c : {Case{"Continue", 1}, Case{"Cancel", 0}}) {
        QTemporaryDir root;
        const QProcessEnvironment env = sessionOf(root);
        // 27 entries: one tone and 26 empty folders.
        const QString folder = root.filePath("album");
        QDir().mkpath(folder);
        ASSERT_TRUE(TestSupport::makeTone(folder + "/song.wav", 0.3));
        for (int i = 0; i < 26; ++i)
            QDir().mkpath(folder + QStringLiteral("/disc %1").arg(i));

        // The program's own dialogs, over the application object's window.
        StandInSeams standIns;
        Quavero* owner = nullptr;
        WidgetDialogs dialogs([&owner]() -> QWidget* { return owner ? &owner->window() : nullptr; });
        Quavero app(PlatformSeams{dialogs, standIns.systemActions, standIns.updaterSystem, standIns.cdDrive,
                                  standIns.driveCommands, standIns.settingsLoader, standIns.networkState});
        owner = &app;
        QueueModel& queue = app.services().queue;
        SingleInstance running(SingleInstance::endpoint(env));
        ASSERT_EQ(running.start({}), SingleInstance::Role::Running) << c.answer;
        Startup::takeHandOvers(running, app);

        // The second start: the program itself, handing the folder over and ending.
        QProcess second;
        second.setProcessEnvironment(env);
        second.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        second.start(QStringLiteral(QUAVERO_PROGRAM), {folder});

        // The user reads the question for a while and answers once the second start has ended.
        QString asked;
        bool answered = false;
        QElapsedTimer sinceEnd;
        QTimer user;
        user.setInterval(20);
        QObject::connect(&user, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || answered || second.state() != QProcess::NotRunning)
                return;
            if (!sinceEnd.isValid())
                sinceEnd.start();
            if (sinceEnd.elapsed() < 500)
                return;
            asked = box->text();
            QPushButton* button = buttonOf(box, c.answer);
            ASSERT_NE(button, nullptr);
            answered = true;
            QTest::mouseClick(button, Qt::LeftButton);
        });
        user.start();

        ASSERT_TRUE(QTest::qWaitFor([&] { return answered; }, 30000)) << c.answer;
        EXPECT_EQ(second.exitCode(), 0) << c.answer;
        EXPECT_EQ(asked, DropWalk::questionText(27)) << c.answer;
        (void)QTest::qWaitFor([&] { return queue.count() == c.rows; }, 15000);
        QTest::qWait(200);
        EXPECT_EQ(queue.count(), c.rows) << c.answer;
        if (c.rows == 1) {
            EXPECT_EQ(queue.batchPath(0), QFileInfo(folder + "/song.wav").absoluteFilePath());
        }
        user.stop();
    }
}
