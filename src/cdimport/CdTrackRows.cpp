#include "cdimport/CdTrackRows.h"

#include "app/ScalePicture.h"
#include "app/globalFunctions.h"
#include "intake/IntakeRows.h"

namespace CdTrackRows {

QString cleanName(const QString& name) { return QString(name).remove(QLatin1Char('/')).trimmed(); }

QueueRow trackRow(int index, int trackTotal, const TrackFile& file, const ProbeResult& probe, const CdData& cd,
                  const QString& defaultCodec, const QImage& cover)
{
    const QString title = index >= 0 && index < cd.trackTitles.size() ? cd.trackTitles.at(index) : QString();

    // A file row whose tags are the disc's, not the ones the probe found in the track file.
    ProbeResult p = probe;
    p.artist = cleanName(cd.artist);
    p.album = cleanName(cd.album);
    p.title = cleanName(title);
    p.genre = cd.genre;
    p.year = cd.year;
    p.tracknumber = QString::number(index + 1);
    p.trackTotal = QString::number(trackTotal);
    p.audioMapNumber.clear();
    const IntakeCover rowCover{QString(), cover, globalFunctions::ScalePicture(cover, 128, 128), QByteArray()};
    QueueRow r = IntakeRows::wholeFileRow(file.path, p, rowCover, defaultCodec.trimmed());

    // The grid item shows the names as the database gives them.
    r.gridItem = PhotoThumbnail::create(cover, r.sourcePath, file.displayName, title, cd.album, cd.artist);
    // The disc's values count as edited tags too.
    r[colEditedArtist] = r[colArtist];
    r[colEditedAlbum] = r[colAlbum];
    r[colEditedTitle] = r[colTitle];
    r[colEditedYear] = r[colYear];
    r[colEditedGenre] = r[colGenre];
    r[colEditedTrackNumber] = r[colTrackNumber];
    r[colEditedTrackTotal] = r[colTrackTotal];
    r[colEditedCopyright] = r[colCopyright];
    r[colSourceKind] = QStringLiteral("cd");
    r[colSize] = globalFunctions::ConvertToMB(file.size).trimmed();
    return r;
}

} // namespace CdTrackRows
