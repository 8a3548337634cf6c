#pragma once
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <functional>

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
// other address calls refused, in receiver's context and from the event loop (never inside the reply's signal);
// the reply is then left waiting and refused must end it. A reply abandoned meanwhile is left alone.
inline QNetworkReply* getFollowingTrustedRedirects(QNetworkAccessManager* network, QNetworkRequest request,
                                                   QObject* receiver, std::function<void()> refused)
{
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    QNetworkReply* reply = network->get(request);
    QObject::connect(
        reply, &QNetworkReply::redirected, receiver,
        [reply = QPointer<QNetworkReply>(reply), refused = std::move(refused)](const QUrl& to) {
            if (!reply || !reply->isRunning())
                return;
            if (UpdateFeed::isTrustedAddress(reply->url().resolved(to)))
                Q_EMIT reply->redirectAllowed();
            else
                refused();
        },
        Qt::QueuedConnection);
    return reply;
}
