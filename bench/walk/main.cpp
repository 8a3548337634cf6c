// A dropped folder of many files walked as the window walks it: the folder question (answered Continue), every
// entry listed by its bytes and sorted by its readable name, the files of accepted types kept. All of it runs on
// the main thread before the first probe starts. Run by hand:
//
//   bench_walk [entry-count] [rounds]
//
// The last line reads "folder walk: N entries in T ms of the main thread (wall W ms)", the medians of the rounds.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

#include "../BatchBench.h"
#include "app/FileTypes1.h"
#include "mainwindow/DropWalk.h"
#include "platform/Dialogs.h"
#include "platform/RawPaths.h"

namespace {

// Names as a large music folder holds them: album, number, artist and title, in several cases and scripts, a few
// written on a Latin-1 system, and the usual companions (covers, logs, sheets).
QList<QByteArray> folderNames(int count)
{
    static const char* const artists[] = {"The Beatles",    "Björk",  "Sigur Rós", "ABBA",        "Mötley Crüe",
                                          "ザ・ピーナッツ", "beirut", "Зоопарк",   "Café Tacvba", "U2"};
    static const char* const kinds[] = {".flac", ".mp3", ".wav", ".m4a", ".ogg", ".jpg", ".cue", ".log"};
    QList<QByteArray> names;
    for (int i = 0; i < count; ++i) {
        QByteArray name = QByteArray(artists[i % 10]) + " - Album " + QByteArray::number(i / 20 + 1) + " - "
                          + QByteArray::number(i % 20 + 1).rightJustified(2, '0') + " Track title number "
                          + QByteArray::number(i);
        if (i % 97 == 0)
            name += " caf\xE9"; // Latin-1
        if (i % 13 == 0)
            name = name.toUpper();
        names << name + kinds[i % 8];
    }
    return names;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int count = std::max(1, args.value(1, QStringLiteral("5000")).toInt());
    const int rounds = std::max(1, args.value(2, QStringLiteral("5")).toInt());
    FileTypes1::_Initialize();
    ScriptedDialogs dialogs; // the large folder's question: Continue, its default

    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("music"));
    QDir().mkpath(folder);
    const QByteArray raw = QFile::encodeName(folder);
    for (const QByteArray& name : folderNames(count)) {
        const int fd = ::open((raw + '/' + name).constData(), O_WRONLY | O_CREAT, 0644);
        if (fd < 0) {
            std::fprintf(stderr, "cannot make %s\n", name.constData());
            return 1;
        }
        ::close(fd);
    }

    QList<qint64> cpu, wall;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer clock;
        clock.start();
        const qint64 before = BatchBench::threadCpuMs();
        const QStringList files = DropWalk::filesForDrop(dialogs, {folder});
        cpu << BatchBench::threadCpuMs() - before;
        wall << clock.elapsed();
        std::printf("round %d: %lld files kept, main thread %lld ms, wall %lld ms (load %s)\n", r + 1,
                    qlonglong(files.size()), qlonglong(cpu.last()), qlonglong(wall.last()),
                    qPrintable(BatchBench::loadAverage()));
        std::fflush(stdout);
    }
    // Names that are not UTF-8 are removed by their bytes: the temporary folder cannot name them.
    for (const QByteArray& name : RawPaths::entries(raw))
        ::unlink((raw + '/' + name).constData());
    std::printf("folder walk: %d entries in %lld ms of the main thread (wall %lld ms)\n", count,
                qlonglong(BatchBench::median(cpu)), qlonglong(BatchBench::median(wall)));
    return 0;
}
