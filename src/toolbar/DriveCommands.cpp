/*
 * Runs a drive command as a child process raced against a one-shot timer. A timeout only stops the
 * process; the callback hangs on its finished signal alone.
 */
#include "toolbar/DriveCommands.h"

#include <QTimer>

#include "platform/ToolProcess.h"

QList<DriveCommands::Command> DriveCommands::ejectCommands() { return {Command{QStringLiteral("eject"), {}}}; }

void NoDriveCommands::run(const Command&, std::function<void()> done)
{
    if (done)
        done();
}

void ProcessDriveCommands::run(const Command& command, std::function<void()> done)
{
    auto* process = new ToolProcess(nullptr, lcToolbar);
    auto* limit = new QTimer(process);
    limit->setSingleShot(true);
    QObject::connect(limit, &QTimer::timeout, process, [process, program = command.program] {
        qCDebug(lcToolbar).noquote() << "timed out:" << program;
        process->stop();
    });
    auto ended = [process, done = std::move(done)](const ToolProcess::Result&) {
        // Deleted later because this runs inside the process's own signal; the timer, its child,
        // goes with it.
        process->deleteLater();
        if (done)
            done();
    };
    QObject::connect(process, &ToolProcess::finished, process, ended);
    limit->start(timeoutMs);
    process->start(command.program, command.arguments);
}
