#pragma once
#include <QString>

namespace globalFunctions {

// The text of the main window's file-count label: the status line while one is set, else the number of queued
// files ("No Files", "1 File", "12 Files") and, when some are selected, how many ("12 Files (3 selected)").
QString countCanvasText(int fileCount, int selectedCount, const QString& status);

// The status line the count label shows: a batch's (the job scheduler's) before the intake's; empty for none.
QString statusLine(const QString& batchStatus, const QString& intakeStatus);

} // namespace globalFunctions
