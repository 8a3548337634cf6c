// Reading CUE sheets with thousands of FILE lines (one per track, as written for a folder of single tracks), the
// image named by one of them, and by none. Run by hand:
//
//   bench_cue [most-file-lines]
//
// For 1,000, 2,000, 4,000 ... up to most-file-lines (8,000 unless given) it prints the time of one read of each
// kind; the time should grow with the number of lines, not with its square. Then sheets of 750 to 6,000 tracks with
// Russian titles in Windows-1251, which are weighed in every legacy code page before they are read, and mostly
// ASCII sheets of 2 to 12 MB with a few Western titles, each also read by the earlier reader where the bench was
// built with it (bench/CMakeLists.txt). The last line reads "cue: N FILE lines in T ms (split), T2 ms (refused);
// growth from N/2: G; 3000 tracks in Windows-1251 in T3 ms (earlier reader T4 ms)", G being the time's ratio to
// that of half as many lines (about 2 when the reading is linear).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringEncoder>
#include <cstdio>

#include "intake/CueSheet.h"
#ifdef QUAVERO_OLD_CUE
#include "OldCueSheet.h"
#endif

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

// The best of three runs of a read, in milliseconds.
template <typename Read>
double bestOfThree(Read read)
{
    double best = -1;
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer t;
        t.start();
        read();
        const double ms = double(t.nsecsElapsed()) / 1e6;
        best = best < 0 ? ms : qMin(best, ms);
    }
    return best;
}

// The best of three reads, in milliseconds.
double timeOfRead(const QByteArray& sheet, const QString& image, bool wantUsable, double seconds = 600)
{
    return bestOfThree([&] {
        const CueSheet::Sheet s = CueSheet::read(sheet, image, seconds);
        if (s.usable() != wantUsable) {
            std::fprintf(stderr, "unexpected result: %s\n", qPrintable(s.problem));
            std::exit(1);
        }
    });
}

// The same read by the earlier reader, or -1 where this bench was built without it.
double timeOfEarlierRead(const QByteArray& sheet, const QString& image, double seconds = 600)
{
#ifdef QUAVERO_OLD_CUE
    return bestOfThree([&] { OldCueSheet::read(sheet, image, seconds); });
#else
    Q_UNUSED(sheet);
    Q_UNUSED(image);
    Q_UNUSED(seconds);
    return -1;
#endif
}

// A mostly ASCII sheet of about the given size: a few titles beyond ASCII (in Windows-1252) among many plain ones.
QByteArray mostlyAsciiSheetOf(qsizetype bytes)
{
    QByteArray sheet = "PERFORMER \"Various\"\r\nTITLE \"Caf\xE9 del Mar\"\r\nFILE \"Mix.wav\" WAVE\r\n";
    for (int i = 1; sheet.size() < bytes; ++i) {
        const QByteArray title = i % 500 == 0 ? "Se\xF1or " + QByteArray::number(i) : "Song " + QByteArray::number(i);
        sheet += "  TRACK " + QByteArray::number(i) + " AUDIO\r\n    TITLE \"" + title + "\"\r\n    INDEX 01 "
                 + QByteArray::number(i / 4500).rightJustified(2, '0') + ":"
                 + QByteArray::number(i / 75 % 60).rightJustified(2, '0') + ":"
                 + QByteArray::number(i % 75).rightJustified(2, '0') + "\r\n";
    }
    return sheet;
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
    double russian = 0, russianEarlier = 0;
    for (const int tracks : {750, 1500, 3000, 4500}) {
        const QByteArray russianSheet = russianSheetOf(tracks);
        const QString russianImage = QStringLiteral("/music/Кино.flac");
        // Weighed on a spread of its lines, the sheet must still come out in Russian.
        const QString lastTitle = CueSheet::read(russianSheet, russianImage, 600).tracks.value(tracks - 1).title;
        if (lastTitle != QStringLiteral("Звезда по имени Солнце песня %1").arg(tracks)) {
            std::fprintf(stderr, "misread: %s\n", qPrintable(lastTitle));
            return 1;
        }
        const double t = timeOfRead(russianSheet, russianImage, true);
        const double earlier = timeOfEarlierRead(russianSheet, russianImage);
        std::printf("%d tracks in Windows-1251 (%lld KB): %.1f ms, earlier reader %.1f ms\n", tracks,
                    qlonglong(russianSheet.size() / 1024), t, earlier);
        if (tracks == 3000) {
            russian = t;
            russianEarlier = earlier;
        }
    }
    // Russian sheets whose lines end in CR NUL (an editor that wrote UTF-16 line ends into a one-byte page): every
    // reading holds the NULs, and the time must still grow with the sheet.
    double crNul = 0, crNulHalf = 0;
    for (const int tracks : {3500, 7000}) {
        const QByteArray sheet = russianSheetOf(tracks).replace("\r\n", QByteArray("\r\0", 2));
        const double t = bestOfThree([&] { CueSheet::decode(sheet); });
        const double earlier = timeOfEarlierRead(sheet, QStringLiteral("/music/Кино.flac"));
        std::printf("%d tracks in Windows-1251, CR NUL line ends (%lld KB): %.1f ms, earlier reader %.1f ms\n", tracks,
                    qlonglong(sheet.size() / 1024), t, earlier);
        (tracks == 7000 ? crNul : crNulHalf) = t;
    }
    std::printf("cr nul: 7000 tracks (about 800 kB) in %.1f ms; growth from half: %.2f\n", crNul,
                crNulHalf > 0 ? crNul / crNulHalf : 0.0);
    for (const qsizetype megabytes : {2, 4, 6, 8, 12}) {
        const QByteArray sheet = mostlyAsciiSheetOf(megabytes << 20);
        const QString image = QStringLiteral("/music/Mix.flac");
        std::printf("mostly ASCII, %lld MB: %.1f ms, earlier reader %.1f ms\n", qlonglong(megabytes),
                    timeOfRead(sheet, image, true, 0), timeOfEarlierRead(sheet, image, 0));
    }
    std::printf("cue: %d FILE lines in %.1f ms (split), %.1f ms (refused); growth from %d: %.2f; 3000 tracks in "
                "Windows-1251 in %.1f ms (earlier reader %.1f ms)\n",
                lines, split, refused, lines / 2, previous > 0 ? split / previous : 0.0, russian, russianEarlier);
    return 0;
}
