// Intake of generated files (mixed WAV, FLAC and MP3, every fourth with an embedded cover), against running the
// transcoder's "-i FILE" on each of the same files with the same parallelism. Run by hand:
//
//   bench_intake [resources-folder] [file-count] [--no-tool]
//
// Beside it the lean loop (LeanLoop.h), the same files described by the libraries alone, reading no more than the
// descriptions need: "lean loop: T3 ms; ratio Y", Y being T / T3.
// The last line reads "intake: N files in T ms (R files/s); tool-per-file: T2 ms; ratio X", X being T2 / T.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QtConcurrent/QtConcurrentMap>
#include <algorithm>
#include <cstdio>
#include <functional>

#include "../BatchBench.h"
#include "../LeanLoop.h"
#include "intake/Intake.h"
#include "queue/QueueModel.h"
#include "queue/TemporaryCovers.h"
#include "platform/Dialogs.h"
#include "platform/ToolPaths.h"

namespace {

// The tool per file: "-i FILE" on every file, `jobs` at a time, each started as the previous one ends.
qint64 toolPerFile(const QString& tool, const QStringList& files, int jobs)
{
    QElapsedTimer t;
    t.start();
    int next = 0, running = 0;
    QEventLoop loop;
    std::function<void()> launch = [&] {
        while (running < jobs && next < files.size()) {
            auto* p = new QProcess;
            p->setProcessChannelMode(QProcess::MergedChannels);
            QObject::connect(p, &QProcess::finished, p, [&, p] {
                p->readAll();
                p->deleteLater();
                --running;
                if (next >= files.size() && running == 0)
                    loop.quit();
                else
                    launch();
            });
            ++running;
            p->start(tool, {"-nostdin", "-i", files.at(next++)});
        }
    };
    launch();
    loop.exec();
    return t.elapsed();
}

qint64 intake(const QStringList& files, int jobs)
{
    QueueModel queue;
    ScriptedDialogs dialogs; // answers with the defaults
    Intake intakePass(queue, {}, dialogs);
    intakePass.setMaxParallel(jobs);
    QElapsedTimer t;
    t.start();
    QEventLoop loop;
    const auto c = QObject::connect(&intakePass, &Intake::finished, &loop, &QEventLoop::quit);
    intakePass.take(files);
    loop.exec();
    QObject::disconnect(c);
    const qint64 ms = t.elapsed();
    if (queue.count() != files.size())
        std::fprintf(stderr, "intake queued %d of %d files\n", queue.count(), int(files.size()));
    return ms;
}

// The probes alone, on the probe workers, without the rows: what the intake's main thread adds shows against it.
qint64 workersAlone(const QStringList& files)
{
    QElapsedTimer t;
    t.start();
    QtConcurrent::blockingMap(MediaProbe::pool(), files, [](const QString& f) {
        const MediaProbe::Outcome o = MediaProbe::run(f, true, 25000, nullptr);
        TemporaryCovers::discard(o.cover.file);
    });
    return t.elapsed();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (!BatchBench::useResourcesFolder(args.value(1)))
        return 2;
    const int count = args.size() > 2 ? args.at(2).toInt() : 1000;
    const QString tool = ToolPaths::tool("coreaudiohelper");

    QTemporaryDir dir;
    const QStringList files = BatchBench::makeIntakeFiles(tool, dir.path(), dir.filePath("files"), count);
    if (files.isEmpty())
        return 2;

    const int jobs = qMax(1, QThread::idealThreadCount());
    QList<qint64> tools, ours;
    const bool withTool = !args.contains("--no-tool");
    for (int round = 0; round < 3; ++round) {
        ours << intake(files, jobs);
        if (round == 0)
            tools << (withTool ? toolPerFile(tool, files, jobs) : 0);
    }
    const qint64 alone = workersAlone(files);
    QList<QByteArray> descriptions;
    QList<qint64> leans;
    for (int round = 0; round < 3; ++round)
        leans << LeanLoop::run(files, jobs, &descriptions);
    if (!LeanLoop::alike(files, descriptions, 5))
        std::fprintf(stderr, "the lean loop does not give the intake's descriptions\n");
    std::sort(leans.begin(), leans.end());
    std::sort(ours.begin(), ours.end());
    const qint64 t = ours.at(1);
    const qint64 t2 = tools.at(0);
    std::printf("files %d, jobs %d, intake rounds (ms): %lld %lld %lld\n", count, jobs,
                static_cast<long long>(ours.at(0)), static_cast<long long>(ours.at(1)),
                static_cast<long long>(ours.at(2)));
    std::printf("probe workers alone: %lld ms\n", static_cast<long long>(alone));
    std::printf("lean loop: %lld ms; ratio %.2f\n", static_cast<long long>(leans.at(1)),
                double(t) / double(qMax<qint64>(1, leans.at(1))));
    std::printf("intake: %d files in %lld ms (%.0f files/s); tool-per-file: %lld ms; ratio %.1f\n", count,
                static_cast<long long>(t), count * 1000.0 / double(qMax<qint64>(1, t)), static_cast<long long>(t2),
                double(t2) / double(qMax<qint64>(1, t)));
    return 0;
}
