#pragma once
#include <QWidget>

class QueueModel;
class QTimer;
class NSScrollerCanvas;

// The queue list's place on the list page. The owner-drawn list itself (rows, clicks, keys, wheel and the overlay
// scroller's behaviour) replaces this class; until then it shows the list's background and holds the scroller.
class ListboxCanvas : public QWidget {
    Q_OBJECT
public:
    explicit ListboxCanvas(QWidget* parent = nullptr, QueueModel* model = nullptr);

    QueueModel& model() const { return *m_model; }
    int realX() const { return width(); }

    NSScrollerCanvas* scrollercanvas1() const { return m_scroller; }
    // Shows the overlay scroller and hides it again a second later.
    void flashScroller();
    QTimer* TimerScrollbar() const { return m_hideTimer; }

Q_SIGNALS:
    void ListboxCanvas_Change();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateScrollRange();

    QueueModel* m_model;
    NSScrollerCanvas* m_scroller = nullptr;
    QTimer* m_hideTimer = nullptr;
};

// The overlay scroller beside the list.
class NSScrollerCanvas : public QWidget {
    Q_OBJECT
public:
    explicit NSScrollerCanvas(QWidget* parent = nullptr);

    double Value() const { return m_value; }
    void setValue(double v);
    double MinValue() const { return 0; }
    double MaxValue() const { return m_max; }
    void setMaxValue(double v);
    double alpha() const { return m_alpha; }
    void setAlpha(double a);

Q_SIGNALS:
    void ValueChanged(double value);

private:
    double m_value = 0;
    double m_max = 0;
    double m_alpha = 0;
};
