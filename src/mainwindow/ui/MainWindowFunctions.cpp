/*
 * Rewrites the count label from the queue's totals and the scheduler's and intake's status texts,
 * and fades back to the drop page once the queue is empty.
 */
#include "mainwindow/ui/MainWindowFunctions.h"

#include <QAction>
#include <QLabel>

#include "convert/JobScheduler.h"
#include "intake/Intake.h"
#include "mainwindow/CountLabel.h"
#include "queue/QueueModel.h"
#include "queue/TemporaryCovers.h"
#include "mainwindow/ui/MainWindow.h"

namespace globalFunctions {

void updateCountCanvas(MainWindow& window)
{
    const CoreServices& services = window.services();
    const QueueModel& queue = services.queue;
    window.filecountLabel()->setText(
        countCanvasText(queue.count(), queue.selectedCount(),
                        statusLine(services.scheduler.progresstext(), services.intake.statusText())));
}

// The label is refreshed even when rows remain; both paths return false, so the result does not
// tell whether the page changed.
bool changeViewtoDragndrop(MainWindow& window)
{
    updateCountCanvas(window);
    if (!window.services().queue.isEmpty())
        return false;
    // The rows' covers went with the rows. (The view switch follows the rows by itself.)
    window.fadeToPage(MainWindow::PageDropIndex, 1.5);
    // Runs only with an empty queue, so no row still needs a cover.
    removeJPGS();
    return false;
}

} // namespace globalFunctions
