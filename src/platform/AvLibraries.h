#pragma once

// The media libraries (libavformat, libavcodec, libavutil) are loaded at the first call of one of their functions,
// not at the program's start (cmake/AvEntryPoints.cmake links the program to entry points that lead here first).
namespace AvLibraries {

// Loads the libraries now, where they are not loaded yet; the program then calls them directly. Safe from any
// thread. A library that cannot be loaded ends the program with a message that names it, and so does a call of a
// function the loaded libraries lack: the program was built for other versions of them.
void load();

} // namespace AvLibraries
