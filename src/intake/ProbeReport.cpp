/*
 * Turns the transcoder's printed description of a file into a ProbeResult and builds the argument
 * lists for the probe and the picture exports. The parser goes through the report once, line by
 * line, and uses indentation to tell tag lines from the lines that describe the input, its
 * duration and its streams. Each kind of line goes to its own reader, and the readers share one
 * ProbeResult. Most fields keep the first non-empty value they get, so the order of lines in the
 * report decides which value wins.
 */
#include "intake/ProbeReport.h"

#include "intake/CueSheet.h"

#include <QRegularExpression>

namespace {

// Splits at commas that are not inside parentheses or brackets.
QStringList splitTopLevel(const QString& text)
{
    QStringList parts;
    // Both bracket kinds share one counter, and a stray closing one is ignored. "h264 (High),
    // yuv420p(tv, bt709), 640x480" gives three parts, the second keeping its inner comma.
    int depth = 0;
    int from = 0;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('(') || c == QLatin1Char('['))
            ++depth;
        else if ((c == QLatin1Char(')') || c == QLatin1Char(']')) && depth > 0)
            --depth;
        else if (c == QLatin1Char(',') && depth == 0) {
            parts << text.mid(from, i - from);
            from = i + 1;
        }
    }
    // The rest after the last comma is added even when empty, so the list has at least one entry.
    parts << text.mid(from);
    return parts;
}

// Counts characters, so a tab weighs the same as a space; parse() only compares these counts with
// each other.
int indentOf(const QString& line)
{
    int n = 0;
    while (n < line.size() && line.at(n).isSpace())
        ++n;
    return n;
}

// A tag value as the table takes it: every ": " removed (every ":" for the title), trimmed.
QString taken(QString value, bool allColons = false)
{
    // "Part 1: Intro" becomes "Part 1 Intro" as a title, but "Part 1Intro" in other tags, where
    // the space goes with the colon.
    if (allColons)
        value.remove(QLatin1Char(':'));
    else
        value.remove(QStringLiteral(": "));
    return value.trimmed();
}

// Tags that end up in file names and command arguments lose ",", "/" and "?".
QString cleaned(QString value)
{
    value.remove(QLatin1Char(','));
    value.remove(QLatin1Char('/'));
    value.remove(QLatin1Char('?'));
    return value;
}

// An empty value does not claim the field, so a later tag can still fill it.
void setIfEmpty(QString& target, const QString& value)
{
    if (target.isEmpty())
        target = value;
}

bool keyIs(const QString& key, const char* name) { return key.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; }
bool keyEnds(const QString& key, const char* name) { return key.endsWith(QLatin1String(name), Qt::CaseInsensitive); }

// The first matching branch takes the key. Suffix matches also accept prefixed keys, such as one
// ending in "date", whose "2019-05-03" gives the year "2019". The blank put before a comment lets
// the " Cover " test match at its very start, so a picture's "Cover (front)" is not taken as the
// file's comment.
void readTag(ProbeResult& r, const QString& key, const QString& value)
{
    if (keyIs(key, "artist"))
        setIfEmpty(r.artist, cleaned(taken(value)));
    else if (keyIs(key, "album_artist") || keyIs(key, "album artist") || keyIs(key, "performer"))
        setIfEmpty(r.performer, cleaned(taken(value)));
    else if (keyIs(key, "album"))
        setIfEmpty(r.album, cleaned(taken(value)));
    else if (keyIs(key, "title"))
        setIfEmpty(r.title, cleaned(taken(value, true)));
    else if (keyIs(key, "genre"))
        setIfEmpty(r.genre, cleaned(taken(value)));
    else if (keyEnds(key, "date"))
        setIfEmpty(r.year, taken(value).left(4));
    else if (keyEnds(key, "composer"))
        setIfEmpty(r.composer, cleaned(taken(value)));
    else if (keyEnds(key, "track")) {
        // "3/12": the last track line gives the number, the first one the total
        const QStringList parts = taken(value).split(QLatin1Char('/'));
        r.tracknumber = parts.value(0);
        // Without a "/" the second part is empty and the total stays open. A non-empty total from
        // a tag of its own wins over this one, whichever comes first.
        setIfEmpty(r.trackTotal, parts.value(1));
    } else if (keyIs(key, "totaltracks") || keyEnds(key, "tracktotal"))
        r.trackTotal = taken(value);
    else if (keyEnds(key, "copyright"))
        setIfEmpty(r.copyright, cleaned(taken(value)));
    else if (keyIs(key, "comment")
             && !(QLatin1Char(' ') + value).contains(QLatin1String(" Cover "), Qt::CaseInsensitive))
        setIfEmpty(r.comment, cleaned(taken(value)));
}

void readStream(ProbeResult& r, const QString& index, const QString& kind, const QString& description)
{
    if (kind.compare(QLatin1String("Video"), Qt::CaseInsensitive) == 0) {
        r.coverAvailable = true;
        return;
    }
    // A filled audioMapNumber marks that an audio stream was already taken; later ones are
    // ignored.
    if (kind.compare(QLatin1String("Audio"), Qt::CaseInsensitive) != 0 || !r.audioMapNumber.isEmpty())
        return;
    r.audioMapNumber = index;
    const QStringList fields = splitTopLevel(description);
    QString codec = fields.value(0);
    const int paren = codec.indexOf(QLatin1Char('('));
    // The part from the first parenthesis is kept before the codec is cut there, because the
    // encryption check below needs it: "aac (LC) (drms / ...)" gives the codec "AAC" and still
    // shows "drms".
    const QString codecTag = paren >= 0 ? codec.mid(paren) : QString();
    if (paren >= 0)
        codec.truncate(paren);
    codec = codec.trimmed().toUpper();
    if (codec.contains(QLatin1String("PCM")))
        codec = QStringLiteral("PCM");
    r.codec = codec;
    // The fields run codec, sample rate, channel layout. With fewer than three, channels stays
    // empty and hasAudio() is false.
    r.channels = ProbeReport::titleCase(fields.value(2).trimmed());
    // DRM-protected ("drms") and encrypted ("enca") AAC streams cannot be decoded
    if (codecTag.contains(QLatin1String("drms"), Qt::CaseInsensitive)
        || codecTag.contains(QLatin1String("enca"), Qt::CaseInsensitive))
        r.isEncrypted = QStringLiteral("encrypted");
}

void readDuration(ProbeResult& r, const QString& rest)
{
    // rest: " 00:03:25.47, start: 0.025057, bitrate: 320 kb/s"
    static const QRegularExpression time(QStringLiteral("^(\\d+:\\d\\d:\\d\\d)(\\.\\d+)?$"));
    if (r.duration.isEmpty()) {
        // A time that does not fit the pattern, such as "N/A", leaves durationSeconds at -1.
        const QRegularExpressionMatch m = time.match(rest.section(QLatin1Char(','), 0, 0).trimmed());
        if (m.hasMatch()) {
            r.duration = m.captured(1);
            const QStringList hms = r.duration.split(QLatin1Char(':'));
            // "00:03:25.47" gives 0 + 180 + 25 + 0.47 = 205.47 seconds, while duration keeps
            // "00:03:25".
            r.durationSeconds = hms.at(0).toDouble() * 3600 + hms.at(1).toDouble() * 60 + hms.at(2).toDouble()
                                + (m.captured(2).isEmpty() ? 0.0 : m.captured(2).toDouble());
        }
    }
    // Read independently of the time, so a line without a usable duration can still give the bit
    // rate.
    if (r.bitrate.isEmpty()) {
        const int b = rest.indexOf(QLatin1String("bitrate:"), 0, Qt::CaseInsensitive);
        if (b >= 0)
            r.bitrate = ProbeReport::titleCase(rest.mid(b + 8).trimmed());
    }
}

} // namespace

namespace ProbeReport {

QStringList probeArguments(const QString& mediaPath) { return {QStringLiteral("-i"), mediaPath}; }

QStringList coverFrameArguments(const QString& mediaPath, const QString& imagePath)
{
    // -an leaves the audio out, -vframes 1 stops after one picture, and -y overwrites an existing
    // imagePath without asking.
    return {QStringLiteral("-i"),
            mediaPath,
            QStringLiteral("-an"),
            QStringLiteral("-f"),
            QStringLiteral("image2"),
            QStringLiteral("-vframes"),
            QStringLiteral("1"),
            QStringLiteral("-y"),
            imagePath};
}

QStringList flacPictureArguments(const QString& flacPath, const QString& imagePath)
{
    // Option and path form a single argument, so blanks in the path do not split it.
    return {QStringLiteral("--export-picture-to=") + imagePath, flacPath};
}

// The other letters keep their case, and a word that begins with a digit stays as it is:
// "5.1(side)" is unchanged.
QString titleCase(const QString& text)
{
    QString out = text;
    bool atWordStart = true;
    for (int i = 0; i < out.size(); ++i) {
        if (out.at(i).isSpace()) {
            atWordStart = true;
        } else if (atWordStart) {
            out[i] = out.at(i).toUpper();
            atWordStart = false;
        }
    }
    return out;
}

ProbeResult parse(const QString& report)
{
    // Only lines the transcoder itself lays out are read: "Input #", "Duration:", "Stream #" at the start of a
    // line, and "key : value" inside an indented "Metadata:" block. A file name or a tag value that happens to
    // hold such words cannot pass for them.
    static const QRegularExpression streamLine(QStringLiteral("^Stream #\\d+:(\\d+)\\S*: (\\w+): ?(.*)$"),
                                               QRegularExpression::CaseInsensitiveOption);

    ProbeResult r;
    int metadataIndent = -1; // indent of the "Metadata:" line whose block we are in, -1 outside
    const QStringList lines = CueSheet::splitLines(report);
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        const int indent = indentOf(raw);
        // This comes before the line is read, so the line that closes a block is still handled
        // itself: after "Metadata:" at indent 2, tags at 4 belong to it, and "Duration:" at 2 ends
        // it. An empty line has indent 0 and ends it too.
        if (metadataIndent >= 0 && indent <= metadataIndent)
            metadataIndent = -1;
        if (line.isEmpty())
            continue;

        if (metadataIndent >= 0) {
            const int colon = line.indexOf(QLatin1Char(':'));
            // Only the first colon separates key from value. A line that begins with a colon or
            // has none gives no key and is skipped.
            const QString key = colon > 0 ? line.left(colon).trimmed() : QString();
            if (!key.isEmpty())
                readTag(r, key, line.mid(colon + 1));
            continue;
        }
        if (line.compare(QLatin1String("Metadata:"), Qt::CaseInsensitive) == 0) {
            metadataIndent = indent;
        } else if (line.startsWith(QLatin1String("Input #"), Qt::CaseInsensitive)) {
            r.inputRead = true;
        } else if (line.startsWith(QLatin1String("Duration:"), Qt::CaseInsensitive)) {
            readDuration(r, line.mid(9));
        } else {
            // "Stream #0:1(und): Audio: aac (LC), 44100 Hz, stereo" gives index 1, kind "Audio"
            // and the rest as description; the language mark is passed over.
            const QRegularExpressionMatch m = streamLine.match(line);
            if (m.hasMatch())
                readStream(r, QString::number(m.captured(1).toInt()), m.captured(2), m.captured(3));
        }
    }
    return r;
}

} // namespace ProbeReport
