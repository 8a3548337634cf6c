#include "platform/Notifications.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QVariantMap>

namespace {
const QString kService = QStringLiteral("org.freedesktop.Notifications");
}

namespace Notifications {

bool available()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return false;
    return bus.interface()->isServiceRegistered(kService).value()
        || bus.interface()->activatableServiceNames().value().contains(kService);
}

bool post(const QString& title, const QString& subtitle, const QString& text)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage m = QDBusMessage::createMethodCall(kService, QStringLiteral("/org/freedesktop/Notifications"), kService,
                                                    QStringLiteral("Notify"));
    QString body = subtitle;
    if (!text.isEmpty())
        body += (body.isEmpty() ? QString() : QStringLiteral("\n")) + text;
    m << QStringLiteral("Quavero") << uint(0) << QStringLiteral("audio-x-generic") << title << body << QStringList{}
      << QVariantMap{} << int(-1);
    return bus.send(m);
}

} // namespace Notifications
