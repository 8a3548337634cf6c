#pragma once
#include "cdimport/CdDrive.h"
#include "mainwindow/PlatformSeams.h"
#include "platform/Dialogs.h"
#include "platform/NetworkState.h"
#include "platform/SystemActions.h"
#include "settings/Preferences.h"
#include "toolbar/DriveCommands.h"
#include "updater/UpdaterSystem.h"

// Stand-ins for every platform seam: scripted dialogs, recorded desktop and updater actions, no drive, no drive
// tool, a computer that is online (set networkState.online to take it off). A test owns one (or its own versions
// of some seams) and hands them to what it builds; so do the benchmarks.
struct StandInSeams {
    ScriptedDialogs dialogs;
    RecordingSystemActions systemActions;
    RecordingUpdaterSystem updaterSystem;
    NoCdDrive cdDrive;
    NoDriveCommands driveCommands;
    SettingsLoader settingsLoader;
    FixedNetworkState networkState;

    PlatformSeams platformSeams()
    {
        return {dialogs, systemActions, updaterSystem, cdDrive, driveCommands, settingsLoader, networkState};
    }
};
