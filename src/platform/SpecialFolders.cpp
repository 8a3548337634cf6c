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
    return QDir(temporary()).filePath(QStringLiteral("%1-%2%3").arg(clean).arg(++counter).arg(suffix));
}

} // namespace SpecialFolders
