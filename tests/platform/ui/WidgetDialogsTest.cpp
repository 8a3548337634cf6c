// The real message box: what a message with details shows, and that a plain one has no details button.
#include <gtest/gtest.h>

#include <QApplication>
#include <functional>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "platform/ui/WidgetDialogs.h"

namespace {

struct Shown {
    QString text, informative, details;
    bool detailsButton = false;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool iconShown = false; // the box draws a picture for its icon
};

// Shows the message through the real dialogs and reads the box as the user sees it, then presses OK.
Shown show(const std::function<void(WidgetDialogs&)>& message)
{
    WidgetDialogs dialogs;
    Shown shown;
    bool read = false;
    QTimer user;
    user.setInterval(20);
    QObject::connect(&user, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || read)
            return;
        read = true;
        shown.text = box->text();
        shown.informative = box->informativeText();
        shown.details = box->detailedText();
        shown.icon = box->icon();
        shown.iconShown = !box->iconPixmap().isNull();
        for (QAbstractButton* b : box->buttons())
            shown.detailsButton = shown.detailsButton || box->buttonRole(b) == QMessageBox::ActionRole;
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    });
    user.start();
    message(dialogs);
    EXPECT_TRUE(read);
    return shown;
}

} // namespace

TEST(WidgetDialogs, DetailsAreBehindTheDetailsButton)
{
    const Shown withDetails = show([](WidgetDialogs& d) {
        d.messageWithDetails(QStringLiteral("20 files were not added."), QStringLiteral("a.mp3: empty\nand 19 more"),
                             QStringLiteral("a.mp3: empty\rb.mp3: not found"));
    });
    EXPECT_EQ(withDetails.text, QStringLiteral("20 files were not added."));
    EXPECT_EQ(withDetails.informative, QStringLiteral("a.mp3: empty\nand 19 more"));
    EXPECT_EQ(withDetails.details, QStringLiteral("a.mp3: empty\nb.mp3: not found"));
    EXPECT_TRUE(withDetails.detailsButton);

    const Shown plain = show([](WidgetDialogs& d) { d.message(QStringLiteral("Done."), QStringLiteral("All fine.")); });
    EXPECT_EQ(plain.text, QStringLiteral("Done."));
    EXPECT_EQ(plain.details, QString());
    EXPECT_FALSE(plain.detailsButton);
}

// A long list goes into the details, so the box stays on screen with its OK button.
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

// The About box is the program's one box that waits for nobody: it is shown beside the main window, the call returns
// at once, and it goes when the user closes it.
TEST(WidgetDialogs, AboutBoxIsShownWithoutWaitingAndGoesWhenClosed)
{
    QWidget mainWindow;
    mainWindow.show();
    WidgetDialogs dialogs([&] { return &mainWindow; });
    QImage picture(16, 16, QImage::Format_ARGB32);
    picture.fill(Qt::red);

    dialogs.about(QStringLiteral("About Quavero"), QStringLiteral("<b>Quavero</b>"), QStringLiteral("Second text."),
                  picture);

    QPointer<QMessageBox> box = mainWindow.findChild<QMessageBox*>(QStringLiteral("AboutPanel"));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    EXPECT_FALSE(box->isModal());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(box->windowTitle(), QStringLiteral("About Quavero"));
    EXPECT_EQ(box->text(), QStringLiteral("<b>Quavero</b>"));
    EXPECT_EQ(box->informativeText(), QStringLiteral("Second text."));
    EXPECT_EQ(box->iconPixmap().size(), QSize(128, 128));

    QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(box.isNull());
}

// Each kind of message shows its sign: none for a plain one, the caution sign for a warning, the information sign
// for one that tells how something came out.
TEST(WidgetDialogs, EachMessageShowsItsSign)
{
    const struct {
        Dialogs::Icon asked;
        QMessageBox::Icon shown;
    } cases[] = {
        {Dialogs::Plain, QMessageBox::NoIcon},
        {Dialogs::Caution, QMessageBox::Warning},
        {Dialogs::Information, QMessageBox::Information},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.asked));
        const Shown box = show([&c](WidgetDialogs& d) { d.message(QStringLiteral("Done."), {}, c.asked); });
        EXPECT_EQ(box.icon, c.shown);
        EXPECT_EQ(box.iconShown, c.shown != QMessageBox::NoIcon);
    }
}
