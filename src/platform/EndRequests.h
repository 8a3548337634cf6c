#pragma once
#include <QList>
#include <QObject>

class QSocketNotifier;

// The signals by which the system or a user asks the program to end: SIGTERM (a logout, a service manager, kill),
// SIGINT (Ctrl+C in a terminal) and SIGHUP (the terminal or the session went). While an object of this class
// lives, each of them is announced by endRequested() from the event loop on the thread that made it, instead of
// ending the program on the spot; the receiver decides how the program ends. The signal handler itself only
// writes the signal's number to a pipe (all it may safely do); the pipe's read end is watched by the event loop.
// One object at a time: a second one installs nothing. The handlers that were there before come back when the
// object goes.
class EndRequests : public QObject {
    Q_OBJECT
public:
    explicit EndRequests(QObject* parent = nullptr);
    ~EndRequests() override;

    // SIGTERM, SIGINT and SIGHUP.
    static QList<int> handledSignals();
    // Whether this object's handlers are installed (false for a second object, or when no pipe could be made).
    bool isInstalled() const { return m_installed; }

Q_SIGNALS:
    // A signal asked the program to end (its number). Once for each signal that arrived.
    void endRequested(int signalNumber);

private:
    void readPipe();

    bool m_installed = false;
    QSocketNotifier* m_notifier = nullptr;
};
