#include "platform/SpecialFolders.h"

#include <QAtomicInteger>
#include <QDir>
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

QString applications() { return QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation); }

QString temporary()
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/quavero-XXXXXX"));
    return dir.path();
}

QString uniqueTemporaryFile(const QString& stem, const QString& suffix)
{
    static QAtomicInteger<quint64> counter;
    QString clean = stem;
    clean.replace(QLatin1Char('/'), QLatin1Char('_'));
    if (clean.size() > 80)
        clean = clean.left(80);
    return QDir(temporary()).filePath(QStringLiteral("%1-%2%3").arg(clean).arg(++counter).arg(suffix));
}

} // namespace SpecialFolders
