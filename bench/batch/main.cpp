// A batch of 32 one-minute WAV files to MP3 with the job limit at the core count, against the same transcoder
// argument lists run side by side by xargs -P <cores>. Prints the ratio of the wall times and the longest stall
// of the main thread during the batch (the worst lateness of a 10 ms timer).
// Then the transcoder's own start: a bare start, and a batch of 30 two-second files, with the Resources folder's
// transcoder (the program's own build, where the set-up made one) against Debian's ffmpeg.
//
//   bench_batch [short]     "short": the transcoder's start only
#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <QEventLoop>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdio>

#include "../BatchBench.h"
#include "app/globalProperties.h"
#include "app/LiveSettings.h"
#include "platform/Dialogs.h"
#include "platform/SystemActions.h"
#include "convert/ConversionRun.h"
#include "convert/MainEngine.h"
#include "queue/QueueModel.h"
#include "platform/ToolPaths.h"

namespace {

constexpr int kFiles = 32;
constexpr int kSeconds = 60;
constexpr int kRounds = 2;
constexpr int kShortFiles = 30;
constexpr int kShortSeconds = 2;
constexpr int kStarts = 20;

QString transcoder() { return ToolPaths::tool(QStringLiteral("coreaudiohelper")); }

// Measures the worst lateness of a 10 ms timer while it lives.
class StallMeter {
public:
    StallMeter()
    {
        m_tick.setTimerType(Qt::PreciseTimer);
        m_tick.setInterval(10);
        QObject::connect(&m_tick, &QTimer::timeout, [this] {
            const qint64 now = m_clock.elapsed();
            m_worst = std::max(m_worst, now - m_last - 10);
            m_last = now;
        });
        m_clock.start();
        m_tick.start();
    }
    qint64 worst() const { return m_worst; }

private:
    QElapsedTimer m_clock;
    QTimer m_tick;
    qint64 m_last = 0;
    qint64 m_worst = 0;
};

struct BatchResult {
    qint64 wallMs = 0;
    qint64 worstStallMs = 0;
    int jobSlots = 0; // the scheduler's ThreadsAllowed for the batch
    QList<QStringList> commands;
};

BatchResult runBatch(const QString& sources, const QString& output, int files = kFiles, int seconds = kSeconds)
{
    QDir(output).removeRecursively();
    QDir().mkpath(output);
    QueueModel model;
    ScriptedDialogs dialogs;
    RecordingSystemActions actions;
    JobScheduler scheduler(model, dialogs, actions);
    ConversionRun conversion(scheduler, dialogs, actions);
    for (int i = 0; i < files; ++i) {
        const QString source = QStringLiteral("%1/source%2.wav").arg(sources).arg(i, 2, 10, QLatin1Char('0'));
        BatchBench::queueMp3Row(model, source, QFileInfo(source).fileName(), seconds, QStringLiteral("Tone %1").arg(i));
    }

    BatchResult result;
    QObject scope;
    QObject::connect(&conversion, &ConversionRun::jobStarted, &scope,
                     [&](MainEngine* job) { result.commands << job->conversionArguments(); });

    QElapsedTimer clock;
    QEventLoop loop;
    QObject::connect(&conversion, &ConversionRun::batchFinished, &loop, &QEventLoop::quit);
    clock.start();
    StallMeter meter;
    conversion.startConverting();
    result.jobSlots = scheduler.ThreadsAllowed();
    if (conversion.isActive())
        loop.exec();
    result.wallMs = clock.elapsed();
    result.worstStallMs = meter.worst();
    model.clear();
    return result;
}

// The same argument lists run by xargs with `cores` at a time. The main thread only waits meanwhile; its timer
// lateness then is what the machine's load alone causes.
qint64 runXargs(const QList<QStringList>& commands, const QString& folder, int cores, qint64* idleStall)
{
    StallMeter meter;
    const qint64 ms = BatchBench::runXargs(transcoder(), commands, folder, cores);
    *idleStall = meter.worst();
    return ms;
}

QString debianTranscoder()
{
    const QString p = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    return p.isEmpty() ? QStringLiteral("/usr/bin/ffmpeg") : p;
}

// The median wall time in microseconds of a bare start: the transcoder asked for its version.
qint64 startMicros(const QString& program)
{
    QList<qint64> times;
    for (int i = 0; i < kStarts; ++i) {
        QProcess p;
        p.setStandardOutputFile(QProcess::nullDevice());
        QElapsedTimer clock;
        clock.start();
        p.start(program, {QStringLiteral("-version")});
        p.waitForFinished(-1);
        times << clock.nsecsElapsed() / 1000;
    }
    return BatchBench::median(times);
}

// The transcoder's start: what a job costs before it converts anything, and a batch of short files in which
// that counts most, with the Resources folder's transcoder and with Debian's ffmpeg in turn.
void compareStarts(const QString& work, int cores)
{
    const QString own = transcoder();
    const QString debian = debianTranscoder();
    QFile a(own), b(debian);
    if (a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly) && a.readAll() == b.readAll())
        std::printf("note: %s is Debian's ffmpeg (the program's own build is absent)\n", qPrintable(own));
    const qint64 ownStart = startMicros(own);
    const qint64 debianStart = startMicros(debian);
    std::printf("start (median of %d): own build %.1f ms, Debian's ffmpeg %.1f ms; ratio %.3f  (aim <= 0.25)\n",
                kStarts, ownStart / 1000.0, debianStart / 1000.0,
                double(ownStart) / double(std::max<qint64>(1, debianStart)));
    std::fflush(stdout);

    const QString sources = work + QStringLiteral("/short");
    QDir().mkpath(sources);
    if (!BatchBench::makeSources(debian, sources, kShortFiles, kShortSeconds, cores)) {
        std::fprintf(stderr, "could not make the short sources with %s\n", qPrintable(debian));
        return;
    }
    QList<qint64> ownMs, debianMs;
    for (int round = 0; round < 3; ++round) {
        const BatchResult mine = runBatch(sources, work + QStringLiteral("/ours"), kShortFiles, kShortSeconds);
        ToolPaths::setToolOverride(QStringLiteral("coreaudiohelper"), debian);
        const BatchResult theirs = runBatch(sources, work + QStringLiteral("/ours"), kShortFiles, kShortSeconds);
        ToolPaths::clearToolOverrides();
        if (mine.commands.size() != kShortFiles || theirs.commands.size() != kShortFiles) {
            std::fprintf(stderr, "a short batch did not start %d jobs\n", kShortFiles);
            return;
        }
        ownMs << mine.wallMs;
        debianMs << theirs.wallMs;
        std::printf("short round %d: own build %lld ms, Debian's ffmpeg %lld ms (load %s)\n", round + 1,
                    qlonglong(mine.wallMs), qlonglong(theirs.wallMs), qPrintable(BatchBench::loadAverage()));
        std::fflush(stdout);
    }
    const qint64 t = BatchBench::median(ownMs);
    const qint64 t2 = BatchBench::median(debianMs);
    std::printf("short batch: %d files of %d s to MP3 in %lld ms; with Debian's ffmpeg %lld ms; ratio %.3f\n",
                kShortFiles, kShortSeconds, qlonglong(t), qlonglong(t2), double(t) / double(std::max<qint64>(1, t2)));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    BatchBench::useResourcesOfTheBuild();
    const int cores = std::max(1, QThread::idealThreadCount());

    QTemporaryDir dir;
    const bool shortOnly = app.arguments().value(1) == QLatin1String("short");
    const QString sources = dir.path() + QStringLiteral("/sources");
    QDir().mkpath(sources);
    if (!shortOnly) {
        std::printf("making %d sources of %d s ...\n", kFiles, kSeconds);
        std::fflush(stdout);
    }
    if (!shortOnly && !BatchBench::makeSources(transcoder(), sources, kFiles, kSeconds, cores)) {
        std::fprintf(stderr, "could not make the sources with %s\n", qPrintable(transcoder()));
        return 1;
    }

    PrefSettings pref;
    // The job limit at the core count (the preference offers 1 to 8 jobs).
    pref.setIndex(QStringLiteral("PrefAllowedThreads"), std::clamp(cores, 1, 8), QString::number(cores));
    pref.setChecked(QStringLiteral("PrefChangeFIleName"), false);
    pref.setChecked(QStringLiteral("Prefoverwritefiles"), true);
    pref.setText(QStringLiteral("OutputPath"), dir.path() + QStringLiteral("/ours"));
    BatchBench::useSettings(pref);

    qint64 ours = -1, theirs = -1, stall = 0, idleStall = 0;
    for (int round = 0; round < (shortOnly ? 0 : kRounds); ++round) {
        const BatchResult batch = runBatch(sources, dir.path() + QStringLiteral("/ours"));
        if (batch.commands.size() != kFiles) {
            std::fprintf(stderr, "the batch started %lld jobs, not %d\n", qlonglong(batch.commands.size()), kFiles);
            return 1;
        }
        qint64 xargsStall = 0;
        const qint64 reference = runXargs(batch.commands, dir.path() + QStringLiteral("/xargs"), cores, &xargsStall);
        if (reference < 0)
            return 1;
        std::printf("round %d: batch %lld ms (limit %d), xargs -P %d %lld ms; longest stall %lld ms during the "
                    "batch, %lld ms while only waiting for xargs\n",
                    round + 1, qlonglong(batch.wallMs), batch.jobSlots, cores, qlonglong(reference),
                    qlonglong(batch.worstStallMs), qlonglong(xargsStall));
        idleStall = std::max(idleStall, xargsStall);
        std::fflush(stdout);
        ours = ours < 0 ? batch.wallMs : std::min(ours, batch.wallMs);
        theirs = theirs < 0 ? reference : std::min(theirs, reference);
        stall = std::max(stall, batch.worstStallMs);
    }
    if (!shortOnly) {
        std::printf("wall time ratio (batch / xargs): %.3f  (aim <= 1.05)\n",
                    double(ours) / double(std::max<qint64>(1, theirs)));
        std::printf(
            "longest main-thread stall: %lld ms  (aim < 50 ms; an idle main thread under the same load: %lld ms)\n",
            qlonglong(stall), qlonglong(idleStall));
    }
    compareStarts(dir.path(), cores);
    std::printf("load average now: %s\n", qPrintable(BatchBench::loadAverage()));
    return 0;
}
