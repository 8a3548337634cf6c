#include "settings/ui/SettingsWindows.h"

// The toolbar takes the settings windows' dialogs instead of being handed its own.
void showHelp() { SettingsWindows::dialogs(); }
