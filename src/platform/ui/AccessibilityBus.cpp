#include "platform/ui/AccessibilityBus.h"

#include <QAccessible>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QTimer>

namespace {

// The connection Qt's bridge opened to the accessibility bus, under the name it gives it; the bridge's objects
// live there, under paths made of their accessible ids.
const QString kBridgeConnection = QStringLiteral("a11y");
const QString kObjectPrefix = QStringLiteral("/org/a11y/atspi/accessible/");
const QString kApplicationPath = QStringLiteral("/org/a11y/atspi/accessible/root");
const QString kObjectEvents = QStringLiteral("org.a11y.atspi.Event.Object");

const QString kRegistry = QStringLiteral("org.a11y.atspi.Registry");
const QString kRegistryPath = QStringLiteral("/org/a11y/atspi/registry");

// Hears the registry announce readers coming and going, and hands each announcement on to the bridge's own
// handler, which reads the registry's list again.
class ReaderFollower : public QObject {
    Q_OBJECT
public:
    ReaderFollower()
    {
        m_wait.setInterval(500);
        connect(&m_wait, &QTimer::timeout, this, &ReaderFollower::attach);
        m_wait.start();
        attach();
    }

public Q_SLOTS:
    void announced(const QDBusMessage&)
    {
        QDBusConnection bus(kBridgeConnection);
        // The bridge serves its objects through one handler object, under the accessible objects' path.
        if (QObject* bridge = bus.objectRegisteredAt(kObjectPrefix.chopped(1)))
            QMetaObject::invokeMethod(bridge, "eventListenerRegistered", Q_ARG(QString, QString()),
                                      Q_ARG(QString, QString()));
    }

private:
    void attach()
    {
        QDBusConnection bus(kBridgeConnection);
        if (!bus.isConnected())
            return;
        m_wait.stop();
        for (const QString& signal :
             {QStringLiteral("EventListenerRegistered"), QStringLiteral("EventListenerDeregistered")})
            bus.connect(QString(), kRegistryPath, kRegistry, signal, this, SLOT(announced(QDBusMessage)));
        // A reader that registered before this connection was heard.
        announced({});
    }

    QTimer m_wait;
};

} // namespace

namespace AccessibilityBus {

void followReaders()
{
    static ReaderFollower* follower = nullptr;
    if (!follower)
        follower = new ReaderFollower;
}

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
    signal << QString() << 0 << 0 << QVariant::fromValue(QDBusVariant(QVariant(0))) << QVariant::fromValue(application);
    return bus.send(signal);
}

} // namespace AccessibilityBus

#include "AccessibilityBus.moc"
