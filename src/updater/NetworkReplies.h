#pragma once
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <functional>

#include "platform/IoSignal.h"
#include "updater/UpdateFeed.h"

// Ends a request whose answer no longer matters: it is aborted and none of its signals reaches receiver again.
inline void abandonReply(QPointer<QNetworkReply>& reply, QObject* receiver)
{
    if (!reply)
        return;
    QObject::disconnect(reply, nullptr, receiver, nullptr);
    reply->abort();
    reply->deleteLater();
    reply = nullptr;
}

// Sends a GET that follows redirects only to trusted addresses (UpdateFeed::isTrustedAddress). A redirect to any
// other address calls refused with that address, in receiver's context and from the event loop (never inside the
// reply's signal); the reply is then left waiting and refused must end it. A reply abandoned meanwhile is left alone.
inline QNetworkReply* getFollowingTrustedRedirects(QNetworkAccessManager* network, QNetworkRequest request,
                                                   QObject* receiver, std::function<void(const QUrl& target)> refused)
{
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    QNetworkReply* reply = network->get(request);
    IoSignal::handOn(reply, &QNetworkReply::redirected, receiver,
                     [reply = QPointer<QNetworkReply>(reply), refused = std::move(refused)](const QUrl& to) {
                         if (!reply || !reply->isRunning())
                             return;
                         const QUrl target = reply->url().resolved(to);
                         if (UpdateFeed::isTrustedAddress(target))
                             Q_EMIT reply->redirectAllowed();
                         else
                             refused(target);
                     });
    return reply;
}

// Why a request got no answer, in the user's words: the common cases by name, else Qt's own text.
inline QString networkErrorText(QNetworkReply::NetworkError error, const QString& errorString)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
        return QStringLiteral("The server refused the connection.");
    case QNetworkReply::RemoteHostClosedError:
        return QStringLiteral("The server closed the connection before it had answered.");
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("The server was not found; check the internet connection.");
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError:
        return QStringLiteral("The server did not answer in time.");
    case QNetworkReply::SslHandshakeFailedError:
        return QStringLiteral("No secure connection to the server could be made.");
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
        return QStringLiteral("The network is not available.");
    default:
        return errorString;
    }
}
