#pragma once
#include <QNetworkReply>
#include <QPointer>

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
