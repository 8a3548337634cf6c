#include "cdimport/CddbLookup.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include "platform/IoSignal.h"
#include "platform/NetworkState.h"

namespace {

CddbServer& serverSetting()
{
    static CddbServer s;
    return s;
}

} // namespace

CddbLookup::CddbLookup(NetworkState& network, QObject* parent) : QObject(parent), m_network(network)
{
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &CddbLookup::finishAll);
}

CddbLookup::~CddbLookup() { cancel(); }

CddbServer CddbLookup::server() { return serverSetting(); }
void CddbLookup::setServer(const CddbServer& server) { serverSetting() = server; }

void CddbLookup::start(const QString& discId)
{
    cancel();
    if (!m_network.isOnline()) {
        Q_EMIT finished(true, {});
        return;
    }
    const CddbServer server = serverSetting();
    const QStringList categories = CddbReply::categories();
    m_bodies = QList<QByteArray>(categories.size());
    m_requests = QList<Request>(categories.size());
    m_open = 0;
    m_running = true;
    m_timer->start(qMax(1, server.timeoutMs));
    for (int i = 0; i < categories.size(); ++i) {
        const QUrl url = CddbReply::requestUrl(server, categories.at(i), discId);
        if (url.isValid())
            send(i, url);
    }
    if (m_open == 0) {
        // Nothing could be asked: the answer is known now, but it is given from the event loop like any other.
        const quint64 generation = m_generation;
        QTimer::singleShot(0, this, [this, generation] {
            if (generation == m_generation && m_running)
                finishAll();
        });
    }
}

void CddbLookup::send(int index, const QUrl& url)
{
    // A client of its own per request: one client holds only a few connections to a server at a time, and the
    // ten questions go out together.
    Request& r = m_requests[index];
    r.network = new QNetworkAccessManager(this);
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply* reply = r.network->get(request);
    r.reply = reply;
    ++m_open;
    IoSignal::connect(reply, &QNetworkReply::finished, this, [this, index] { onReplyFinished(index); });
    IoSignal::connect(reply, &QNetworkReply::downloadProgress, this, [reply](qint64 received) {
        if (received > maxReplyBytes)
            reply->abort();
    });
}

void CddbLookup::cancel()
{
    ++m_generation;
    m_timer->stop();
    m_running = false;
    for (Request& r : m_requests) {
        if (r.reply) {
            r.reply->disconnect(this);
            r.reply->abort();
            r.reply->deleteLater();
        }
        if (r.network)
            r.network->deleteLater();
    }
    m_requests.clear();
    m_open = 0;
}

void CddbLookup::onReplyFinished(int index)
{
    if (!m_running || index < 0 || index >= m_requests.size())
        return;
    Request& r = m_requests[index];
    QNetworkReply* reply = r.reply;
    if (!reply)
        return;
    QByteArray body;
    if (reply->error() == QNetworkReply::NoError) {
        body = reply->readAll();
        if (body.size() > maxReplyBytes)
            body.clear();
    }
    reply->disconnect(this);
    reply->deleteLater();
    r.reply = nullptr;
    m_bodies[index] = body;
    if (--m_open > 0)
        return;
    // The last answer: the result goes out from the event loop, never inside the network's own signal.
    const quint64 generation = m_generation;
    QTimer::singleShot(0, this, [this, generation] {
        if (generation == m_generation && m_running)
            finishAll();
    });
}

void CddbLookup::finishAll()
{
    if (!m_running)
        return;
    // Requests still open at the time-out count as replies without data.
    const QStringList entries = CddbReply::distinctEntries(m_bodies);
    cancel();
    Q_EMIT finished(false, entries);
}
