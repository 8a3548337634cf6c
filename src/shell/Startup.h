#pragma once

class Quavero;
class SingleInstance;

namespace Startup {
// The program's start-up sequence and event loop; returns the exit code.
int run(int argc, char** argv);
// Takes the files that later starts hand to this running copy into the queue, like files opened from the desktop.
void takeHandOvers(SingleInstance& instance, Quavero& app);
} // namespace Startup
