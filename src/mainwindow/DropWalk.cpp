#include "mainwindow/DropWalk.h"

#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <utility>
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
    // Each name's readable form is made once, not at every comparison: a folder may hold thousands.
    std::vector<std::pair<QString, QByteArray>> keyed;
    for (QByteArray& name : RawPaths::entries(folder))
        keyed.emplace_back(RawPaths::readableName(name), std::move(name));
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first.compare(b.first) < 0; });
    QList<QByteArray> names;
    names.reserve(qsizetype(keyed.size()));
    for (auto& k : keyed)
        names << std::move(k.second);
    return names;
}

QByteArray realFolder(const QString& folder) { return RawPaths::realPath(QFileInfo(folder).absoluteFilePath()); }
} // namespace

int folderEntryCount(const QString& folder) { return int(RawPaths::entries(realFolder(folder)).size()); }

QStringList walk(const QString& folder)
{
    // Each entry with what its lstat found (not a link, so a folder or not); the dropped folder is looked at when
    // it comes off the stack.
    struct Pending {
        QByteArray path;
        std::optional<bool> isFolder;
    };
    QStringList files;
    std::vector<Pending> stack{{realFolder(folder), std::nullopt}};
    while (!stack.empty()) {
        const Pending pending = std::move(stack.back());
        stack.pop_back();
        const QByteArray& f = pending.path;
        bool isFolder = pending.isFolder.value_or(false);
        if (!pending.isFolder) {
            struct stat st {};
            isFolder = ::stat(f.constData(), &st) == 0 && S_ISDIR(st.st_mode);
        }
        if (!isFolder) {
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
            stack.push_back({entry, S_ISDIR(est.st_mode)});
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
