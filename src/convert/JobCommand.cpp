/*
 * Assembles the transcoder's command line from the job's fields, afresh on each call; only
 * addGainFilter() changes the job, so it must run before arguments() is read, and a second call
 * adds a second gain.
 */
#include "convert/JobCommand.h"

QStringList JobCommand::timestart() const
{
    QStringList args = inputOptions;
    if (!segmentStart.isEmpty())
        args << QStringLiteral("-ss") << segmentStart;
    return args;
}

QStringList JobCommand::terminallijn() const
{
    QStringList args;
    if (coverInput)
        args << QStringLiteral("-i") << coverPath;
    // Placed after the last input, this limits the output; before the cover's "-i" it would limit
    // that input instead.
    if (!segmentLength.isEmpty())
        args << QStringLiteral("-t") << segmentLength;
    args << branchArguments;
    return args;
}

QStringList JobCommand::arguments() const
{
    return timestart() << QStringLiteral("-i") << sourcePath << terminallijn();
}

void JobCommand::addGainFilter(double gainDb)
{
    const QString volume = QStringLiteral("volume=") + Measurement::gainText(gainDb) + QStringLiteral("dB");
    QStringList& args = branchArguments;
    // An audio filter of the output already there: chain the volume in front of it.
    for (qsizetype i = 0; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("-af") || args[i] == QLatin1String("-filter:a")) {
            args[i + 1] = volume + QLatin1Char(',') + args[i + 1];
            return;
        }
    }
    qsizetype at = -1;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i].compare(QLatin1String("-acodec"), Qt::CaseInsensitive) == 0) {
            at = i;
            break;
        }
    }
    // The list {"-y", "out.mp3"} gives 1, an empty list 0.
    if (at < 0)
        at = std::max<qsizetype>(0, args.size() - 1);
    // The second insert at the same index pushes the value behind its option.
    args.insert(at, volume);
    args.insert(at, QStringLiteral("-af"));
}
