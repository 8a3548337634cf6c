#include "cdimport/CdTrackRows.h"

#include <QFileInfo>

#include "app/globalFunctions.h"
#include "intake/IntakeRows.h"

namespace CdTrackRows {

QString cleanName(const QString& name) { return QString(name).remove(QLatin1Char('/')).trimmed(); }

QueueRow trackRow(int index, int trackTotal, const TrackFile& file, const ProbeResult& p, const CdData& cd,
                  const QString& defaultCodec, const QImage& cover)
{
    const QFileInfo fi(file.path);
    const QString title = index >= 0 && index < cd.trackTitles.size() ? cd.trackTitles.at(index) : QString();
    const QString artist = cleanName(cd.artist);
    const QString album = cleanName(cd.album);
    const QString cleanTitle = cleanName(title);
    const QString number = QString::number(index + 1);
    const QString total = QString::number(trackTotal);

    QueueRow r;
    r.sourcePath = fi.absoluteFilePath();
    r.thumbnail = IntakeRows::displayCover(cover);
    r.gridItem = PhotoThumbnail::create(cover, r.sourcePath, file.displayName, title, cd.album, cd.artist);

    r[colConverted] = QStringLiteral("0");
    r[colFileName] = QString(fi.fileName()).remove(QLatin1Char('/'));
    r[colSourcePath] = r.sourcePath;
    r[colSourceFolder] = fi.absolutePath();
    r[colArtist] = artist;
    r[colAlbum] = album;
    r[colTitle] = cleanTitle;
    r[colDuration] = p.duration.trimmed();
    r[colBitrate] = p.bitrate.trimmed();
    r[colGenre] = cd.genre.trimmed();
    r[colYear] = cd.year.trimmed();
    r[colSourceCodec] = p.codec.trimmed();
    r[colEditedArtist] = artist;
    r[colEditedAlbum] = album;
    r[colEditedTitle] = cleanTitle;
    r[colEditedYear] = cd.year.trimmed();
    r[colEditedGenre] = cd.genre.trimmed();
    r[colChannels] = p.channels.trimmed();
    r[colTrackNumber] = number;
    r[colTrackTotal] = total;
    r[colEditedTrackNumber] = number;
    r[colEditedTrackTotal] = total;
    r[colComposer] = p.composer.trimmed();
    r[colComment] = p.comment.trimmed();
    r[colAlbumPerformer] = p.performer.trimmed();
    r[colChecked] = QStringLiteral("1");
    r[colPlaying] = QStringLiteral("0");
    r[colSplitSegment] = QStringLiteral("0");
    r[colDefaultCodec] = defaultCodec.trimmed();
    r[colCopyright] = p.copyright.trimmed();
    r[colEditedCopyright] = p.copyright.trimmed();
    r[colDurationSeconds] = QString::number(qint64(globalFunctions::TimeToSeconds3(p.duration)));
    r[colSourceKind] = QStringLiteral("cd");
    r[colSize] = globalFunctions::ConvertToMB(file.size).trimmed();
    return r;
}

} // namespace CdTrackRows
