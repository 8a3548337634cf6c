#pragma once
#include <QImage>
#include <QString>
#include <array>

#include "queue/PhotoThumbnail.h"

// The 45 fields of a queued source, numbered as the columns of the queue table.
enum QueueColumn : int {
    colConverted = 1,
    colFileName = 2,
    colSourcePath = 3,
    colSourceFolder = 4,
    colArtist = 5,
    colAlbum = 6,
    colTitle = 7,
    colDuration = 8,
    colBitrate = 9,
    colGenre = 10,
    colYear = 11,
    colSourceCodec = 12,
    colEditedArtist = 13,
    colEditedAlbum = 14,
    colEditedTitle = 15,
    colEditedYear = 16,
    colEditedGenre = 17,
    colChannels = 18,
    colCoverFile = 19,
    colTrackNumber = 20,
    colTrackTotal = 21,
    colEditedTrackNumber = 22,
    colEditedTrackTotal = 23,
    colComposer = 24,
    colComment = 25,
    colEditedComposer = 26,
    colEditedComment = 27,
    colAlbumPerformer = 28,
    colEditedAlbumPerformer = 29,
    colChecked = 30,
    colPlaying = 31,
    colSplitSegment = 32,
    colSegmentStart = 33,
    colSegmentLength = 34,
    colDefaultCodec = 35,
    colCodecOverride = 36,
    colCopyright = 37,
    colEditedCopyright = 38,
    colOutputPath = 39,
    colProgress = 40,
    colDurationSeconds = 41,
    colSourceKind = 42,
    colDone = 43,
    colSize = 44,
    colAudioStream = 45,
};

constexpr int kQueueColumnCount = 49; // columns 0 to 48; 1 to 45 are used

// The text the metadata editor writes into an edited column when the user emptied that tag.
inline const QString ClearedFieldMarker = QStringLiteral("@$@$");

// One queued source: a media file, one track of a file split by its CUE sheet, or one audio CD track.
struct QueueRow {
    std::array<QString, kQueueColumnCount> cells{};

    quint64 id = 0;          // stable identity, given by the queue when the row is added
    QString sourcePath;      // POSIX path of the source file (the whole image for a CUE track)
    QImage thumbnail;        // 128 x 128 display cover
    QString coverArtFile;    // full-size cover as read at intake, kept as a file in the private temporary folder
    PhotoThumbnail gridItem; // the cover grid's item
    bool selected = false;   // the queue's selection (shared by the list and the grid)
    // The exact length of what the row converts, in microseconds, as its probe measured it (for a CUE track, its
    // segment's): what the output of a job is judged by. 0: the probe found no length it could trust (none, or
    // only the container's estimate); -1: no probe gave one (the duration columns are all that is known).
    qint64 lengthMicros = -1;
    // The source states lengthMicros exactly (a count of samples, a duration in its header), so an output may fall
    // short of it only by what encoders and rounding need; false: a length measured from what is there, or the
    // segment of a CUE track. frameMicros: one frame of the source's audio codec (0: none fixed).
    bool lengthStated = false;
    qint64 frameMicros = 0;

    QString& operator[](int col) { return cells.at(col); }
    const QString& operator[](int col) const { return cells.at(col); }

    // A row with the starting values every kind of source shares: not converted, checked, not playing, not split.
    static QueueRow blank();

    // The value of an edited tag as conversions and naming see it: the edited text when it is neither empty nor
    // ClearedFieldMarker; nothing when the tag was cleared (*cleared set); else the value as read.
    QString effectiveTag(int readColumn, int editedColumn, bool* cleared = nullptr) const;
    // The row's output codec: its own choice, else the default codec column.
    QString outputCodec() const;
    bool isChecked() const { return cells[colChecked] == QLatin1String("1"); }
    bool isPlaying() const { return cells[colPlaying] == QLatin1String("1"); }
    bool isConverted() const { return cells[colConverted] == QLatin1String("1"); }
    bool isCdTrack() const { return cells[colSourceKind].compare(QLatin1String("cd"), Qt::CaseInsensitive) == 0; }
};
