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
    const QueueModel& queue = QueueModel::instance();
    MainWindow::instance()->filecountLabel()->setText(
        countCanvasText(queue.count(), queue.selectedCount(), globalProperties::progresstext));
}

bool changeViewtoDragndrop()
{
    updateCountCanvas();
    if (!QueueModel::instance().isEmpty())
        return false;
    // The rows' covers went with the rows. (The view switch follows the rows by itself.)
    MainWindow* w = MainWindow::instance();
    w->fadeToPage(MainWindow::PageDropIndex, 1.5);
    removeJPGS();
    return false;
}

} // namespace globalFunctions
