#include "platform/Dialogs.h"

// A plain global pointer that anyone may set and read.
Dialogs* g_dialogs = nullptr;

void warn(const char* text) { g_dialogs->message(text); }
