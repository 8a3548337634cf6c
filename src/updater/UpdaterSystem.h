#pragma once
#include <QString>
#include <QStringList>

// What the updater asks of the desktop and of the running program: open a web address, quit, and start the
// newly installed program once this one has ended. The application object installs the real one for the
// program's run; without it a RecordingUpdaterSystem stands in, and tests install their own, so no test quits
// the test program or starts anything.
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

    // The installed one, or the stand-in.
    static UpdaterSystem& instance();
    // Installs system (not owned) and returns the one it replaces; nullptr brings back the stand-in.
    static UpdaterSystem* install(UpdaterSystem* system);
};

class RecordingUpdaterSystem : public UpdaterSystem {
public:
    void openAddress(const QString& address) override { opened << address; }
    void quit() override { ++quits; }
    void relaunch(const QString& program) override { relaunched << program; }

    QStringList opened, relaunched;
    int quits = 0;
};

class ScopedRecordingUpdaterSystem : public RecordingUpdaterSystem {
public:
    ScopedRecordingUpdaterSystem() { m_previous = UpdaterSystem::install(this); }
    ~ScopedRecordingUpdaterSystem() override { UpdaterSystem::install(m_previous); }

private:
    UpdaterSystem* m_previous = nullptr;
};
