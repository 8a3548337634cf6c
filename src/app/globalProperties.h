#pragma once
#include <QString>
#include <QStringList>

// The program's shared state. Every part of the program reads and writes these by name; all of it lives on the
// main thread. The per-row stores (source paths, display covers, full covers, grid items) are not kept here:
// they are fields of the queue's rows (QueueModel), so they can never fall out of step with it.
namespace globalProperties {

// Batch state
inline bool isConverting = false;
inline bool CancelConverting = false;
inline int Threadteller = 0;
inline int ThreadsAllowed = 0;
inline bool mergeMode = false;
inline bool isImportingCD = false; // an audio CD import is changing the queue
inline QString targetFolder;      // output folder (empty = none)
inline QString progresstext;      // status line shown instead of the file count while not empty
inline int canvasFileProgress = 0;

// View state of the main window
inline int activeView = 0;        // 1 = cover grid, 2 = list
inline bool showCodecPanel = false;
inline bool busyAnimating = false;
inline bool IsOSLion = false;
inline QString textPlay;
inline bool mplayerPlaying = false;

// Files waiting for intake (paths)
inline QStringList bestanden;

// CD choice, merge gap, metadata editor
inline int userchoose = 0;
inline double Audiogap = 0.0;
inline bool coverartIsChanged = false;

} // namespace globalProperties
