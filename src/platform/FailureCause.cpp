#include "platform/FailureCause.h"

#include <QRegularExpression>

namespace FailureCause {

namespace {

struct Cause {
    const char* toolSays; // the system's wording, as tools print it (letter case ignored)
    const char* userWords;
};

// The system's own reasons, most specific first where one text contains another.
constexpr Cause kCauses[] = {
    {"No space left on device", "The disk is full: there is no space left to write the file."},
    {"Disk quota exceeded", "Your disk quota is used up: there is no room left to write the file."},
    {"File too large", "The file is larger than the disk's file system can hold."},
    {"File name too long", "The file name is too long for the disk's file system."},
    {"Read-only file system", "The disk is read-only: nothing can be written to it."},
    {"Permission denied", "Permission denied: you may not write to the folder, or read the file, with your rights."},
    {"Operation not permitted", "Permission denied: the system does not allow this operation on the file."},
    {"Input/output error", "The disk reported a read or write error; it may be damaged or was disconnected."},
    {"No such file or directory", "A file or folder was not found; it may have been moved, renamed or removed."},
    {"Is a directory", "A folder stands where the file should be."},
    {"Not a directory", "Part of the path is a file where a folder should be."},
    {"Invalid data found when processing input", "The file is damaged or holds no audio that can be read."},
    {"Error while opening encoder",
     "The chosen format does not take this audio with these settings (its sample rate, channels or bit rate)."},
};

// Lines that say nothing about why a tool failed: progress, the closing summary, and the description of the
// inputs and outputs a transcoder prints before it starts (their streams, tags and "Key : value" lines such as
// "encoder : Lavc59.37.100 flac"), and its banner.
bool saysNothing(const QString& line)
{
    static const QRegularExpression progress(
        QStringLiteral("^\\s*size=.*time=|^\\s*(video|audio):\\S+ .*muxing overhead"));
    static const QRegularExpression summary(
        QStringLiteral("^\\s*(Conversion failed!|Exiting normally.*|\\s*Last message repeated \\d+ times?)\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression description(QStringLiteral(
        "^\\s*((Input|Output) #\\d+,|Stream #\\d|Stream mapping:|Duration:|Metadata:|Side data:|"
        "Chapters?( #\\d|:)|Press \\[q\\]|\\S+ version \\S|built with |configuration: |lib[a-z]+ +\\d+\\.)|"
        "^\\s+[^:\\[]*\\S\\s+: "));
    return line.trimmed().isEmpty() || progress.match(line).hasMatch() || summary.match(line).hasMatch()
           || description.match(line).hasMatch();
}

} // namespace

// Progress lines end with a carriage return only: both ends count as line ends.
QStringList lastLines(const QByteArray& output)
{
    QString text = QString::fromUtf8(output);
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (lines.size() > kLinesSearched)
        lines = lines.mid(lines.size() - kLinesSearched);
    lines.removeIf(saysNothing);
    return lines;
}

QString fromToolOutput(const QByteArray& output)
{
    const QStringList lines = lastLines(output);
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        for (const Cause& c : kCauses) {
            if (lines.at(i).contains(QLatin1String(c.toolSays), Qt::CaseInsensitive))
                return QString::fromLatin1(c.userWords);
        }
    }
    return {};
}

QString lastErrorLine(const QByteArray& output)
{
    static const QRegularExpression tag(QStringLiteral("^\\s*\\[[^\\]@]+ @ 0x[0-9a-fA-F]+\\]\\s*"));
    const QStringList lines = lastLines(output);
    if (lines.isEmpty())
        return {};
    QString line = lines.last();
    line.remove(tag);
    return line.trimmed();
}

} // namespace FailureCause
