// Reading CUE sheets with thousands of FILE lines (one per track, as written for a folder of single tracks), the
// image named by one of them, and by none. Run by hand:
//
//   bench_cue [most-file-lines]
//
// For 1,000, 2,000, 4,000 ... up to most-file-lines (8,000 unless given) it prints the time of one read of each
// kind; the time should grow with the number of lines, not with its square. Then a sheet of 3,000 tracks with
// Russian titles in Windows-1251, which is weighed in every legacy code page before it is read. The last line reads
// "cue: N FILE lines in T ms (split), T2 ms (refused); growth from N/2: G; 3000 tracks in Windows-1251 in T3 ms",
// G being the time's ratio to that of half as many lines (about 2 when the reading is linear).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringEncoder>
#include <cstdio>

#include "intake/CueSheet.h"

namespace {

QByteArray sheetOf(int files)
{
    QByteArray sheet = "REM GENRE Pop\r\nPERFORMER \"Various\"\r\nTITLE \"Singles\"\r\n";
    for (int i = 1; i <= files; ++i) {
        const QByteArray n = QByteArray::number(i).rightJustified(5, '0');
        sheet += "FILE \"Track " + n + ".wav\" WAVE\r\n  TRACK " + QByteArray::number(i) + " AUDIO\r\n    TITLE \"Song "
                 + n + "\"\r\n    INDEX 01 00:00:00\r\n";
    }
    return sheet;
}

// One FILE line and the given number of tracks a frame apart, titles and performers in Russian, in Windows-1251.
QByteArray russianSheetOf(int tracks)
{
    QString sheet = QStringLiteral("REM GENRE Рок\r\nPERFORMER \"Кино\"\r\nTITLE \"Группа крови\"\r\n"
                                   "FILE \"Кино - Группа крови.wav\" WAVE\r\n");
    for (int i = 1; i <= tracks; ++i)
        sheet += QStringLiteral("  TRACK %1 AUDIO\r\n    TITLE \"Звезда по имени Солнце, песня %1\"\r\n"
                                "    PERFORMER \"Виктор Цой\"\r\n    INDEX 01 00:%2:%3\r\n")
                     .arg(i)
                     .arg((i - 1) / 75, 2, 10, QLatin1Char('0'))
                     .arg((i - 1) % 75, 2, 10, QLatin1Char('0'));
    QStringEncoder windows1251("windows-1251");
    return windows1251.encode(sheet);
}

// The best of three reads, in milliseconds.
double timeOfRead(const QByteArray& sheet, const QString& image, bool wantUsable)
{
    double best = -1;
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer t;
        t.start();
        const CueSheet::Sheet s = CueSheet::read(sheet, image, 600);
        const double ms = double(t.nsecsElapsed()) / 1e6;
        if (s.usable() != wantUsable) {
            std::fprintf(stderr, "unexpected result: %s\n", qPrintable(s.problem));
            std::exit(1);
        }
        best = best < 0 ? ms : qMin(best, ms);
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int most = argc > 1 ? QByteArray(argv[1]).toInt() : 8000;
    double previous = -1, split = 0, refused = 0;
    int lines = 0;
    for (int files = 1000; files <= most; files *= 2) {
        const QByteArray sheet = sheetOf(files);
        previous = split;
        lines = files;
        split = timeOfRead(sheet, QStringLiteral("/music/Track %1.flac").arg(files / 2, 5, 10, QLatin1Char('0')), true);
        refused = timeOfRead(sheet, QStringLiteral("/music/Live.flac"), false);
        std::printf("%d FILE lines: %.1f ms (split), %.1f ms (refused)\n", files, split, refused);
    }
    constexpr int kRussianTracks = 3000;
    const QByteArray russianSheet = russianSheetOf(kRussianTracks);
    const QString russianImage = QStringLiteral("/music/Кино.flac");
    // Weighed on a spread of its lines, the sheet must still come out in Russian.
    const QString lastTitle = CueSheet::read(russianSheet, russianImage, 600).tracks.value(kRussianTracks - 1).title;
    if (lastTitle != QStringLiteral("Звезда по имени Солнце песня %1").arg(kRussianTracks)) {
        std::fprintf(stderr, "misread: %s\n", qPrintable(lastTitle));
        return 1;
    }
    const double russian = timeOfRead(russianSheet, russianImage, true);
    std::printf("%d tracks in Windows-1251: %.1f ms\n", kRussianTracks, russian);
    std::printf("cue: %d FILE lines in %.1f ms (split), %.1f ms (refused); growth from %d: %.2f; %d tracks in "
                "Windows-1251 in %.1f ms\n",
                lines, split, refused, lines / 2, previous > 0 ? split / previous : 0.0, kRussianTracks, russian);
    return 0;
}
