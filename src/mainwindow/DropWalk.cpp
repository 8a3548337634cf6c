#include "mainwindow/DropWalk.h"

#include <QDir>
#include <QFileInfo>

#include "app/FileTypes1.h"
#include "platform/Dialogs.h"

namespace DropWalk {

namespace {
QFileInfoList entriesOf(const QString& folder)
{
    QDir d(folder);
    // Listed in name order, as a folder listing shows them; hidden files count like the others.
    return d.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}
} // namespace

int folderEntryCount(const QString& folder) { return int(entriesOf(folder).size()); }

QStringList walk(const QString& folder)
{
    QStringList files;
    QStringList stack{folder};
    while (!stack.isEmpty()) {
        const QString f = stack.takeLast();
        const QFileInfo fi(f);
        if (!fi.isDir()) {
            files << fi.absoluteFilePath();
            continue;
        }
        for (const QFileInfo& e : entriesOf(f)) {
            if (e.isSymLink() || !e.isReadable())
                continue; // links are never followed; an unreadable entry is left out alone
            stack << e.absoluteFilePath();
        }
    }
    return files;
}

QString questionText(int count) { return QStringLiteral("The folder contains %1 files.").arg(count); }

QString questionInformative() { return QStringLiteral("Do you want to continue?"); }

QStringList filesForDrop(const QStringList& dropped, bool* cancelled)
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
        const int answer = Dialogs::instance().ask(questionText(count), questionInformative(),
                                                   {QStringLiteral("Continue"), QStringLiteral("Cancel")}, 0, 1,
                                                   Dialogs::Caution);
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
