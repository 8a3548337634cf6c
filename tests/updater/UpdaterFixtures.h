#pragma once
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QTcpServer>

// A small HTTP server on 127.0.0.1 for the updater's tests: fixed answers by path, one request per connection.
class TestHttpServer : public QTcpServer {
    Q_OBJECT
public:
    struct Answer {
        int status = 200;
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers;
        bool hang = false;        // accept the request and never answer
        bool partialHang = false; // send the headers and half the body, then stay silent
    };

    TestHttpServer();
    void route(const QString& path, const Answer& answer) { m_routes.insert(path, answer); }
    void route(const QString& path, const QByteArray& body) { m_routes.insert(path, Answer{200, body, {}}); }
    QString url(const QString& path) const;
    // The paths asked for, in order.
    QStringList requests;

private:
    void onConnection();
    QHash<QString, Answer> m_routes;
};

// Builds zip archives entry by entry (stored, no compression), so tests can make any entry name.
class ZipBuilder {
public:
    // mode: Unix file mode with its type bits (0100644 file, 0100755 program, 040755 folder, 0120777 link whose
    // data is the link target).
    ZipBuilder& add(const QString& name, const QByteArray& data = {}, quint32 mode = 0100644);
    ZipBuilder& folder(const QString& name) { return add(name.endsWith('/') ? name : name + '/', {}, 040755); }
    QByteArray bytes() const;
    bool write(const QString& path) const;

private:
    struct Entry {
        QByteArray name, data;
        quint32 mode;
    };
    QList<Entry> m_entries;
};

namespace UpdaterFixtures {

// A program folder archive: "<name>/", "<name>/<executable>" (a program), "<name>/Resources/readme.txt".
QByteArray programArchive(const QString& name = "Quavero", const QString& executable = "quavero",
                          const QByteArray& programText = "#!/bin/sh\necho new\n");

QString md5(const QByteArray& data);

// Every file below the program's private temporary folder whose name matches the wildcard pattern.
QStringList temporaryFiles(const QString& pattern);

// A feed with one block for "OtherApp" and one for name, with the Linux entries given (empty ones omitted).
struct FeedEntries {
    QString name = "Quavero";
    QString version, webpage, releaseNotes, download, signature, notificationTitle, notificationMessage,
        notificationUrl;
};
QByteArray feed(const FeedEntries& e);

} // namespace UpdaterFixtures

#include <ostream>
// Readable QString values in test failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
