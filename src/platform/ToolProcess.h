#pragma once
#include <QByteArray>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>

#include "platform/Logging.h"

// The one class that starts outside programs. It takes a program and an argument list (never a shell),
// merges standard output and error, closes standard input, and reports the exit code, a crash, and the last
// lines the tool wrote. Every started tool's argument list and its outcome are logged at debug level in the
// category of the subsystem that started it (QT_LOGGING_RULES="quavero.convert.debug=true"), the platform's when
// none is given. It is driven by signals on the caller's thread. No tool it starts outlives the program: on
// Linux each is killed by the kernel when the program ends, even by kill -9.
class ToolProcess : public QObject {
    Q_OBJECT
public:
    struct Result {
        bool started = false;  // the program could be started at all
        bool crashed = false;  // it died from a signal
        bool timedOut = false; // the caller gave up waiting and killed it
        int exitCode = -1;
        QByteArray output;   // merged stdout and stderr
        QString errorString; // why it could not start, if it did not
        bool ok() const { return started && !crashed && !timedOut && exitCode == 0; }
        // The last non-empty line of the output (what a tool says when it fails).
        QString lastLine() const;
    };

    explicit ToolProcess(QObject* parent = nullptr, LogCategory log = lcPlatform);
    ~ToolProcess() override;

    void start(const QString& program, const QStringList& arguments);
    bool isRunning() const;
    qint64 processId() const;
    // Ends this process only, without waiting: it is asked to terminate now and killed when it has not ended
    // after graceMs. finished() follows once it has ended.
    void stop(int graceMs = 1500);
    // Asks this process only to end (SIGTERM); returns at once.
    void terminate();
    // Ends this process only at once (SIGKILL); returns at once.
    void kill();
    QByteArray output() const { return m_output; }
    Result result() const { return m_result; }

    // Starts program with arguments (no shell) as a process of its own that outlives this one and is never waited
    // for: the updater's relaunch of the newly installed program. Its start is logged in log's category. Returns
    // whether it started.
    static bool startDetached(const QString& program, const QStringList& arguments, LogCategory log = lcPlatform);

    // Ends every tool of this program that still runs (at quit, so none outlives the program): each is asked to
    // terminate, and killed when it has not ended after graceMs. Returns once all have ended. Main thread only.
    static void endAll(int graceMs = 1000);

    // A readable rendering of a command for logs and tests: each argument that holds a blank or a quote is
    // put in double quotes. Nothing ever executes this text.
    static QString render(const QString& program, const QStringList& arguments);

    // Text a user can read when a tool is missing or failed. When the output names a cause the user can act on
    // (a full disk, missing rights, a name too long), the text begins with it in plain words.
    static QString describeFailure(const QString& program, const Result& r);

Q_SIGNALS:
    void outputReceived(const QByteArray& chunk);
    // The tool has ended (or could not start). Emitted from the event loop after the process's own signal has
    // returned, so a receiver may ask the user, start the tool again or delete it.
    void finished(const ToolProcess::Result& result);

private:
    void onReadyRead();
    void onFinished(int exitCode, QProcess::ExitStatus status);
    void onError(QProcess::ProcessError error);

    void logOutcome() const;
    void report();

    LogCategory m_log;
    QProcess* m_process = nullptr;
    QString m_program;
    QByteArray m_output;
    Result m_result;
    bool m_reported = false;
    quint64 m_run = 0; // which start a queued report belongs to
};
