#include "platform/FailureCause.h"

#include <QStringList>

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
};

} // namespace

QString fromToolOutput(const QByteArray& output)
{
    // Progress lines end with a carriage return only: both ends count as line ends.
    QString text = QString::fromUtf8(output);
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const qsizetype first = qMax<qsizetype>(0, lines.size() - kLinesSearched);
    for (qsizetype i = lines.size() - 1; i >= first; --i) {
        for (const Cause& c : kCauses) {
            if (lines.at(i).contains(QLatin1String(c.toolSays), Qt::CaseInsensitive))
                return QString::fromLatin1(c.userWords);
        }
    }
    return {};
}

} // namespace FailureCause
