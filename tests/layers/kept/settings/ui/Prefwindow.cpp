// The window made on first use takes the seams the settings windows keep for it.
class Dialogs;
namespace SettingsWindows {
Dialogs& dialogs();
}

Dialogs& preferencesDialogs() { return SettingsWindows::dialogs(); }
