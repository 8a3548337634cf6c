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

void JobCommand::addGainFilter(const QString& gainDb)
{
    const QString volume = QStringLiteral("volume=%1dB").arg(gainDb);
    const int filter = branchArguments.indexOf(QStringLiteral("-af"));
    if (filter >= 0 && filter + 1 < branchArguments.size()) {
        branchArguments[filter + 1] = volume + QLatin1Char(',') + branchArguments[filter + 1];
        return;
    }
    const int encoder = qMax(0, branchArguments.indexOf(QStringLiteral("-acodec")));
    branchArguments.insert(encoder, volume);
    branchArguments.insert(encoder, QStringLiteral("-af"));
}
