#pragma once
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <memory>

class QLocalServer;
class QLocalSocket;
class QLockFile;
class QProcessEnvironment;

// One running copy per user and desktop session. A lock file decides which start runs; the copy that holds it
// listens on a local socket beside it, and a later start in the same session hands its files over there and
// ends. Both live in the user's runtime folder (XDG_RUNTIME_DIR, else a private folder of the user's own in
// the temporary folder), under a name that holds the display and the login session, so a start on another
// display or in another session runs a window of its own.
//
// A running copy may be slow to answer (starting up, or held up for seconds): a later start waits for it
// patiently and never takes its place while it lives. A hand-over is taken once, and only when it is complete:
// the running copy confirms the list, and takes it when the later start answers that confirmation; a start that
// gave up waiting before has handed over nothing.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    struct Endpoint {
        QString folder;     // the runtime folder; empty when none could be trusted
        QString socketPath; // where the running copy listens
        QString lockPath;   // held by the running copy
    };
    // The endpoint for the user and desktop session that env describes (XDG_RUNTIME_DIR, WAYLAND_DISPLAY or
    // DISPLAY, XDG_SESSION_ID, TMPDIR).
    static Endpoint endpoint(const QProcessEnvironment& env);
    // The part of the names that tells sessions apart: letters, digits, ".", "-" and "_" only. An X display
    // counts by its host and number: ":0.0" and ":0" are one desktop.
    static QString sessionKey(const QProcessEnvironment& env);

    enum class Role {
        Running,    // this start holds the lock and listens: it runs the window
        HandedOver, // the running copy confirmed the files: this start ends
        NoAnswer,   // a copy runs but did not answer within the patience: this start ends without handing over
        Alone,      // no lock could be made (no usable runtime folder): this start runs without hand-overs
    };

    explicit SingleInstance(const Endpoint& endpoint, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Decides who runs. Takes the lock when no living copy holds it (a copy that died leaves a stale lock,
    // which is taken over) and then listens; otherwise hands files (absolute paths as bytes) to the copy that
    // holds it, trying again until patienceMs have passed while that copy does not answer. Blocks meanwhile:
    // it runs before any window exists.
    Role start(const QList<QByteArray>& files, int patienceMs = 30000);

Q_SIGNALS:
    // Files handed over by a later start, in its order. Emitted from the event loop, never inside the socket's
    // own signal, so a receiver may ask the user before it takes them.
    void filesReceived(const QList<QByteArray>& files);

private:
    struct Pending {
        QByteArray buffer;
        bool confirmed = false;
        QByteArray token;
        QList<QByteArray> files;
    };
    bool listen();
    void read(QLocalSocket* c, Pending& p);
    bool handOver(const QByteArray& message, const QByteArray& token, int waitMs);

    Endpoint m_endpoint;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_server = nullptr;
    QSet<QByteArray> m_taken; // tokens of the hand-overs already taken
};
