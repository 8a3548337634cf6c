// Intake of 500 generated files, against the bare transcoder probing the same files with the same parallelism.
// Prints both wall times and their ratio (the intake's time over the bare probes' time).
//
//   bench_intake [resources-folder] [file-count]
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>

#include "intake/Intake.h"
#include "queue/QueueModel.h"
#include "platform/Dialogs.h"
#include "platform/ToolPaths.h"

namespace {

QString findResources(const QString& given)
{
    if (!given.isEmpty())
        return given;
    QDir d(QCoreApplication::applicationDirPath());
    for (int up = 0; up < 4; ++up) {
        if (QFileInfo::exists(d.filePath("Resources/coreaudiohelper")))
            return d.filePath("Resources");
        d.cdUp();
    }
    return {};
}

// The bare probes: "-i FILE" on every file, `jobs` at a time, each started as the previous one ends.
qint64 bareProbes(const QString& tool, const QStringList& files, int jobs)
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
            p->start(tool, {"-i", files.at(next++)});
            p->closeWriteChannel();
        }
    };
    launch();
    loop.exec();
    return t.elapsed();
}

qint64 intake(const QStringList& files, int jobs)
{
    QueueModel::instance().clear();
    Intake::instance().setMaxParallel(jobs);
    QElapsedTimer t;
    t.start();
    QEventLoop loop;
    QObject::connect(&Intake::instance(), &Intake::finished, &loop, &QEventLoop::quit);
    Intake::instance().take(files);
    loop.exec();
    const qint64 ms = t.elapsed();
    if (QueueModel::instance().count() != files.size())
        std::fprintf(stderr, "intake queued %d of %d files\n", QueueModel::instance().count(), int(files.size()));
    return ms;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString resources = findResources(args.value(1));
    if (resources.isEmpty()) {
        std::fprintf(stderr, "Resources folder not found; give it as the first argument\n");
        return 2;
    }
    ToolPaths::setResourcesFolder(resources);
    const int count = args.size() > 2 ? args.at(2).toInt() : 500;
    const QString tool = ToolPaths::tool("coreaudiohelper");
    ScopedScriptedDialogs dialogs;

    QTemporaryDir dir;
    const QString tone = dir.filePath("tone.mp3");
    if (QProcess::execute(tool, {"-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i", "sine=duration=2", "-metadata",
                                 "title=Bench", "-metadata", "artist=Someone", tone}) != 0) {
        std::fprintf(stderr, "could not make the test tone\n");
        return 2;
    }
    QStringList files;
    for (int i = 0; i < count; ++i) {
        files << dir.filePath(QStringLiteral("track %1.mp3").arg(i, 4, 10, QLatin1Char('0')));
        QFile::copy(tone, files.last());
    }

    const int jobs = qMax(1, QThread::idealThreadCount());
    QList<qint64> bare, ours;
    for (int round = 0; round < 3; ++round) {
        bare << bareProbes(tool, files, jobs);
        ours << intake(files, jobs);
    }
    std::sort(bare.begin(), bare.end());
    std::sort(ours.begin(), ours.end());
    const double ratio = double(ours.at(1)) / double(qMax<qint64>(1, bare.at(1)));
    std::printf("files %d, jobs %d\n", count, jobs);
    std::printf("bare probes: %lld ms (median of 3)\n", static_cast<long long>(bare.at(1)));
    std::printf("intake:      %lld ms (median of 3)\n", static_cast<long long>(ours.at(1)));
    std::printf("ratio %.2f (aim <= 1.30)\n", ratio);
    return 0;
}
