#pragma once
#include "StandInSeams.h"
#include "shell/Quavero.h"

// The application object as the program builds it, over stand-ins of its own for the platform seams (its
// scripted dialogs are `dialogs`, and so on).
struct TestQuavero : StandInSeams, Quavero {
    TestQuavero() : Quavero(platformSeams()) {}

    // Its scripted dialogs with nothing asked or scripted yet.
    ScriptedDialogs& freshDialogs()
    {
        dialogs = ScriptedDialogs();
        return dialogs;
    }
};
