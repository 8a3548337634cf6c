#include <QNetworkReply>

#include "platform/IoSignal.h"

// A reply of the program's own, whose end is connected plainly.
class CountingReply : public QNetworkReply {
public:
    qint64 passed = 0;
};

void Download::watch(CountingReply* reply)
{
    IoSignal::connect(reply, &CountingReply::downloadProgress, this, [this](qint64 received) { show(received); });
    QObject::connect(reply, &CountingReply::finished, this, [this] { onFinished(); });
}
