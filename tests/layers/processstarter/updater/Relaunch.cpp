#include <QProcessEnvironment>
#include <QString>

// Starts the new copy itself instead of through ToolProcess (the environment's class is no process starter).
bool relaunch(const QString& program)
{
    const QString home = QProcessEnvironment::systemEnvironment().value("HOME");
    return !home.isEmpty() && QProcess::startDetached(program, {});
}
