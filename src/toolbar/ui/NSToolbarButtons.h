#pragma once
#include "toolbar/ui/ToolbarControls.h"

class CdImportRun;
class Dialogs;
class DriveCommands;
class Intake;
class JobScheduler;
class QueueModel;

// The toolbar's push buttons: 38 x 23, bezel style 11, a template image. Every click is refused, silently, while a
// batch runs (the job scheduler's isConverting()); otherwise the button does its work or announces the click to
// whoever acts on it (the main window connects to these signals where it builds the toolbar).

// Add: the open-file command of intake.
class NSToolbarAddButton : public NSToolbarButton {
    Q_OBJECT
public:
    explicit NSToolbarAddButton(Intake& intake, QWidget* parent = nullptr);
    void Event_Action() override;

private:
    Intake& m_intake;
};

// Metadata: the metadata sheet on the selected rows (asks first when several are selected).
class NSToolbarMetaDataButton : public NSToolbarButton {
    Q_OBJECT
public:
    NSToolbarMetaDataButton(QueueModel& queue, const JobScheduler& scheduler, Dialogs& dialogs,
                            QWidget* parent = nullptr);
    void Event_Action() override;

Q_SIGNALS:
    // The selection passed the checks: the sheet is to be filled from it and shown.
    void metadataSheetRequested();

private:
    QueueModel& m_queue;
    const JobScheduler& m_scheduler;
    Dialogs& m_dialogs;
};

// Import CD: asks for the import, which the main window starts from its CD timer after the click has returned;
// while an import runs, the same request stops it.
class NSToolbarCDButton : public NSToolbarButton {
    Q_OBJECT
public:
    NSToolbarCDButton(const JobScheduler& scheduler, const CdImportRun& cdImport, QWidget* parent = nullptr);
    void Event_Action() override;

Q_SIGNALS:
    void importRequested();

private:
    const JobScheduler& m_scheduler;
    const CdImportRun& m_cdImport;
};

// Audio Processing: shows the audio processing sheet.
class NSToolbarFilterButton : public NSToolbarButton {
    Q_OBJECT
public:
    explicit NSToolbarFilterButton(const JobScheduler& scheduler, QWidget* parent = nullptr);
    void Event_Action() override;

private:
    const JobScheduler& m_scheduler;
};

// Eject CD: runs the drive commands one after the other, then removes every audio CD track from the queue.
// The event loop runs while the drive works; should a run have begun meanwhile, the rows stay.
class NSToolbarEjectCD : public NSToolbarButton {
    Q_OBJECT
public:
    NSToolbarEjectCD(QueueModel& queue, const JobScheduler& scheduler, DriveCommands& driveCommands,
                     QWidget* parent = nullptr);
    void Event_Action() override;

    // True from a click until its rows are removed (a click in between is ignored).
    bool isEjecting() const { return m_ejecting; }

Q_SIGNALS:
    // The CD rows were removed (announced before ejectFinished; not when a run spared them).
    void rowsRemoved();
    // The drive commands have ended and the CD rows were removed (or spared because a run had begun).
    void ejectFinished();

private:
    void runCommand(int index);
    void removeCdRows();

    QueueModel& m_queue;
    const JobScheduler& m_scheduler;
    DriveCommands& m_driveCommands;
    bool m_ejecting = false;
};

// Remove All: empties the queue except the rows whose preview plays, with one message for each row it keeps.
class NSToolbarRemoveAll : public NSToolbarButton {
    Q_OBJECT
public:
    NSToolbarRemoveAll(QueueModel& queue, const JobScheduler& scheduler, Dialogs& dialogs, QWidget* parent = nullptr);
    void Event_Action() override;

Q_SIGNALS:
    // The rows went (also when the queue was empty already).
    void rowsRemoved();

private:
    QueueModel& m_queue;
    const JobScheduler& m_scheduler;
    Dialogs& m_dialogs;
};
