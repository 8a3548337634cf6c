#include "mainwindow/ui/MainWindowFunctions.h"

#include <QAction>
#include <QLabel>

#include "app/globalProperties.h"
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
    const QueueModel& queue = w->services().queue;
    w->filecountLabel()->setText(countCanvasText(queue.count(), queue.selectedCount(), globalProperties::progresstext));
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
