// A batch as the user runs it: 32 one-minute WAV files dropped on the main window (offscreen), converted to MP3
// with the job limit at the core count by a press of the Convert button, the window following the batch as it
// does on screen. Timed from the press to the end of the batch, beside the same argument lists run bare by
// xargs -P <jobs>. Rounds alternate between the two; the medians are compared. Run by hand:
//
//   bench_gui_batch [rounds]
//
// The last line reads "gui batch: N files in T ms; bare T2 ms; ratio X", X being T / T2.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdio>

#include "../BatchBench.h"
#include "app/FileTypes1.h"
#include "StandInSeams.h"
#include "shell/Quavero.h"
#include "convert/ConversionRun.h"
#include "convert/MainEngine.h"
#include "intake/Intake.h"
#include "mainwindow/ui/MainWindow.h"
#include "platform/Dialogs.h"
#include "platform/ToolPaths.h"
#include "queue/QueueModel.h"
#include "settings/ui/Prefwindow.h"
#include "toolbar/ui/NSToolbarMain.h"
#include "toolbar/ui/NSToolbarSegments.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace {

constexpr int kFiles = 32;
constexpr int kSeconds = 60;

QString transcoderPath() { return ToolPaths::tool(QStringLiteral("coreaudiohelper")); }

// A left click in the middle of the widget, as the pointer gives it.
void clickCentre(QWidget* w)
{
    const QPointF at = QRectF(w->rect()).center();
    const QPointF global = w->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

struct Round {
    qint64 ms = -1;
    qint64 cpuMs = 0; // this process's own CPU time during the batch (not the transcoders')
    QList<QStringList> commands;
};

// Drops the sources on the window, then presses Convert and waits for the batch to end.
Round convertInWindow(MainWindow& window, const QStringList& sources, const QString& output)
{
    Round round;
    QDir(output).removeRecursively();
    QDir().mkpath(output);
    QueueModel& queue = window.services().queue;
    queue.clear();
    {
        QEventLoop taken;
        QObject::connect(&window.services().intake, &Intake::finished, &taken, &QEventLoop::quit, Qt::QueuedConnection);
        window.Event_DropObject(sources);
        taken.exec();
    }
    if (queue.count() != sources.size()) {
        std::fprintf(stderr, "%d of %lld sources were taken in\n", queue.count(), qlonglong(sources.size()));
        return round;
    }
    QApplication::processEvents();

    ConversionRun& conversion = window.services().conversion;
    QObject scope;
    QObject::connect(&conversion, &ConversionRun::jobStarted, &scope,
                     [&round](MainEngine* job) { round.commands << job->conversionArguments(); });
    QEventLoop loop;
    QObject::connect(&conversion, &ConversionRun::batchFinished, &scope, [&loop] { loop.quit(); });
    QElapsedTimer clock;
    clock.start();
    const qint64 cpu = BatchBench::processCpuMs();
    clickCentre(window.MainToolbar()->BtPlay()->segmentButton(0));
    loop.exec();
    round.ms = clock.elapsed();
    round.cpuMs = BatchBench::processCpuMs() - cpu;
    if (!conversion.lastReport().isEmpty())
        std::fprintf(stderr, "the batch reported: %s\n", qPrintable(conversion.lastReport()));
    return round;
}

} // namespace

int main(int argc, char** argv)
{
    // Offscreen, in a private home: the window reads and writes its settings file there, never the user's.
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/quavero-bench-home-XXXXXX"));
    BatchBench::useWindowEnvironment(home);

    QApplication qapp(argc, argv);
    const int rounds = std::max(1, qapp.arguments().value(1, QStringLiteral("3")).toInt());
    BatchBench::useResourcesOfTheBuild();
    FileTypes1::_Initialize();
    StandInSeams seams;
    Quavero app(seams.platformSeams());
    const int jobs = std::clamp(QThread::idealThreadCount(), 1, 8);

    QTemporaryDir dir;
    const QString sourceFolder = dir.filePath(QStringLiteral("sources"));
    QDir().mkpath(sourceFolder);
    std::printf("making %d sources of %d s ...\n", kFiles, kSeconds);
    std::fflush(stdout);
    if (!BatchBench::makeSources(transcoderPath(), sourceFolder, kFiles, kSeconds, jobs)) {
        std::fprintf(stderr, "could not make the sources with %s\n", qPrintable(transcoderPath()));
        return 1;
    }
    QStringList sources;
    for (int i = 0; i < kFiles; ++i)
        sources << QStringLiteral("%1/source%2.wav").arg(sourceFolder).arg(i, 2, 10, QLatin1Char('0'));

    // The program's window, opened as the program opens it.
    MainWindow& window = app.window();
    window.show();
    QApplication::processEvents();
    // The preferences as the user sets them: every job at once, outputs replaced, names as they are.
    const QString output = dir.filePath(QStringLiteral("ours"));
    Prefwindow* pref = Prefwindow::instance();
    pref->OutputPath()->setText(output + QLatin1Char('/'));
    pref->PrefAllowedThreads()->setCurrentIndex(jobs);
    pref->Prefoverwritefiles()->setChecked(true);
    pref->PrefChangeFIleName()->setChecked(false);

    QList<qint64> ours, bare, cpu;
    for (int r = 0; r < rounds; ++r) {
        const Round round = convertInWindow(window, sources, output);
        if (round.ms < 0 || round.commands.size() != kFiles) {
            std::fprintf(stderr, "the batch started %lld jobs, not %d\n", qlonglong(round.commands.size()), kFiles);
            return 1;
        }
        const qint64 reference = BatchBench::runXargs(transcoderPath(), round.commands, dir.filePath("bare"), jobs);
        if (reference < 0)
            return 1;
        ours << round.ms;
        bare << reference;
        cpu << round.cpuMs;
        std::printf("round %d: window %lld ms (our own CPU %lld ms), xargs -P %d %lld ms (load %s)\n", r + 1,
                    qlonglong(round.ms), qlonglong(round.cpuMs), jobs, qlonglong(reference),
                    qPrintable(BatchBench::loadAverage()));
        std::fflush(stdout);
    }
    app.services().queue.clear();
    const qint64 t = BatchBench::median(ours);
    const qint64 t2 = BatchBench::median(bare);
    std::printf("medians of %d rounds: our own CPU %lld ms; load average now: %s\n", rounds,
                qlonglong(BatchBench::median(cpu)), qPrintable(BatchBench::loadAverage()));
    std::printf("gui batch: %d files in %lld ms; bare %lld ms; ratio %.3f\n", kFiles, qlonglong(t), qlonglong(t2),
                double(t) / double(std::max<qint64>(1, t2)));
    return 0;
}
