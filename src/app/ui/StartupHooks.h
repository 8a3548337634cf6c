#pragma once
#include <QString>

class QWidget;

// What start-up asks of the other parts of the program.
namespace StartupHooks {

// The main window, created on first use.
QWidget* mainWindow();
// The queue list shows its own scroll bar instead of the overlay scroller.
void useStandardListScrollBar();
// The silent update check of every start.
void checkUpdateSilently();

} // namespace StartupHooks
