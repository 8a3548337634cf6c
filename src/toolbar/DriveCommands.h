#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// The drive tool behind the Eject CD command. A command is started and its end reported to a callback on the
// main thread, whatever the outcome (no drive, no disc, a missing tool): the caller goes on regardless. The
// application object hands the real tool to the Eject CD button; tests hand it their own, so no test ever moves a
// real tray.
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
};

// Runs nothing: every command has ended at once (the stand-in, and tests that need no drive).
class NoDriveCommands : public DriveCommands {
public:
    void run(const Command& command, std::function<void()> done) override;
};

// Runs the commands as child processes (program and argument list, no shell). A command that has not ended
// after timeoutMs is stopped, so a hung drive cannot hold the command up for ever.
class ProcessDriveCommands : public DriveCommands {
public:
    static constexpr int timeoutMs = 60000;
    void run(const Command& command, std::function<void()> done) override;
};
