#pragma once

class MainWindow;

namespace globalFunctions {

// Writes the window's file-count label from its queue's row and selection counts, or the status line while a
// batch or the intake shows one.
void updateCountCanvas(MainWindow& window);

// Called after rows were removed: refreshes the window's count label and, when its queue is empty, fades it back
// to the drop view and deletes the temporary covers. Always returns false.
bool changeViewtoDragndrop(MainWindow& window);

} // namespace globalFunctions
