#include "toolbar/DriveCommands.h"

#include <QTimer>

#include "platform/Installed.h"
#include "platform/ToolProcess.h"

namespace {

// Runs nothing: every command has ended at once.
class NoDriveCommands : public DriveCommands {
public:
    void run(const Command&, std::function<void()> done) override
    {
        if (done)
            done();
    }
};

} // namespace

QList<DriveCommands::Command> DriveCommands::ejectCommands() { return {Command{QStringLiteral("eject"), {}}}; }

DriveCommands& DriveCommands::instance()
{
    static NoDriveCommands standIn;
    return Installed<DriveCommands>::orStandIn(standIn);
}

DriveCommands* DriveCommands::install(DriveCommands* d) { return Installed<DriveCommands>::install(d); }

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
        process->deleteLater();
        if (done)
            done();
    };
    QObject::connect(process, &ToolProcess::finished, process, ended);
    limit->start(timeoutMs);
    process->start(command.program, command.arguments);
}
