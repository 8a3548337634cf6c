#pragma once
// What the batch benchmarks share: the program's Resources folder, settings snapshots, and queue rows of
// sources to convert to MP3.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QList>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>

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

// Points the tools at the Resources folder given on the command line, else the build's; false (and says so) when
// there is none.
inline bool useResourcesFolder(const QString& given)
{
    const QString resources = resourcesFolder(given);
    if (resources.isEmpty()) {
        std::fprintf(stderr, "Resources folder not found; give it as the first argument\n");
        return false;
    }
    ToolPaths::setResourcesFolder(resources);
    return true;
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

// Before the application object of a benchmark that opens the main window: the offscreen platform unless
// another is set, and home, configuration, data, cache and runtime folders inside home.
inline void useWindowEnvironment(const QTemporaryDir& home)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    for (const char* sub : {"config", "data", "cache", "runtime"})
        QDir().mkpath(home.filePath(QString::fromLatin1(sub)));
    QFile::setPermissions(home.filePath("runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath("config").toUtf8());
    qputenv("XDG_DATA_HOME", home.filePath("data").toUtf8());
    qputenv("XDG_CACHE_HOME", home.filePath("cache").toUtf8());
    qputenv("XDG_RUNTIME_DIR", home.filePath("runtime").toUtf8());
}

// CPU time in ms of the calling thread, and of this whole process (its threads, not the tools it starts).
inline qint64 cpuMs(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}
inline qint64 threadCpuMs() { return cpuMs(CLOCK_THREAD_CPUTIME_ID); }
inline qint64 processCpuMs() { return cpuMs(CLOCK_PROCESS_CPUTIME_ID); }

// The machine is shared: say how busy it was.
inline QString loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readLine()).trimmed() : QStringLiteral("unknown");
}

// The middle of the values (the upper one of the two middle ones for an even count); 0 for none.
inline qint64 median(QList<qint64> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

// Makes count stereo WAV tones of the given length as folder/source00.wav ..., several at a time.
inline bool makeSources(const QString& transcoder, const QString& folder, int count, int seconds, int parallel)
{
    QList<QProcess*> running;
    bool ok = true;
    for (int i = 0; i < count || !running.isEmpty();) {
        if (i < count && running.size() < parallel) {
            auto* p = new QProcess;
            p->start(transcoder,
                     {"-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                      QStringLiteral("sine=frequency=%1:sample_rate=44100:duration=%2").arg(220 + 10 * i).arg(seconds),
                      "-ac", "2", QStringLiteral("%1/source%2.wav").arg(folder).arg(i, 2, 10, QLatin1Char('0'))});
            running << p;
            ++i;
            continue;
        }
        QProcess* p = running.takeFirst();
        p->waitForFinished(-1);
        ok &= p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0;
        delete p;
    }
    return ok;
}

// The same argument lists, with their outputs moved to folder, run by xargs with `parallel` at a time: the
// transcoder started bare. Returns the wall time in ms, or -1 when the lists cannot be handed to xargs.
inline qint64 runXargs(const QString& transcoder, const QList<QStringList>& commands, const QString& folder,
                       int parallel)
{
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    if (commands.isEmpty())
        return -1;
    const qsizetype perJob = commands.first().size();
    QByteArray list;
    for (QStringList args : commands) {
        if (args.size() != perJob) {
            std::fprintf(stderr, "argument lists differ in length; cannot hand them to xargs -n\n");
            return -1;
        }
        args.last() = folder + QLatin1Char('/') + QFileInfo(args.last()).fileName();
        for (const QString& a : args)
            list += a.toUtf8() + '\0';
    }
    QElapsedTimer clock;
    clock.start();
    QProcess xargs;
    xargs.setStandardOutputFile(QProcess::nullDevice());
    xargs.setStandardErrorFile(QProcess::nullDevice());
    QEventLoop loop;
    QObject::connect(&xargs, &QProcess::finished, &loop, &QEventLoop::quit);
    xargs.start(QStringLiteral("xargs"),
                {"-0", "-P", QString::number(parallel), "-n", QString::number(perJob), transcoder});
    xargs.write(list);
    xargs.closeWriteChannel();
    if (xargs.state() != QProcess::NotRunning)
        loop.exec();
    const qint64 ms = clock.elapsed();
    if (xargs.exitCode() != 0)
        std::fprintf(stderr, "xargs reported a failure (%d)\n", xargs.exitCode());
    return ms;
}

// count media files in folder, named "track 0000.wav" ... in turn WAV, FLAC, MP3, MP3 with an embedded cover
// and FLAC with a picture block (two-second tones with a title and an artist); the originals they are copied
// from are made in scratch. Returns the files, or nothing when the tool could not make them.
inline QStringList makeIntakeFiles(const QString& tool, const QString& scratch, const QString& folder, int count)
{
    const auto make = [&tool](const QStringList& args) {
        return QProcess::execute(tool, QStringList{"-nostdin", "-v", "error", "-y"} + args) == 0;
    };
    QImage cover(600, 600, QImage::Format_RGB32);
    cover.fill(QColor(40, 90, 160));
    const QString jpg = scratch + QStringLiteral("/cover.jpg");
    cover.save(jpg, "JPEG", 90);
    const QString tone = QStringLiteral("sine=duration=2");
    const QStringList lavfi{"-f", "lavfi", "-i", tone, "-metadata", "title=Bench", "-metadata", "artist=Someone"};
    const QStringList withCover{"-i",   jpg,    "-map",           "0:a",         "-map", "1:v",
                                "-c:v", "copy", "-disposition:v", "attached_pic"};
    const QList<QPair<QString, QStringList>> kinds = {
        {"plain.wav", lavfi},
        {"plain.flac", lavfi + QStringList{"-c:a", "flac"}},
        {"plain.mp3", lavfi},
        {"cover.mp3", QStringList{"-f", "lavfi", "-i", tone} + withCover + QStringList{"-id3v2_version", "3"}},
    };
    QStringList made;
    for (const auto& [name, args] : kinds) {
        made << scratch + QLatin1Char('/') + name;
        if (!make(args + QStringList{made.last()})) {
            std::fprintf(stderr, "could not make %s\n", qPrintable(name));
            return {};
        }
    }
    // A FLAC with a picture block as well.
    const QString flacCover = scratch + QStringLiteral("/cover.flac");
    QFile::copy(made[1], flacCover);
    QProcess::execute(QStringLiteral("metaflac"), {"--import-picture-from=" + jpg, flacCover});
    made << flacCover;

    QDir().mkpath(folder);
    QStringList files;
    for (int i = 0; i < count; ++i) {
        const QString& from = made.at(i % made.size());
        files << QStringLiteral("%1/track %2.%3")
                     .arg(folder)
                     .arg(i, 4, 10, QLatin1Char('0'))
                     .arg(QFileInfo(from).suffix());
        QFile::copy(from, files.last());
    }
    return files;
}

} // namespace BatchBench
