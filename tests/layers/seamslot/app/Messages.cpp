/*
 * Passes the caller's fallback to Installed and returns the reference it gives back.
 */
#include "platform/Dialogs.h"

Dialogs& dialogs(Dialogs& fallback) { return Installed<Dialogs>::orStandIn(fallback); }
