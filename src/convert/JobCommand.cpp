#include "convert/JobCommand.h"

QStringList JobCommand::arguments(const QString& segmentStart, const QString& segmentLength) const
{
    QStringList args;
    if (!segmentStart.isEmpty())
        args << QStringLiteral("-ss") << segmentStart;
    args << QStringLiteral("-i") << sourcePath;
    if (coverInput)
        args << QStringLiteral("-i") << coverPath;
    if (!segmentLength.isEmpty())
        args << QStringLiteral("-t") << segmentLength;
    args << branchArguments;
    return args;
}
