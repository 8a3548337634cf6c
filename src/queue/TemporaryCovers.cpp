#include "queue/TemporaryCovers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include "platform/SpecialFolders.h"

namespace {

// A set: an intake of thousands of covers remembers each one, and each row's removal looks its cover up.
QSet<QString>& registry()
{
    static QSet<QString> paths;
    return paths;
}

void remember(const QString& path)
{
    if (!path.isEmpty())
        registry().insert(path);
}

// Only a file directly in the private temporary folder, ending in ".jpg", is ever deleted.
bool deletable(const QString& path)
{
    const QString folder = SpecialFolders::temporary();
    const QFileInfo info(path);
    if (folder.isEmpty() || !info.isFile() || info.isSymLink()
        || info.suffix().compare(QLatin1String("jpg"), Qt::CaseInsensitive) != 0)
        return false;
    return QDir(info.absolutePath()).canonicalPath() == QDir(folder).canonicalPath();
}

} // namespace

namespace TemporaryCovers {

QString claim(const QString& stem)
{
    const QString path =
        SpecialFolders::uniqueTemporaryFile(stem.isEmpty() ? QStringLiteral("cover") : stem, QStringLiteral(".jpg"));
    remember(path);
    return path;
}

QString fixed(const QString& fileName)
{
    const QString folder = SpecialFolders::temporary();
    if (folder.isEmpty())
        return {}; // a bare name would be a file of the working folder
    QString name = QFileInfo(fileName).fileName();
    if (name.isEmpty())
        name = QStringLiteral("cover.jpg");
    const QString path = QDir(folder).filePath(name);
    remember(path);
    return path;
}

void adopt(const QString& path)
{
    if (!path.isEmpty())
        remember(path);
}

void release(const QString& path)
{
    if (path.isEmpty() || !registry().contains(path))
        return;
    if (deletable(path))
        QFile::remove(path);
    if (!QFileInfo::exists(path))
        registry().remove(path);
}

QStringList known() { return registry().values(); }

} // namespace TemporaryCovers

namespace globalFunctions {

int removeJPGS()
{
    int removed = 0;
    for (const QString& path : std::as_const(registry())) {
        if (deletable(path) && QFile::remove(path))
            ++removed;
    }
    return removed;
}

} // namespace globalFunctions
