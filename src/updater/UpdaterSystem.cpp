#include "updater/UpdaterSystem.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QUrl>

#include "platform/Logging.h"
#include "platform/ToolProcess.h"

namespace {

QString& pendingRelaunch()
{
    static QString program;
    return program;
}

// Runs while the application object is destroyed: by then the running copy no longer answers later starts.
void startPendingRelaunch()
{
    const QString program = pendingRelaunch();
    pendingRelaunch().clear();
    if (program.isEmpty())
        return;
    ToolProcess::startDetached(program, QStringList{}, lcUpdater);
}

} // namespace

void UpdaterSystem::openAddress(const QString& address)
{
    // Only web addresses: an address from the feed must not open local files or start other programs.
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (url.isValid() && (scheme == QLatin1String("https") || scheme == QLatin1String("http")))
        QDesktopServices::openUrl(url);
}

void UpdaterSystem::quit()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, &QCoreApplication::quit, Qt::QueuedConnection);
}

void UpdaterSystem::relaunch(const QString& program)
{
    if (pendingRelaunch().isEmpty())
        qAddPostRoutine(startPendingRelaunch);
    pendingRelaunch() = program;
    quit();
}
