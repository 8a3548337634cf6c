#pragma once
#include <QImage>
#include <QString>

#include "cdimport/CddbReply.h"
#include "intake/ProbeReport.h"
#include "queue/QueueRow.h"

namespace CdTrackRows {

// One audio CD track as the import found it.
struct TrackFile {
    QString path;        // the track's audio file
    QString displayName; // its name as shown ("Track 01.wav")
    quint64 size = 0;    // its length in bytes
};

// The queue row of track index (from 0) of trackTotal: the disc's names (without "/" and trimmed) both in the
// as-read and the edited tag columns, track number and total in both, the probe's stream facts, checked, source
// kind "cd". cover is the grid item's picture (its 128 x 128 copy is the row's display cover); the grid item
// carries the display name and the disc's names as they stand.
QueueRow trackRow(int index, int trackTotal, const TrackFile& file, const ProbeResult& probe, const CdData& cd,
                  const QString& defaultCodec, const QImage& cover);

// A name from the track database as a tag value: every "/" removed, surrounding white space trimmed.
QString cleanName(const QString& name);

} // namespace CdTrackRows
