#pragma once
#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>
#include <QTest>
#include <functional>
#include <ostream>

// What a screen reader hears on the accessibility bus: the bus_listener program (a process of its own, registered
// with the accessibility registry as readers are) started beside the test, its lines read as they come. The
// program under test answers the listener's questions about each event's object while the test waits.
struct BusEvent {
    QString kind;   // object:state-changed, object:selection-changed, focus:
    QString detail; // selected, focused, checked ... for a state change
    int number = 0; // for a state change: 1 set, 0 cleared
    QString role;   // the object's role, as the bus names it ("list item", "list")
    QString name;
    int index = -1; // the object's index in its parent
    QString parentName;
    QStringList states; // of focused, selected, checked: those set when the listener asked

    friend std::ostream& operator<<(std::ostream& out, const BusEvent& e)
    {
        return out << e.kind.toStdString() << e.detail.toStdString() << "=" << e.number << " " << e.role.toStdString()
                   << " #" << e.index << " of '" << e.parentName.toStdString() << "' ["
                   << e.states.join(QLatin1Char(',')).toStdString() << "] '"
                   << e.name.left(40).replace(QLatin1Char('\n'), QLatin1Char('|')).toStdString() << "'";
    }
};

class BusEars {
public:
    ~BusEars()
    {
        if (m_listener.state() != QProcess::NotRunning) {
            m_listener.kill();
            m_listener.waitForFinished(5000);
        }
    }

    // Starts the listener and waits until it is registered; false (with why) when it did not come up.
    bool start(QString* why)
    {
        m_listener.setProcessChannelMode(QProcess::SeparateChannels);
        m_listener.start(QStringLiteral(QUAVERO_BUS_LISTENER), {});
        if (!m_listener.waitForStarted(10000)) {
            *why = m_listener.errorString();
            return false;
        }
        QElapsedTimer waited;
        waited.start();
        while (!m_ready && waited.elapsed() < 20000 && m_listener.state() == QProcess::Running) {
            QTest::qWait(20);
            read();
        }
        if (!m_ready)
            *why = QString::fromLocal8Bit(m_listener.readAllStandardError());
        return m_ready;
    }

    QString errors() { return QString::fromLocal8Bit(m_listener.readAllStandardError()); }
    // Everything heard since the last clear().
    const QList<BusEvent>& heard()
    {
        read();
        return m_events;
    }
    void clear()
    {
        read();
        m_events.clear();
    }
    // Waits, handling events, until an event that match accepts has been heard; false after ms without one.
    bool waitFor(const std::function<bool(const BusEvent&)>& match, int ms = 10000)
    {
        QElapsedTimer waited;
        waited.start();
        do {
            for (const BusEvent& e : heard())
                if (match(e))
                    return true;
            QTest::qWait(20);
        } while (waited.elapsed() < ms);
        return false;
    }
    // Waits, handling events, until nothing more has been heard for quietMs: what came before has all arrived.
    void settle(int quietMs = 300)
    {
        QElapsedTimer waited, quiet;
        waited.start();
        quiet.start();
        qsizetype count = heard().size();
        while (quiet.elapsed() < quietMs && waited.elapsed() < 10000) {
            QTest::qWait(20);
            if (heard().size() != count) {
                count = heard().size();
                quiet.restart();
            }
        }
    }
    // The events of kind, in the order heard.
    QList<BusEvent> of(const QString& kind)
    {
        QList<BusEvent> out;
        for (const BusEvent& e : heard())
            if (e.kind == kind)
                out << e;
        return out;
    }

private:
    static QString unescaped(const QString& field)
    {
        QString out;
        for (qsizetype i = 0; i < field.size(); ++i) {
            if (field[i] != QLatin1Char('\\') || i + 1 == field.size()) {
                out += field[i];
                continue;
            }
            const QChar next = field[++i];
            out += next == QLatin1Char('n')   ? QChar(QLatin1Char('\n'))
                   : next == QLatin1Char('t') ? QChar(QLatin1Char('\t'))
                                              : next;
        }
        return out;
    }
    void read()
    {
        m_pending += m_listener.readAllStandardOutput();
        qsizetype end;
        while ((end = m_pending.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(m_pending.left(end));
            m_pending.remove(0, end + 1);
            const QStringList f = line.split(QLatin1Char('\t'));
            if (f.value(0) == QLatin1String("ready")) {
                m_ready = true;
                continue;
            }
            if (f.value(0) != QLatin1String("event") || f.size() < 9)
                continue;
            BusEvent e;
            e.kind = unescaped(f[1]);
            e.detail = unescaped(f[2]);
            e.number = f[3].toInt();
            e.role = unescaped(f[4]);
            e.name = unescaped(f[5]);
            e.index = f[6].isEmpty() ? -1 : f[6].toInt();
            e.parentName = unescaped(f[7]);
            e.states = f[8].isEmpty() ? QStringList() : f[8].split(QLatin1Char(','));
            m_events << e;
        }
    }

    QProcess m_listener;
    QByteArray m_pending;
    bool m_ready = false;
    QList<BusEvent> m_events;
};
