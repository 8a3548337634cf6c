#include "app/ui/StartupHooks.h"

#include "app/globalProperties.h"
#include "mainwindow/ui/MainWindow.h"

namespace StartupHooks {

QWidget* mainWindow() { return MainWindow::instance(); }

void useStandardListScrollBar() {}

void checkUpdateSilently() {}

void takeInWaitingFiles() { globalProperties::bestanden.clear(); }

} // namespace StartupHooks
