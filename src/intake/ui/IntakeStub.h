#pragma once
// Stand-in for the media intake's Add command until the intake is built: it shows the open dialog and refuses
// during a batch, but takes nothing in yet.

namespace globalFunctions {

// The Add command: nothing while a batch runs; otherwise an open dialog for several media files.
void AddFiles();

} // namespace globalFunctions
