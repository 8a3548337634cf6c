#include "mainwindow/QueueRow.h"

#include <QFileInfo>

#include "app/globalFunctions.h"
#include "app/globalProperties.h"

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

// Decimal text of a number of seconds, exact enough for CUE frame times (1/75 s) in long images.
QString secondsText(double seconds) { return QString::number(seconds, 'g', 12); }

// The fields every kind of row takes from the source file itself.
void setSource(QueueRow& r, const QString& file)
{
    const QFileInfo info(file);
    r.sourcePath = file;
    r[colFileName] = withoutSlashes(info.fileName());
    r[colSourcePath] = file;
    r[colSourceFolder] = info.absolutePath();
}

// The stream facts and the tags that every kind of row takes from the latest probe.
void setProbedFacts(QueueRow& r)
{
    namespace gp = globalProperties;
    r[colBitrate] = gp::metadataBitrate.trimmed();
    r[colSourceCodec] = gp::metadataCodec.trimmed();
    r[colChannels] = gp::metadataChannels.trimmed();
    r[colComposer] = gp::metadataComposer.trimmed();
    r[colComment] = gp::metadataComment.trimmed();
    r[colAlbumPerformer] = gp::metadataPerformer.trimmed();
    r[colCopyright] = gp::metadataCopyright.trimmed();
}

void setDuration(QueueRow& r, const QString& durationText)
{
    r[colDuration] = durationText;
    r[colDurationSeconds] = QString::number(globalFunctions::TimeToSeconds3(durationText));
}

void setGridItem(QueueRow& r)
{
    r.gridItem.sourceFile = r.sourcePath;
    r.gridItem.name = r[colFileName];
    r.gridItem.title = r[colTitle];
    r.gridItem.album = r[colAlbum];
    r.gridItem.artist = r[colArtist];
}

QString sizeText(const QString& file) { return globalFunctions::ConvertToMB(quint64(QFileInfo(file).size())).trimmed(); }

} // namespace

QueueRow QueueRow::newFileRow(const QString& sourceFile)
{
    namespace gp = globalProperties;
    QueueRow r = blank();
    setSource(r, sourceFile);
    setProbedFacts(r);
    r[colArtist] = gp::metadataArtist.trimmed();
    r[colAlbum] = gp::metadataAlbum.trimmed();
    r[colTitle] = gp::metadataTitle.trimmed();
    r[colGenre] = gp::metadataGenre.trimmed();
    r[colYear] = gp::metadataYear.trimmed();
    r[colTrackNumber] = gp::metadataTracknumber.trimmed();
    r[colTrackTotal] = gp::metadataTrackNumberTotal.trimmed();
    setDuration(r, gp::duration);
    r[colDefaultCodec] = globalFunctions::getDefaultCodecName();
    r[colSize] = sizeText(sourceFile);
    r[colAudioStream] = gp::audioMapNumber;
    setGridItem(r);
    return r;
}

QueueRow QueueRow::newCueTrackRow(const QString& imageFile, int trackNumber, int trackTotal, const QString& title,
                                  double startSeconds, double lengthSeconds)
{
    namespace gp = globalProperties;
    QueueRow r = blank();
    setSource(r, imageFile);
    setProbedFacts(r);
    r[colArtist] = gp::metadataArtist.trimmed();
    r[colAlbum] = gp::metadataAlbum.trimmed();
    QString t = title;
    t.remove(QLatin1Char('/')).remove(QLatin1Char(','));
    r[colTitle] = t.trimmed();
    r[colGenre] = gp::metadataGenre.trimmed();
    r[colYear] = gp::metadataYear.trimmed();
    r[colTrackNumber] = QString::number(trackNumber);
    r[colTrackTotal] = QString::number(trackTotal);
    setDuration(r, globalFunctions::secondstoklok2(lengthSeconds));
    r[colSplitSegment] = QStringLiteral("1");
    r[colSegmentStart] = secondsText(startSeconds);
    r[colSegmentLength] = secondsText(lengthSeconds);
    r[colDefaultCodec] = globalFunctions::getDefaultCodecName();
    r[colSourceKind] = QStringLiteral("flac");
    setGridItem(r);
    return r;
}

QueueRow QueueRow::newCdTrackRow(const QString& trackFile, int trackNumber, int trackTotal,
                                 const CdTrackNames& names)
{
    namespace gp = globalProperties;
    QueueRow r = blank();
    setSource(r, trackFile);
    setProbedFacts(r);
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
    setDuration(r, gp::duration);
    r[colDefaultCodec] = globalFunctions::getDefaultCodecName().trimmed();
    r[colSourceKind] = QStringLiteral("cd");
    r[colSize] = sizeText(trackFile);
    setGridItem(r);
    return r;
}
