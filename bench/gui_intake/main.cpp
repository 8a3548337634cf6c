// A folder of media files dropped on the main window (offscreen), as the user drops one: the walk, the large
// folder's question (answered Continue), the probes and the rows, timed from the drop until the window has shown
// the queue. Beside it the lean loop (LeanLoop.h): the same files described by the same libraries, reading no more
// than the descriptions need, on as many threads as the intake uses. Rounds alternate between the two; the
// medians are compared. Run by hand:
//
//   bench_gui_intake [file-count] [rounds]
//
// The last line reads "gui intake: N files in T ms; lean loop T2 ms; ratio X", X being T / T2.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstdio>

#include "../BatchBench.h"
#include "../LeanLoop.h"
#include "app/FileTypes1.h"
#include "StandInSeams.h"
#include "shell/Quavero.h"
#include "intake/Intake.h"
#include "mainwindow/ui/MainWindow.h"
#include "platform/Dialogs.h"
#include "platform/ToolPaths.h"
#include "queue/QueueModel.h"
#include "queue/TemporaryCovers.h"

namespace {

// Drops the folder on the window and waits until the intake has ended and the window has followed it. Returns
// the wall time; *mainCpu: the main thread's CPU time meanwhile.
qint64 dropOnWindow(MainWindow& window, const QString& folder, int expected, qint64* mainCpu)
{
    QueueModel& queue = window.services().queue;
    queue.clear();
    globalFunctions::removeJPGS();
    QApplication::processEvents();
    QEventLoop loop;
    QObject scope;
    QObject::connect(
        &window.services().intake, &Intake::finished, &scope, [&loop] { loop.quit(); }, Qt::QueuedConnection);
    QElapsedTimer clock;
    clock.start();
    const qint64 cpu = BatchBench::threadCpuMs();
    window.Event_DropObject({folder});
    loop.exec();
    const qint64 ms = clock.elapsed();
    *mainCpu = BatchBench::threadCpuMs() - cpu;
    if (queue.count() != expected)
        std::fprintf(stderr, "the intake queued %d of %d files\n", queue.count(), expected);
    return ms;
}

} // namespace

int main(int argc, char** argv)
{
    // Offscreen, in a private home: the window reads and writes its settings file there, never the user's.
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/quavero-bench-home-XXXXXX"));
    BatchBench::useWindowEnvironment(home);

    QApplication qapp(argc, argv);
    const QStringList args = qapp.arguments();
    const int count = std::max(1, args.value(1, QStringLiteral("5000")).toInt());
    const int rounds = std::max(1, args.value(2, QStringLiteral("3")).toInt());
    BatchBench::useResourcesOfTheBuild();
    FileTypes1::_Initialize();
    StandInSeams seams;
    Quavero app(seams.platformSeams());
    const int threads = std::max(1, app.services().intake.maxParallel());

    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("album"));
    std::printf("making %d files ...\n", count);
    std::fflush(stdout);
    const QStringList files =
        BatchBench::makeIntakeFiles(ToolPaths::tool(QStringLiteral("coreaudiohelper")), dir.path(), folder, count);
    if (files.isEmpty())
        return 1;

    // The program's window, opened as the program opens it.
    MainWindow& window = app.window();
    window.show();
    QApplication::processEvents();

    QList<qint64> ours, lean, mainCpu;
    for (int r = 0; r < rounds; ++r) {
        qint64 cpu = 0;
        ours << dropOnWindow(window, folder, count, &cpu);
        mainCpu << cpu;
        QList<QByteArray> descriptions;
        lean << LeanLoop::run(files, threads, &descriptions);
        if (r == 0 && !LeanLoop::alike(files, descriptions, 5))
            std::fprintf(stderr, "the lean loop does not give the intake's descriptions\n");
        std::printf("round %d: window %lld ms (main thread busy %lld ms), lean loop on %d threads %lld ms (load %s)\n",
                    r + 1, qlonglong(ours.last()), qlonglong(cpu), threads, qlonglong(lean.last()),
                    qPrintable(BatchBench::loadAverage()));
        std::fflush(stdout);
    }
    app.services().queue.clear();
    globalFunctions::removeJPGS();
    const qint64 t = BatchBench::median(ours);
    const qint64 t2 = BatchBench::median(lean);
    std::printf("medians of %d rounds: main thread busy %lld ms; load average now: %s\n", rounds,
                qlonglong(BatchBench::median(mainCpu)), qPrintable(BatchBench::loadAverage()));
    std::printf("gui intake: %d files in %lld ms; lean loop %lld ms; ratio %.2f\n", count, qlonglong(t), qlonglong(t2),
                double(t) / double(std::max<qint64>(1, t2)));
    return 0;
}
