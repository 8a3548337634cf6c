#pragma once
// What the batch benchmarks share: the program's Resources folder, settings snapshots, and queue rows of
// sources to convert to MP3.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "app/LiveSettings.h"
#include "queue/QueueModel.h"
#include "platform/ToolPaths.h"

namespace BatchBench {

// The tools of the build the benchmark belongs to.
inline void useResourcesOfTheBuild()
{
    const QString resources = QCoreApplication::applicationDirPath() + QStringLiteral("/../Resources");
    ToolPaths::setResourcesFolder(QDir(resources).exists() ? QDir(resources).absolutePath()
                                                           : QCoreApplication::applicationDirPath() + "/Resources");
}

// The Resources folder given on the command line, else the build's, found beside or above the benchmark;
// empty when there is none.
inline QString resourcesFolder(const QString& given)
{
    if (!given.isEmpty())
        return given;
    QDir d(QCoreApplication::applicationDirPath());
    for (int up = 0; up < 4; ++up) {
        if (QFileInfo::exists(d.filePath(QStringLiteral("Resources/coreaudiohelper"))))
            return d.filePath(QStringLiteral("Resources"));
        d.cdUp();
    }
    return {};
}

// The preferences given; the codec panel and the audio processing sheet as they open.
inline void useSettings(const PrefSettings& pref)
{
    LiveSettings::setPrefProvider([pref] { return pref; });
    LiveSettings::setCodecProvider([] { return CodecSettings{}; });
    LiveSettings::setFilterProvider([] { return FilterSettings{}; });
}

// A row that converts source to MP3, under name, with its duration and a title.
inline void queueMp3Row(QueueModel& model, const QString& source, const QString& name, int seconds,
                        const QString& title)
{
    QueueRow r = QueueRow::blank();
    r.sourcePath = source;
    r[colFileName] = name;
    r[colSourceFolder] = QFileInfo(source).absolutePath();
    r[colDurationSeconds] = QString::number(seconds);
    r[colCodecOverride] = QStringLiteral("MP3");
    r[colTitle] = title;
    model.appendRow(r);
}

} // namespace BatchBench
