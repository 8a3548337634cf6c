// A batch of 32 one-minute WAV files to MP3 with the job limit at the core count, against the same transcoder
// argument lists run side by side by xargs -P <cores>. Prints the ratio of the wall times and the longest stall
// of the main thread during the batch (the worst lateness of a 10 ms timer).
#include <QCoreApplication>
#include <QDir>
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

BatchResult runBatch(const QString& sources, const QString& output)
{
    QDir(output).removeRecursively();
    QDir().mkpath(output);
    QueueModel model;
    ScriptedDialogs dialogs;
    RecordingSystemActions actions;
    JobScheduler scheduler(model, dialogs, actions);
    ConversionRun conversion(scheduler, dialogs, actions);
    for (int i = 0; i < kFiles; ++i) {
        const QString source = QStringLiteral("%1/source%2.wav").arg(sources).arg(i, 2, 10, QLatin1Char('0'));
        BatchBench::queueMp3Row(model, source, QFileInfo(source).fileName(), kSeconds,
                                QStringLiteral("Tone %1").arg(i));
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

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    BatchBench::useResourcesOfTheBuild();
    const int cores = std::max(1, QThread::idealThreadCount());

    QTemporaryDir dir;
    const QString sources = dir.path() + QStringLiteral("/sources");
    QDir().mkpath(sources);
    std::printf("making %d sources of %d s ...\n", kFiles, kSeconds);
    std::fflush(stdout);
    if (!BatchBench::makeSources(transcoder(), sources, kFiles, kSeconds, cores)) {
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
    for (int round = 0; round < kRounds; ++round) {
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
    std::printf("wall time ratio (batch / xargs): %.3f  (aim <= 1.05)\n",
                double(ours) / double(std::max<qint64>(1, theirs)));
    std::printf("longest main-thread stall: %lld ms  (aim < 50 ms; an idle main thread under the same load: %lld ms)\n",
                qlonglong(stall), qlonglong(idleStall));
    std::printf("load average now: %s\n", qPrintable(BatchBench::loadAverage()));
    return 0;
}
