#include "app/SingleInstance.h"

#include <QDataStream>
#include <QLocalServer>
#include <QLocalSocket>

#include <unistd.h>

SingleInstance::SingleInstance(const QString& name, QObject* parent) : QObject(parent), m_name(name) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::defaultName() { return QStringLiteral("quavero-%1").arg(::getuid()); }

bool SingleInstance::handOver(const QStringList& files, int timeoutMs)
{
    QLocalSocket s;
    s.connectToServer(m_name);
    if (!s.waitForConnected(timeoutMs))
        return false;
    QByteArray block;
    QDataStream out(&block, QIODevice::WriteOnly);
    out << files;
    s.write(block);
    if (!s.waitForBytesWritten(timeoutMs))
        return false;
    // Wait for the running copy to confirm it has the list.
    if (!s.waitForReadyRead(timeoutMs))
        return false;
    return s.readAll().startsWith("OK");
}

bool SingleInstance::listen()
{
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_name)) {
        // A copy that crashed leaves its socket behind; take it over.
        QLocalServer::removeServer(m_name);
        if (!m_server->listen(m_name))
            return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* c = m_server->nextPendingConnection()) {
            auto buffer = std::make_shared<QByteArray>();
            connect(c, &QLocalSocket::disconnected, c, &QObject::deleteLater);
            connect(c, &QLocalSocket::readyRead, this, [this, c, buffer] {
                *buffer += c->readAll();
                QDataStream in(*buffer);
                QStringList files;
                in.startTransaction();
                in >> files;
                if (!in.commitTransaction())
                    return; // wait for the rest
                c->write("OK");
                c->flush();
                Q_EMIT filesReceived(files);
            });
        }
    });
    return true;
}
