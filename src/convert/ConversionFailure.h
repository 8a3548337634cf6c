#pragma once
#include <QString>

#include "platform/ToolProcess.h"

// Why a conversion failed, in the user's words. The report that lists it names the file; this says what went
// wrong without the transcoder's own name, which means nothing to a user: a cause the tool's output names (a full
// disk, missing rights), else the tool's last error line.
namespace ConversionFailure {

QString reason(const QString& program, const ToolProcess::Result& result);

} // namespace ConversionFailure
