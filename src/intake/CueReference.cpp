#include "intake/CueReference.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "intake/CueSheet.h"

namespace CueReference {

namespace {

// More than any sheet needs: a file this large named .cue is read only this far.
constexpr qint64 kMostRead = 1 << 20;

} // namespace

bool isCueSheet(const QString& path)
{
    return QFileInfo(path).suffix().compare(QLatin1String("cue"), Qt::CaseInsensitive) == 0;
}

QString refusal(const QString& sheetPath)
{
    QFile file(sheetPath);
    const QString listed =
        file.open(QIODevice::ReadOnly) ? CueSheet::listedFile(CueSheet::decode(file.read(kMostRead)).text) : QString();
    const QString lead = QStringLiteral("a CUE sheet is split through its audio file");
    if (listed.isEmpty())
        return lead + QStringLiteral(", and this one names none");
    // Relative names are relative to the sheet's folder; a name with a Windows folder part is looked up beside it.
    const QString name = QString(listed).replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QDir folder = QFileInfo(sheetPath).absoluteDir();
    QString audio = folder.absoluteFilePath(name);
    if (!QFileInfo(audio).isFile())
        audio = folder.absoluteFilePath(QFileInfo(name).fileName());
    if (!QFileInfo(audio).isFile())
        return lead + QStringLiteral(", and the one it names, \"%1\", is missing").arg(listed);
    // Adding the audio file offers the split only when this sheet is the one found beside it.
    const QString found = CueSheet::findSheet(audio);
    if (!found.isEmpty() && QFileInfo(found).canonicalFilePath() == QFileInfo(sheetPath).canonicalFilePath())
        return lead + QStringLiteral(": add \"%1\" and choose \"Split Audio Tracks\"").arg(listed);
    return lead + QStringLiteral(", \"%1\"").arg(listed);
}

} // namespace CueReference
