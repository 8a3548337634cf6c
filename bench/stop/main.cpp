// What Stop costs the main thread with eight running jobs: the time the Convert press that stops the batch
// takes, and the time until the batch has ended. Two kinds of jobs: real encodes of a five-minute tone, and
// a stand-in transcoder that ignores the request to end (it is killed after the grace time).
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>

#include "../BatchBench.h"
#include "app/LiveSettings.h"
#include "platform/Dialogs.h"
#include "platform/SystemActions.h"
#include "convert/ConversionRun.h"
#include "convert/MainEngine.h"
#include "queue/QueueModel.h"
#include "platform/ToolPaths.h"

namespace {

constexpr int kJobs = 8;
constexpr int kRounds = 3;

struct StopResult {
    double stopMs = -1;  // the press that stops the batch
    qint64 endedMs = -1; // from the press until the batch has ended
    int alive = 0;       // our tools still running once the batch has ended
};

bool waitFor(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// armed: the folder in which each stand-in leaves a file named by its process id once it ignores SIGTERM (empty
// for the real transcoder); the stop waits for all of them.
StopResult stopRound(const QString& source, const QString& output, const QString& armed = {})
{
    QDir(output).removeRecursively();
    QDir().mkpath(output);
    QueueModel model;
    ScriptedDialogs dialogs;
    RecordingSystemActions actions;
    JobScheduler scheduler(model, dialogs, actions);
    ConversionRun conversion(scheduler, dialogs, actions);
    for (int i = 0; i < kJobs; ++i)
        BatchBench::queueMp3Row(model, source, QStringLiteral("job%1.wav").arg(i), 300,
                                QStringLiteral("Job %1").arg(i));
    StopResult result;
    conversion.startConverting();
    if (!waitFor(
            [&] {
                const QList<MainEngine*> jobs = conversion.runningJobs();
                return jobs.size() == kJobs
                       && std::all_of(jobs.begin(), jobs.end(), [](MainEngine* j) { return j->processId() != 0; });
            },
            60000)) {
        std::fprintf(stderr, "the jobs did not all start\n");
        return result;
    }
    QList<qint64> pids;
    for (MainEngine* job : conversion.runningJobs())
        pids << job->processId();
    // A stand-in stopped before its trap has run ends at once, which is not what this case measures.
    if (!armed.isEmpty()
        && !waitFor(
            [&] {
                return std::all_of(pids.begin(), pids.end(), [&](qint64 pid) {
                    return QFileInfo::exists(QStringLiteral("%1/%2").arg(armed).arg(pid));
                });
            },
            60000)) {
        std::fprintf(stderr, "the stand-ins did not all get past their trap\n");
        return result;
    }
    QEventLoop loop;
    QObject::connect(&conversion, &ConversionRun::batchFinished, &loop, &QEventLoop::quit);
    QElapsedTimer clock;
    clock.start();
    conversion.startConverting(); // the stop
    result.stopMs = double(clock.nsecsElapsed()) / 1e6;
    if (conversion.isActive())
        loop.exec();
    result.endedMs = clock.elapsed();
    for (const qint64 pid : pids)
        result.alive += QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid)) ? 1 : 0;
    model.clear();
    return result;
}

void report(const char* what, const QList<StopResult>& rounds)
{
    double worstStop = 0;
    qint64 worstEnd = 0;
    int alive = 0;
    for (const StopResult& r : rounds) {
        worstStop = std::max(worstStop, r.stopMs);
        worstEnd = std::max(worstEnd, r.endedMs);
        alive += r.alive;
    }
    std::printf("%-28s stop press: worst %.2f ms; batch ended after: worst %lld ms; tools left: %d\n", what, worstStop,
                static_cast<long long>(worstEnd), alive);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    BatchBench::useResourcesOfTheBuild();
    QTemporaryDir dir;
    const QString source = dir.path() + QStringLiteral("/tone.wav");
    QProcess make;
    make.start(ToolPaths::tool(QStringLiteral("coreaudiohelper")),
               {"-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                "sine=frequency=440:sample_rate=44100:duration=300", "-ac", "2", source});
    if (!make.waitForFinished(120000) || make.exitCode() != 0) {
        std::fprintf(stderr, "could not make the source\n");
        return 1;
    }

    PrefSettings pref;
    pref.setIndex(QStringLiteral("PrefAllowedThreads"), kJobs, QString::number(kJobs));
    pref.setChecked(QStringLiteral("PrefChangeFIleName"), false);
    pref.setChecked(QStringLiteral("Prefoverwritefiles"), true);
    pref.setText(QStringLiteral("OutputPath"), dir.path() + QStringLiteral("/out"));
    BatchBench::useSettings(pref);

    QList<StopResult> real;
    for (int i = 0; i < kRounds; ++i)
        real << stopRound(source, dir.path() + QStringLiteral("/out"));
    report("8 real encodes:", real);

    // A transcoder that ignores SIGTERM and keeps writing.
    const QString stubborn = dir.path() + QStringLiteral("/stubborn/coreaudiohelper");
    const QString armed = dir.path() + QStringLiteral("/armed");
    QDir().mkpath(QFileInfo(stubborn).path());
    QDir().mkpath(armed);
    QFile script(stubborn);
    script.open(QIODevice::WriteOnly);
    script.write("#!/bin/sh\ntrap '' TERM\nfor a; do out=\"$a\"; done\necho partial > \"$out\"\n"
                 "echo armed > '"
                 + QFile::encodeName(armed)
                 + "'/$$\n"
                   "while :; do sleep 0.05; done\n");
    script.close();
    script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    ToolPaths::setToolOverride(QStringLiteral("coreaudiohelper"), stubborn);
    QList<StopResult> stubbornRounds;
    for (int i = 0; i < kRounds; ++i)
        stubbornRounds << stopRound(source, dir.path() + QStringLiteral("/out"), armed);
    report("8 jobs that ignore SIGTERM:", stubbornRounds);
    return 0;
}
