#pragma once
// Stand-in for the merge until it is built: Convert in merge mode does nothing yet.

namespace globalFunctions {
// Convert pressed in merge mode: starts a merge run, or stops the one that runs.
void startMerging();
} // namespace globalFunctions
