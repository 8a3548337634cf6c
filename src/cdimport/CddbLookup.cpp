#include "cdimport/CddbLookup.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include "platform/NetworkState.h"

namespace {

CddbServer& serverSetting()
{
    static CddbServer s;
    return s;
}

} // namespace

CddbLookup::CddbLookup(QObject* parent) : QObject(parent)
{
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &CddbLookup::onTimeout);
}

CddbLookup::~CddbLookup() { cancel(); }

CddbServer CddbLookup::server() { return serverSetting(); }
void CddbLookup::setServer(const CddbServer& server) { serverSetting() = server; }

void CddbLookup::start(const QString& discId)
{
    cancel();
    m_discId = discId;
    m_bodies.clear();
    m_next = 0;
    if (!NetworkState::instance().isOnline()) {
        Q_EMIT finished(true, {});
        return;
    }
    // One client for all the requests of this lookup.
    m_network = new QNetworkAccessManager(this);
    m_running = true;
    sendNext();
}

void CddbLookup::cancel()
{
    ++m_generation;
    m_timer->stop();
    m_running = false;
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
    m_reply = nullptr;
    if (m_network) {
        m_network->deleteLater();
        m_network = nullptr;
    }
}

void CddbLookup::sendNext()
{
    const QStringList categories = CddbReply::categories();
    if (m_next >= categories.size()) {
        const QStringList entries = CddbReply::distinctEntries(m_bodies);
        cancel();
        Q_EMIT finished(false, entries);
        return;
    }
    const CddbServer server = serverSetting();
    const QUrl url = CddbReply::requestUrl(server, categories.at(m_next), m_discId);
    ++m_next;
    if (!url.isValid()) {
        finishRequest({});
        return;
    }
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    m_reply = m_network->get(request);
    connect(m_reply, &QNetworkReply::finished, this, &CddbLookup::onReplyFinished);
    connect(m_reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64) {
        if (received > maxReplyBytes && m_reply)
            m_reply->abort();
    });
    m_timer->start(qMax(1, server.timeoutMs));
}

void CddbLookup::onReplyFinished()
{
    QNetworkReply* reply = m_reply;
    if (!reply || sender() != reply)
        return;
    m_timer->stop();
    QByteArray body;
    if (reply->error() == QNetworkReply::NoError) {
        body = reply->readAll();
        if (body.size() > maxReplyBytes)
            body.clear();
    }
    reply->disconnect(this);
    reply->deleteLater();
    m_reply = nullptr;
    finishRequest(body);
}

void CddbLookup::onTimeout()
{
    if (m_reply) {
        QNetworkReply* reply = m_reply;
        m_reply = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    finishRequest({});
}

void CddbLookup::finishRequest(const QByteArray& body)
{
    m_bodies << body;
    // The next request starts from the event loop, never inside the network's own signal.
    const quint64 generation = m_generation;
    QTimer::singleShot(0, this, [this, generation] {
        if (generation == m_generation && m_running)
            sendNext();
    });
}
