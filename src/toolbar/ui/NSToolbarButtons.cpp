#include "toolbar/ui/NSToolbarButtons.h"

#include <QPointer>

#include "app/Resources.h"
#include "cdimport/CdImport.h"
#include "convert/JobScheduler.h"
#include "intake/Intake.h"
#include "queue/QueueList.h"
#include "queue/QueueModel.h"
#include "settings/ui/sheetFilter.h"
#include "toolbar/DriveCommands.h"

namespace {

ToolbarImage templateImage(const QByteArray& svg, int width, int height)
{
    return ToolbarImage::fromTemplateData(svg, QSize(width, height));
}

} // namespace

NSToolbarAddButton::NSToolbarAddButton(Intake& intake, QWidget* parent)
    : NSToolbarButton(templateImage(Resources::AddButtonTemplate(), 14, 14), parent), m_intake(intake)
{}

void NSToolbarAddButton::Event_Action()
{
    // Refused by the Add command itself while a batch runs.
    globalFunctions::AddFiles(m_intake);
}

NSToolbarMetaDataButton::NSToolbarMetaDataButton(QueueModel& queue, const JobScheduler& scheduler, Dialogs& dialogs,
                                                 QWidget* parent)
    : NSToolbarButton(templateImage(Resources::EditButtonSheetTemplate(), 14, 14), parent), m_queue(queue),
      m_scheduler(scheduler), m_dialogs(dialogs)
{}

void NSToolbarMetaDataButton::Event_Action()
{
    if (m_scheduler.isConverting())
        return;
    if (QueueList::confirmMetadataSelection(m_dialogs, m_queue))
        Q_EMIT metadataSheetRequested();
}

NSToolbarCDButton::NSToolbarCDButton(const JobScheduler& scheduler, const CdImportRun& cdImport, QWidget* parent)
    : NSToolbarButton(ToolbarImage::fromPicture(Resources::cdicon(), QSize(16, 16), true), parent),
      m_scheduler(scheduler), m_cdImport(cdImport)
{}

void NSToolbarCDButton::Event_Action()
{
    // Given again while an import runs, the command stops it.
    if (m_scheduler.isConverting() && !m_cdImport.isRunning())
        return;
    Q_EMIT importRequested();
}

NSToolbarFilterButton::NSToolbarFilterButton(const JobScheduler& scheduler, QWidget* parent)
    : NSToolbarButton(templateImage(Resources::audio_outline(), 15, 12), parent), m_scheduler(scheduler)
{}

void NSToolbarFilterButton::Event_Action()
{
    if (m_scheduler.isConverting())
        return;
    // The same sheet every time (created hidden on first use); it shows the values last chosen.
    sheetFilter::instance()->show();
}

NSToolbarEjectCD::NSToolbarEjectCD(QueueModel& queue, const JobScheduler& scheduler, DriveCommands& driveCommands,
                                   QWidget* parent)
    : NSToolbarButton(templateImage(Resources::Eject(), 14, 14), parent), m_queue(queue), m_scheduler(scheduler),
      m_driveCommands(driveCommands)
{}

void NSToolbarEjectCD::Event_Action()
{
    if (m_scheduler.isConverting() || m_ejecting)
        return;
    m_ejecting = true;
    runCommand(0);
}

void NSToolbarEjectCD::runCommand(int index)
{
    const QList<DriveCommands::Command> commands = DriveCommands::ejectCommands();
    if (index >= commands.size()) {
        removeCdRows();
        return;
    }
    // The button may be gone when the drive answers (the window closed meanwhile).
    QPointer<NSToolbarEjectCD> self(this);
    m_driveCommands.run(commands.at(index), [self, index] {
        if (self)
            self->runCommand(index + 1);
    });
}

void NSToolbarEjectCD::removeCdRows()
{
    m_ejecting = false;
    // The event loop ran while the drive worked: a run may have begun, and its rows must stay.
    if (!m_scheduler.isConverting()) {
        QueueModel& model = m_queue;
        // Only CD rows go, whatever was selected before.
        model.clearSelection();
        for (int n = model.count() - 1; n >= 0; --n) {
            if (model.row(n).isCdTrack())
                model.setSelected(n, true);
        }
        model.removeSelected();
        Q_EMIT rowsRemoved();
    }
    Q_EMIT ejectFinished();
}

NSToolbarRemoveAll::NSToolbarRemoveAll(QueueModel& queue, const JobScheduler& scheduler, Dialogs& dialogs,
                                       QWidget* parent)
    : NSToolbarButton(templateImage(Resources::DeleteButtonTemplate(), 14, 14), parent), m_queue(queue),
      m_scheduler(scheduler), m_dialogs(dialogs)
{}

void NSToolbarRemoveAll::Event_Action()
{
    if (m_scheduler.isConverting())
        return;
    QueueModel& model = m_queue;
    model.selectAll();
    // Playing rows are deselected with one message each (from the bottom up), the rest go; an empty line
    // parts the two sentences of each message.
    QueueList::removeSelectedKeepingPlaying(m_dialogs, model, 2);
    Q_EMIT rowsRemoved();
}
