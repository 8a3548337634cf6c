#include <QNetworkReply>

#include "platform/IoSignal.h"

// Each signal of the reply connected through IoSignal, and one disconnected.
void Search::get(QNetworkReply* reply)
{
    IoSignal::connect(reply, &QNetworkReply::downloadProgress, this, [reply](qint64 received) {
        if (received > kMaxBytes)
            reply->abort();
    });
    // Read from the event loop once the signal has returned: the end may be told in a message box.
    IoSignal::handOn(reply, &QNetworkReply::finished, this, [this, reply] { onReply(reply); });
}

void Search::abandon(QNetworkReply* reply) { QObject::disconnect(reply, &QNetworkReply::finished, this, nullptr); }
