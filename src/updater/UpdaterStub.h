#pragma once
// Stand-in for the software updater until it is built: a check that does nothing yet.

namespace globalFunctions {

// Starts an update check; userAsked is true when the user chose the menu command.
void CheckUpdate(bool userAsked);

} // namespace globalFunctions
