// A folder of media files dropped on the main window (offscreen), as the user drops one: the walk, the large
// folder's question (answered Continue), the probes and the rows, timed from the drop until the window has shown
// the queue, with the CPU time of the main thread and of the intake's workers meanwhile. Beside it the lean loop
// (LeanLoop.h): the same files described by the same libraries, reading no more than the descriptions need, on as
// many threads as the intake uses. Rounds alternate between the two; the medians are compared. Run by hand:
//
//   bench_gui_intake [file-count] [rounds] [kind] [folder]
//
// kind "mixed" (the default): a music folder of the shape users have (Folders.h: albums of WAVs, of FLACs with a
// picture block and of MP3s with a 600 x 600 JPEG of about 134 kB in their ID3 tag, 100 covers for 5,000 files).
// "tones": the five kinds of two-second tones of makeIntakeFiles, one small cover for all. "mp3covers": MP3 albums
// with their covers, and the same MP3s without them, dropped in turn; the intake's CPU for each is compared.
// folder: where the files are made and kept; files already there are used as they are, so that the benchmark of
// another build can be run on the same files. Without it the files go to a temporary folder.
//
// The last line reads "gui intake: N files in T ms; lean loop T2 ms; ratio X", X being T / T2 (for mp3covers:
// "mp3s with covers: C ms of CPU, without: C2 ms; ratio X").
#include <QApplication>
#include <QBuffer>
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
#include "Folders.h"
#include "app/FileTypes1.h"
#include "StandInSeams.h"
#include "shell/Quavero.h"
#include "intake/CoverExtractor.h"
#include "intake/Intake.h"
#include "mainwindow/ui/MainWindow.h"
#include "platform/Dialogs.h"
#include "platform/ToolPaths.h"
#include "queue/QueueModel.h"
#include "queue/TemporaryCovers.h"

namespace {

// The intake keeps the last pictures it decoded: pictures of no file are met first, so that every drop decodes
// its covers again, as the first drop of a folder does. (Their files are removed as such, so that the benchmark
// builds against older intakes too.)
void forgetDecodedCovers()
{
    for (int i = 0; i < 40; ++i) {
        QImage tiny(4, 4, QImage::Format_RGB32);
        tiny.fill(QColor::fromRgb(i * 6, 255 - i * 5, 17 * (i % 15)));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        tiny.save(&buffer, "PNG");
        QFile::remove(CoverExtractor::fromPicture(bytes).file);
    }
}

struct Drop {
    qint64 wallMs = 0;
    qint64 mainCpuMs = 0;    // the main thread
    qint64 workersCpuMs = 0; // every other thread of the process: the intake's probes and cover decoding
};

// Drops the folder on the window and waits until the intake has ended and the window has followed it.
Drop dropOnWindow(MainWindow& window, const QString& folder, int expected)
{
    QueueModel& queue = window.services().queue;
    queue.clear();
    globalFunctions::removeJPGS();
    forgetDecodedCovers();
    QApplication::processEvents();
    QEventLoop loop;
    QObject scope;
    QObject::connect(
        &window.services().intake, &Intake::finished, &scope, [&loop] { loop.quit(); }, Qt::QueuedConnection);
    QElapsedTimer clock;
    clock.start();
    const qint64 cpu = BatchBench::threadCpuMs();
    const qint64 all = BatchBench::processCpuMs();
    window.Event_DropObject({folder});
    loop.exec();
    Drop d;
    d.wallMs = clock.elapsed();
    d.mainCpuMs = BatchBench::threadCpuMs() - cpu;
    d.workersCpuMs = BatchBench::processCpuMs() - all - d.mainCpuMs;
    if (queue.count() != expected)
        std::fprintf(stderr, "the intake queued %d of %d files\n", queue.count(), expected);
    return d;
}

// The media files under folder, made there first when it holds none.
QStringList filesOf(const QString& kind, const QString& folder, const QString& scratch, int count)
{
    const QString tool = ToolPaths::tool(QStringLiteral("coreaudiohelper"));
    if (kind == QLatin1String("tones")) {
        const QStringList there = QDir(folder).entryList(QDir::Files, QDir::Name);
        if (there.isEmpty())
            return BatchBench::makeIntakeFiles(tool, scratch, folder, count);
        QStringList files;
        for (const QString& f : there)
            files << QDir(folder).filePath(f);
        return files;
    }
    if (kind == QLatin1String("mp3covers")) {
        const QString covered = folder + QStringLiteral("/covered"), bare = folder + QStringLiteral("/bare");
        if (Folders::filesUnder(covered).isEmpty() && !Folders::makeMp3s(tool, scratch, covered, bare, count))
            return {};
        return Folders::filesUnder(covered) + Folders::filesUnder(bare);
    }
    const QStringList there = Folders::filesUnder(folder);
    return there.isEmpty() ? Folders::makeMixed(tool, scratch, folder, count) : there;
}

// Drops the MP3s with their covers and the same MP3s without them in turn, and compares the intake's CPU.
int compareCovers(MainWindow& window, const QString& folder, int rounds)
{
    const QString covered = folder + QStringLiteral("/covered"), bare = folder + QStringLiteral("/bare");
    const int count = int(Folders::filesUnder(covered).size());
    QList<qint64> withCovers, without, wallWith, wallWithout;
    for (int r = 0; r < rounds; ++r) {
        const Drop a = dropOnWindow(window, covered, count);
        const Drop b = dropOnWindow(window, bare, count);
        withCovers << a.mainCpuMs + a.workersCpuMs;
        without << b.mainCpuMs + b.workersCpuMs;
        wallWith << a.wallMs;
        wallWithout << b.wallMs;
        std::printf("round %d: with covers %lld ms (CPU: main %lld, workers %lld), without %lld ms (CPU: main %lld, "
                    "workers %lld) (load %s)\n",
                    r + 1, qlonglong(a.wallMs), qlonglong(a.mainCpuMs), qlonglong(a.workersCpuMs), qlonglong(b.wallMs),
                    qlonglong(b.mainCpuMs), qlonglong(b.workersCpuMs), qPrintable(BatchBench::loadAverage()));
        std::fflush(stdout);
    }
    const qint64 c = BatchBench::median(withCovers), c2 = BatchBench::median(without);
    std::printf("medians of %d rounds: window %lld ms with covers, %lld ms without; load average now: %s\n", rounds,
                qlonglong(BatchBench::median(wallWith)), qlonglong(BatchBench::median(wallWithout)),
                qPrintable(BatchBench::loadAverage()));
    std::printf("mp3s with covers: %lld ms of CPU, without: %lld ms; ratio %.2f\n", qlonglong(c), qlonglong(c2),
                double(c) / double(std::max<qint64>(1, c2)));
    return 0;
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
    const QString kind = args.value(3, QStringLiteral("mixed"));
    if (kind != QLatin1String("mixed") && kind != QLatin1String("tones") && kind != QLatin1String("mp3covers")) {
        std::fprintf(stderr, "unknown kind %s: mixed, tones or mp3covers\n", qPrintable(kind));
        return 2;
    }
    BatchBench::useResourcesOfTheBuild();
    FileTypes1::_Initialize();
    StandInSeams seams;
    Quavero app(seams.platformSeams());
    const int threads = std::max(1, app.services().intake.maxParallel());

    QTemporaryDir dir;
    const QString folder = args.size() > 4 ? QDir(args.at(4)).absolutePath() : dir.filePath(QStringLiteral("music"));
    QDir().mkpath(folder);
    std::printf("files of kind %s in %s ...\n", qPrintable(kind), qPrintable(folder));
    std::fflush(stdout);
    const QStringList files = filesOf(kind, folder, dir.path(), count);
    if (files.isEmpty())
        return 1;

    // The program's window, opened as the program opens it.
    MainWindow& window = app.window();
    window.show();
    QApplication::processEvents();

    if (kind == QLatin1String("mp3covers")) {
        const int rc = compareCovers(window, folder, rounds);
        app.services().queue.clear();
        globalFunctions::removeJPGS();
        return rc;
    }

    QList<qint64> ours, lean, mainCpu, workersCpu;
    for (int r = 0; r < rounds; ++r) {
        const Drop d = dropOnWindow(window, folder, int(files.size()));
        ours << d.wallMs;
        mainCpu << d.mainCpuMs;
        workersCpu << d.workersCpuMs;
        QList<QByteArray> descriptions;
        lean << LeanLoop::run(files, threads, &descriptions);
        // The first files of each kind: every album's first track.
        if (r == 0) {
            QStringList firsts;
            QList<QByteArray> theirs;
            for (int i = 0; i < files.size(); ++i) {
                if (i == 0 || QFileInfo(files.at(i)).path() != QFileInfo(files.at(i - 1)).path()
                    || kind == QLatin1String("tones")) {
                    firsts << files.at(i);
                    theirs << descriptions.at(i);
                }
            }
            if (!LeanLoop::alike(firsts, theirs, 6))
                std::fprintf(stderr, "the lean loop does not give the intake's descriptions\n");
        }
        std::printf("round %d: window %lld ms (CPU: main thread %lld ms, workers %lld ms), lean loop on %d threads "
                    "%lld ms (load %s)\n",
                    r + 1, qlonglong(d.wallMs), qlonglong(d.mainCpuMs), qlonglong(d.workersCpuMs), threads,
                    qlonglong(lean.last()), qPrintable(BatchBench::loadAverage()));
        std::fflush(stdout);
    }
    app.services().queue.clear();
    globalFunctions::removeJPGS();
    const qint64 t = BatchBench::median(ours);
    const qint64 t2 = BatchBench::median(lean);
    std::printf("medians of %d rounds: CPU of the main thread %lld ms, of the workers %lld ms; load average now: %s\n",
                rounds, qlonglong(BatchBench::median(mainCpu)), qlonglong(BatchBench::median(workersCpu)),
                qPrintable(BatchBench::loadAverage()));
    std::printf("gui intake: %d files in %lld ms; lean loop %lld ms; ratio %.2f\n", int(files.size()), qlonglong(t),
                qlonglong(t2), double(t) / double(std::max<qint64>(1, t2)));
    return 0;
}
