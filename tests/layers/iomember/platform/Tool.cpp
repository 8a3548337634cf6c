#include <QProcess>

#include "platform/IoSignal.h"

// The end marked, the output read by a member connected plainly.
void Tool::start(const QString& program)
{
    m_process = new QProcess(this);
    IoSignal::connect(m_process, &QProcess::finished, this, [this](int exitCode) { onFinished(exitCode); });
    QObject::connect(m_process, &QProcess::readyReadStandardOutput, this, &Tool::onOutput);
    m_process->start(program, {});
}
