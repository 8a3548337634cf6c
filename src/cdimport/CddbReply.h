#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

// The CD track database: the read request of a disc in one music category, and what the program takes out of a
// reply (the CDDB read reply, an entry in the xmcd database format). Everything here is pure text work; the HTTP
// exchange lives in CddbLookup.

// Where the requests go and how the client introduces itself.
struct CddbServer {
    QString host = QStringLiteral("gnudb.gnudb.org"); // host name, optionally with ":port"
    QString path = QStringLiteral("/~cddb/cddb.cgi");
    QString helloUser = QStringLiteral("quavero");
    QString helloHost = QStringLiteral("localhost");
    int timeoutMs = 30000; // for the whole lookup, all categories together
};

// The disc's names as the chosen entry gives them; all empty when there is none.
struct CdData {
    QString artist;
    QString album;
    QString year;
    QString genre;
    QStringList trackTitles; // entry i: the title of track i + 1
};

namespace CddbReply {

// The ten categories asked, in order.
QStringList categories();

// "http://" host path "?cmd=cddb+read+" category "+" disc id "&hello=" user "+" host "+xmcd+2.1&proto=6".
// Protocol level 6 asks for replies in UTF-8, so titles in any script arrive whole.
// The hello words are percent-encoded, so no setting can add a parameter. An invalid URL when the host setting
// does not make a valid address.
QUrl requestUrl(const CddbServer& server, const QString& category, const QString& discId);

// The reply as text: UTF-8, or ISO 8859-1 (the character set of the older protocol levels, which some servers
// still answer with) when the bytes are not valid UTF-8.
QString decode(const QByteArray& body);

// The value of a key ("DTITLE", "TTITLE3"): the rest of every line that begins with key "=", in order, joined
// (a long value continues on further lines with the same key), with surrounding white space removed. Lines end
// with a carriage return, a line feed or both; a line that has no end (the reply was cut off) does not count.
// Empty when no line has the key.
QString value(const QString& reply, const QString& key);

// Whether a reply holds a database entry: status 210 on its first line, no "No such CD entry", a complete
// "DTITLE" line with a non-empty disc title.
bool isEntry(const QString& reply);

// The disc title of an entry (the DTITLE value).
inline QString discTitle(const QString& reply) { return value(reply, QStringLiteral("DTITLE")); }

// Artist and album are the disc title's parts before and after its first " / " (both the whole title when it
// has none); year and genre from DYEAR and DGENRE; titles of the tracks 0 to lastTrack from TTITLEn (lastTrack
// + 1 entries, empty where the reply has none). An empty reply gives empty values and lastTrack + 1 empty titles.
CdData parse(const QString& reply, int lastTrack);

// The distinct entries among replies, in order: each reply that is an entry and whose disc title no earlier kept
// entry has.
QStringList distinctEntries(const QList<QByteArray>& replies);

} // namespace CddbReply
