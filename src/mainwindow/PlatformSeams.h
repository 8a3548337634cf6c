#pragma once

class CdDrive;
class Dialogs;
class DriveCommands;
class NetworkState;
class SettingsLoader;
class SystemActions;
class UpdaterSystem;

// What the program asks of the platform, by reference: message boxes and file dialogs, the desktop's actions
// (Trash, reveal, sleep, shut down), the updater's quit and relaunch, the CD drives, the drive tool behind Eject,
// the hub that announces the loaded settings and whether the computer is online. The application object owns the desktop's own; a test owns
// stand-ins (StandInSeams). Each user is handed the ones it works with.
struct PlatformSeams {
    Dialogs& dialogs;
    SystemActions& systemActions;
    UpdaterSystem& updaterSystem;
    CdDrive& cdDrive;
    DriveCommands& driveCommands;
    SettingsLoader& settingsLoader;
    NetworkState& networkState;
};
