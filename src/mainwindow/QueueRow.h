#pragma once
#include <QImage>
#include <QString>

// One queued source: its 45 text cells, addressed by the column constants below, and the stores that a text
// cell cannot hold.
enum QueueColumn {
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

struct QueueRow {
    QString cells[46];
    QString& operator[](int col) { return cells[col]; }
    const QString& operator[](int col) const { return cells[col]; }

    quint64 id = 0;          // stable identity
    QString sourcePath;      // batchPath
    QImage thumbnail;        // ThumbNailCache, 128x128
    QString coverArtFile;    // CoverArtCache: full-size cover kept as a file in the private temp folder, "" = none
};
