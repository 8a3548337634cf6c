#pragma once

class Quavero;
class SingleInstance;

namespace Startup {
// The program's start-up sequence and event loop; returns the exit code.
int run(int argc, char** argv);
// The program's event loop, once the application object and the window exist; returns the exit code. A signal
// that asks the program to end (SIGTERM, SIGINT, SIGHUP) ends the loop, and the application object stops a batch
// still running as Stop does before this returns; when the display goes away (the loop never comes back), our tools
// end and the outputs they had begun go before the program ends.
int exec();
// Takes the files that later starts hand to this running copy into the queue, like files opened from the desktop.
void takeHandOvers(SingleInstance& instance, Quavero& app);
} // namespace Startup
