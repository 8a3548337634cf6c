/*
 * Builds the paths of helper tools and resource files under one folder, which can be overridden
 * for the whole process, as can each tool by name. Nothing here checks that a path exists.
 */
#include "platform/ToolPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>

namespace {
QString& folderOverride()
{
    static QString f;
    return f;
}
QHash<QString, QString>& toolOverrides()
{
    static QHash<QString, QString> h;
    return h;
}
} // namespace

namespace ToolPaths {

QString resourcesFolder()
{
    // An empty override counts as none, so setting an empty folder brings back "Resources" beside
    // the executable.
    if (!folderOverride().isEmpty())
        return folderOverride();
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Resources"));
}

void setResourcesFolder(const QString& folder) { folderOverride() = folder; }

QString tool(const QString& name)
{
    auto it = toolOverrides().constFind(name);
    // An override is returned exactly as stored, even an empty one, and is not resolved against
    // the resources folder.
    if (it != toolOverrides().constEnd())
        return it.value();
    return QDir(resourcesFolder()).filePath(name);
}

void setToolOverride(const QString& name, const QString& path) { toolOverrides().insert(name, path); }
void clearToolOverrides() { toolOverrides().clear(); }

QString resource(const QString& fileName) { return QDir(resourcesFolder()).filePath(fileName); }

} // namespace ToolPaths
