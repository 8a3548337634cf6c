/*
 * Does the text work of an online cover search: it builds the search address, picks a result out
 * of the reply, finds the image address in that result's details and unpacks gzip data. Replies
 * are searched as plain text with quotes and braces as landmarks, not parsed as JSON, so the
 * outcome depends on how the server lays out its text. The path runs from searchUrl to
 * scanSearchReply, which cuts values out of single objects with titleValue and resourceUrl, and
 * then to imageUrl, which needs a reply that is already unpacked. Nothing is kept between calls.
 */
#include "metadata/ReleaseDatabase.h"

#include <QByteArrayList>
#include <QRegularExpression>
#include <zlib.h>

namespace ReleaseDatabase {

namespace {

constexpr auto CI = Qt::CaseInsensitive;

// The text from the 1-based position p: the whole text when p is 0 or 1.
QString fromPosition(const QString& text, qsizetype p) { return p <= 1 ? text : text.mid(p - 1); }

// 1-based position of needle in text, 0 when absent (letter case ignored).
qsizetype position(const QString& text, const QString& needle) { return text.indexOf(needle, 0, CI) + 1; }

// The value after a quoted key: S is the object from the 1-based position k + skip, trimmed, then from after its
// first double quote.
QString afterKey(const QString& object, const QString& quotedKey, qsizetype skip)
{
    // The 1-based k is the key's opening quote. For "title": "Blue" and a skip of 8, k + 7 is the
    // colon and k + 8 the character after it; trimming and stepping past the next quote leaves
    // Blue" and whatever follows.
    const qsizetype k = position(object, quotedKey);
    QString s = fromPosition(object, k + skip).trimmed();
    return fromPosition(s, s.indexOf(QLatin1Char('"')) + 2);
}

bool needsEncoding(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x20 || u == 0x7f)
        return true;
    switch (u) {
    case u'&':
    case u'#':
    case u'+':
    case u'%':
    case u'=':
    case u'?':
    case u';':
        return true;
    default:
        return false;
    }
}

} // namespace

QString searchValue(const QString& text)
{
    QString out;
    for (QChar c : text.trimmed()) {
        if (c == QLatin1Char(' ')) {
            out += QLatin1Char('+');
        } else if (needsEncoding(c)) {
            // The characters that get here are ASCII and so a single byte each: "&" becomes %26
            // and "+" becomes %2B, which keeps a real plus apart from the one that stands for a
            // blank.
            const QByteArray bytes = QString(c).toUtf8();
            for (char b : bytes)
                out += QStringLiteral("%%1").arg(uchar(b), 2, 16, QLatin1Char('0')).toUpper();
        } else {
            out += c;
        }
    }
    return out;
}

// The AlbumArt address of mode 0 does not contain text, so there the album is matched only
// afterwards, in scanSearchReply.
QString searchUrl(const QString& apiBase, SearchKind kind, const QString& artist, const QString& text, int mode)
{
    const QString a = searchValue(artist);
    const QString t = searchValue(text);
    if (kind == SearchKind::AlbumArt) {
        switch (mode) {
        case 0:
            return apiBase + QStringLiteral("/database/search?artist=") + a
                   + QStringLiteral("&type=master&+format:\"CD\"");
        case 1:
            return apiBase + QStringLiteral("/database/search?type=master&q=title:") + t + QStringLiteral("&artist:")
                   + a + QStringLiteral("&format:\"CD\"");
        default:
            return {};
        }
    }
    switch (mode) {
    case 0:
        return apiBase + QStringLiteral("/database/search?type=master&format=CD&q=track:") + t
               + QStringLiteral("&artist=") + a;
    case 1:
        return apiBase + QStringLiteral("/database/search?type=master&q=track:") + t + QStringLiteral("&artist=") + a;
    case 2:
        return apiBase + QStringLiteral("/database/search?format=CD&q=track:") + t + QStringLiteral("&artist=") + a;
    default:
        return {};
    }
}

QString titleValue(const QString& object)
{
    const QString s = afterKey(object, QStringLiteral("\"title\""), 8);
    const qsizetype quote = s.indexOf(QLatin1Char('"'));
    // The closing quote is kept so that scanSearchReply can test for an ending by looking for the
    // album plus a quote: album Blue matches X - Blue" but not X - Blue Train".
    return quote < 0 ? QString() : s.left(quote + 1);
}

QString resourceUrl(const QString& object)
{
    const QString s = afterKey(object, QStringLiteral("\"resource_url\""), 16);
    const qsizetype quote = s.indexOf(QLatin1Char('"'));
    return quote < 0 ? QString() : s.left(quote);
}

// The optional can hold an empty string, when resourceUrl finds no closing quote; nullopt means
// that no object qualified.
std::optional<QString> scanSearchReply(const QString& reply, SearchKind kind, const QString& artist,
                                       const QString& album, int mode)
{
    const qsizetype list = reply.indexOf(QStringLiteral("[{"), 0, CI);
    QString r = list < 0 ? reply : reply.mid(list + 1);
    const QString albumEnd = album + QLatin1Char('"');
    while (!r.isEmpty()) {
        // The next object: from the first "{" (the start when there is none) through the first "}" after it.
        const qsizetype open = r.indexOf(QLatin1Char('{'));
        const qsizetype start = open < 0 ? 0 : open;
        const qsizetype close = r.indexOf(QLatin1Char('}'), start);
        if (close < 0)
            return std::nullopt; // no complete object is left
        const QString object = r.mid(start, close - start + 1);
        // At least the closing brace is removed on every pass, so r keeps shrinking and the loop
        // ends.
        r.remove(start, close - start + 1);

        if (object.contains(QStringLiteral("thumb"), CI)) {
            if (kind == SearchKind::AlbumArt1)
                return resourceUrl(object);
            const QString v = titleValue(object);
            if (v.contains(albumEnd, CI) && (mode != 1 || v.contains(artist, CI)))
                return resourceUrl(object);
        }
        // Ends the scan, for both kinds, once the remaining text no longer mentions a title.
        if (!r.contains(QStringLiteral("title"), CI))
            r.clear();
    }
    return std::nullopt;
}

QString imageUrl(const QByteArray& resource, const QString& apiBase, const QString& imageBase)
{
    const QString text = QString::fromUtf8(resource);
    const QString fromImages = fromPosition(text, position(text, QStringLiteral("\"images\"")));
    static const QRegularExpression address(QStringLiteral("https?:"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = address.match(fromImages);
    const QString fromAddress = m.hasMatch() ? fromImages.mid(m.capturedStart()) : fromImages;
    const qsizetype quote = fromAddress.indexOf(QLatin1Char('"'));
    if (quote < 0)
        return {};
    QString url = fromAddress.left(quote);
    // An empty apiBase would be found at position 0 and put imageBase in front of the whole
    // address.
    if (!apiBase.isEmpty()) {
        const qsizetype at = url.indexOf(apiBase, 0, CI);
        if (at >= 0)
            url.replace(at, apiBase.size(), imageBase);
    }
    return url;
}

} // namespace ReleaseDatabase

namespace globalFunctions {

QByteArray GZIPStringMBS(const QByteArray& data, qsizetype maxOutput)
{
    if (data.isEmpty())
        return {};
    const auto isGzip = [](const char* p, qsizetype n) { return n >= 2 && uchar(p[0]) == 0x1f && uchar(p[1]) == 0x8b; };
    if (!isGzip(data.constData(), data.size()))
        return data;

    constexpr qsizetype chunkSize = 1000000;
    QByteArrayList chunks;
    qsizetype total = 0;
    z_stream zs{};
    // Adding 16 to the window size makes zlib expect a gzip header and trailer instead of its own
    // format.
    if (inflateInit2(&zs, 16 + MAX_WBITS) != Z_OK)
        return {};
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    zs.avail_in = uInt(data.size());
    QByteArray chunk(chunkSize, Qt::Uninitialized);
    for (;;) {
        // data() detaches the buffer if a full chunk already in the list still shares it, so
        // output kept earlier is not overwritten.
        zs.next_out = reinterpret_cast<Bytef*>(chunk.data());
        zs.avail_out = uInt(chunk.size());
        const int rc = inflate(&zs, Z_NO_FLUSH);
        const qsizetype produced = chunk.size() - qsizetype(zs.avail_out);
        if (produced > 0) {
            total += produced;
            // The total runs across all members, and exactly maxOutput bytes still pass. Beyond
            // that the result is empty, not shortened, and the zlib state is released before
            // leaving.
            if (total > maxOutput) {
                inflateEnd(&zs);
                return {};
            }
            chunks.append(chunk.left(produced));
        }
        // inflateReset leaves the input position alone, so the next member is read from where this
        // one ended.
        if (rc == Z_STREAM_END) {
            // Another member may follow, as gzip readers allow; anything else after a member is ignored.
            if (isGzip(reinterpret_cast<const char*>(zs.next_in), qsizetype(zs.avail_in)) && inflateReset(&zs) == Z_OK)
                continue;
            break;
        }
        if (rc != Z_OK)
            break; // damaged or cut short: keep what came out before
        if (produced == 0 && zs.avail_in == 0)
            break;
    }
    inflateEnd(&zs);
    return chunks.join();
}

} // namespace globalFunctions
