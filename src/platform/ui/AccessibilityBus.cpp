#include "platform/ui/AccessibilityBus.h"

#include <QAccessible>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>

namespace {

// The connection Qt's bridge opened to the accessibility bus, under the name it gives it; the bridge's objects
// live there, under paths made of their accessible ids.
const QString kBridgeConnection = QStringLiteral("a11y");
const QString kObjectPrefix = QStringLiteral("/org/a11y/atspi/accessible/");
const QString kApplicationPath = QStringLiteral("/org/a11y/atspi/accessible/root");
const QString kObjectEvents = QStringLiteral("org.a11y.atspi.Event.Object");

} // namespace

namespace AccessibilityBus {

bool selectionChanged(QAccessibleInterface* iface)
{
    if (!iface || !iface->isValid() || !QAccessible::isActive())
        return false;
    QDBusConnection bus(kBridgeConnection);
    if (!bus.isConnected())
        return false;
    const QString path = kObjectPrefix + QString::number(QAccessible::uniqueId(iface));
    QDBusMessage signal = QDBusMessage::createSignal(path, kObjectEvents, QStringLiteral("SelectionChanged"));
    // The event's detail, its two numbers and its value, then the application that sends it: (bus name, path).
    QDBusArgument application;
    application.beginStructure();
    application << bus.baseService() << QDBusObjectPath(kApplicationPath);
    application.endStructure();
    signal << QString() << 0 << 0 << QVariant::fromValue(QDBusVariant(QVariant(0)))
           << QVariant::fromValue(application);
    return bus.send(signal);
}

} // namespace AccessibilityBus
