#pragma once
#include <QString>
#include <QStringList>

class Dialogs;
class SystemActions;

// What the updater asks of the desktop and of the running program: open a web address, quit, and start the
// newly installed program once this one has ended. The application object hands the real one to the update
// checks; tests hand them a RecordingUpdaterSystem, so no test quits the test program or starts anything.
class UpdaterSystem {
public:
    virtual ~UpdaterSystem() = default;

    // Opens an address with the desktop's default handler (a web address in the default browser).
    virtual void openAddress(const QString& address);
    // Asks the program to quit (exit code 0).
    virtual void quit();
    // Starts program (an argument list, no shell) as a new process after this one has ended, and quits. The
    // start waits for the end so that the new copy does not hand itself over to this one.
    virtual void relaunch(const QString& program);
};

// What an update check works with: its messages and questions, the desktop (the Trash takes the old version) and
// the program's own quit and relaunch.
struct UpdaterSeams {
    Dialogs& dialogs;
    SystemActions& actions;
    UpdaterSystem& system;
};

class RecordingUpdaterSystem : public UpdaterSystem {
public:
    void openAddress(const QString& address) override { opened << address; }
    void quit() override { ++quits; }
    void relaunch(const QString& program) override { relaunched << program; }

    QStringList opened, relaunched;
    int quits = 0;
};
