/*
 * Turns a probed media file into queue rows: one row for a whole file, or one per track of a CUE
 * sheet. Both paths end in the longer wholeFileRow, which fills the columns from the probe, the
 * cover and the file facts; trackRows calls it once per track with an adjusted probe copy, then
 * overwrites what differs for a segment. Nothing is kept between calls. The shorter overloads look
 * up the file facts themselves, while the longer ones take facts gathered beforehand.
 */
#include "intake/IntakeRows.h"

#include <QFileInfo>
#include <cmath>

#include "app/globalFunctions.h"
#include "platform/RawPaths.h"

namespace {

// The cast drops any fraction instead of rounding, so 59.9 seconds would become "59".
QString wholeSeconds(const QString& duration)
{
    return QString::number(qint64(globalFunctions::TimeToSeconds3(duration)));
}

} // namespace

namespace IntakeRows {

// A missing file yields size 0, as QFileInfo reports no error here.
SourceFacts sourceFacts(const QString& path)
{
    const QFileInfo fi(path);
    // The real file's folder, where an output "beside the source" belongs (a stand-in's own folder is ours).
    return {RawPaths::folderOf(fi.absoluteFilePath()), fi.size()};
}

QueueRow wholeFileRow(const QString& path, const ProbeResult& p, const IntakeCover& cover, const QString& defaultCodec)
{
    return wholeFileRow(path, p, cover, defaultCodec, sourceFacts(path));
}

QueueRow wholeFileRow(const QString& path, const ProbeResult& p, const IntakeCover& cover, const QString& defaultCodec,
                      const SourceFacts& facts)
{
    // Serves only for the name and absolute path; folder and size come from facts.
    const QFileInfo fi(path);
    QueueRow r;
    r.sourcePath = fi.absoluteFilePath();
    r.thumbnail = cover.thumbnail;
    r.coverArtFile = cover.file;
    r.gridItem = PhotoThumbnail::create(cover.rowPicture, r.sourcePath, fi.fileName(), p.title, p.album, p.artist);

    r[colConverted] = QStringLiteral("0");
    r[colFileName] = fi.fileName().remove(QLatin1Char('/'));
    r[colSourcePath] = r.sourcePath;
    r[colSourceFolder] = facts.folder;
    r[colArtist] = p.artist.trimmed();
    r[colAlbum] = p.album.trimmed();
    r[colTitle] = p.title.trimmed();
    r[colDuration] = p.duration.trimmed();
    r[colBitrate] = p.bitrate.trimmed();
    r[colGenre] = p.genre.trimmed();
    r[colYear] = p.year.trimmed();
    r[colSourceCodec] = p.codec.trimmed();
    r[colChannels] = p.channels.trimmed();
    r[colTrackNumber] = p.tracknumber.trimmed();
    r[colTrackTotal] = p.trackTotal.trimmed();
    r[colComposer] = p.composer.trimmed();
    r[colComment] = p.comment.trimmed();
    r[colAlbumPerformer] = p.performer.trimmed();
    r[colChecked] = QStringLiteral("1");
    r[colPlaying] = QStringLiteral("0");
    r[colSplitSegment] = QStringLiteral("0");
    r[colDefaultCodec] = defaultCodec;
    r[colCopyright] = p.copyright.trimmed();
    r[colDurationSeconds] = wholeSeconds(p.duration);
    r[colSize] = globalFunctions::ConvertToMB(quint64(facts.size)).trimmed();
    r[colAudioStream] = p.audioMapNumber;
    // A positive length is kept as it is; without one, 0 marks a length the probe was unsure of
    // and -1 any other case.
    r.lengthMicros = p.durationMicros > 0 ? p.durationMicros : (p.durationUnsure ? 0 : -1);
    r.lengthStated = p.lengthStated && p.durationMicros > 0;
    r.frameMicros = p.frameMicros;
    return r;
}

QList<QueueRow> trackRows(const QString& path, const ProbeResult& probe, const CueSheet::Sheet& sheet,
                          const IntakeCover& cover, const QString& defaultCodec)
{
    return trackRows(path, probe, sheet, cover, defaultCodec, sourceFacts(path));
}

QList<QueueRow> trackRows(const QString& path, const ProbeResult& probe, const CueSheet::Sheet& sheet,
                          const IntakeCover& cover, const QString& defaultCodec, const SourceFacts& facts)
{
    // Every track shows the display cover in the grid and shares the image's covers.
    IntakeCover trackCover = cover;
    // The grid item is built from rowPicture, so this swap is what puts the thumbnail there.
    trackCover.rowPicture = cover.thumbnail;

    QList<QueueRow> rows;
    for (const CueSheet::Track& t : sheet.tracks) {
        // Each track takes the album values that stood at its start in the sheet, else the probe's.
        ProbeResult p = probe;
        const CueSheet::AlbumTags& album = t.albumTags;
        // The has flags decide, not the text, so a value present but empty still replaces the
        // probe's.
        if (album.hasGenre)
            p.genre = album.genre;
        if (album.hasYear)
            p.year = album.year;
        if (album.hasArtist)
            p.artist = album.artist;
        if (album.hasAlbum)
            p.album = album.album;
        p.duration = globalFunctions::secondstoklok2(t.length > 0 ? t.length : 0);
        // Rounds to the nearest microsecond: 200 CUE frames of 1/75 s are 2.6666... s and give
        // 2666667, where a plain cast would give 2666666. A length of zero or less becomes -1,
        // which wholeFileRow turns into 0 if the probe was unsure.
        p.durationMicros = t.length > 0 ? qint64(std::llround(t.length * 1e6)) : -1;
        p.lengthStated = false; // a segment ends on a CUE frame, not on a sample
        QueueRow r = wholeFileRow(path, p, trackCover, defaultCodec, facts);
        // Must follow wholeFileRow, which has just filled in the image's own title, track number
        // and total.
        r.gridItem.title = t.title;
        r[colTitle] = t.title;
        r[colTrackNumber] = QString::number(t.number);
        r[colTrackTotal] = QString::number(sheet.tracks.size());
        r[colSplitSegment] = QStringLiteral("1");
        r[colSegmentStart] = CueSheet::secondsText(t.start);
        // Left empty when the track's length isn't known to be positive.
        r[colSegmentLength] = t.length > 0 ? CueSheet::secondsText(t.length) : QString();
        r[colSourceKind] = QStringLiteral("flac");
        // The size filled in above is that of the whole image, not of this track.
        r[colSize].clear();
        rows << r;
    }
    return rows;
}

} // namespace IntakeRows
