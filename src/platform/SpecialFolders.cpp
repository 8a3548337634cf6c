#include "platform/SpecialFolders.h"

#include <QAtomicInteger>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace SpecialFolders {

QString preferences() { return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation); }

QString music()
{
    QString m = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
    if (m.isEmpty())
        m = QDir::home().filePath(QStringLiteral("Music"));
    return m;
}

QString desktop() { return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation); }

QString home() { return QDir::homePath(); }

QString firstExisting(const QStringList& folders)
{
    for (const QString& f : folders) {
        if (!f.isEmpty() && QFileInfo(f).isDir())
            return f;
    }
    return home();
}

QString applications() { return QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation); }

namespace {
bool& temporaryRefused()
{
    static bool refused = false;
    return refused;
}
} // namespace

QString temporary()
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/quavero-XXXXXX"));
    if (temporaryRefused() || !dir.isValid())
        return {};
    return dir.path();
}

void refuseTemporaryForTests(bool refused) { temporaryRefused() = refused; }

bool isTemporary(const QString& path)
{
    const QString own = temporary();
    if (own.isEmpty() || path.isEmpty())
        return false;
    // Where the file really is: a link in the folder that points elsewhere (a stand-in for a user's file whose
    // name is not valid UTF-8) is no file of ours.
    const QString file = QFileInfo(path).canonicalFilePath();
    const QString folder = QFileInfo(own).canonicalFilePath();
    return !file.isEmpty() && !folder.isEmpty() && file.startsWith(folder + QLatin1Char('/'));
}

QString uniqueTemporaryFile(const QString& stem, const QString& suffix)
{
    static QAtomicInteger<quint64> counter;
    // Without the private folder a bare name would be a file of the working folder, which may be the user's.
    if (temporary().isEmpty())
        return {};
    QString clean = stem;
    clean.replace(QLatin1Char('/'), QLatin1Char('_'));
    if (clean.size() > 80)
        clean = clean.left(80);
    // A name some other file of the folder has already (a found cover kept under its search term) is passed over:
    // whoever asks writes the new path.
    const QDir folder(temporary());
    QString path;
    do {
        path = folder.filePath(QStringLiteral("%1-%2%3").arg(clean).arg(++counter).arg(suffix));
    } while (QFileInfo::exists(path) || QFileInfo(path).isSymLink());
    return path;
}

} // namespace SpecialFolders
