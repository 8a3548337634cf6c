#include "intake/CueSheet.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

namespace {

// Unicode of the bytes 0x80 to 0xFF in Mac OS Roman.
constexpr char16_t kMacRomanHigh[128] = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1,
    0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5, 0x00E7, 0x00E9, 0x00E8,
    0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3,
    0x00F2, 0x00F4, 0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC,
    0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6, 0x00DF,
    0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8,
    0x221E, 0x00B1, 0x2264, 0x2265, 0x00A5, 0x00B5, 0x2202, 0x2211,
    0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8,
    0x00BF, 0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB,
    0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5, 0x0152, 0x0153,
    0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA,
    0x00FF, 0x0178, 0x2044, 0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02,
    0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1,
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4,
    0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9, 0x0131, 0x02C6, 0x02DC,
    0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7,
};

// The text after a keyword at the start of a (left-trimmed) line, or a null string when the line does not
// start with that keyword followed by a blank.
QString afterKeyword(const QString& line, QLatin1String keyword)
{
    if (line.size() <= keyword.size() || !line.startsWith(keyword, Qt::CaseInsensitive))
        return {};
    if (!line.at(keyword.size()).isSpace())
        return {};
    return line.mid(keyword.size() + 1).trimmed();
}

QString withoutQuotes(QString value) { return value.remove(QLatin1Char('"')).trimmed(); }

QString withoutSeparators(QString value)
{
    value.remove(QLatin1Char('/'));
    value.remove(QLatin1Char(','));
    return value;
}

// The value of a TITLE line inside a track: what stands between the double quotes, or the bare word(s).
QString trackTitle(const QString& rest)
{
    QString t = rest;
    if (t.startsWith(QLatin1Char('"'))) {
        const int close = t.lastIndexOf(QLatin1Char('"'));
        t = close > 0 ? t.mid(1, close - 1) : t.mid(1);
    }
    return withoutSeparators(t).trimmed();
}

} // namespace

namespace CueSheet {

Candidates candidatesFor(const QString& mediaPath)
{
    const QFileInfo fi(mediaPath);
    const QString name = fi.fileName();
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return {};
    const QString ext = name.mid(dot + 1).toLower();
    const QString folder = fi.absolutePath() + QLatin1Char('/');
    const QString byBase = folder + name.left(dot) + QStringLiteral(".cue");
    const QString byName = folder + name + QStringLiteral(".cue");
    const QString prompt = QStringLiteral("This .%1 file has a .cue file.");
    if (ext == QLatin1String("flac"))
        return {{byBase, byName}, prompt.arg(QStringLiteral("flac"))};
    if (ext == QLatin1String("wv"))
        return {{byBase, byName}, prompt.arg(QStringLiteral("wv"))};
    if (ext == QLatin1String("ape"))
        return {{byName, byBase}, prompt.arg(QStringLiteral("ape"))};
    return {};
}

QString findSheet(const QString& mediaPath)
{
    for (const QString& p : candidatesFor(mediaPath).paths) {
        if (QFileInfo(p).isFile())
            return p;
    }
    return {};
}

QString decodeMacRoman(const QByteArray& bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        out.append(b < 0x80 ? QChar(b) : QChar(kMacRomanHigh[b - 0x80]));
    }
    return out;
}

QString decode(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        return decodeMacRoman(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

QStringList splitLines(const QString& text)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    return text.split(lineBreak);
}

double timeToSeconds(const QString& text)
{
    static const QRegularExpression msf(QStringLiteral("^(\\d+):(\\d{1,2}):(\\d{1,2})$"));
    const QRegularExpressionMatch m = msf.match(text.trimmed());
    if (!m.hasMatch())
        return -1;
    const int seconds = m.captured(2).toInt();
    const int frames = m.captured(3).toInt();
    if (seconds >= 60 || frames >= 75)
        return -1;
    return m.captured(1).toDouble() * 60.0 + seconds + frames / 75.0;
}

QString secondsText(double seconds)
{
    QString t = QString::number(seconds, 'f', 3);
    while (t.endsWith(QLatin1Char('0')))
        t.chop(1);
    if (t.endsWith(QLatin1Char('.')))
        t.chop(1);
    if (t == QLatin1String("-0"))
        t = QStringLiteral("0");
    return t;
}

Sheet parse(const QStringList& lines, double imageSeconds)
{
    Sheet s;
    bool inTrack = false;
    QString title;
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (!inTrack) {
            QString v;
            if (!(v = afterKeyword(line, QLatin1String("REM GENRE"))).isNull()) {
                s.genre = withoutQuotes(v);
                s.hasGenre = true;
            } else if (!(v = afterKeyword(line, QLatin1String("REM DATE"))).isNull()) {
                s.year = withoutQuotes(v);
                s.hasYear = true;
            } else if (!(v = afterKeyword(line, QLatin1String("PERFORMER"))).isNull()) {
                s.artist = withoutSeparators(withoutQuotes(v)).trimmed();
                s.hasArtist = true;
            } else if (!(v = afterKeyword(line, QLatin1String("TITLE"))).isNull()) {
                s.album = withoutSeparators(withoutQuotes(v)).trimmed();
                s.hasAlbum = true;
            }
        }
        if (!afterKeyword(line, QLatin1String("TRACK")).isNull()) {
            inTrack = true;
            title.clear();
            continue;
        }
        if (!inTrack)
            continue;
        QString v;
        if (!(v = afterKeyword(line, QLatin1String("TITLE"))).isNull()) {
            title = trackTitle(v);
        } else if (!(v = afterKeyword(line, QLatin1String("INDEX"))).isNull()) {
            const QString number = v.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
            if (number.toInt() != 1 || number.isEmpty())
                continue;
            const QString time = v.section(QLatin1Char(' '), 1, -1, QString::SectionSkipEmpty);
            const double start = timeToSeconds(time);
            if (start < 0) {
                s.problem = QStringLiteral("The .cue file has an index time that cannot be read: \"%1\".").arg(time);
                return s;
            }
            Track t;
            t.number = s.tracks.size() + 1;
            t.title = title;
            t.start = start;
            s.tracks << t;
            title.clear();
            inTrack = false;
        }
    }

    if (s.tracks.isEmpty()) {
        s.problem = QStringLiteral("The .cue file lists no track start (INDEX 01).");
        return s;
    }
    for (int i = 0; i < s.tracks.size(); ++i) {
        Track& t = s.tracks[i];
        const bool last = i + 1 == s.tracks.size();
        if (last && imageSeconds <= 0) {
            t.length = -1;  // runs to the end of the image
            continue;
        }
        t.length = (last ? imageSeconds : s.tracks.at(i + 1).start) - t.start;
        if (t.length <= 0) {
            s.problem = QStringLiteral("The track times of the .cue file do not fit the audio file "
                                       "(track %1 starts at %2 s).").arg(t.number).arg(secondsText(t.start));
            return s;
        }
    }
    return s;
}

} // namespace CueSheet
