// A screen reader's ears, and nothing more: registers with the accessibility registry (at-spi2-registryd) for the
// events a reader listens to, as a reader does, and prints one line for each event that reaches it on the
// accessibility bus, with what it then reads of the event's object by asking the application over the bus.
//
//   bus_listener          (the bus is found through the session bus's org.a11y.Bus, or AT_SPI_BUS_ADDRESS)
//
// It prints "ready" once registered, then one line an event, its fields separated by tabs (a tab, a newline or a
// backslash inside a field written as \t, \n, \\):
//   event <kind> <detail> <number> <role> <name> <index in parent> <parent's name> <states>
// kind as readers name it (object:state-changed, object:selection-changed, focus:), states the ones of interest
// that are set (focused, selected, checked), separated by commas.
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QTextStream>
#include <cstdio>

namespace {

const QString kRegistry = QStringLiteral("org.a11y.atspi.Registry");
const QString kRegistryPath = QStringLiteral("/org/a11y/atspi/registry");
const QString kAccessible = QStringLiteral("org.a11y.atspi.Accessible");

QString escaped(QString text)
{
    text.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    text.replace(QLatin1Char('\t'), QLatin1String("\\t"));
    text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    return text;
}

void say(const QStringList& fields)
{
    QStringList out;
    for (const QString& f : fields)
        out << escaped(f);
    std::fputs(qPrintable(out.join(QLatin1Char('\t')) + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

// "StateChanged" -> "state-changed".
QString dashed(const QString& member)
{
    QString out;
    for (const QChar c : member) {
        if (c.isUpper() && !out.isEmpty())
            out += QLatin1Char('-');
        out += c.toLower();
    }
    return out;
}

class Listener : public QObject {
    Q_OBJECT
public:
    explicit Listener(const QDBusConnection& bus) : m_bus(bus) {}

    bool start()
    {
        const auto hear = [this](const QString& interface, const QString& member) {
            return m_bus.connect(QString(), QString(), interface, member, this, SLOT(heard(QDBusMessage)));
        };
        const bool listening =
            hear(QStringLiteral("org.a11y.atspi.Event.Object"), QStringLiteral("StateChanged"))
            && hear(QStringLiteral("org.a11y.atspi.Event.Object"), QStringLiteral("SelectionChanged"))
            && hear(QStringLiteral("org.a11y.atspi.Event.Focus"), QStringLiteral("Focus"));
        if (!listening)
            return false;
        // The events a reader registers for; the registry tells every application, whose bridge then sends them.
        for (const QString& event : {QStringLiteral("object:state-changed:"),
                                     QStringLiteral("object:selection-changed"), QStringLiteral("focus:")}) {
            QDBusMessage call =
                QDBusMessage::createMethodCall(kRegistry, kRegistryPath, kRegistry, QStringLiteral("RegisterEvent"));
            call << event << QStringList() << QString();
            QDBusMessage reply = m_bus.call(call, QDBus::Block, 10000);
            if (reply.type() == QDBusMessage::ErrorMessage) {
                // An older registry takes the event's name alone.
                QDBusMessage plain = QDBusMessage::createMethodCall(kRegistry, kRegistryPath, kRegistry,
                                                                    QStringLiteral("RegisterEvent"));
                plain << event;
                reply = m_bus.call(plain, QDBus::Block, 10000);
            }
            if (reply.type() == QDBusMessage::ErrorMessage) {
                std::fprintf(stderr, "bus_listener: the registry refused %s: %s\n", qPrintable(event),
                             qPrintable(reply.errorMessage()));
                return false;
            }
        }
        return true;
    }

public Q_SLOTS:
    void heard(const QDBusMessage& message)
    {
        const QString kind =
            message.interface().section(QLatin1Char('.'), -1).toLower() + QLatin1Char(':')
            + (message.interface().endsWith(QLatin1String("Focus")) ? QString() : dashed(message.member()));
        const QList<QVariant> args = message.arguments();
        const QString detail = args.value(0).toString();
        const QString number = QString::number(args.value(1).toInt());
        const QString sender = message.service();
        const QString path = message.path();
        // What a reader reads of the object, asked of the application as a reader asks.
        const QString role = callText(sender, path, QStringLiteral("GetRoleName"));
        const QString name = property(sender, path, QStringLiteral("Name"));
        const QString index = callText(sender, path, QStringLiteral("GetIndexInParent"));
        QString parentName;
        const QDBusMessage parent = propertyMessage(sender, path, QStringLiteral("Parent"));
        if (parent.type() == QDBusMessage::ReplyMessage && !parent.arguments().isEmpty()) {
            const QDBusArgument ref = parent.arguments().first().value<QDBusVariant>().variant().value<QDBusArgument>();
            QString parentService;
            QDBusObjectPath parentPath;
            ref.beginStructure();
            ref >> parentService >> parentPath;
            ref.endStructure();
            parentName = property(parentService, parentPath.path(), QStringLiteral("Name"));
        }
        say({QStringLiteral("event"), kind, detail, number, role, name, index, parentName, states(sender, path)});
    }

private:
    QDBusMessage propertyMessage(const QString& service, const QString& path, const QString& name)
    {
        QDBusMessage call = QDBusMessage::createMethodCall(
            service, path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        call << kAccessible << name;
        return m_bus.call(call, QDBus::Block, 5000);
    }
    QString property(const QString& service, const QString& path, const QString& name)
    {
        const QDBusMessage reply = propertyMessage(service, path, name);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return {};
        return reply.arguments().first().value<QDBusVariant>().variant().toString();
    }
    QString callText(const QString& service, const QString& path, const QString& method)
    {
        const QDBusMessage reply =
            m_bus.call(QDBusMessage::createMethodCall(service, path, kAccessible, method), QDBus::Block, 5000);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return {};
        return reply.arguments().first().toString();
    }
    QString states(const QString& service, const QString& path)
    {
        const QDBusMessage reply = m_bus.call(
            QDBusMessage::createMethodCall(service, path, kAccessible, QStringLiteral("GetState")), QDBus::Block, 5000);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return {};
        QList<uint> words;
        const QDBusArgument set = reply.arguments().first().value<QDBusArgument>();
        set >> words;
        const auto has = [&](int bit) { return words.value(bit / 32) & (1u << (bit % 32)); };
        // The states' numbers on the bus.
        QStringList out;
        if (has(12))
            out << QStringLiteral("focused");
        if (has(23))
            out << QStringLiteral("selected");
        if (has(4))
            out << QStringLiteral("checked");
        return out.join(QLatin1Char(','));
    }

    QDBusConnection m_bus;
};

QString accessibilityBusAddress()
{
    const QString fromEnvironment = qEnvironmentVariable("AT_SPI_BUS_ADDRESS");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                                       QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress"));
    const QDBusReply<QString> reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 10000);
    return reply.isValid() ? reply.value() : QString();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString address = accessibilityBusAddress();
    if (address.isEmpty()) {
        std::fprintf(stderr, "bus_listener: no accessibility bus\n");
        return 1;
    }
    QDBusConnection bus = QDBusConnection::connectToBus(address, QStringLiteral("listener"));
    if (!bus.isConnected()) {
        std::fprintf(stderr, "bus_listener: cannot connect to %s\n", qPrintable(address));
        return 1;
    }
    Listener listener(bus);
    if (!listener.start())
        return 1;
    say({QStringLiteral("ready")});
    return app.exec();
}

#include "BusListener.moc"
