#pragma once
#include <QLoggingCategory>

// One log category per subsystem that logs, "quavero.<subsystem>". Debug messages (every tool started and how it
// ended, under the category of the subsystem that started it) show only when asked for, e.g.
// QT_LOGGING_RULES="quavero.convert.debug=true", or "quavero.*.debug=true" for all of them.
Q_DECLARE_LOGGING_CATEGORY(lcPlatform)   // the tools the program starts, the system services it asks
Q_DECLARE_LOGGING_CATEGORY(lcApp)        // start-up, second starts, shared state
Q_DECLARE_LOGGING_CATEGORY(lcQueue)      // the queue and the preview player
Q_DECLARE_LOGGING_CATEGORY(lcIntake)     // adding files: probing, CUE sheets, covers
Q_DECLARE_LOGGING_CATEGORY(lcUpdater)    // the update check and its installation
Q_DECLARE_LOGGING_CATEGORY(lcConvert)    // conversions and the job scheduler
Q_DECLARE_LOGGING_CATEGORY(lcCdImport)   // reading audio CDs, CDDB
Q_DECLARE_LOGGING_CATEGORY(lcMerge)      // merging files into one
Q_DECLARE_LOGGING_CATEGORY(lcMainWindow) // the main window, opened documents
Q_DECLARE_LOGGING_CATEGORY(lcToolbar)    // the toolbar and drive commands

// A category as code passes it on (lcConvert, lcMerge, ...), for instance to the tool runner, which logs under it.
using LogCategory = const QLoggingCategory& (*)();
