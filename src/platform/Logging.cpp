#include "platform/Logging.h"

// Information and above are shown; debug messages only when asked for (see Logging.h).
Q_LOGGING_CATEGORY(lcPlatform, "quavero.platform", QtInfoMsg)
Q_LOGGING_CATEGORY(lcApp, "quavero.app", QtInfoMsg)
Q_LOGGING_CATEGORY(lcQueue, "quavero.queue", QtInfoMsg)
Q_LOGGING_CATEGORY(lcIntake, "quavero.intake", QtInfoMsg)
Q_LOGGING_CATEGORY(lcUpdater, "quavero.updater", QtInfoMsg)
Q_LOGGING_CATEGORY(lcConvert, "quavero.convert", QtInfoMsg)
Q_LOGGING_CATEGORY(lcCdImport, "quavero.cdimport", QtInfoMsg)
Q_LOGGING_CATEGORY(lcMerge, "quavero.merge", QtInfoMsg)
Q_LOGGING_CATEGORY(lcMainWindow, "quavero.mainwindow", QtInfoMsg)
Q_LOGGING_CATEGORY(lcToolbar, "quavero.toolbar", QtInfoMsg)
