#pragma once
#include <QList>
#include <QToolButton>
#include <QWidget>

#include "toolbar/ui/ToolbarImage.h"

class QButtonGroup;
class QHBoxLayout;

// The two kinds of native control the main toolbar's items are made of: a segmented control and an icon push
// button. Frames are given as left, top, width and height in points (device-independent pixels). A click calls
// the control's Event_Action on the main thread and then emits Action.

// A row of segments. Tracking mode 0 selects one (the clicked segment stays selected), 2 is momentary (a segment
// is highlighted only while pressed). During Event_Action, selectedSegment() is the segment that was clicked.
class NSSegmentedControl : public QWidget {
    Q_OBJECT
public:
    enum TrackingMode { SelectOne = 0, SelectAny = 1, Momentary = 2 };

    NSSegmentedControl(double left, double top, double width, double height, QWidget* parent = nullptr);

    int segmentCount() const { return int(m_segments.size()); }
    void setSegmentCount(int count);
    int segmentStyle() const { return m_style; }
    void setSegmentStyle(int style) { m_style = style; }
    int trackingMode() const { return m_tracking; }
    void setTrackingMode(int mode);
    int selectedSegment() const { return m_selected; }
    void setSelectedSegment(int segment);

    void setImageForSegment(int segment, const ToolbarImage& image);
    ToolbarImage imageForSegment(int segment) const;
    void setTagForSegment(int segment, int tag);
    int tagForSegment(int segment) const;
    void setWidthForSegment(int segment, double width);
    double widthForSegment(int segment) const;

    // The button that draws a segment (what a click lands on).
    QToolButton* segmentButton(int segment) const;
    // A segment of a momentary control that switches something on and off: its button is checkable and shows
    // whether it is on, to the eye and to screen readers. A click leaves the state as it is until the next call.
    void setSegmentState(int segment, bool on);

Q_SIGNALS:
    void Action();

protected:
    virtual void Event_Action() {}
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Segment {
        QToolButton* button = nullptr;
        ToolbarImage image;
        int tag = 0;
        double width = 0;
        int state = -1; // set by setSegmentState: 0 off, 1 on
    };
    void segmentClicked(int segment);
    void refreshIcons();
    void refreshChecked();

    QList<Segment> m_segments;
    QHBoxLayout* m_layout = nullptr;
    int m_style = 0;
    int m_tracking = SelectOne;
    int m_selected = -1;
};

// An icon push button.
class NSToolbarButton : public QToolButton {
    Q_OBJECT
public:
    NSToolbarButton(double left, double top, double width, double height, QWidget* parent = nullptr);
    // The toolbar's push button: 38 x 23 at 0, 0, bezel style 11, the given image.
    explicit NSToolbarButton(const ToolbarImage& image, QWidget* parent = nullptr);

    int bezelStyle() const { return m_bezel; }
    void setBezelStyle(int style) { m_bezel = style; }
    ToolbarImage image() const { return m_image; }
    void setImage(const ToolbarImage& image);

Q_SIGNALS:
    void Action();

protected:
    virtual void Event_Action() {}
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void refreshIcon();

    ToolbarImage m_image;
    int m_bezel = 0;
};
