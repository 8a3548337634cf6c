#pragma once
#include <QBuffer>
#include <QImage>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>
#include <utility>
#include <zlib.h>

#include "app/globalProperties.h"
#include "queue/QueueModel.h"

namespace MetadataTest {

// A 128 x 128 display cover of one colour.
inline QImage cover(QRgb colour, int size = 128)
{
    QImage i(size, size, QImage::Format_ARGB32);
    i.fill(colour);
    return i;
}

// A queue row with tags as read; grid item lines as intake would give them.
inline QueueRow row(const QString& artist, const QString& album = {}, const QString& title = {},
                    const QImage& thumbnail = cover(qRgb(10, 20, 30)))
{
    QueueRow r = QueueRow::blank();
    r[colFileName] = title + QStringLiteral(".flac");
    r[colArtist] = artist;
    r[colAlbum] = album;
    r[colTitle] = title;
    r.thumbnail = thumbnail;
    r.gridItem.cover = thumbnail;
    r.gridItem.artist = artist;
    r.gridItem.album = album;
    r.gridItem.title = title;
    return r;
}

// Every test starts from an empty queue of its own and a clear pending-cover flag.
class QueueTest : public ::testing::Test {
protected:
    void SetUp() override { globalProperties::coverartIsChanged = false; }

    QueueModel& queue() { return m_queue; }

private:
    QueueModel m_queue;

protected:
    // n rows "Artist i" / "Album i" / "Title i" with their own cover colours.
    void fill(int n)
    {
        for (int i = 0; i < n; ++i)
            queue().appendRow(row(QStringLiteral("Artist %1").arg(i), QStringLiteral("Album %1").arg(i),
                                  QStringLiteral("Title %1").arg(i), cover(qRgb(i * 20, 0, 0))));
    }
    void select(std::initializer_list<int> rows)
    {
        queue().clearSelection();
        for (int i : rows)
            queue().setSelected(i, true);
    }
};

inline QByteArray jpegBytes(const QImage& picture, int quality = 90)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPEG", quality);
    return bytes;
}

inline QByteArray gzip(const QByteArray& data)
{
    z_stream zs{};
    deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(int(deflateBound(&zs, uLong(data.size()))) + 64, Qt::Uninitialized);
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    zs.avail_in = uInt(data.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = uInt(out.size());
    deflate(&zs, Z_FINISH);
    out.truncate(qsizetype(zs.total_out));
    deflateEnd(&zs);
    return out;
}

// A small HTTP server on 127.0.0.1 with canned replies by path and query. Requests whose target has no reply are
// answered 404 with an empty body; targets marked silent are never answered (time-outs).
class LocalHttpServer : public QObject {
public:
    struct Reply {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "application/json";
    };

    LocalHttpServer()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = m_server.nextPendingConnection()) {
                QObject::connect(s, &QTcpSocket::readyRead, this, [this, s] { onData(s); });
                QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }

    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }
    // target: the path with its query, exactly as the client sends it ("/database/search?artist=...").
    void reply(const QByteArray& target, Reply r) { m_replies.insert(target, std::move(r)); }
    void silent(const QByteArray& target) { m_silent << target; }
    // Requests for target wait unanswered until release().
    void hold(const QByteArray& target) { m_held << target; }
    void release()
    {
        m_held.clear();
        for (const auto& [socket, target] : std::exchange(m_waiting, {})) {
            if (socket)
                answer(socket, target);
        }
    }
    // Replies to any target that starts with prefix (after exact targets were tried).
    void replyPrefix(const QByteArray& prefix, Reply r) { m_prefixes.append({prefix, std::move(r)}); }
    const QList<QByteArray>& requests() const { return m_requests; }

private:
    void onData(QTcpSocket* s)
    {
        QByteArray& buffer = m_buffers[s];
        buffer += s->readAll();
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QByteArray requestLine = buffer.left(buffer.indexOf("\r\n"));
        buffer.clear();
        const QList<QByteArray> parts = requestLine.split(' ');
        const QByteArray target = parts.size() > 1 ? parts[1] : QByteArray();
        m_requests << target;
        if (m_silent.contains(target))
            return;
        if (m_held.contains(target)) {
            m_waiting.append({s, target});
            return;
        }
        answer(s, target);
    }

    void answer(QTcpSocket* s, const QByteArray& target)
    {
        Reply r{404, {}, "text/plain"};
        if (m_replies.contains(target)) {
            r = m_replies.value(target);
        } else {
            for (const auto& p : m_prefixes) {
                if (target.startsWith(p.first)) {
                    r = p.second;
                    break;
                }
            }
        }
        QByteArray head = "HTTP/1.1 " + QByteArray::number(r.status) + " X\r\nContent-Type: " + r.contentType
                          + "\r\nContent-Length: " + QByteArray::number(r.body.size())
                          + "\r\nConnection: close\r\n\r\n";
        s->write(head + r.body);
        s->disconnectFromHost();
    }

    QTcpServer m_server;
    QHash<QByteArray, Reply> m_replies;
    QList<QPair<QByteArray, Reply>> m_prefixes;
    QList<QByteArray> m_silent;
    QList<QByteArray> m_held;
    QList<std::pair<QPointer<QTcpSocket>, QByteArray>> m_waiting;
    QList<QByteArray> m_requests;
    QHash<QTcpSocket*, QByteArray> m_buffers;
};

} // namespace MetadataTest
