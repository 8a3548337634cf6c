#include "convert/ConversionFailure.h"

#include <QFileInfo>

#include "platform/FailureCause.h"

namespace ConversionFailure {

QString reason(const QString& program, const ToolProcess::Result& r)
{
    if (!r.started) {
        // The path tells whoever installs the program what to put back.
        if (!QFileInfo::exists(program))
            return QStringLiteral("The converter is missing from the program's folder (%1).").arg(program);
        return QStringLiteral("The converter could not be started: %1").arg(r.errorString);
    }
    if (r.timedOut)
        return QStringLiteral("The conversion did not finish in time.");
    if (r.crashed)
        return QStringLiteral("The converter stopped unexpectedly.");
    const QString cause = FailureCause::fromToolOutput(r.output);
    if (!cause.isEmpty())
        return cause;
    const QString line = FailureCause::lastErrorLine(r.output);
    if (line.isEmpty())
        return QStringLiteral("The conversion failed without saying why.");
    return QStringLiteral("The conversion failed: %1").arg(line);
}

} // namespace ConversionFailure
