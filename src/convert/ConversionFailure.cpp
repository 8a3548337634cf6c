#include "convert/ConversionFailure.h"

#include <QFileInfo>

#include "platform/FailureCause.h"
#include "platform/Logging.h"

namespace ConversionFailure {

namespace {

struct Said {
    const char* toolSays; // the transcoder's wording (letter case ignored)
    const char* userWords;
};

constexpr char kNotMadeReady[] = "The audio read from the file could not be made ready for the chosen format.";
constexpr char kNotEncoded[] = "The audio could not be encoded in the chosen format with these settings.";
constexpr char kNotWritten[] = "The output file could not be written.";
constexpr char kNotOpened[] = "The file could not be opened: it is damaged, or holds no audio that can be read.";
constexpr char kMissingPart[] = "The converter lacks a part this conversion needs.";

// What the transcoder says when it gives up, and what that means. The line that ends a run often only says which
// step gave up ("Error marking filters as finished"), while the cause stands above it: all of the last lines are
// looked at, and the first entry of this list that one of them holds wins, so the causes come first and the steps
// that only end the run last.
constexpr Said kSaid[] = {
    // What in the source stops it.
    // "Decoder (codec none) not found for input stream #0:0"
    {"not found for input stream", "The file's audio is in a format that cannot be decoded."},
    // "Rematrix is needed between 30 channels and stereo but there is not enough information to do it"
    {"Rematrix is needed between",
     "The file's channels cannot be mixed to the chosen format's channels: the file does not say which speaker each "
     "one is for."},
    // "Stream map '0:a:0' matches no streams."
    {"matches no streams", "The file holds no audio that can be converted."},
    {"does not contain any stream", "The file holds no audio that can be converted."},
    {"Output file is empty, nothing was encoded", "The output holds no audio."},
    // What the chosen format refuses.
    {"Could not write header for output file",
     "The output file could not be started: the chosen format does not take this audio with these settings."},
    {"Error while opening encoder",
     "The chosen format does not take this audio with these settings (its sample rate, channels or bit rate)."},
    {"Error initializing output stream",
     "The chosen format does not take this audio with these settings (its sample rate, channels or bit rate)."},
    // "Invalid audio stream. Exactly one MP3 audio stream is required."
    {"Invalid audio stream", "The chosen format does not take this audio."},
    {"Specified sample rate", "The chosen format does not take the audio's sample rate."},
    {"Unsupported channel layout", "The chosen format does not take the audio's channels."},
    {"Specified channel layout", "The chosen format does not take the audio's channels."},
    {"Unknown encoder", kMissingPart},
    {"Encoder not found", kMissingPart},
    {"Unknown decoder", kMissingPart},
    {"Requested output format", kMissingPart},
    {"Unable to find a suitable output format", kMissingPart},
    {"No such filter", kMissingPart},
    // A step that gave up.
    {"Error while decoding", "The file is damaged: its audio cannot be decoded."},
    {"Error while encoding", kNotEncoded},
    {"Error encoding audio frame", kNotEncoded},
    {"Error submitting audio frame to the encoder", kNotEncoded},
    {"Error sending frames to consumers", kNotEncoded},
    {"Audio encoding failed", kNotEncoded},
    {"Error writing trailer", "The output file could not be finished."},
    {"Error muxing a packet", kNotWritten},
    {"av_interleaved_write_frame()", kNotWritten},
    {"Error submitting a packet to the muxer", kNotWritten},
    {"Error opening output file", "The output file could not be made."},
    {"Could not open file", "The output file could not be made."},
    {"Error opening input", kNotOpened},
    {"Error while processing the decoded data", kNotMadeReady},
    {"Failed to inject frame into filter network", kNotMadeReady},
    {"Error reinitializing filters", kNotMadeReady},
    {"Error while filtering", kNotMadeReady},
    {"Error marking filters as finished", kNotMadeReady},
    {"Error configuring filter", kNotMadeReady},
    {"Error initializing filter", kNotMadeReady},
    {"Error initializing complex filters", kNotMadeReady},
    {"Failed to configure output pad", kNotMadeReady},
    {"Exiting normally, received signal", "The conversion was stopped from outside the program."},
    {"Received signal", "The conversion was stopped from outside the program."},
};

QString said(const QByteArray& output)
{
    const QStringList lines = FailureCause::lastLines(output);
    for (const Said& s : kSaid) {
        for (const QString& line : lines) {
            if (line.contains(QLatin1String(s.toolSays), Qt::CaseInsensitive))
                return QString::fromLatin1(s.userWords);
        }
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
    // A cause the user can act on (a full disk, missing rights) first, then what the transcoder said of why it
    // gave up. Its own words never reach the user: a line it wrote that says nothing known is only logged.
    QString cause = FailureCause::fromToolOutput(r.output);
    if (cause.isEmpty())
        cause = said(r.output);
    if (!cause.isEmpty())
        return cause;
    const QString line = FailureCause::lastErrorLine(r.output);
    if (line.isEmpty())
        return QStringLiteral("The conversion failed without saying why.");
    qCWarning(lcConvert).noquote() << "the transcoder gave up:" << line;
    return QStringLiteral("The converter gave up on this file for a reason it did not explain.");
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
