/*
 * Talks to the desktop's notification service over the session bus: available() asks the bus about
 * it, while post() builds one Notify call from the texts, icon() and hints() and sends it without
 * asking first.
 */
#include "platform/Notifications.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QGuiApplication>
#include <QVariantMap>

#include "platform/ToolPaths.h"

namespace {
const QString kService = QStringLiteral("org.freedesktop.Notifications");
}

namespace Notifications {

QString icon() { return ToolPaths::resource(QStringLiteral("quavero.png")); }

QVariantMap hints()
{
    // The desktop finds the program's entry (and with it name and icon) by the desktop file name.
    QVariantMap h;
    const QString entry = QGuiApplication::desktopFileName();
    if (!entry.isEmpty())
        h.insert(QStringLiteral("desktop-entry"), entry);
    h.insert(QStringLiteral("image-path"), icon());
    return h;
}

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
    QDBusMessage m = QDBusMessage::createMethodCall(kService, QStringLiteral("/org/freedesktop/Notifications"),
                                                    kService, QStringLiteral("Notify"));
    QString body = subtitle;
    // The line break stands only between two non-empty parts; an empty subtitle leaves text alone.
    if (!text.isEmpty())
        body += (body.isEmpty() ? QString() : QStringLiteral("\n")) + text;
    // Notify fixes this order and these D-Bus types: 0 replaces no earlier notification, the empty
    // list offers no actions, -1 leaves the time shown to the server.
    m << QStringLiteral("Quavero") << uint(0) << icon() << title << body << QStringList{} << hints() << int(-1);
    // No reply is awaited: true means handed to the bus, not shown.
    return bus.send(m);
}

} // namespace Notifications
