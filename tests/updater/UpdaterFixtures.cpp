#include "UpdaterFixtures.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTcpSocket>
#include <memory>
#include <zlib.h>

#include "platform/SpecialFolders.h"

TestHttpServer::TestHttpServer()
{
    // Port 0 lets the system pick a free port, so addresses must come from url() and differ from
    // run to run.
    listen(QHostAddress::LocalHost, 0);
    connect(this, &QTcpServer::newConnection, this, &TestHttpServer::onConnection);
}

QString TestHttpServer::url(const QString& path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(path);
}

void TestHttpServer::onConnection()
{
    while (QTcpSocket* s = nextPendingConnection()) {
        // A request may arrive in pieces. The shared buffer lives on between readyRead signals and
        // collects them until the blank line that ends the headers.
        auto buffer = std::make_shared<QByteArray>();
        connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        connect(s, &QTcpSocket::readyRead, this, [this, s, buffer] {
            *buffer += s->readAll();
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            // "GET /q.zip HTTP/1.1" splits into three parts, of which part 1 is the path. value(1)
            // gives an empty path, not a crash, when the line has fewer parts.
            const QList<QByteArray> requestLine = buffer->left(buffer->indexOf("\r\n")).split(' ');
            buffer->clear();
            const QString path = QString::fromLatin1(requestLine.value(1));
            // Noted before the answer is chosen, so hanging and unknown paths are recorded too.
            requests << path;
            Answer a = m_routes.value(path, Answer{404, "<html><body>Not Found</body></html>", {}});
            if (!m_routes.contains(path))
                a.status = 404;
            if (a.hang)
                return;
            // The status line's phrase as servers send it, for the statuses the tests use.
            const QHash<int, QByteArray> phrases{
                {200, "OK"}, {301, "Moved Permanently"}, {302, "Found"}, {403, "Forbidden"}, {404, "Not Found"}};
            QByteArray head =
                "HTTP/1.1 " + QByteArray::number(a.status) + " " + phrases.value(a.status, "Status") + "\r\n";
            // The full size is announced even for partialHang: of a 200000-byte body 100000 are
            // sent, and the client goes on waiting for the rest.
            head += "Content-Length: " + QByteArray::number(a.body.size()) + "\r\n";
            for (const auto& h : a.headers)
                head += h.first + ": " + h.second + "\r\n";
            if (a.partialHang) {
                s->write(head + "\r\n" + a.body.left(a.body.size() / 2));
                return;
            }
            head += "Connection: close\r\n\r\n";
            s->write(head + a.body);
            // Qt closes the socket only after the pending bytes are written, so the body arrives
            // whole.
            s->disconnectFromHost();
        });
    }
}

ZipBuilder& ZipBuilder::add(const QString& name, const QByteArray& data, quint32 mode)
{
    m_entries.append({name.toUtf8(), data, mode});
    return *this;
}

QByteArray ZipBuilder::bytes() const
{
    QByteArray out;
    // The directory records are gathered apart, because they follow the last entry in the archive
    // and repeat each entry's offset.
    QByteArray central;
    QDataStream o(&out, QIODevice::WriteOnly);
    o.setByteOrder(QDataStream::LittleEndian);
    QDataStream c(&central, QIODevice::WriteOnly);
    c.setByteOrder(QDataStream::LittleEndian);
    for (const Entry& e : m_entries) {
        // Taken before the entry's header is written. An entry with a 1-byte name and 3 data bytes
        // takes 30 + 1 + 3 bytes, so the one after it starts 34 further on.
        const quint32 offset = quint32(out.size());
        const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef*>(e.data.constData()), uInt(e.data.size())));
        const quint16 date = (0 << 9) | (1 << 5) | 1; // 1980-01-01
        o << quint32(0x04034b50) << quint16(20) << quint16(0) << quint16(0) << quint16(0) << date << crc
          << quint32(e.data.size()) << quint32(e.data.size()) << quint16(e.name.size()) << quint16(0);
        o.writeRawData(e.name.constData(), int(e.name.size()));
        o.writeRawData(e.data.constData(), int(e.data.size()));
        // The 3 in the high byte marks the entry as made on Unix, so readers take the file mode
        // from the upper 16 bits of the attributes.
        c << quint32(0x02014b50) << quint16((3 << 8) | 30) << quint16(20) << quint16(0) << quint16(0) << quint16(0)
          << date << crc << quint32(e.data.size()) << quint32(e.data.size()) << quint16(e.name.size()) << quint16(0)
          << quint16(0) << quint16(0) << quint16(0) << quint32(e.mode << 16) << offset;
        c.writeRawData(e.name.constData(), int(e.name.size()));
    }
    const quint32 centralOffset = quint32(out.size());
    o.writeRawData(central.constData(), int(central.size()));
    o << quint32(0x06054b50) << quint16(0) << quint16(0) << quint16(m_entries.size()) << quint16(m_entries.size())
      << quint32(central.size()) << centralOffset << quint16(0);
    return out;
}

bool ZipBuilder::write(const QString& path) const
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes()) >= 0;
}

namespace UpdaterFixtures {

QByteArray programArchive(const QString& name, const QString& executable, const QByteArray& programText)
{
    return ZipBuilder()
        .folder(name)
        .add(name + "/" + executable, programText, 0100755)
        .folder(name + "/Resources")
        .add(name + "/Resources/readme.txt", "new version\n")
        .bytes();
}

QString md5(const QByteArray& data)
{
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Md5).toHex());
}

QStringList temporaryFiles(const QString& pattern)
{
    QStringList found;
    // Without QDir::Hidden, files whose names start with a dot would be missed.
    QDirIterator it(SpecialFolders::temporary(), {pattern}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << it.next();
    return found;
}

QByteArray feed(const FeedEntries& e)
{
    // The other program's block comes first and has a higher version, so a reader that ignores the
    // name would offer the wrong update.
    QString text = "<sparkplug>\n<application>\n<name>OtherApp</name>\n<linux_version>99.0.0</linux_version>\n"
                   "<linux_download>http://127.0.0.1:1/other.zip</linux_download>\n</application>\n"
                   "<application>\n<name>"
                   + e.name + "</name>\n";
    // Values go in unescaped, so they must not hold characters special to XML.
    auto tag = [&](const char* t, const QString& v) {
        if (!v.isEmpty())
            text += QStringLiteral("<linux_%1>%2</linux_%1>\n").arg(QLatin1String(t), v);
    };
    tag("version", e.version);
    tag("webpage", e.webpage);
    tag("releasenote", e.releaseNotes);
    tag("download", e.download);
    tag("signature", e.signature);
    tag("notification_title", e.notificationTitle);
    tag("notification_message", e.notificationMessage);
    tag("notification_url", e.notificationUrl);
    // Written into every feed, so one without a Linux version still offers something for another
    // system.
    text += "<ub_version>50.0.0</ub_version>\n</application>\n</sparkplug>\n";
    return text.toUtf8();
}

} // namespace UpdaterFixtures
