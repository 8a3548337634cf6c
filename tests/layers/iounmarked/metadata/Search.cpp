#include <QNetworkReply>

#include "platform/IoSignal.h"

// The reply's end handed on by a queued connection alone: nothing marks the handler should it run inside the
// signal.
void Search::get(QNetworkReply* reply)
{
    IoSignal::connect(reply, &QNetworkReply::downloadProgress, this, [reply](qint64 received) {
        if (received > kMaxBytes)
            reply->abort();
    });
    connect(
        reply, &QNetworkReply::finished, this, [this, reply] { onReply(reply); }, Qt::QueuedConnection);
}
