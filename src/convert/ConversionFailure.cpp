#include "convert/ConversionFailure.h"

#include <QFileInfo>

#include "platform/FailureCause.h"

namespace ConversionFailure {

namespace {

struct Said {
    const char* toolSays; // the transcoder's wording (letter case ignored)
    const char* userWords;
};

// What the transcoder says when the source's audio itself stops it. The line that ends the run only says which
// step gave up, so these are looked for in all of the last lines, the first of this list found winning.
constexpr Said kSourceCauses[] = {
    // "Decoder (codec none) not found for input stream #0:0"
    {"not found for input stream", "The file's audio is in a format that cannot be decoded."},
    // "Rematrix is needed between 30 channels and stereo but there is not enough information to do it"
    {"Rematrix is needed between",
     "The file's channels cannot be mixed to the chosen format's channels: the file does not say which speaker each "
     "one is for."},
    // "Stream map '0:a:0' matches no streams."
    {"matches no streams", "The file holds no audio that can be converted."},
    {"does not contain any stream", "The file holds no audio that can be converted."},
};

constexpr char kNotMadeReady[] = "The audio read from the file could not be made ready for the chosen format.";

// The transcoder's last words when one of its own steps gave up, as the line that ends the run starts.
constexpr Said kFailedSteps[] = {
    {"Error while processing the decoded data", kNotMadeReady},
    {"Failed to inject frame into filter network", kNotMadeReady},
    {"Error reinitializing filters", kNotMadeReady},
    {"Error while filtering", kNotMadeReady},
    {"Error while decoding stream", "The file is damaged: its audio cannot be decoded."},
    {"Could not write header for output file",
     "The output file could not be started: the chosen format does not take this audio with these settings."},
    {"Error writing trailer", "The output file could not be finished."},
};

QString sourceCause(const QByteArray& output)
{
    const QStringList lines = FailureCause::lastLines(output);
    for (const Said& s : kSourceCauses) {
        for (const QString& line : lines) {
            if (line.contains(QLatin1String(s.toolSays), Qt::CaseInsensitive))
                return QString::fromLatin1(s.userWords);
        }
    }
    return {};
}

QString failedStep(const QString& lastLine)
{
    for (const Said& s : kFailedSteps) {
        if (lastLine.startsWith(QLatin1String(s.toolSays), Qt::CaseInsensitive))
            return QString::fromLatin1(s.userWords);
    }
    return {};
}

} // namespace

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
    // A cause the user can act on (a full disk, missing rights) first, then what in the source stopped the tool.
    QString cause = FailureCause::fromToolOutput(r.output);
    if (cause.isEmpty())
        cause = sourceCause(r.output);
    if (!cause.isEmpty())
        return cause;
    const QString line = FailureCause::lastErrorLine(r.output);
    if (line.isEmpty())
        return QStringLiteral("The conversion failed without saying why.");
    const QString step = failedStep(line);
    return step.isEmpty() ? QStringLiteral("The conversion failed: %1").arg(line) : step;
}

Report report(const QStringList& failures, const QStringList& warnings)
{
    bool cut = false;
    const auto listed = [&cut](const QStringList& lines) {
        if (lines.size() <= kListedLines)
            return lines.join(QLatin1Char('\n'));
        cut = true;
        const int shown = kListedLines - 1;
        return (lines.mid(0, shown) << QStringLiteral("and %1 more").arg(lines.size() - shown)).join(QLatin1Char('\n'));
    };
    const auto joined = [](const QString& a, const QString& b) {
        return a.isEmpty() || b.isEmpty() ? a + b : a + QStringLiteral("\n\n") + b;
    };
    Report r;
    r.informative = joined(listed(failures), listed(warnings));
    if (cut)
        r.details = joined(failures.join(QLatin1Char('\n')), warnings.join(QLatin1Char('\n')));
    return r;
}

} // namespace ConversionFailure
