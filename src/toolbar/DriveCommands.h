#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// The drive tool behind the Eject CD command. A command is started and its end reported to a callback on the
// main thread, whatever the outcome (no drive, no disc, a missing tool): the caller goes on regardless. The
// application object installs the real tool for the program's run; without it a stand-in runs nothing and
// reports the end at once, and tests install their own, so no test ever moves a real tray.
class DriveCommands {
public:
    struct Command {
        QString program;
        QStringList arguments;
        bool operator==(const Command&) const = default;
    };

    virtual ~DriveCommands() = default;

    // Starts the command; done is called once, after it has ended or failed to start.
    virtual void run(const Command& command, std::function<void()> done) = 0;

    // The commands that open the tray and eject the disc, in order: Debian's eject on the default drive
    // (/dev/cdrom), which tries the CD-ROM, SCSI, floppy and tape methods in turn and opens the tray.
    static QList<Command> ejectCommands();

    // The installed drive commands, or the stand-in.
    static DriveCommands& instance();
    // Installs d (not owned) and returns the one it replaces; nullptr brings back the stand-in.
    static DriveCommands* install(DriveCommands* d);
};

// Runs the commands as child processes (program and argument list, no shell). A command that has not ended
// after timeoutMs is stopped, so a hung drive cannot hold the command up for ever.
class ProcessDriveCommands : public DriveCommands {
public:
    static constexpr int timeoutMs = 60000;
    void run(const Command& command, std::function<void()> done) override;
};
