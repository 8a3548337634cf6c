#pragma once

class Dialogs;

// Keeps the seams handed to it for the windows it makes on first use.
namespace SettingsWindows {
Dialogs& dialogs();
}
