#pragma once

namespace globalFunctions {

// Writes the main window's file-count label from the queue's row and selection counts, or the status line while
// a batch or the intake shows one.
void updateCountCanvas();

// Called after rows were removed: refreshes the count label and, when the queue is empty, fades the window back
// to the drop view and deletes the temporary covers. Always returns false.
bool changeViewtoDragndrop();

} // namespace globalFunctions
