/*
 * Picks the output folder from the field's text or the Music folder and creates it when needed,
 * handing a failure back as text.
 */
#include "mainwindow/OutputFolder.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Makes the folder when it is missing; returns why that failed, or nothing.
QString ensureFolder(const QString& folder)
{
    const QFileInfo info(folder);
    if (info.isDir())
        return {};
    if (info.exists())
        return QStringLiteral("\"%1\" is a file, not a folder.").arg(QDir::toNativeSeparators(folder));
    if (!QDir().mkpath(folder))
        return QStringLiteral("The folder \"%1\" could not be created.").arg(QDir::toNativeSeparators(folder));
    return {};
}

} // namespace

namespace OutputFolder {

OutputFolderChoice choose(const QString& fieldText, const QString& musicFolder)
{
    OutputFolderChoice c;
    const QString text = fieldText.trimmed();
    // A relative path such as "Music/out" counts as no folder and leads to the default. An
    // absolute one leaves the field as typed, while the folder is trimmed and cleaned.
    if (!text.isEmpty() && QDir::isAbsolutePath(text)) {
        c.folder = QDir::cleanPath(text);
        c.fieldText = fieldText;
    } else {
        c.folder = QDir(musicFolder).filePath(QStringLiteral("Quavero"));
        c.fieldText = c.folder;
    }
    c.error = ensureFolder(c.folder);
    return c;
}

} // namespace OutputFolder
