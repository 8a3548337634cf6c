// A big queue in the main window: files made here (MP3s, albums of about a dozen tracks, most albums with their own
// 1000 x 1000 cover, the rest without) are taken in through the intake, then the window switches between the list
// and the grid and scrolls both views a page at a time, each step painted at once. Run by hand:
//
//   bench_queue [resources-folder] [row-count]
//
// Prints the intake time, the slowest view switch, the slowest scrolling frame of each view (main-thread work from
// the scroll to the end of its paint) and the resident memory, at 5,000 rows unless told otherwise. Times are
// given on the wall clock and as the main thread's own processor time, which a busy machine does not inflate.
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>

#include <taglib/attachedpictureframe.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>

#include "grid/ui/FGThumbnailCanvas.h"
#include "../BatchBench.h"
#include "intake/Intake.h"
#include "queue/QueueList.h"
#include "queue/QueueModel.h"
#include "mainwindow/ui/ListboxCanvas.h"
#include "mainwindow/ui/MainWindow.h"
#include "StandInSeams.h"
#include "shell/Quavero.h"
#include "platform/Dialogs.h"
#include "platform/ToolPaths.h"

namespace {

long residentKb(const char* field)
{
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

QByteArray albumCover(int album)
{
    QImage img(1000, 1000, QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x)
            line[x] = qRgb((x + album * 37) % 256, (y + album * 91) % 256, ((x ^ y) + album) % 256);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "JPEG", 85);
    return bytes;
}

bool attachCover(const QString& file, const QByteArray& jpeg)
{
    TagLib::MPEG::File f(QFile::encodeName(file).constData());
    if (!f.isValid())
        return false;
    auto* frame = new TagLib::ID3v2::AttachedPictureFrame;
    frame->setMimeType("image/jpeg");
    frame->setType(TagLib::ID3v2::AttachedPictureFrame::FrontCover);
    frame->setPicture(TagLib::ByteVector(jpeg.constData(), uint(jpeg.size())));
    f.ID3v2Tag(true)->addFrame(frame);
    return f.save();
}

// The main thread's own processor time in ms: on a busy machine the wall clock also counts the time other
// processes had the core.
double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

struct Worst {
    double wall = 0; // ms on the wall clock
    double cpu = 0;  // ms of the main thread's processor time
};

// The slowest of `steps` steps, each step's work followed by an immediate paint of the widget.
template <typename Step>
Worst worstFrame(QWidget* painted, int steps, Step step)
{
    Worst worst;
    for (int i = 0; i < steps; ++i) {
        QElapsedTimer t;
        t.start();
        const double cpu = threadCpuMs();
        step(i);
        painted->repaint();
        worst.cpu = std::max(worst.cpu, threadCpuMs() - cpu);
        worst.wall = std::max(worst.wall, t.nsecsElapsed() / 1e6);
        QCoreApplication::processEvents();
    }
    return worst;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    const QStringList args = qapp.arguments();
    const QString resources = BatchBench::resourcesFolder(args.value(1));
    if (resources.isEmpty()) {
        std::fprintf(stderr, "Resources folder not found; give it as the first argument\n");
        return 2;
    }
    ToolPaths::setResourcesFolder(resources);
    const int count = args.size() > 2 ? args.at(2).toInt() : 5000;

    QTemporaryDir dir;
    const QString tone = dir.filePath("tone.mp3");
    if (QProcess::execute(ToolPaths::tool("coreaudiohelper"),
                          {"-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i", "sine=duration=1", "-metadata",
                           "album=An Album", "-metadata", "artist=Somebody", tone})
        != 0) {
        std::fprintf(stderr, "could not make the tone\n");
        return 2;
    }
    // Albums of 12 or 13 tracks; every fourth album has no cover.
    QStringList files;
    QByteArray cover;
    for (int i = 0; i < count; ++i) {
        const int album = i * 2 / 25;
        if (i == 0 || album != (i - 1) * 2 / 25)
            cover = album % 4 == 3 ? QByteArray() : albumCover(album);
        files << dir.filePath(QStringLiteral("%1 - track %2.mp3").arg(album, 3, 10, QLatin1Char('0')).arg(i));
        QFile::copy(tone, files.last());
        if (!cover.isEmpty() && !attachCover(files.last(), cover)) {
            std::fprintf(stderr, "could not tag %s\n", qPrintable(files.last()));
            return 2;
        }
    }

    StandInSeams seams;
    Quavero app(seams.platformSeams());
    MainWindow& window = app.window();
    window.resize(1100, 760);
    window.show();
    QCoreApplication::processEvents();

    QElapsedTimer t;
    t.start();
    const double intakeCpu = threadCpuMs();
    QEventLoop loop;
    QObject::connect(&app.services().intake, &Intake::finished, &loop, &QEventLoop::quit);
    app.services().intake.take(files);
    loop.exec();
    const qint64 intakeMs = t.elapsed();
    const double intakeMainMs = threadCpuMs() - intakeCpu;
    QCoreApplication::processEvents();
    if (app.services().queue.count() != count)
        std::fprintf(stderr, "queued %d of %d files\n", app.services().queue.count(), count);

    constexpr int kGrid = 1, kList = 2;
    Worst worstSwitch;
    for (int round = 0; round < 6; ++round) {
        const int page = round % 2 == 0 ? kGrid : kList;
        QElapsedTimer s;
        s.start();
        const double cpu = threadCpuMs();
        window.ChangeMainPanel(page);
        window.repaint();
        worstSwitch.cpu = std::max(worstSwitch.cpu, threadCpuMs() - cpu);
        worstSwitch.wall = std::max(worstSwitch.wall, s.nsecsElapsed() / 1e6);
        // let the fade run out before the next switch
        QElapsedTimer wait;
        wait.start();
        while (wait.elapsed() < 600)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    window.ChangeMainPanel(kList);
    ListboxCanvas* list = window.ListboxCanvas();
    const int listPage = std::max(1, list->viewport()->height() / QueueList::kRowHeight);
    const Worst listFrame = worstFrame(list->viewport(), 300, [&](int i) {
        list->setFirstVisibleRow(i < 150 ? list->firstVisibleRow() + listPage : list->firstVisibleRow() - 3);
    });

    window.ChangeMainPanel(kGrid);
    FGThumbnailCanvas* grid = window.MyCanvas();
    const Worst gridFrame = worstFrame(grid, 300, [&](int i) { grid->Scroll(i < 150 ? 2 : -1); });

    std::printf("rows %d, intake %lld ms (main thread busy %.0f ms)\n", app.services().queue.count(),
                static_cast<long long>(intakeMs), intakeMainMs);
    std::printf("view switch (worst of 6): %.1f ms (main thread %.1f ms)\n", worstSwitch.wall, worstSwitch.cpu);
    std::printf("worst scrolling frame: list %.1f ms, grid %.1f ms (main thread: list %.1f ms, grid %.1f ms)\n",
                listFrame.wall, gridFrame.wall, listFrame.cpu, gridFrame.cpu);
    std::printf("resident memory: %ld MB (peak %ld MB)\n", residentKb("VmRSS:") / 1024, residentKb("VmHWM:") / 1024);
    return 0;
}
