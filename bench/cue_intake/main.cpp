// A folder of FLAC images, each with its CUE sheet beside it written in a legacy code page (Russian in
// Windows-1251, French in Windows-1252, Japanese in Shift_JIS), taken in by the intake with every split accepted.
// What counts is the main thread: its CPU time from the hand-over until the intake has finished, against the wall
// time of the whole intake. Run by hand:
//
//   bench_cue_intake [resources-folder] [pairs] [rounds]
//
// The last line reads "cue intake: N pairs, R rows; main thread busy T ms of W ms", medians of the rounds.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>

#include "../BatchBench.h"
#include "intake/Intake.h"
#include "platform/Dialogs.h"
#include "platform/ToolPaths.h"
#include "queue/QueueModel.h"
#include "queue/TemporaryCovers.h"

namespace {

constexpr int kTracks = 24;
constexpr int kImageSeconds = 150;

// A sheet of kTracks tracks, kImageSeconds / kTracks apart, in one of three languages and their code pages.
QByteArray legacySheet(int n, const QString& imageName)
{
    struct Language {
        const char* codec;
        QString genre, performer, album, title;
    };
    const Language languages[] = {
        {"windows-1251", QStringLiteral("Рок"), QStringLiteral("Кино"), QStringLiteral("Группа крови"),
         QStringLiteral("Звезда по имени Солнце, песня %1")},
        {"windows-1252", QStringLiteral("Chanson française"), QStringLiteral("Édith Piaf"),
         QStringLiteral("Succès éternels – à l’Olympia"), QStringLiteral("Café des délices – été %1")},
        {"Shift_JIS", QStringLiteral("ポップ"), QStringLiteral("山下達郎"), QStringLiteral("ベスト・アルバム"),
         QStringLiteral("夏の日の思い出 その%1")},
    };
    const Language& l = languages[n % 3];
    QString sheet = QStringLiteral("REM GENRE \"%1\"\r\nREM DATE 1985\r\nPERFORMER \"%2\"\r\nTITLE \"%3\"\r\n"
                                   "FILE \"%4\" WAVE\r\n")
                        .arg(l.genre, l.performer, l.album, imageName);
    for (int t = 1; t <= kTracks; ++t) {
        const int at = (t - 1) * (kImageSeconds / kTracks);
        sheet += QStringLiteral("  TRACK %1 AUDIO\r\n    TITLE \"%2\"\r\n    PERFORMER \"%3\"\r\n"
                                "    INDEX 01 %4:%5:00\r\n")
                     .arg(t, 2, 10, QLatin1Char('0'))
                     .arg(l.title.arg(t), l.performer)
                     .arg(at / 60, 2, 10, QLatin1Char('0'))
                     .arg(at % 60, 2, 10, QLatin1Char('0'));
    }
    QStringEncoder encoder(l.codec);
    return encoder.encode(sheet);
}

struct Round {
    qint64 wallMs = 0;
    qint64 mainCpuMs = 0;
    int rows = 0;
};

Round intake(const QStringList& images)
{
    QueueModel queue;
    ScriptedDialogs dialogs; // the default button of the question: split
    Intake intakePass(queue, {}, dialogs);
    QEventLoop loop;
    QObject::connect(&intakePass, &Intake::finished, &loop, &QEventLoop::quit);
    Round r;
    QElapsedTimer t;
    t.start();
    const qint64 cpu = BatchBench::threadCpuMs();
    intakePass.take(images);
    loop.exec();
    r.mainCpuMs = BatchBench::threadCpuMs() - cpu;
    r.wallMs = t.elapsed();
    r.rows = queue.count();
    if (dialogs.countOf(Dialogs::Ask) != images.size() || dialogs.countOf(Dialogs::Message) != 0)
        std::fprintf(stderr, "%d questions and %d messages for %d images\n", dialogs.countOf(Dialogs::Ask),
                     dialogs.countOf(Dialogs::Message), int(images.size()));
    queue.clear();
    return r;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (!BatchBench::useResourcesFolder(args.value(1)))
        return 2;
    const int pairs = std::max(1, args.value(2, QStringLiteral("200")).toInt());
    const int rounds = std::max(1, args.value(3, QStringLiteral("5")).toInt());

    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("image.flac"));
    const QStringList make{
        "-nostdin", "-v",    "error", "-y",
        "-f",       "lavfi", "-i",    QStringLiteral("sine=duration=%1:sample_rate=8000").arg(kImageSeconds),
        "-ac",      "1",     "-c:a",  "flac",
        first};
    if (QProcess::execute(ToolPaths::tool(QStringLiteral("coreaudiohelper")), make) != 0) {
        std::fprintf(stderr, "could not make the image\n");
        return 2;
    }
    QStringList images;
    for (int i = 0; i < pairs; ++i) {
        const QString name = QStringLiteral("Disc %1.flac").arg(i, 3, 10, QLatin1Char('0'));
        images << dir.filePath(name);
        QFile::copy(first, images.last());
        QFile sheet(dir.filePath(QStringLiteral("Disc %1.cue").arg(i, 3, 10, QLatin1Char('0'))));
        if (!sheet.open(QIODevice::WriteOnly) || sheet.write(legacySheet(i, name)) < 0)
            return 2;
    }

    QList<qint64> walls, cpus;
    int rows = 0;
    for (int r = 0; r < rounds; ++r) {
        const Round round = intake(images);
        walls << round.wallMs;
        cpus << round.mainCpuMs;
        rows = round.rows;
        std::printf("round %d: %d rows, main thread busy %lld ms of %lld ms (load %s)\n", r + 1, round.rows,
                    qlonglong(round.mainCpuMs), qlonglong(round.wallMs), qPrintable(BatchBench::loadAverage()));
        std::fflush(stdout);
    }
    globalFunctions::removeJPGS();
    std::printf("cue intake: %d pairs, %d rows; main thread busy %lld ms of %lld ms\n", pairs, rows,
                qlonglong(BatchBench::median(cpus)), qlonglong(BatchBench::median(walls)));
    return rows == pairs * kTracks ? 0 : 1;
}
