/*
 * Thin forwarding functions that let start-up code reach the main window and the update check
 * without including their headers.
 */
#include "app/ui/StartupHooks.h"

#include "app/globalFunctions.h"
#include "mainwindow/ui/ListboxCanvas.h"
#include "mainwindow/ui/MainWindow.h"

namespace StartupHooks {

QWidget* mainWindow() { return MainWindow::instance(); }

void useStandardListScrollBar() { MainWindow::instance()->ListboxCanvas()->useStandardScrollBar(); }

void checkUpdateSilently() { globalFunctions::CheckUpdate(false); }

} // namespace StartupHooks
