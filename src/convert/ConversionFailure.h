#pragma once
#include <QString>
#include <QStringList>

#include "platform/ToolProcess.h"

// Why a conversion failed, in the user's words. The report that lists it names the file; this says what went
// wrong without the transcoder's own name, which means nothing to a user: a cause the tool's output names (a full
// disk, missing rights), else the tool's last error line.
namespace ConversionFailure {

QString reason(const QString& program, const ToolProcess::Result& result);

// A batch's report box as it lists what went wrong: the failed files ("name: reason"), then after a blank line
// the other problems. Each list shows at most kListedLines lines, a longer one its first lines and "and N more" as
// the last, so the box and its OK button stay on the screen; details then holds every line, else it is empty.
constexpr int kListedLines = 12;
struct Report {
    QString informative;
    QString details;
};
Report report(const QStringList& failures, const QStringList& warnings);

} // namespace ConversionFailure
