#pragma once
#include "mainwindow/CoreServiceSet.h"
#include "StandInSeams.h"

// The core services as the application object builds them, for a test: over stand-ins of its own for the platform
// seams, or over the seams the test hands it.
struct TestServices : StandInSeams, CoreServiceSet {
    TestServices() : CoreServiceSet(platformSeams()) {}
    // With the test's own drive in place of the stand-in (it may be built after this set, but must outlive it).
    explicit TestServices(CdDrive& drive)
        : CoreServiceSet(
            PlatformSeams{dialogs, systemActions, updaterSystem, drive, driveCommands, settingsLoader, networkState})
    {}
};
