/*
 * Builds the database's read requests and turns the raw replies into disc names. distinctEntries
 * decodes each reply and keeps the usable ones as whole texts, so that parse can later run on the
 * one chosen. Every field, the title test in isEntry included, is read through value, which scans
 * the reply afresh for each key.
 */
#include "cdimport/CddbReply.h"

#include <QStringDecoder>

namespace CddbReply {

QStringList categories()
{
    // The order matters: CddbLookup files its replies by position in this list, and
    // distinctEntries keeps the earlier of two entries with the same title.
    return {QStringLiteral("rock"),   QStringLiteral("misc"),      QStringLiteral("jazz"),    QStringLiteral("reggae"),
            QStringLiteral("blues"),  QStringLiteral("classical"), QStringLiteral("country"), QStringLiteral("folk"),
            QStringLiteral("newage"), QStringLiteral("soundtrack")};
}

QUrl requestUrl(const CddbServer& server, const QString& category, const QString& discId)
{
    const auto enc = [](const QString& word) { return QString::fromLatin1(QUrl::toPercentEncoding(word)); };
    const QString text = QStringLiteral("http://") + server.host + server.path + QStringLiteral("?cmd=cddb+read+")
                         + enc(category) + QLatin1Char('+') + enc(discId) + QStringLiteral("&hello=")
                         + enc(server.helloUser) + QLatin1Char('+') + enc(server.helloHost)
                         + QStringLiteral("+xmcd+2.1&proto=6");
    // A host of "a/b" would make the path "/b/~cddb/cddb.cgi", which the comparison with
    // server.path below rejects.
    QUrl url(text, QUrl::StrictMode);
    // The host setting must be a host (and port) only: nothing in it may move the request elsewhere.
    if (!url.isValid() || url.host().isEmpty() || url.path() != server.path || !url.userInfo().isEmpty()
        || url.hasFragment())
        return QUrl();
    return url;
}

QString decode(const QByteArray& body)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoder converts only when its result becomes a QString, so hasError() has to be asked
    // after this line.
    const QString text = utf8.decode(body);
    if (!utf8.hasError())
        return text;
    return QString::fromLatin1(body);
}

QString value(const QString& reply, const QString& key)
{
    // The "=" belongs to the prefix: without it TTITLE1 would also match the lines of TTITLE10.
    const QString prefix = key + QLatin1Char('=');
    QString joined;
    qsizetype pos = 0;
    const qsizetype size = reply.size();
    while (pos < size) {
        qsizetype end = pos;
        while (end < size && reply.at(end) != QLatin1Char('\r') && reply.at(end) != QLatin1Char('\n'))
            ++end;
        if (end == size)
            break; // the last line has no end: the reply was cut off there
        const QStringView line = QStringView(reply).mid(pos, end - pos);
        if (line.startsWith(prefix))
            joined += line.mid(prefix.size());
        pos = end + 1;
    }
    // Trimming waits until the pieces are joined, so "Long " continued by "name" stays "Long
    // name".
    return joined.trimmed();
}

bool isEntry(const QString& reply)
{
    if (!reply.trimmed().startsWith(QLatin1String("210")))
        return false;
    if (reply.contains(QLatin1String("No such CD entry")))
        return false;
    return !discTitle(reply).isEmpty();
}

CdData parse(const QString& reply, int lastTrack)
{
    CdData d;
    const QString title = discTitle(reply);
    // The spaces are part of the separator: "AC/DC / Live" gives artist "AC/DC" and album "Live",
    // while "A / B / C" leaves "B / C" as the album.
    const qsizetype slash = title.indexOf(QLatin1String(" / "));
    if (slash < 0) {
        d.artist = title;
        d.album = title;
    } else {
        d.artist = title.left(slash).trimmed();
        d.album = title.mid(slash + 3).trimmed();
    }
    d.year = value(reply, QStringLiteral("DYEAR"));
    d.genre = value(reply, QStringLiteral("DGENRE"));
    // Keys count from 0, and a missing one still adds an empty title, which keeps entry i on track
    // i + 1.
    for (int i = 0; i <= lastTrack; ++i)
        d.trackTitles << value(reply, QStringLiteral("TTITLE") + QString::number(i));
    return d;
}

QStringList distinctEntries(const QList<QByteArray>& replies)
{
    QStringList kept;
    QStringList seenTitles;
    for (const QByteArray& body : replies) {
        const QString reply = decode(body);
        if (!isEntry(reply))
            continue;
        const QString title = discTitle(reply);
        // Titles are compared exactly, so a difference in case alone keeps both entries.
        if (seenTitles.contains(title))
            continue;
        seenTitles << title;
        kept << reply;
    }
    return kept;
}

} // namespace CddbReply
