#pragma once

// The settings windows as the rest of the program meets them. Call once at start-up, before the main window's
// Open event loads the settings file: registers the preferences window and the filter sheet as the live
// settings (LiveSettings::pref()/filter()) and as the appliers of loaded values, each window being created,
// hidden, on its first use.
namespace SettingsWindows {
void install();
}
