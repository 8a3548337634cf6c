#pragma once
#include <QLoggingCategory>

// The platform layer's log category: the tools the program starts, the system services it asks.
Q_DECLARE_LOGGING_CATEGORY(lcPlatform)
