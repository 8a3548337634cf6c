#pragma once

namespace Startup {
// The program's start-up sequence and event loop; returns the exit code.
int run(int argc, char** argv);
}
