#pragma once
#include "app/BatchRunning.h"

class Dialogs;
class Prefwindow;
class QWidget;
class SettingsLoader;
class SystemActions;

// The settings windows as the rest of the program meets them.
class SettingsWindows {
public:
    // Call once at start-up, before the main window's Open event loads the settings file: registers the preferences
    // window and the filter sheet as the live settings (LiveSettings::pref()/filter()) and as the receivers of the
    // values loader announces; each window is created, hidden, on its first use. While batchRunning answers yes, the
    // windows refuse to open and the preferences refuse a new output folder. The preferences ask and tell through
    // dialogs and offer what actions can do; all three outlive the windows' use (until the next install).
    static void install(BatchRunning batchRunning, Dialogs& dialogs, SystemActions& actions, SettingsLoader& loader);
    // Whether a batch runs now, as the check given to install() answers (no check: no batch).
    static bool batchRuns();

    // The Preferences menu command: refused (false) while a batch runs, else shows the preferences window. A window
    // that was hidden opens centred on over (the main window), when one is given.
    static bool showPreferences(QWidget* over = nullptr);

    SettingsWindows() = delete;

private:
    // What install() handed over, for the preferences window alone, which is made on first use (stand-ins that ask
    // nobody and do nothing before). Everything else is handed its seams by constructor.
    friend class Prefwindow;
    static Dialogs& dialogs();
    static SystemActions& systemActions();
};
