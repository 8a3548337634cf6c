// The real message box: a long list goes into its details, so the box stays on screen with its OK button.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "platform/ui/WidgetDialogs.h"

namespace {

TEST(WidgetDialogs, LongDetailsKeepTheBoxSmall)
{
    QStringList lines;
    for (int i = 1; i <= 2000; ++i)
        lines << QStringLiteral("line %1: FILE \"Disc %2.wav\" WAVE").arg(i * 3).arg(i);
    WidgetDialogs dialogs;
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        seen = true;
        EXPECT_EQ(box->text(), "The tracks of \"Live.flac\" cannot be split.");
        EXPECT_EQ(box->detailedText().split(QLatin1Char('\n')).size(), 2000);
        EXPECT_LT(box->height(), 600);
        QAbstractButton* ok = box->button(QMessageBox::Ok);
        ASSERT_NE(ok, nullptr);
        EXPECT_TRUE(ok->isVisible());
        EXPECT_LE(ok->mapTo(box, QPoint(0, ok->height())).y(), box->height());
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    dialogs.messageWithDetails(QStringLiteral("The tracks of \"Live.flac\" cannot be split."),
                               QStringLiteral("The .cue file lists several files and none of them is \"Live.flac\": "
                                              "line 3: FILE \"Disc 1.wav\" WAVE and 1999 more."),
                               lines.join(QLatin1Char('\n')));
    EXPECT_TRUE(seen);
}

} // namespace
