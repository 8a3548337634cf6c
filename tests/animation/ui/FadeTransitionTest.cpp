/*
 * Checks a fade that lays a picture of a window's old content over it while the page beneath
 * changes. The fade has to be created before the page is switched, since that is when the old look
 * is captured; Perform() then starts the timer with a length in seconds. The tests call
 * Event_Action() themselves, one call per tick, and run no event loop, so the tick counts are
 * exact.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>

#include "animation/ui/FadeTransition.h"

namespace {

// A window whose page is one plain colour, so the snapshot can be told from the new page.
struct Window {
    QWidget window;
    QStackedWidget* pages;
    QPushButton* button;
    Window()
    {
        window.resize(300, 200);
        pages = new QStackedWidget(&window);
        pages->setGeometry(0, 0, 300, 200);
        for (const QColor& c : {QColor(Qt::red), QColor(Qt::blue)}) {
            auto* page = new QWidget;
            // Without this a plain child widget does not paint its palette colour, and the red and
            // blue pages could not be told apart.
            page->setAutoFillBackground(true);
            QPalette pal = page->palette();
            pal.setColor(QPalette::Window, c);
            page->setPalette(pal);
            pages->addWidget(page);
        }
        // Created after the pages, so it is stacked above them and childAt() can find it.
        button = new QPushButton("under", &window);
        button->setGeometry(10, 10, 80, 30);
    }
};

// deleteLater() only posts an event, which would stay undelivered without an event loop; asking
// for this event type by name carries the deletion out.
void deliverDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

TEST(FadeTransition, OverlayShowsTheOldContentAndLetsClicksThrough)
{
    Window w;
    auto* fade = new FadeTransition(&w.window);
    ASSERT_FALSE(fade->isInert());
    QWidget* overlay = fade->overlay();
    EXPECT_EQ(overlay->geometry(), w.window.rect());
    EXPECT_TRUE(overlay->testAttribute(Qt::WA_TransparentForMouseEvents));
    // A click at the button's place reaches the button, not the overlay.
    EXPECT_EQ(w.window.childAt(20, 20), w.button);

    w.pages->setCurrentIndex(1); // the change under the overlay
    const QImage shot = w.window.grab().toImage();
    // The grabbed image is in device pixels, so the point (200, 150) is scaled. It lies clear of
    // the button, which ends before x 90 and y 40.
    const qreal dpr = shot.devicePixelRatio();
    EXPECT_EQ(shot.pixelColor(int(200 * dpr), int(150 * dpr)), QColor(Qt::red)); // still the old page
    fade->Perform(0.5);
}

// Transparency starts at the length in seconds and drops by 0.01 a tick: 1.5 reaches 1.0 after 50
// ticks, and values above 1 still show as opaque. The other 100 ticks do the visible fading.
TEST(FadeTransition, OnePointFiveSecondsHoldsFiftyTicksThenFadesOverAHundred)
{
    Window w;
    QPointer<FadeTransition> fade = new FadeTransition(&w.window);
    w.pages->setCurrentIndex(1);
    fade->Perform(1.5);
    EXPECT_EQ(fade->counter(), 1500);
    EXPECT_TRUE(fade->timer().isActive());
    EXPECT_EQ(fade->timer().interval(), 2);

    fade->Event_Action();
    EXPECT_DOUBLE_EQ(fade->transparency(), 1.49);
    for (int i = 1; i < 50; ++i)
        fade->Event_Action();
    EXPECT_DOUBLE_EQ(fade->transparency(), 1.0);
    QImage shot = w.window.grab().toImage();
    qreal dpr = shot.devicePixelRatio();
    EXPECT_EQ(shot.pixelColor(int(200 * dpr), int(150 * dpr)), QColor(Qt::red)); // fully opaque so far

    for (int i = 50; i < 149; ++i)
        fade->Event_Action();
    EXPECT_NEAR(fade->transparency(), 0.01, 1e-12);
    // Taken before the last tick, which destroys the overlay at once. The fade itself waits for
    // its posted deletion, so its timer can still be read afterwards.
    QPointer<QWidget> overlay = fade->overlay();
    fade->Event_Action(); // the 150th tick ends it
    EXPECT_TRUE(overlay.isNull());
    EXPECT_FALSE(fade->timer().isActive());
    deliverDeletes();
    EXPECT_TRUE(fade.isNull()); // it went away by itself once the fade was over
    shot = w.window.grab().toImage();
    dpr = shot.devicePixelRatio();
    EXPECT_EQ(shot.pixelColor(int(200 * dpr), int(150 * dpr)), QColor(Qt::blue));
}

// Starting at 0.5 there is no opaque hold: the first tick already shows 0.49, and 50 ticks use it
// up.
TEST(FadeTransition, HalfASecondStartsBelowOpaqueAndEndsAfterFiftyTicks)
{
    Window w;
    QPointer<FadeTransition> fade = new FadeTransition(&w.window);
    fade->Perform(0.5);
    fade->Event_Action();
    EXPECT_DOUBLE_EQ(fade->transparency(), 0.49);
    for (int i = 1; i < 50; ++i)
        fade->Event_Action();
    EXPECT_TRUE(fade->isInert());
    deliverDeletes();
    EXPECT_TRUE(fade.isNull());
}

// An inert fade also deletes itself, so a caller without a window can still create one and call
// Perform().
TEST(FadeTransition, WithoutAWindowThereIsNoFadeAndNothingFails)
{
    QPointer<FadeTransition> fade = new FadeTransition(nullptr);
    EXPECT_TRUE(fade->isInert());
    fade->Perform(1.5);
    EXPECT_FALSE(fade->timer().isActive());
    deliverDeletes();
    EXPECT_TRUE(fade.isNull());
}

TEST(FadeTransition, WindowClosedDuringTheFade)
{
    // On the heap, so that it can be deleted in mid-fade. No deliverDeletes() follows: the fade
    // must be gone as soon as the window is.
    auto* w = new Window;
    QPointer<FadeTransition> fade = new FadeTransition(&w->window);
    fade->Perform(1.5);
    fade->Event_Action();
    delete w;
    EXPECT_TRUE(fade.isNull()); // went with its window
}

} // namespace
