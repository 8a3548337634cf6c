// Hands the reply of QNetworkAccessManager::finished on to a handler that reads it from the event loop, when the reply
// may already be gone: the build must refuse it (the test IoSignal_handOn_refuses_a_pointer builds this file).
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include "platform/IoSignal.h"

void readTheReplyLater(QNetworkAccessManager* network, QObject* context)
{
    IoSignal::handOn(network, &QNetworkAccessManager::finished, context,
                     [](QNetworkReply* reply) { reply->readAll(); });
}
