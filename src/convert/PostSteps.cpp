/*
 * Builds the argument lists for the tools that complete a converted file; none of them is started
 * here. For a FLAC cover, flacPictureFile() goes first and its result is the picture for
 * flacPictureArguments(), which puts that path behind "|" separators.
 */
#include "convert/PostSteps.h"

#include <QFile>
#include <QFileInfo>

#include "platform/SpecialFolders.h"

namespace PostSteps {

namespace {
// Tools read an argument that starts with "-" as an option: hand them absolute paths.
QString absolute(const QString& path) { return path.isEmpty() ? path : QFileInfo(path).absoluteFilePath(); }
} // namespace

QString pictureMimeType(const QString& picture)
{
    QFile f(picture);
    // The length 8 is explicit and the content decides, not the suffix. A file that cannot be
    // opened or is shorter counts as JPEG.
    if (f.open(QIODevice::ReadOnly) && f.read(8) == QByteArray("\x89PNG\r\n\x1a\n", 8))
        return QStringLiteral("image/png");
    return QStringLiteral("image/jpeg");
}

QStringList flacPictureArguments(const QString& flacFile, const QString& picture)
{
    return {QStringLiteral("--import-picture-from=3|") + pictureMimeType(picture) + QStringLiteral("|||")
                + absolute(picture),
            absolute(flacFile)};
}

QString flacPictureFile(const QString& picture, QString* copy)
{
    // Cleared before any return, so an empty *copy tells the caller there is nothing to remove.
    copy->clear();
    const QString path = absolute(picture);
    if (!path.contains(QLatin1Char('|')))
        return path;
    const QString target =
        SpecialFolders::uniqueTemporaryFile(QStringLiteral("cover"), QLatin1Char('.') + QFileInfo(path).suffix());
    // The temporary folder's own path may hold a "|" as well, and then a copy would not help.
    if (target.contains(QLatin1Char('|')) || !QFile::copy(path, target))
        return {};
    *copy = target;
    return target;
}

QStringList m4aArtArguments(const QString& m4aFile, const QString& picture)
{
    return {QStringLiteral("--optimize"), QStringLiteral("--add"), absolute(picture), absolute(m4aFile)};
}

QStringList m4aTrackTotalArguments(const QString& m4aFile, const QString& trackTotal)
{
    return {QStringLiteral("-tracks"), trackTotal, absolute(m4aFile)};
}

} // namespace PostSteps
