#include "platform/ToolProcess.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>
#include <utility>

#include "platform/FailureCause.h"
#include "platform/IoSignal.h"

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>
#endif

namespace {
QString lastNonEmptyLine(const QByteArray& out)
{
    const QList<QByteArray> lines = out.split('\n');
    for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
        QByteArray l = it->trimmed();
        // progress lines end with carriage returns; keep the last piece
        const int cr = l.lastIndexOf('\r');
        if (cr >= 0)
            l = l.mid(cr + 1).trimmed();
        if (!l.isEmpty())
            return QString::fromUtf8(l);
    }
    return {};
}
} // namespace

QString ToolProcess::Result::lastLine() const { return lastNonEmptyLine(output); }

namespace {
// Every ToolProcess that exists, so that none of the tools they started outlives the program. Never destroyed: an
// end of the program from inside the event loop (the display went away) ends the tools while the program's statics
// are being destroyed.
QList<ToolProcess*>& allTools()
{
    static QList<ToolProcess*>* const tools = new QList<ToolProcess*>;
    return *tools;
}
} // namespace

ToolProcess::ToolProcess(QObject* parent, LogCategory log) : QObject(parent), m_log(log) { allTools() << this; }

ToolProcess::~ToolProcess()
{
    allTools().removeOne(this);
    if (m_process && m_process->state() != QProcess::NotRunning) {
        // Killed processes end at once; the wait only collects them.
        m_process->disconnect(this);
        qCDebug(m_log) << "killed with its owner:" << m_program << m_process->processId();
        m_process->kill();
        m_process->waitForFinished(2000);
    }
}

void ToolProcess::start(const QString& program, const QStringList& arguments)
{
    delete m_process;
    ++m_run;
    m_output.clear();
    m_result = Result{};
    m_reported = false;
    m_process = new QProcess(this);
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    m_process->setInputChannelMode(QProcess::ManagedInputChannel);
    IoSignal::connect(m_process, &QProcess::readyRead, this, [this] { onReadyRead(); });
    IoSignal::connect(m_process, &QProcess::finished, this,
                      [this](int exitCode, QProcess::ExitStatus status) { onFinished(exitCode, status); });
    IoSignal::connect(m_process, &QProcess::errorOccurred, this,
                      [this](QProcess::ProcessError error) { onError(error); });
    IoSignal::connect(m_process, &QProcess::started, this, [this] {
        m_result.started = true;
        m_process->closeWriteChannel();
    });
#ifdef Q_OS_LINUX
    // No tool outlives the program, however it ends (kill -9 included): the kernel kills the tool when the thread
    // that started it (ours, the thread this object lives on) is gone. Set in the child before the tool runs;
    // should the program have died between the fork and that call, the child ends itself at once.
    const pid_t parent = ::getpid();
    m_process->setChildProcessModifier([parent] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(127);
    });
#endif
    m_program = program;
    qCDebug(m_log).noquote() << "start:" << render(program, arguments);
    m_process->start(program, arguments, QIODevice::ReadWrite);
}

void ToolProcess::endAll(int graceMs)
{
    QList<QPointer<QProcess>> running;
    for (ToolProcess* t : std::as_const(allTools())) {
        if (t->isRunning()) {
            t->terminate();
            running << t->m_process;
        }
    }
    QElapsedTimer waited;
    waited.start();
    for (const QPointer<QProcess>& p : std::as_const(running)) {
        if (p && p->state() != QProcess::NotRunning)
            p->waitForFinished(int(qMax<qint64>(1, graceMs - waited.elapsed())));
    }
    for (const QPointer<QProcess>& p : std::as_const(running)) {
        if (p && p->state() != QProcess::NotRunning) {
            p->kill();
            p->waitForFinished(2000);
        }
    }
}

bool ToolProcess::startDetached(const QString& program, const QStringList& arguments, LogCategory log)
{
    // Not one of the program's tools: nothing ends it with the program, and its output is not read.
    const bool started = QProcess::startDetached(program, arguments);
    qCDebug(log).noquote() << (started ? "started detached:" : "not started:") << render(program, arguments);
    return started;
}

bool ToolProcess::isRunning() const { return m_process && m_process->state() != QProcess::NotRunning; }

qint64 ToolProcess::processId() const { return m_process ? m_process->processId() : 0; }

void ToolProcess::stop(int graceMs)
{
    if (!isRunning())
        return;
    terminate();
    QTimer::singleShot(graceMs, m_process, [process = m_process] {
        if (process->state() != QProcess::NotRunning)
            process->kill();
    });
}

void ToolProcess::terminate()
{
    if (!isRunning())
        return;
    qCDebug(m_log) << "terminate:" << m_program << m_process->processId();
    m_process->terminate();
}

void ToolProcess::kill()
{
    if (!isRunning())
        return;
    qCDebug(m_log) << "kill:" << m_program << m_process->processId();
    m_process->kill();
}

void ToolProcess::logOutcome() const
{
    if (!m_log().isDebugEnabled())
        return;
    if (!m_result.started)
        qCDebug(m_log).noquote() << "not started:" << m_program << m_result.errorString;
    else if (m_result.crashed)
        qCDebug(m_log).noquote() << "ended by a signal:" << m_program << m_result.lastLine();
    else
        qCDebug(m_log).noquote() << "exit" << m_result.exitCode << m_program << m_result.lastLine();
}

void ToolProcess::onReadyRead()
{
    const QByteArray chunk = m_process->readAll();
    if (chunk.isEmpty())
        return;
    m_output += chunk;
    Q_EMIT outputReceived(chunk);
}

void ToolProcess::onFinished(int exitCode, QProcess::ExitStatus status)
{
    if (m_reported)
        return;
    onReadyRead();
    m_result.started = true;
    m_result.exitCode = exitCode;
    m_result.crashed = status == QProcess::CrashExit;
    m_result.output = m_output;
    report();
}

void ToolProcess::report()
{
    m_reported = true;
    logOutcome();
    // Told from the event loop, once the process's own signal has returned: a receiver may ask the user, start
    // this tool anew or delete it, none of which may happen under the process's feet.
    const quint64 run = m_run;
    QMetaObject::invokeMethod(
        this,
        [this, run] {
            if (run == m_run)
                Q_EMIT finished(m_result);
        },
        Qt::QueuedConnection);
}

void ToolProcess::onError(QProcess::ProcessError error)
{
    if (error != QProcess::FailedToStart || m_reported)
        return;
    m_result.started = false;
    m_result.errorString = m_process->errorString();
    m_result.output = m_output;
    report();
}

QString ToolProcess::render(const QString& program, const QStringList& arguments)
{
    auto quote = [](const QString& a) {
        if (a.isEmpty() || a.contains(QLatin1Char(' ')) || a.contains(QLatin1Char('"'))
            || a.contains(QLatin1Char('\'')))
            return QLatin1Char('"') + QString(a).replace(QLatin1Char('"'), QStringLiteral("\\\"")) + QLatin1Char('"');
        return a;
    };
    QStringList parts{quote(program)};
    for (const QString& a : arguments)
        parts << quote(a);
    return parts.join(QLatin1Char(' '));
}

QString ToolProcess::describeFailure(const QString& program, const Result& r)
{
    const QString name = QFileInfo(program).fileName();
    if (!r.started) {
        if (!QFileInfo::exists(program))
            return QStringLiteral("The tool \"%1\" is missing (%2).").arg(name, program);
        return QStringLiteral("The tool \"%1\" could not be started: %2").arg(name, r.errorString);
    }
    if (r.timedOut)
        return QStringLiteral("The tool \"%1\" did not finish in time.").arg(name);
    if (r.crashed)
        return QStringLiteral("The tool \"%1\" stopped unexpectedly.").arg(name);
    const QString last = r.lastLine();
    const QString tool = last.isEmpty()
                             ? QStringLiteral("The tool \"%1\" failed (exit code %2).").arg(name).arg(r.exitCode)
                             : QStringLiteral("The tool \"%1\" failed: %2").arg(name, last);
    // The last line often hides the reason ("Conversion failed!"); the lines before it may name it.
    const QString cause = FailureCause::fromToolOutput(r.output);
    return cause.isEmpty() ? tool : cause + QLatin1Char(' ') + tool;
}
