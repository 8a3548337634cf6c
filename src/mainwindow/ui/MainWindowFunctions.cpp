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

void updateCountCanvas()
{
    MainWindow* w = MainWindow::instance();
    if (!w)
        return;
    const CoreServices& services = w->services();
    const QueueModel& queue = services.queue;
    w->filecountLabel()->setText(
        countCanvasText(queue.count(), queue.selectedCount(),
                        statusLine(services.scheduler.progresstext(), services.intake.statusText())));
}

bool changeViewtoDragndrop()
{
    updateCountCanvas();
    MainWindow* w = MainWindow::instance();
    if (!w || !w->services().queue.isEmpty())
        return false;
    // The rows' covers went with the rows. (The view switch follows the rows by itself.)
    w->fadeToPage(MainWindow::PageDropIndex, 1.5);
    removeJPGS();
    return false;
}

} // namespace globalFunctions
