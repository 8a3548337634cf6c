#pragma once
#include <QString>
#include <QStringList>

// The program's shared state. Every part of the program reads and writes these by name; all of it lives on the
// main thread. The per-row stores (source paths, display covers, full covers, grid items) are not kept here:
// they are fields of the queue's rows (QueueModel), so they can never fall out of step with it. Nor is the state
// of a running batch: the job scheduler holds it (JobScheduler::isConverting(), its status line, its job slots).
namespace globalProperties {

// The convert control's mode
inline bool mergeMode = false; // the convert control merges the queue into one file instead

// View state of the main window
inline int activeView = 0;          // 1 = cover grid, 2 = list
inline bool showCodecPanel = false; // the codec panel is slid open
inline bool busyAnimating = false;  // the codec panel is sliding: further toggles wait
inline bool IsOSLion = false;       // the system is new enough for the queue list's own overlay scroller
inline QString textPlay;            // the cell menu's caption for starting the preview player
inline bool mplayerPlaying = false; // the preview player is playing a queue row

// CD choice, merge gap, metadata editor
inline int userchoose = 0; // the database match chosen for an audio CD, -1 none
// The merge gap chosen in the preferences, in seconds: their merge-gap pop-up writes it, and nothing reads it (the
// merge takes the gap from the preferences' snapshot, LiveSettings::pref(), when it starts).
inline double Audiogap = 0.0;
inline bool coverartIsChanged = false; // the metadata sheet's cover was replaced by the user

} // namespace globalProperties
