// The Add button: files chosen in the open dialog, then the queue shown.
#include <QApplication>
#include <QFile>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "app/globalProperties.h"
#include "intake/Intake.h"
#include "queue/QueueModel.h"
#include "mainwindow/ui/MainWindow.h"
#include "platform/Dialogs.h"
#include "toolbar/ui/NSToolbarButtons.h"
#include "toolbar/ui/NSToolbarMain.h"
#include "ui/TestQuavero.h"
#include "shell/Quavero.h"

namespace {

void writeFile(const QString& path, const QByteArray& content)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

class AddCommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        app.services().queue.clear();
        window.show();
        QApplication::processEvents();
        window.CoverPanel()->setCurrentIndex(0); // the drop view
    }
    void TearDown() override
    {
        app.services().intake.cancelAll();
        app.services().queue.clear();
        window.CoverPanel()->setCurrentIndex(0);
    }

    // Presses Add in the toolbar, with the pointer, and waits for the intake pass it starts.
    void pressAdd()
    {
        QSignalSpy done(&app.services().intake, &Intake::finished);
        QWidget* add = window.MainToolbar()->BtAdd();
        QTest::mouseClick(add, Qt::LeftButton, {}, add->rect().center());
        ASSERT_TRUE(done.wait(30000));
    }

    TestQuavero app;
    MainWindow& window = app.window();
    QTemporaryDir dir;
    ScriptedDialogs& dialogs = app.dialogs;
};

} // namespace

TEST_F(AddCommandTest, TheQueueIsShownAfterAddAlsoWhenEveryChosenFileIsRefused)
{
    for (const int view : {2, 1}) {
        globalProperties::activeView = view;
        window.CoverPanel()->setCurrentIndex(0);
        // Two files the intake refuses: text named like an MP3, random bytes named like a FLAC.
        writeFile(dir.filePath("notes.mp3"), "just some words, no audio");
        writeFile(dir.filePath("noise.flac"), QByteArray(4096, '\x5a'));
        dialogs.openFilesAnswers = {QStringList{dir.filePath("notes.mp3"), dir.filePath("noise.flac")}};
        pressAdd();
        EXPECT_EQ(app.services().queue.count(), 0);
        EXPECT_EQ(window.CoverPanel()->currentIndex(), view) << view;
    }

    // Cancelled: nothing is taken in and the window stays where it was.
    window.CoverPanel()->setCurrentIndex(0);
    QWidget* add = window.MainToolbar()->BtAdd();
    QTest::mouseClick(add, Qt::LeftButton, {}, add->rect().center());
    QApplication::processEvents();
    EXPECT_EQ(dialogs.countOf(Dialogs::OpenFiles), 3);
    EXPECT_FALSE(app.services().intake.isRunning());
    EXPECT_EQ(window.CoverPanel()->currentIndex(), 0);

    // A handed-over file that is refused leaves the drop view as it is.
    QSignalSpy done(&app.services().intake, &Intake::finished);
    globalFunctions::parseDroppedFiles(app.services().intake, {dir.filePath("notes.mp3")});
    ASSERT_TRUE(done.wait(30000));
    EXPECT_EQ(window.CoverPanel()->currentIndex(), 0);
}

TEST_F(AddCommandTest, ANameTheOpenDialogCannotSpellIsNamedToTheUser)
{
    // The open dialog hands such a name over with a replacement character, which names no file.
    const QString lost = dir.filePath(QString::fromUtf8("caf\xEF\xBF\xBD.wav"));
    dialogs.openFilesAnswers = {QStringList{lost}};
    pressAdd();
    ASSERT_EQ(dialogs.countOf(Dialogs::Message), 1);
    const auto& m = dialogs.log.last();
    EXPECT_TRUE(m.text.contains("not valid UTF-8")) << m.text.toStdString();
    EXPECT_TRUE(m.informative.contains(QString::fromUtf8("caf\xEF\xBF\xBD.wav"))) << m.informative.toStdString();
    EXPECT_EQ(app.services().queue.count(), 0);
}
