#pragma once
#include "toolbar/ui/ToolbarControls.h"

class JobScheduler;
class QueueModel;

// The convert control: segment 0 asks to start a run, or to stop the active one (the main window arms its start
// timer, whose call does either); segment 1 switches merge mode while no run is active.
class NSToolbarPlayButton : public NSSegmentedControl {
    Q_OBJECT
public:
    explicit NSToolbarPlayButton(const JobScheduler& scheduler, QWidget* parent = nullptr);
    void Event_Action() override;

    // What a run that the convert control stops is.
    enum class Run { Conversion, Merge, CdImport };
    // Segment 0's picture: the stop picture while a run is active, the play template otherwise. Called by the
    // start and the end of a run. While a run is active a screen reader hears the segment as what a press does
    // then: "Stop", described by the run it stops; the item's label stays.
    void showRunActive(bool active, Run run = Run::Conversion);

    static ToolbarImage playImage();
    static ToolbarImage stopImage();
    static ToolbarImage mergeOffImage();
    static ToolbarImage mergeOnImage();

Q_SIGNALS:
    void convertRequested();
    // Merge mode as the control now shows it.
    void mergeModeShown(bool on);

private:
    // Segment 1 shows merge mode in its checked state, and says it in its tool tip and to screen readers.
    void showMergeMode(bool on);

    const JobScheduler& m_scheduler;
};

// The display switch: segment 0 shows the queue list, segment 1 the cover grid, under a cross-fade of the window.
// It acts only while the queue has rows, during a run too.
class NSToolbarDisplaySegment : public NSSegmentedControl {
    Q_OBJECT
public:
    explicit NSToolbarDisplaySegment(QueueModel& queue, QWidget* parent = nullptr);
    void Event_Action() override;

Q_SIGNALS:
    // The page of the main window's page panel to show under the fade: 2 the list, 1 the grid.
    void pageRequested(int page);

private:
    QueueModel& m_queue;
};
