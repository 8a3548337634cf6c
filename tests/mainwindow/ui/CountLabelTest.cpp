/*
 * Checks the count label from its text up to the window. A table first pins what countCanvasText
 * returns for counts and a status; the later tests read the label of real windows while queues,
 * schedulers and an intake change. A scheduler status comes before an intake status, and the file
 * counts show when neither is set.
 */
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "TestServices.h"
#include "TestSupport.h"
#include "convert/JobScheduler.h"
#include "intake/Intake.h"
#include "mainwindow/CountLabel.h"
#include "queue/QueueModel.h"
#include "mainwindow/ui/MainWindow.h"
#include "mainwindow/ui/MainWindowFunctions.h"
#include "ui/TestQuavero.h"
#include "shell/Quavero.h"

TEST(CountLabel, Texts)
{
    struct Case {
        int files, selected;
        const char* status;
        const char* expected;
    };
    const Case cases[] = {
        {0, 0, "", "No Files"},
        {0, 3, "", "No Files"}, // a stale selection count on an empty queue
        {1, 0, "", "1 File"},
        {1, 1, "", "1 File (1 selected)"},
        {5, 5, "", "5 Files (5 selected)"},
        {12, 3, "", "12 Files (3 selected)"},
        {1000, 0, "", "1000 Files"},
        {12, 3, "Converting File 2 of 12", "Converting File 2 of 12"},
        {0, 0, "Converting File 1 of 1", "Converting File 1 of 1"},
    };
    // A status that isn't empty replaces the counts whole: 12 files with 3 selected and
    // "Converting File 2 of 12" give just that line.
    for (const Case& c : cases)
        EXPECT_EQ(globalFunctions::countCanvasText(c.files, c.selected, QString::fromUtf8(c.status)),
                  QString::fromUtf8(c.expected))
            << c.files << " " << c.selected << " '" << c.status << "'";
}

TEST(CountLabel, WindowLabelFollowsQueueAndStatusLine)
{
    TestQuavero app;
    QueueModel& q = app.services().queue;
    for (int i = 0; i < 3; ++i)
        q.appendRow(QueueRow::blank());
    q.setSelected(1, true);
    QLabel* label = app.window().filecountLabel();

    // The queue edits above are followed by an explicit refresh; the setStatus calls below are
    // expected to change the label without one.
    globalFunctions::updateCountCanvas(app.window());
    EXPECT_EQ(label->text(), "3 Files (1 selected)");

    // The scheduler's status line reaches the label by its signal.
    JobScheduler& scheduler = app.services().scheduler;
    scheduler.setStatus("Converting File 1 of 3");
    EXPECT_EQ(label->text(), "Converting File 1 of 3");
    // An empty status hands the label back to the counts, and the selection made earlier is still
    // in them.
    scheduler.setStatus({});
    EXPECT_EQ(label->text(), "3 Files (1 selected)");
    q.clear();
    globalFunctions::updateCountCanvas(app.window());
    EXPECT_EQ(label->text(), "No Files");
}

// Each window's label follows its own queue and scheduler, also while a later window exists.
TEST(CountLabel, EachWindowsLabelFollowsItsOwnServices)
{
    // Each services object is declared before the window built from its refs(), so reverse
    // destruction order takes the window down first.
    TestServices olderServices;
    MainWindow older(olderServices.refs());
    TestServices newerServices;
    MainWindow newer(newerServices.refs());
    olderServices.queue.appendRow(QueueRow::blank());
    olderServices.queue.appendRow(QueueRow::blank());
    // Taken as a baseline after both windows exist, so any change caused by the older window's
    // scheduler shows up as a difference.
    const QString newerText = newer.filecountLabel()->text();

    olderServices.scheduler.setStatus("Converting File 1 of 2");
    EXPECT_EQ(older.filecountLabel()->text(), "Converting File 1 of 2");
    EXPECT_EQ(newer.filecountLabel()->text(), newerText);
    olderServices.scheduler.setStatus({});
    EXPECT_EQ(older.filecountLabel()->text(), "2 Files");
    EXPECT_EQ(newer.filecountLabel()->text(), newerText);
}

// Files being taken in while a batch shows its status: the batch's line wins; when it ends, the intake's line is
// back until the intake is done.
TEST(CountLabel, BatchStatusBeforeIntakeStatus)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QStringList files;
    // Real short tones, so that the intake accepts all three and the final count can be 3.
    for (int i = 0; i < 3; ++i) {
        files << dir.filePath(QStringLiteral("t%1.wav").arg(i));
        ASSERT_TRUE(TestSupport::makeTone(files.last(), 0.2));
    }
    TestQuavero app;
    QLabel* label = app.window().filecountLabel();
    Intake& intake = app.services().intake;
    JobScheduler& scheduler = app.services().scheduler;
    // The spy is in place before take(), so a finished signal cannot be missed.
    QSignalSpy done(&intake, &Intake::finished);

    intake.take(files);
    EXPECT_EQ(label->text(), "Importing File 1 of 3");
    scheduler.setStatus("Converting File 1 of 2");
    EXPECT_EQ(label->text(), "Converting File 1 of 2");
    // The test runs no event loop between take() and the wait below, so the intake's line is
    // expected back still at file 1.
    scheduler.setStatus({});
    EXPECT_EQ(label->text(), "Importing File 1 of 3");

    // The wait runs the event loop until the intake is done; with both statuses gone, the label
    // counts the three queued rows.
    ASSERT_TRUE(done.wait(60000));
    EXPECT_EQ(label->text(), "3 Files");
}
