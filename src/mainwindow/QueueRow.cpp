#include "mainwindow/QueueRow.h"

#include "app/globalFunctions.h"
#include "app/globalProperties.h"
#include "intake/IntakeRows.h"

QueueRow QueueRow::blank()
{
    QueueRow r;
    r[colConverted] = QStringLiteral("0");
    r[colChecked] = QStringLiteral("1");
    r[colPlaying] = QStringLiteral("0");
    r[colSplitSegment] = QStringLiteral("0");
    return r;
}

QString QueueRow::effectiveTag(int readColumn, int editedColumn, bool* cleared) const
{
    const QString& edited = cells.at(editedColumn);
    if (cleared)
        *cleared = edited == ClearedFieldMarker;
    if (edited == ClearedFieldMarker)
        return {};
    if (!edited.isEmpty())
        return edited;
    return cells.at(readColumn);
}

QString QueueRow::outputCodec() const
{
    return cells[colCodecOverride].isEmpty() ? cells[colDefaultCodec] : cells[colCodecOverride];
}

namespace {

QString withoutSlashes(QString s) { return s.remove(QLatin1Char('/')); }

// The latest probe as the intake's row builders take it.
ProbeResult latestProbe()
{
    namespace gp = globalProperties;
    ProbeResult p;
    p.artist = gp::metadataArtist;
    p.album = gp::metadataAlbum;
    p.title = gp::metadataTitle;
    p.year = gp::metadataYear;
    p.genre = gp::metadataGenre;
    p.composer = gp::metadataComposer;
    p.comment = gp::metadataComment;
    p.performer = gp::metadataPerformer;
    p.copyright = gp::metadataCopyright;
    p.tracknumber = gp::metadataTracknumber;
    p.trackTotal = gp::metadataTrackNumberTotal;
    p.codec = gp::metadataCodec;
    p.channels = gp::metadataChannels;
    p.bitrate = gp::metadataBitrate;
    p.duration = gp::duration;
    p.audioMapNumber = gp::audioMapNumber;
    p.coverAvailable = gp::metadataCoveravailable;
    return p;
}

} // namespace

// The file and CUE-track rows are the intake's; these give them from the shared probe values.
QueueRow QueueRow::newFileRow(const QString& sourceFile)
{
    return IntakeRows::wholeFileRow(sourceFile, latestProbe(), IntakeCover{}, globalFunctions::getDefaultCodecName());
}

QueueRow QueueRow::newCueTrackRow(const QString& imageFile, int trackNumber, int trackTotal, const QString& title,
                                  double startSeconds, double lengthSeconds)
{
    CueSheet::Sheet sheet;
    QString cleanTitle = title;
    cleanTitle.remove(QLatin1Char('/')).remove(QLatin1Char(','));
    sheet.tracks.append(CueSheet::Track{trackNumber, cleanTitle.trimmed(), startSeconds, lengthSeconds});
    QueueRow r = IntakeRows::trackRows(imageFile, latestProbe(), sheet, IntakeCover{},
                                       globalFunctions::getDefaultCodecName())
                     .constFirst();
    r[colTrackTotal] = QString::number(trackTotal);
    return r;
}

QueueRow QueueRow::newCdTrackRow(const QString& trackFile, int trackNumber, int trackTotal,
                                 const CdTrackNames& names)
{
    QueueRow r = IntakeRows::wholeFileRow(trackFile, latestProbe(), IntakeCover{},
                                          globalFunctions::getDefaultCodecName().trimmed());
    // The names come from the CD track database and are also the edited tags, so they reach the converted files.
    const QString artist = withoutSlashes(names.artist).trimmed();
    const QString album = withoutSlashes(names.album).trimmed();
    const QString title = withoutSlashes(names.title).trimmed();
    const QString genre = names.genre.trimmed();
    const QString year = names.year.trimmed();
    r[colArtist] = r[colEditedArtist] = artist;
    r[colAlbum] = r[colEditedAlbum] = album;
    r[colTitle] = r[colEditedTitle] = title;
    r[colGenre] = r[colEditedGenre] = genre;
    r[colYear] = r[colEditedYear] = year;
    r[colTrackNumber] = r[colEditedTrackNumber] = QString::number(trackNumber);
    r[colTrackTotal] = r[colEditedTrackTotal] = QString::number(trackTotal);
    r[colEditedCopyright] = r[colCopyright];
    r[colSourceKind] = QStringLiteral("cd");
    r[colAudioStream].clear();
    r.gridItem.title = title;
    r.gridItem.album = album;
    r.gridItem.artist = artist;
    return r;
}
