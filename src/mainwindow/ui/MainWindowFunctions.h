#pragma once

class MainWindow;

namespace globalFunctions {

// Writes the window's file-count label from its queue's row and selection counts, or the status line while a
// batch or the intake shows one. Without a window: the program's main window (MainWindow::instance()), if any.
void updateCountCanvas(MainWindow& window);
void updateCountCanvas();

// Called after rows were removed: refreshes the window's count label and, when its queue is empty, fades it back
// to the drop view and deletes the temporary covers. Always returns false. Without a window: the program's main
// window, if any.
bool changeViewtoDragndrop(MainWindow& window);
bool changeViewtoDragndrop();

} // namespace globalFunctions
