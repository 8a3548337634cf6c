#pragma once
#include <QImage>
#include <QList>
#include <QString>

#include "intake/CueSheet.h"
#include "intake/ProbeReport.h"
#include "queue/QueueRow.h"

// The covers of one intake.
struct IntakeCover {
    QString file;          // the full-size cover as a JPEG file in the private temporary folder; empty: none
    QImage rowPicture;     // the cover, or the empty-audio placeholder at its own size; the grid item shows it
    QImage thumbnail;      // the row picture stretched to 128 x 128: the list and the metadata sheet show it
    QByteArray pictureKey; // a digest of the embedded picture's bytes: equal covers share their pictures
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

} // namespace IntakeRows
