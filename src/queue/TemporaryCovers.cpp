#include "queue/TemporaryCovers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSet>

#include "platform/SpecialFolders.h"

namespace {

// What the clean-up knows, behind one lock: the intake's workers share covers while the main thread removes rows.
struct Registry {
    QMutex lock;
    // A set: an intake of thousands of covers remembers each one, and each row's removal looks its cover up.
    QSet<QString> paths;
    // Files shared by content: the picture each holds, and how many takers still hold it.
    struct Shared {
        QByteArray key;
        int holds = 0;
    };
    QHash<QString, Shared> shared;
    QHash<QByteArray, QString> byKey;
    // The paths handed out by fixed(): a later call for the same name may write over them.
    QSet<QString> fixedPaths;
};

Registry& registry()
{
    static Registry r;
    return r;
}

void remember(Registry& r, const QString& path)
{
    if (!path.isEmpty())
        r.paths.insert(path);
}

// A file of a row or a job from now on, whatever fixed() handed out under its name before.
void rememberOwn(Registry& r, const QString& path)
{
    remember(r, path);
    r.fixedPaths.remove(path);
}

// A shared file is gone for good: a later taker of its picture writes a new one.
void forgetShared(Registry& r, const QString& path)
{
    const auto it = r.shared.constFind(path);
    if (it == r.shared.constEnd())
        return;
    const auto byKey = r.byKey.constFind(it->key);
    if (byKey != r.byKey.constEnd() && *byKey == path)
        r.byKey.erase(byKey);
    r.shared.erase(it);
}

bool heldShared(const Registry& r, const QString& path)
{
    const auto it = r.shared.constFind(path);
    return it != r.shared.constEnd() && it->holds > 0;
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
    Registry& r = registry();
    QMutexLocker locked(&r.lock);
    rememberOwn(r, path);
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
    Registry& r = registry();
    QMutexLocker locked(&r.lock);
    // A cover a row shows, a shared cover or a job's copy may carry the same name (a search for "cover-3", say):
    // writing over it would change the cover of rows that have nothing to do with the caller. The caller gets a
    // new file named after it instead.
    if (r.shared.contains(path) || (r.paths.contains(path) && !r.fixedPaths.contains(path))) {
        const QString own =
            SpecialFolders::uniqueTemporaryFile(QFileInfo(name).completeBaseName(), QStringLiteral(".jpg"));
        remember(r, own);
        r.fixedPaths.insert(own);
        return own;
    }
    remember(r, path);
    r.fixedPaths.insert(path);
    return path;
}

void adopt(const QString& path)
{
    Registry& r = registry();
    QMutexLocker locked(&r.lock);
    rememberOwn(r, path);
}

void release(const QString& path)
{
    Registry& r = registry();
    QMutexLocker locked(&r.lock);
    if (path.isEmpty() || !r.paths.contains(path))
        return;
    // A probe still holds it for a row to come: that row shows it next.
    if (heldShared(r, path)) {
        r.paths.remove(path);
        return;
    }
    if (deletable(path))
        QFile::remove(path);
    if (!QFileInfo::exists(path)) {
        r.paths.remove(path);
        forgetShared(r, path);
    }
}

QStringList known()
{
    Registry& r = registry();
    QMutexLocker locked(&r.lock);
    return r.paths.values();
}

QString holdShared(const QByteArray& key)
{
    Registry& r = registry();
    QMutexLocker locked(&r.lock);
    const QString path = r.byKey.value(key);
    if (path.isEmpty())
        return {};
    if (!QFileInfo::exists(path)) {
        forgetShared(r, path);
        return {};
    }
    ++r.shared[path].holds;
    return path;
}

void addShared(const QByteArray& key, const QString& path)
{
    if (path.isEmpty())
        return;
    Registry& r = registry();
    QMutexLocker locked(&r.lock);
    r.shared.insert(path, {key, 1});
    r.byKey.insert(key, path);
    r.fixedPaths.remove(path);
}

void adoptHeld(const QString& path)
{
    if (path.isEmpty())
        return;
    Registry& r = registry();
    QMutexLocker locked(&r.lock);
    rememberOwn(r, path);
    const auto it = r.shared.find(path);
    if (it != r.shared.end() && it->holds > 0)
        --it->holds;
}

void discard(const QString& path)
{
    if (path.isEmpty())
        return;
    Registry& r = registry();
    QMutexLocker locked(&r.lock);
    const auto it = r.shared.find(path);
    if (it != r.shared.end()) {
        if (it->holds > 0)
            --it->holds;
        // Still held by another probe, or shown by rows: it stays.
        if (it->holds > 0 || r.paths.contains(path))
            return;
        forgetShared(r, path);
    }
    QFile::remove(path);
}

} // namespace TemporaryCovers

namespace globalFunctions {

int removeJPGS()
{
    Registry& r = registry();
    QMutexLocker locked(&r.lock);
    int removed = 0;
    for (auto it = r.paths.begin(); it != r.paths.end();) {
        const QString& path = *it;
        // A shared cover a probe holds for a row to come stays; it is no longer shown.
        if (heldShared(r, path)) {
            it = r.paths.erase(it);
            continue;
        }
        if (deletable(path) && QFile::remove(path)) {
            ++removed;
            forgetShared(r, path);
        }
        ++it;
    }
    return removed;
}

} // namespace globalFunctions
