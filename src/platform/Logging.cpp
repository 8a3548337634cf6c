#include "platform/Logging.h"

// Debug messages (every tool started and how it ended) only when asked for:
// QT_LOGGING_RULES="quavero.platform.debug=true".
Q_LOGGING_CATEGORY(lcPlatform, "quavero.platform", QtInfoMsg)
