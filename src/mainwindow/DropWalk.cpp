#include "mainwindow/DropWalk.h"

#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "app/FileTypes1.h"
#include "platform/Dialogs.h"
#include "platform/RawPaths.h"

namespace DropWalk {

namespace {
// A folder's entries by their bytes, so a name that is not valid UTF-8 is still found; listed in name order,
// as a folder listing shows them, hidden files like the others.
QList<QByteArray> entriesOf(const QByteArray& folder)
{
    QList<QByteArray> names = RawPaths::entries(folder);
    std::sort(names.begin(), names.end(), [](const QByteArray& a, const QByteArray& b) {
        return RawPaths::readableName(a).compare(RawPaths::readableName(b)) < 0;
    });
    return names;
}

QByteArray realFolder(const QString& folder) { return RawPaths::realPath(QFileInfo(folder).absoluteFilePath()); }
} // namespace

int folderEntryCount(const QString& folder) { return int(RawPaths::entries(realFolder(folder)).size()); }

QStringList walk(const QString& folder)
{
    QStringList files;
    std::vector<QByteArray> stack{realFolder(folder)};
    while (!stack.empty()) {
        const QByteArray f = stack.back();
        stack.pop_back();
        struct stat st {};
        if (::stat(f.constData(), &st) != 0 || !S_ISDIR(st.st_mode)) {
            const QString usable = RawPaths::usablePath(f);
            // Without a stand-in the name goes on as it reads: the intake then reports it by that name.
            files << (usable.isEmpty() ? RawPaths::readableName(f) : usable);
            continue;
        }
        for (const QByteArray& name : entriesOf(f)) {
            const QByteArray entry = f.endsWith('/') ? f + name : f + '/' + name;
            struct stat est {};
            // Links are never followed; an unreadable entry is left out alone.
            if (::lstat(entry.constData(), &est) != 0 || S_ISLNK(est.st_mode) || ::access(entry.constData(), R_OK) != 0)
                continue;
            stack.push_back(entry);
        }
    }
    return files;
}

QString questionText(int count) { return QStringLiteral("The folder contains %1 files.").arg(count); }

QString questionInformative() { return QStringLiteral("Do you want to continue?"); }

QStringList filesForDrop(Dialogs& dialogs, const QStringList& dropped, bool* cancelled)
{
    if (cancelled)
        *cancelled = false;
    if (dropped.isEmpty())
        return {};
    const QFileInfo first(dropped.first());
    if (!first.isDir())
        return dropped;
    const int count = folderEntryCount(first.absoluteFilePath());
    if (count > kQuestionThreshold) {
        const int answer = dialogs.ask(questionText(count), questionInformative(),
                                       {QStringLiteral("Continue"), QStringLiteral("Cancel")}, 0, 1, Dialogs::Caution);
        if (answer != 0) {
            if (cancelled)
                *cancelled = true;
            return {};
        }
    }
    if (!first.exists())
        return {};
    // A folder's files pass the same type check as files dropped on their own.
    QStringList files = walk(first.absoluteFilePath());
    files.removeIf([](const QString& f) { return !FileTypes1::accepts(f); });
    return files;
}

} // namespace DropWalk
