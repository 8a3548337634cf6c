#include <QLabel>
#include <gtest/gtest.h>

#include "app/globalProperties.h"
#include "mainwindow/CountLabel.h"
#include "queue/QueueModel.h"
#include "mainwindow/ui/MainWindow.h"
#include "mainwindow/ui/MainWindowFunctions.h"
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
    for (const Case& c : cases)
        EXPECT_EQ(globalFunctions::countCanvasText(c.files, c.selected, QString::fromUtf8(c.status)),
                  QString::fromUtf8(c.expected))
            << c.files << " " << c.selected << " '" << c.status << "'";
}

TEST(CountLabel, WindowLabelFollowsQueueAndStatusLine)
{
    Quavero app;
    QueueModel& q = app.services().queue;
    for (int i = 0; i < 3; ++i)
        q.appendRow(QueueRow::blank());
    q.setSelected(1, true);
    QLabel* label = app.window().filecountLabel();

    globalFunctions::updateCountCanvas();
    EXPECT_EQ(label->text(), "3 Files (1 selected)");

    globalProperties::progresstext = "Converting File 1 of 3";
    globalFunctions::updateCountCanvas();
    EXPECT_EQ(label->text(), "Converting File 1 of 3");

    globalProperties::progresstext.clear();
    globalFunctions::updateCountCanvas();
    EXPECT_EQ(label->text(), "3 Files (1 selected)");
    q.clear();
    globalFunctions::updateCountCanvas();
    EXPECT_EQ(label->text(), "No Files");
}
