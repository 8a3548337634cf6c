#include "platform/SystemActions.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include "platform/Installed.h"

namespace {
void callLogin(const char* method)
{
    QDBusInterface login(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                         QStringLiteral("org.freedesktop.login1.Manager"), QDBusConnection::systemBus());
    if (login.isValid())
        login.call(QString::fromLatin1(method), true);
}
} // namespace

SystemActions& SystemActions::instance()
{
    static RecordingSystemActions standIn;
    return Installed<SystemActions>::orStandIn(standIn);
}

SystemActions* SystemActions::install(SystemActions* actions) { return Installed<SystemActions>::install(actions); }

bool SystemActions::moveToTrash(const QString& path, QString* error)
{
    QFile f(path);
    if (!f.exists()) {
        if (error)
            *error = QStringLiteral("The file does not exist.");
        return false;
    }
    if (f.moveToTrash())
        return true;
    if (error)
        *error = f.errorString();
    return false;
}

void SystemActions::reveal(const QString& path)
{
    if (path.isEmpty() || !QFileInfo::exists(path))
        return;
    const QString url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString();
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        QDBusInterface fm(QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
                          QStringLiteral("org.freedesktop.FileManager1"), bus);
        if (fm.isValid()) {
            QDBusMessage reply = fm.call(QStringLiteral("ShowItems"), QStringList{url}, QString());
            if (reply.type() != QDBusMessage::ErrorMessage)
                return;
        }
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
}

void SystemActions::sleep() { callLogin("Suspend"); }

void SystemActions::shutDown() { callLogin("PowerOff"); }

bool SystemActions::addToMusicLibrary(const QString&) { return false; }

void SystemActions::openWithDefault(const QString& path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }

bool RecordingSystemActions::moveToTrash(const QString& path, QString* error)
{
    trashed << path;
    if (trashFails) {
        if (error)
            *error = QStringLiteral("Trash not available.");
        return false;
    }
    // Tests look at whether the source is gone; removing it is enough.
    if (QFileInfo(path).isDir())
        return QDir(path).removeRecursively();
    return QFile::remove(path);
}
