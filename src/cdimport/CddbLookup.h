#pragma once
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

#include "cdimport/CddbReply.h"

class NetworkState;
class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

// Asks the CD track database for one disc in each of the ten categories at once and reports the distinct entries,
// in category order, when every request has ended or the lookup's one time-out has passed, whichever comes first.
// Everything runs from the network's signals on the main thread: nothing waits. A request that fails, answers
// with an HTTP error, grows beyond a sane size or is still open at the time-out counts as a reply without data.
class CddbLookup : public QObject {
    Q_OBJECT
public:
    // Sends requests only while network says the computer is online.
    explicit CddbLookup(NetworkState& network, QObject* parent = nullptr);
    ~CddbLookup() override;

    // Starts the requests for discId. Without a network connection no request is sent and finished() reports
    // notConnected.
    void start(const QString& discId);
    void cancel();
    bool isRunning() const { return m_running; }

    // The server in force (a program setting; tests point it at a local server).
    static CddbServer server();
    static void setServer(const CddbServer& server);

    // Largest reply read; a longer one is dropped.
    static constexpr qint64 maxReplyBytes = 1 << 20;

Q_SIGNALS:
    // entries: the distinct entries in category order (at most ten).
    void finished(bool notConnected, const QStringList& entries);

private:
    struct Request {
        QNetworkAccessManager* network = nullptr;
        QPointer<QNetworkReply> reply;
    };
    void send(int index, const QUrl& url);
    void onReplyFinished(int index);
    void finishAll();

    NetworkState& m_network;
    QList<Request> m_requests; // one per category, in category order
    QList<QByteArray> m_bodies;
    int m_open = 0;
    QTimer* m_timer = nullptr;
    quint64 m_generation = 0;
    bool m_running = false;
};
