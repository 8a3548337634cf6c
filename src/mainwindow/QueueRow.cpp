/*
 * Gives a row its starting cells, chooses between read and edited values, and makes rows for
 * files, cue tracks and CD tracks. The three makers copy the probe values from globalProperties at
 * the moment of the call and pass them to the shared row builders, so the probe of the right file
 * must come before the call.
 */
#include "mainwindow/QueueRow.h"

#include "app/globalFunctions.h"
#include "app/globalProperties.h"
#include "cdimport/CdTrackRows.h"
#include "intake/IntakeRows.h"

#include <QFileInfo>

// Flags are kept as the texts "0" and "1"; the cells not set here stay empty. A new row starts
// checked.
QueueRow QueueRow::blank()
{
    QueueRow r;
    r[colConverted] = QStringLiteral("0");
    r[colChecked] = QStringLiteral("1");
    r[colPlaying] = QStringLiteral("0");
    r[colSplitSegment] = QStringLiteral("0");
    return r;
}

// An edited cell has three states: the marker means cleared on purpose, empty means not edited,
// other text replaces the read value. With "Jazz" read, an empty edit gives "Jazz", while the
// marker gives an empty text and sets *cleared.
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

// The rows are built by the intake and the CD import; these give them from the shared probe values.
QueueRow QueueRow::newFileRow(const QString& sourceFile)
{
    return IntakeRows::wholeFileRow(sourceFile, latestProbe(), IntakeCover{}, globalFunctions::getDefaultCodecName());
}

QueueRow QueueRow::newCueTrackRow(const QString& imageFile, int trackNumber, int trackTotal, const QString& title,
                                  double startSeconds, double lengthSeconds)
{
    CueSheet::Sheet sheet;
    // The characters are removed, not replaced: "One/Two, Three" becomes "OneTwo Three".
    QString cleanTitle = title;
    cleanTitle.remove(QLatin1Char('/')).remove(QLatin1Char(','));
    sheet.tracks.append(CueSheet::Track{trackNumber, cleanTitle.trimmed(), startSeconds, lengthSeconds});
    QueueRow r = IntakeRows::trackRows(imageFile, latestProbe(), sheet, IntakeCover{},
                                       globalFunctions::getDefaultCodecName())
                     .constFirst();
    // The sheet handed over holds one track only, so the real total is written in afterwards.
    r[colTrackTotal] = QString::number(trackTotal);
    return r;
}

QueueRow QueueRow::newCdTrackRow(const QString& trackFile, int trackNumber, int trackTotal,
                                 const CdTrackNames& names)
{
    CdData cd{names.artist, names.album, names.year, names.genre, {}};
    // Blank titles fill the places before this track: for track 3 two are added, and its title
    // lands at index 2, the index passed to trackRow.
    for (int i = 1; i < trackNumber; ++i)
        cd.trackTitles.append(QString());
    cd.trackTitles.append(names.title);
    const QFileInfo info(trackFile);
    const CdTrackRows::TrackFile file{trackFile, info.fileName(), quint64(info.size())};
    return CdTrackRows::trackRow(trackNumber - 1, trackTotal, file, latestProbe(), cd,
                                 globalFunctions::getDefaultCodecName(), QImage());
}
