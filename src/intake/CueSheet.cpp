#include "intake/CueSheet.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <cmath>

namespace {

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

QStringList splitLines(const QString& text)
{
    // Without a pattern: the intake splits the report of every file it probes too.
    QStringList lines;
    qsizetype from = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines << text.mid(from, i - from);
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        from = i + 1;
    }
    lines << text.mid(from);
    return lines;
}

qint64 timeToFrames(const QString& text)
{
    static const QRegularExpression msf(QStringLiteral("^(\\d+):(\\d{1,2}):(\\d{1,2})$"));
    const QRegularExpressionMatch m = msf.match(text.trimmed());
    if (!m.hasMatch())
        return -1;
    const int seconds = m.captured(2).toInt();
    const int frames = m.captured(3).toInt();
    if (seconds >= 60 || frames >= 75)
        return -1;
    // Beyond a million years every image has ended: such a start is refused as past the end.
    constexpr qint64 kMostMinutes = 1'000'000'000'000;
    bool ok = false;
    const qint64 minutes = qMin(m.captured(1).toLongLong(&ok), kMostMinutes);
    return ((ok ? minutes : kMostMinutes) * 60 + seconds) * kFramesPerSecond + frames;
}

double timeToSeconds(const QString& text)
{
    const qint64 frames = timeToFrames(text);
    return frames < 0 ? -1 : double(frames) / kFramesPerSecond;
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

namespace {

// A FILE line of the sheet.
struct FileLine {
    QString name; // the file it names, as written
    int line = 0; // 1 for the first line of the sheet
    QString text; // the line itself
};

// An INDEX 01 line: where a track starts, in the file named by the FILE line above it.
struct Start {
    int file = -1; // entry in the list of FILE lines; -1 before the first one
    bool audio = true;
    QString trackNumber; // as the TRACK line gives it
    QString title;
    QString time;
    int line = 0;
    QString text;
    AlbumTags albumTags;
};

// The name a FILE line gives: what stands between its double quotes, else all but its last word (the type).
QString fileLineName(const QString& rest)
{
    if (rest.startsWith(QLatin1Char('"'))) {
        const int close = rest.indexOf(QLatin1Char('"'), 1);
        return close > 0 ? rest.mid(1, close - 1) : rest.mid(1);
    }
    const int blank = rest.lastIndexOf(QLatin1Char(' '));
    return blank > 0 ? rest.left(blank).trimmed() : rest;
}

// A file name without its folder and its last extension: "C:\Rips\Album.wav" -> "Album".
QString baseName(const QString& name)
{
    QString base = name.mid(qMax(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\'))) + 1);
    const int dot = base.lastIndexOf(QLatin1Char('.'));
    if (dot > 0)
        base.truncate(dot);
    return base;
}

double inSeconds(qint64 frames) { return double(frames) / kFramesPerSecond; }

// The seconds from a start to the end of the image, to the microsecond: the end is a probed length and the start a
// count of frames, and their difference in floating point may fall a hair short of a whole second.
double secondsToImageEnd(qint64 startFrames, double imageSeconds)
{
    return std::round((imageSeconds - inSeconds(startFrames)) * 1e6) / 1e6;
}

QString lineQuote(int line, const QString& text)
{
    return QStringLiteral("Line %1 of the .cue file (\"%2\")").arg(line).arg(text);
}

// The FILE lines named in a refusal; a sheet with more names the first few there and all of them in the details.
constexpr int kNamedFileLines = 4;

QString fileLineText(const FileLine& f) { return QStringLiteral("line %1: %2").arg(f.line).arg(f.text); }

QString listed(const QList<FileLine>& files)
{
    QStringList lines;
    const qsizetype named = files.size() > kNamedFileLines ? kNamedFileLines - 1 : files.size();
    for (qsizetype i = 0; i < named; ++i)
        lines << fileLineText(files.at(i));
    QString text = lines.join(QStringLiteral("; "));
    if (named < files.size())
        text += QStringLiteral(" and %1 more").arg(files.size() - named);
    return text;
}

QString allListed(const QList<FileLine>& files)
{
    QStringList lines;
    lines.reserve(files.size());
    for (const FileLine& f : files)
        lines << fileLineText(f);
    return lines.join(QLatin1Char('\n'));
}

// Blanks and tabs both part the fields of a line; a tab inside double quotes is part of the value.
QString tabsAsBlanks(QString line)
{
    bool quoted = false;
    for (QChar& c : line) {
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (c == QLatin1Char('\t') && !quoted)
            c = QLatin1Char(' ');
    }
    return line;
}

// Reads the sheet top to bottom: the FILE lines, and every INDEX 01 with the values current at it.
void collect(const QStringList& lines, QList<FileLine>& files, QList<Start>& starts, AlbumTags& album)
{
    bool inTrack = false;
    Start track;
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = tabsAsBlanks(lines.at(i)).trimmed();
        QString v;
        if (!inTrack) {
            if (!(v = afterKeyword(line, QLatin1String("REM GENRE"))).isNull()) {
                album.genre = withoutQuotes(v);
                album.hasGenre = true;
            } else if (!(v = afterKeyword(line, QLatin1String("REM DATE"))).isNull()) {
                album.year = withoutQuotes(v);
                album.hasYear = true;
            } else if (!(v = afterKeyword(line, QLatin1String("PERFORMER"))).isNull()) {
                album.artist = withoutSeparators(withoutQuotes(v)).trimmed();
                album.hasArtist = true;
            } else if (!(v = afterKeyword(line, QLatin1String("TITLE"))).isNull()) {
                album.album = withoutSeparators(withoutQuotes(v)).trimmed();
                album.hasAlbum = true;
            }
        }
        if (!(v = afterKeyword(line, QLatin1String("FILE"))).isNull()) {
            files << FileLine{fileLineName(v), i + 1, line};
            continue;
        }
        if (!(v = afterKeyword(line, QLatin1String("TRACK"))).isNull()) {
            inTrack = true;
            const QStringList words = v.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            track = Start{};
            track.trackNumber = words.value(0);
            // Only AUDIO tracks are sound; MODE1/2352, MODE2/2336, CDG and the like hold data.
            track.audio = words.size() < 2 || words.at(1).compare(QLatin1String("AUDIO"), Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!inTrack)
            continue;
        if (!(v = afterKeyword(line, QLatin1String("TITLE"))).isNull()) {
            track.title = trackTitle(v);
        } else if (!(v = afterKeyword(line, QLatin1String("INDEX"))).isNull()) {
            const QString number = v.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
            if (number.isEmpty() || number.toInt() != 1)
                continue;
            track.time = v.section(QLatin1Char(' '), 1, -1, QString::SectionSkipEmpty);
            track.file = int(files.size()) - 1;
            track.line = i + 1;
            track.text = line;
            track.albumTags = album;
            starts << track;
            inTrack = false;
        }
    }
}

// The FILE line entries that hold the image (-1 for the lines above the first FILE line): all of them when the
// sheet names one file (or none), whatever it calls it; else those that name the image by its base name. Empty
// with a problem, and every FILE line in the details, when none or several do.
QSet<int> imageFiles(const QList<FileLine>& files, const QString& imagePath, Sheet& sheet)
{
    // Names compare without regard to letter case; each distinct name is looked at once.
    QStringList names;
    QSet<QString> seen;
    for (const FileLine& f : files) {
        const QString key = f.name.toCaseFolded();
        if (!seen.contains(key)) {
            seen.insert(key);
            names << key;
        }
    }
    QSet<int> entries;
    if (names.size() <= 1) {
        for (int i = -1; i < files.size(); ++i)
            entries.insert(i);
        return entries;
    }

    const QString image = QFileInfo(imagePath).fileName();
    const QString imageBase = baseName(image).toCaseFolded();
    QStringList matching;
    for (const QString& n : std::as_const(names)) {
        if (baseName(n) == imageBase)
            matching << n;
    }
    if (matching.size() != 1) {
        sheet.problem =
            (matching.isEmpty() ? QStringLiteral("The .cue file lists several files and none of them is \"%1\": %2.")
                                : QStringLiteral("The .cue file lists several files that could be \"%1\": %2."))
                .arg(image, listed(files));
        if (files.size() > kNamedFileLines)
            sheet.details = allListed(files);
        return {};
    }
    for (int i = 0; i < files.size(); ++i) {
        if (files.at(i).name.toCaseFolded() == matching.constFirst())
            entries.insert(i);
    }
    return entries;
}

} // namespace

QString listedFile(const QString& text)
{
    for (const QString& line : splitLines(text)) {
        const QString rest = afterKeyword(tabsAsBlanks(line).trimmed(), QLatin1String("FILE"));
        if (!rest.isNull())
            return fileLineName(rest);
    }
    return {};
}

Sheet read(const QByteArray& bytes, const QString& imagePath, double imageSeconds)
{
    Sheet s;
    const Text text = decode(bytes);
    if (text.encoding.isEmpty()) {
        s.problem = QStringLiteral("The text encoding of the .cue file could not be recognised.");
        return s;
    }
    QList<FileLine> files;
    QList<Start> all;
    collect(splitLines(text.text), files, all, s);

    const QSet<int> entries = imageFiles(files, imagePath, s);
    if (!s.problem.isEmpty())
        return s;
    // The starts in the image, with their times; a data track's start ends the audio track before it.
    QList<Start> starts;
    QList<qint64> frames; // the starts counted in frames, so that lengths between them come out exact
    for (const Start& st : std::as_const(all)) {
        if (!entries.contains(st.file))
            continue;
        const qint64 at = timeToFrames(st.time);
        if (at < 0) {
            s.problem = QStringLiteral("%1 has no time of the form MM:SS:FF (minutes, seconds and frames).")
                            .arg(lineQuote(st.line, st.text));
            return s;
        }
        if (!frames.isEmpty() && at <= frames.constLast()) {
            const Start& before = starts.constLast();
            s.problem = QStringLiteral("%1 starts track %2 at %3 s, not after track %4 (at %5 s).")
                            .arg(lineQuote(st.line, st.text), st.trackNumber, secondsText(inSeconds(at)),
                                 before.trackNumber, secondsText(inSeconds(frames.constLast())));
            return s;
        }
        starts << st;
        frames << at;
    }

    for (int i = 0; i < starts.size(); ++i) {
        const Start& st = starts.at(i);
        if (!st.audio)
            continue;
        Track t;
        t.number = int(s.tracks.size()) + 1;
        t.title = st.title;
        t.start = inSeconds(frames.at(i));
        t.albumTags = st.albumTags;
        if (imageSeconds > 0 && t.start >= imageSeconds) {
            s.problem = QStringLiteral("%1 starts track %2 at %3 s, not before the end of \"%4\" (%5 s).")
                            .arg(lineQuote(st.line, st.text), st.trackNumber, secondsText(t.start),
                                 QFileInfo(imagePath).fileName(), secondsText(imageSeconds));
            return s;
        }
        if (i + 1 == starts.size()) {
            // -1: runs to the end of the image
            t.length = imageSeconds > 0 ? secondsToImageEnd(frames.at(i), imageSeconds) : -1;
        } else if (!starts.at(i + 1).audio && imageSeconds > 0 && inSeconds(frames.at(i + 1)) > imageSeconds) {
            t.length = secondsToImageEnd(frames.at(i), imageSeconds); // a data track lies outside the image's sound
        } else {
            t.length = inSeconds(frames.at(i + 1) - frames.at(i));
        }
        s.tracks << t;
    }
    if (s.tracks.isEmpty())
        s.problem = QStringLiteral("The .cue file lists no audio track start (INDEX 01).");
    return s;
}

} // namespace CueSheet
