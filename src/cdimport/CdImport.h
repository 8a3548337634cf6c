#pragma once
// Stand-in for the audio CD import until it is built: it refuses during a batch and otherwise does nothing yet.

namespace globalFunctions {

// The Import CD command's run (the main window's startCDProcessTimer calls it): starts the import and returns.
void Process_AudioCD();

} // namespace globalFunctions
