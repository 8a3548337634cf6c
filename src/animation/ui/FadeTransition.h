#pragma once
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QWidget>

// A cross-fade over a window's change of content. The constructor photographs the window and lays the picture
// over it in an overlay that lets every click through; the caller then changes the window underneath and calls
// Perform, which lowers the overlay's opacity by 0.01 every 2 ms tick, from seconds × 1000 / 1000 down to 0.
// Values above 1 keep the picture fully opaque, so a fade of 1.5 s shows the old content for 50 ticks and then
// fades it over 100.
//
//   auto* fade = new FadeTransition(window);
//   panel->setCurrentIndex(page);
//   fade->Perform(1.5);          // the transition deletes itself when the fade is over
//
// Without a window or a picture of it the transition is inert: nothing is shown and Perform only deletes it.
class FadeTransition : public QObject {
    Q_OBJECT
public:
    explicit FadeTransition(QWidget* window);
    ~FadeTransition() override;

    // Arms the fade and hands the transition's lifetime to itself.
    void Perform(double seconds);
    // Ends the fade at once: removes the overlay and stops the timer.
    void stop();
    // One tick of the fade.
    void Event_Action();

    static constexpr int TickMs = 2;

    int counter() const { return m_counter; }
    bool isInert() const { return !m_overlay; }
    QWidget* overlay() const { return m_overlay; }
    // The overlay's opacity as last set (counter / 1000; the overlay paints values above 1 fully opaque).
    double transparency() const;
    QTimer& timer() { return m_timer; }

private:
    QPointer<QWidget> m_win;
    QPointer<QWidget> m_overlay;
    QTimer m_timer;
    int m_counter = 0;
    bool m_performing = false;
};
