#include "platform/SystemActions.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/RawPaths.h"

namespace {
// Renames within one folder, never replacing a file that is there already.
bool renameNoReplace(const QByteArray& from, const QByteArray& to)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system that cannot promise it: look first.
    struct stat st {};
    if (::lstat(to.constData(), &st) == 0)
        return false;
    return ::rename(from.constData(), to.constData()) == 0;
}

// The Trash record of a trashed file names the place it came from: the real bytes, so that restoring it brings
// the file back under its own name.
void recordOrigin(const QString& trashed, const QByteArray& origin)
{
    const QFileInfo t(trashed);
    const QString info = t.absoluteDir().filePath(QStringLiteral("../info/%1.trashinfo").arg(t.fileName()));
    QFile in(info);
    if (!in.open(QIODevice::ReadOnly))
        return;
    QList<QByteArray> lines = in.readAll().split('\n');
    in.close();
    for (QByteArray& line : lines)
        if (line.startsWith("Path="))
            line = "Path=" + origin.toPercentEncoding("/");
    QSaveFile out(info);
    if (out.open(QIODevice::WriteOnly)) {
        out.write(lines.join('\n'));
        out.commit();
    }
}

// True when a trashed file lies in the "files" folder of a Trash: the home Trash ("…/Trash") or a device's
// (".Trash-<uid>", ".Trash/<uid>").
bool inTrash(const QString& trashed)
{
    QDir files = QFileInfo(trashed).absoluteDir();
    if (files.dirName() != QLatin1String("files"))
        return false;
    QDir trash = files;
    if (!trash.cdUp())
        return false;
    const QString uid = QString::number(::getuid());
    const QString name = trash.dirName();
    QDir above = trash;
    const bool underDotTrash = above.cdUp() && above.dirName() == QLatin1String(".Trash");
    return name == QLatin1String("Trash") || name == QLatin1String(".Trash-") + uid || (name == uid && underDotTrash);
}

// Moves a file to the Trash, and only there: when no Trash folder can be made, Qt puts the file into a
// "files" folder of the working folder instead, which is no Trash at all. Such a move is taken back.
bool intoTrash(const QString& path, QString* trashed, QString* error)
{
    QFile f(path);
    if (!f.moveToTrash()) {
        if (error)
            *error = f.errorString();
        return false;
    }
    if (inTrash(f.fileName())) {
        if (trashed)
            *trashed = f.fileName();
        return true;
    }
    const QFileInfo stray(f.fileName());
    const QString info = stray.absoluteDir().filePath(QStringLiteral("../info/%1.trashinfo").arg(stray.fileName()));
    renameNoReplace(QFile::encodeName(stray.absoluteFilePath()), QFile::encodeName(path));
    QFile::remove(info);
    // The folders Qt made for it go again, if nothing else is in them.
    QDir().rmdir(stray.absolutePath());
    QDir().rmdir(QFileInfo(info).absolutePath());
    if (error)
        *error = QStringLiteral("There is no Trash to move it to.");
    return false;
}

// Moves a file whose real name is not valid UTF-8 to the Trash. Qt can only name it through a readable spelling,
// so the file is first renamed in its own folder to a readable name, trashed under that, and its Trash record
// then given the real name. When the Trash refuses, the file gets its own name back.
bool moveRealFileToTrash(const QString& standIn, QString* error)
{
    const QByteArray real = RawPaths::realPath(standIn);
    struct stat st {};
    if (::lstat(real.constData(), &st) != 0) {
        if (error)
            *error = QStringLiteral("The file does not exist.");
        return false;
    }
    const qsizetype slash = real.lastIndexOf('/');
    const QByteArray folder = slash <= 0 ? QByteArrayLiteral("/") : real.left(slash);
    const QString usableFolder = RawPaths::usablePath(folder);
    const QString name = QFileInfo(standIn).fileName();
    QString readable;
    for (int n = 0; n < 100 && readable.isEmpty(); ++n) {
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        const QString candidate = n == 0 ? name
                                         : (dot > 0 ? name.left(dot) : name) + QStringLiteral(" (%1)").arg(n)
                                               + (dot > 0 ? name.mid(dot) : QString());
        if (!usableFolder.isEmpty() && renameNoReplace(real, folder + '/' + candidate.toUtf8()))
            readable = candidate;
    }
    if (readable.isEmpty()) {
        if (error)
            *error = QStringLiteral("Its name could not be handed to the Trash.");
        return false;
    }
    QString trashed;
    if (intoTrash(usableFolder + QLatin1Char('/') + readable, &trashed, error)) {
        recordOrigin(trashed, real);
        return true;
    }
    renameNoReplace(folder + '/' + readable.toUtf8(), real);
    return false;
}

void callLogin(const char* method)
{
    QDBusInterface login(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                         QStringLiteral("org.freedesktop.login1.Manager"), QDBusConnection::systemBus());
    if (login.isValid())
        login.call(QString::fromLatin1(method), true);
}
} // namespace

bool SystemActions::moveToTrash(const QString& path, QString* error)
{
    // A stand-in is only a link to the real file: the real file goes.
    if (RawPaths::isStandIn(path))
        return moveRealFileToTrash(path, error);
    if (!QFileInfo::exists(path)) {
        if (error)
            *error = QStringLiteral("The file does not exist.");
        return false;
    }
    return intoTrash(path, nullptr, error);
}

void SystemActions::reveal(const QString& path)
{
    if (path.isEmpty() || !QFileInfo::exists(path))
        return;
    // A stand-in shows the real file, under its own name.
    const QString url = RawPaths::isStandIn(path) ? RawPaths::realUrl(path)
                                                  : QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString();
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        QDBusInterface fm(QStringLiteral("org.freedesktop.FileManager1"),
                          QStringLiteral("/org/freedesktop/FileManager1"),
                          QStringLiteral("org.freedesktop.FileManager1"), bus);
        if (fm.isValid()) {
            QDBusMessage reply = fm.call(QStringLiteral("ShowItems"), QStringList{url}, QString());
            if (reply.type() != QDBusMessage::ErrorMessage)
                return;
        }
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(RawPaths::folderOf(path)));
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
    // Tests look at whether the source is gone; removing it is enough. A stand-in's real file goes with it.
    if (RawPaths::isStandIn(path)) {
        const QByteArray real = RawPaths::realPath(path);
        return ::unlink(real.constData()) == 0 && QFile::remove(path);
    }
    if (QFileInfo(path).isDir())
        return QDir(path).removeRecursively();
    return QFile::remove(path);
}
