// How right the CUE sheet reader reads sheets built from real texts, against the page the character-set detector
// names alone and against the readers of two earlier commits (built into this tool as OldCueSheet and
// EarlierCueSheet when git has them, bench/CMakeLists.txt). Run by hand, after making the sheets from the texts of
// the packages that bench/cue/make_sheets.py names:
//
//   python3 bench/cue/make_sheets.py /tmp/cue-sheets.bin
//   bench_cue_eval /tmp/cue-sheets.bin [--all] [--explain]
//
// It prints right/total per family, page and shape (the shape names the source of its texts: "words:" for word
// lists and manual pages, none for translation catalogues) for each earlier reader, the detector's page alone and
// today's reader, then the totals per family and per shape, then every sheet today's reader reads wrong that one
// of the others reads right (with --all: every sheet it reads wrong), with the first line that differs; with
// --explain each followed by the reader's debug line that weighs its readings.
#include <QCoreApplication>
#include <QFile>
#include <QLoggingCategory>
#include <QMap>
#include <QStringDecoder>
#include <cstdio>
#include <iconv.h>
#include <uchardet/uchardet.h>

#include "intake/CueSheet.h"
#ifdef QUAVERO_OLD_CUE
#include "OldCueSheet.h"
#endif
#ifdef QUAVERO_EARLIER_CUE
#include "EarlierCueSheet.h"
#endif

namespace {

struct Sheet {
    QString family, page, shape, language;
    QByteArray bytes;
    QString expected;
};

QList<Sheet> readSheets(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        std::exit(2);
    }
    const QByteArray all = file.readAll();
    QList<Sheet> sheets;
    for (qsizetype at = 0; at < all.size();) {
        const qsizetype end = all.indexOf('\n', at);
        const QList<QByteArray> head = all.mid(at, end - at).split('\t');
        if (end < 0 || head.size() != 6)
            break;
        Sheet s{QString::fromUtf8(head[0]),
                QString::fromUtf8(head[1]),
                QString::fromUtf8(head[2]),
                QString::fromUtf8(head[3]),
                {},
                {}};
        const qsizetype n = head[4].toLongLong(), m = head[5].toLongLong();
        s.bytes = all.mid(end + 1, n);
        s.expected = QString::fromUtf8(all.mid(end + 1 + n, m));
        sheets << s;
        at = end + 1 + n + m;
    }
    return sheets;
}

// The bytes in the page the detector names, as a reader that trusts it alone would read them.
QString detectorPageAlone(const QByteArray& bytes)
{
    const uchardet_t detector = uchardet_new();
    QByteArray name;
    if (uchardet_handle_data(detector, bytes.constData(), size_t(bytes.size())) == 0) {
        uchardet_data_end(detector);
        name = uchardet_get_charset(detector);
    }
    uchardet_delete(detector);
    if (name.isEmpty())
        return {};
    QStringDecoder decoder(name.constData(), QStringDecoder::Flag::Stateless);
    if (decoder.isValid())
        return decoder.decode(bytes);
    const iconv_t converter = iconv_open("UTF-8", name.constData());
    if (converter == iconv_t(-1))
        return {};
    QByteArray out(bytes.size() * 4 + 16, Qt::Uninitialized);
    char* in = const_cast<char*>(bytes.constData());
    size_t inLeft = size_t(bytes.size()), toLeft = size_t(out.size());
    char* to = out.data();
    const bool ok = iconv(converter, &in, &inLeft, &to, &toLeft) != size_t(-1);
    iconv_close(converter);
    return ok ? QString::fromUtf8(out.left(out.size() - qsizetype(toLeft))) : QString();
}

bool same(const QString& got, const QString& expected)
{
    return got.normalized(QString::NormalizationForm_C) == expected.normalized(QString::NormalizationForm_C);
}

QString firstDifference(const QString& got, const QString& expected)
{
    const QStringList a = CueSheet::splitLines(got), b = CueSheet::splitLines(expected);
    for (qsizetype i = 0; i < qMax(a.size(), b.size()); ++i) {
        if (!same(a.value(i), b.value(i)))
            return QStringLiteral("%1  ->  %2").arg(b.value(i).trimmed(), a.value(i).trimmed());
    }
    return {};
}

struct Count {
    int total = 0, old = 0, earlier = 0, alone = 0, now = 0;
    void add(bool o, bool e, bool a, bool n)
    {
        ++total;
        old += o;
        earlier += e;
        alone += a;
        now += n;
    }
};

// A row; "<" marks one where today's reader is right less often than another.
void printRow(const QString& name, const Count& c)
{
    std::printf("%-44s %5d  %7d  %7d  %5d  %5d%s\n", qPrintable(name), c.total, c.old, c.earlier, c.alone, c.now,
                c.now < c.old || c.now < c.earlier || c.now < c.alone ? "  <" : "");
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_cue_eval SHEETS [--all]\n");
        return 2;
    }
    const QList<QByteArray> options(argv + 2, argv + argc);
    const bool all = options.contains("--all");
    const bool explain = options.contains("--explain");
    const QList<Sheet> sheets = readSheets(QString::fromLocal8Bit(argv[1]));
#ifdef QUAVERO_OLD_CUE
    const char* const oldName = QUAVERO_OLD_CUE;
#else
    const char* const oldName = "-";
#endif
#ifdef QUAVERO_EARLIER_CUE
    const char* const earlierName = QUAVERO_EARLIER_CUE;
#else
    const char* const earlierName = "-";
#endif
    QMap<QString, Count> rows, families, shapes;
    Count total;
    QStringList wrong;
    for (const Sheet& s : sheets) {
        const CueSheet::Text now = CueSheet::decode(s.bytes);
#ifdef QUAVERO_OLD_CUE
        const QString old = OldCueSheet::decode(s.bytes).text;
#else
        const QString old;
#endif
#ifdef QUAVERO_EARLIER_CUE
        const QString earlier = EarlierCueSheet::decode(s.bytes).text;
#else
        const QString earlier;
#endif
        const QString alone = detectorPageAlone(s.bytes);
        const bool o = same(old, s.expected), e = same(earlier, s.expected), a = same(alone, s.expected),
                   n = same(now.text, s.expected);
        rows[s.family + QLatin1Char(' ') + s.page + QLatin1Char(' ') + s.shape].add(o, e, a, n);
        families[s.family].add(o, e, a, n);
        shapes[s.shape + QLatin1Char(' ') + (s.page.startsWith(QLatin1String("utf-8")) ? s.page : QString())].add(o, e,
                                                                                                                  a, n);
        total.add(o, e, a, n);
        if (!n && (all || o || e || a)) {
            if (explain) {
                QLoggingCategory::setFilterRules(QStringLiteral("quavero.intake.debug=true"));
                CueSheet::decode(s.bytes);
                QLoggingCategory::setFilterRules(QString());
            }
            wrong << QStringLiteral("%1 %2 %3 %4 (read as %5; %6 %7, %8 %9, page alone %10): %11")
                         .arg(s.family, s.page, s.shape, s.language, now.encoding, oldName, o ? "right" : "wrong",
                              earlierName, e ? "right" : "wrong", a ? "right" : "wrong",
                              firstDifference(now.text, s.expected));
        }
    }
    std::printf("%-44s %5s  %7s  %7s  %5s  %5s\n", "family page shape", "total", oldName, earlierName, "alone", "now");
    for (auto it = rows.cbegin(); it != rows.cend(); ++it)
        printRow(it.key(), *it);
    std::printf("\n");
    for (auto it = families.cbegin(); it != families.cend(); ++it)
        printRow(it.key(), *it);
    std::printf("\n");
    for (auto it = shapes.cbegin(); it != shapes.cend(); ++it)
        printRow(it.key(), *it);
    printRow(QStringLiteral("all"), total);
    std::printf("\n%lld read wrong now%s:\n", qlonglong(wrong.size()), all ? "" : " that another reads right");
    for (const QString& line : std::as_const(wrong))
        std::printf("%s\n", qPrintable(line));
    return 0;
}
