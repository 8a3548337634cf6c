/*
 * Supplies the pieces from which codec builders put together an encoder's argument list: option
 * values cut from pop-up texts, the tag block, the closing options and the cover picture. The text
 * helpers depend on their argument alone, while the others read the row and the settings through
 * BranchContext. chooseCover may also write a file, which it then lists in the job.
 */
#include "convert/BranchContext.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryFile>

#include "convert/TagArguments.h"
#include "platform/SpecialFolders.h"
#include "queue/TemporaryCovers.h"
#include "settings/SettingKeys.h"

namespace CodecArguments {

QString channelCount(int index)
{
    // The fourth item is "5.1": six channels.
    return index == 3 ? QStringLiteral("6") : QString::number(index + 1);
}

QString hertz(const QString& itemText)
{
    QString t = itemText;
    // Only the first "Hz" goes; text without it is just trimmed, so "48000 Hz" and "48000" both
    // give "48000".
    const int at = t.indexOf(QLatin1String("Hz"));
    if (at >= 0)
        t.remove(at, 2);
    return t.trimmed();
}

QString kilobits(const QString& itemText)
{
    QString t = itemText;
    const int at = t.indexOf(QLatin1String("kbit/s"));
    if (at >= 0)
        t.remove(at, 6);
    // The k is added whether or not a unit was found: "192" also gives "192k".
    return t.trimmed() + QLatin1Char('k');
}

bool earwax(const FilterSettings& filter) { return SettingKeys::read(filter, SettingKeys::earwax); }

bool ignoreMetadata(const PrefSettings& pref) { return SettingKeys::read(pref, SettingKeys::ignoreMetadata); }

QStringList tagArguments(const BranchContext& ctx) { return globalFunctions::buildMETADATACommands(ctx.row, ctx.pref); }

void appendTags(const BranchContext& ctx, QStringList& arguments)
{
    arguments << QStringLiteral("-map_metadata") << QStringLiteral("-1");
    if (!ignoreMetadata(ctx.pref))
        arguments << tagArguments(ctx);
}

void appendEarwaxAndNoVideo(const BranchContext& ctx, QStringList& arguments)
{
    if (earwax(ctx.filter))
        arguments << QStringLiteral("-af") << QStringLiteral("earwax");
    arguments << QStringLiteral("-vn");
}

QString chooseCover(const BranchContext& ctx, JobCommand& job, bool skipOpusSources)
{
    if (skipOpusSources && ctx.row[colSourceCodec].trimmed() == QLatin1String("OPUS"))
        return {};
    const QString chosen = ctx.row[colCoverFile];
    // A chosen picture that is gone is passed over rather than failing the conversion.
    if (chosen.size() > 1 && QFileInfo(chosen).isFile())
        return chosen;
    if (ctx.row.coverArtFile.isEmpty())
        return {};
    // Decoded before any file is made, so an unreadable picture leaves nothing behind in the
    // folder.
    const QImage picture(ctx.row.coverArtFile);
    if (picture.isNull())
        return {};

    // One file per job, so that no other row can replace it before this job's post-steps have read it.
    const QString folder = ctx.temporaryFolder.isEmpty() ? SpecialFolders::temporary() : ctx.temporaryFolder;
    if (folder.isEmpty())
        return {};
    QString stem = ctx.row[colFileName];
    // A slash in the name would otherwise be taken as a folder separator in the template below.
    stem.replace(QLatin1Char('/'), QLatin1Char('_'));
    stem = stem.left(60);
    QTemporaryFile file(folder + QLatin1Char('/') + stem + QStringLiteral("-XXXXXX.jpg"));
    file.setAutoRemove(false);
    if (!file.open())
        return {};
    const QString path = file.fileName();
    const bool saved = picture.save(&file, "JPEG", 100);
    file.close();
    // With auto-removal off, a file that could not be written has to be deleted here.
    if (!saved) {
        QFile::remove(path);
        return {};
    }
    job.temporaryFiles << path;
    TemporaryCovers::adopt(path);
    return path;
}

} // namespace CodecArguments
