#pragma once
#include <QImage>
#include <QList>
#include <QString>

#include "intake/CueSheet.h"
#include "intake/ProbeReport.h"
#include "queue/QueueRow.h"

// The covers of one intake.
struct IntakeCover {
    QString file;       // the full-size cover as a JPEG file in the private temporary folder; empty: none
    QImage rowPicture;  // the cover, or the empty-audio placeholder at its own size; the grid item shows it
    QImage thumbnail;   // the row picture stretched to 128 x 128: the list and the metadata sheet show it
    QByteArray pictureKey;  // a digest of the embedded picture's bytes: equal covers share their pictures
};

namespace IntakeRows {

// What a row takes from the file system about its source: the real file's folder and the size in bytes. Looking
// them up asks the file system, which the intake does on its workers.
struct SourceFacts {
    QString folder;
    qint64 size = 0;
};
SourceFacts sourceFacts(const QString& path);

// The queue row of a file that is not split, with its starting values.
QueueRow wholeFileRow(const QString& path, const ProbeResult& probe, const IntakeCover& cover,
                      const QString& defaultCodec);
QueueRow wholeFileRow(const QString& path, const ProbeResult& probe, const IntakeCover& cover,
                      const QString& defaultCodec, const SourceFacts& facts);

// One row per track of a sheet that can be split (sheet.usable()).
QList<QueueRow> trackRows(const QString& path, const ProbeResult& probe, const CueSheet::Sheet& sheet,
                          const IntakeCover& cover, const QString& defaultCodec);
QList<QueueRow> trackRows(const QString& path, const ProbeResult& probe, const CueSheet::Sheet& sheet,
                          const IntakeCover& cover, const QString& defaultCodec, const SourceFacts& facts);

// The latest probe (the probe values in globalProperties) as the builders above take it.
ProbeResult latestProbe();

// Rows from the latest probe, with the codec panel's current page as the default codec; the covers are left empty.
// A media file, with the probe of that file.
QueueRow newFileRow(const QString& sourceFile);
// One track of an image split by its CUE sheet, with the probe of the image as the CUE split left it (artist,
// album, genre, year from the sheet). trackNumber counts from 1; start and length are in seconds.
QueueRow newCueTrackRow(const QString& imageFile, int trackNumber, int trackTotal, const QString& title,
                        double startSeconds, double lengthSeconds);

} // namespace IntakeRows
