#pragma once
#include <QImage>
#include <QString>

// The cover grid's item for one queued source: what the grid draws in its cell. It lives in the queue row; the
// grid keeps what it renders from it (PhotoThumbnailCell) apart.
struct PhotoThumbnail {
    // The largest cell the grid draws; a cover is never shown larger than this.
    static constexpr int kLargestCover = 300;

    QImage cover;       // the source's cover (the empty-audio picture when it has none)
    QString sourceFile; // POSIX path of the source
    QString name;       // display name (the file name)
    QString title;
    QString album;
    QString artist;
    int progress = 0;      // 100 once the row's job ended; not drawn
    bool finished = false; // shows the finished mark

    // A new item: not finished, progress 0.
    static PhotoThumbnail create(const QImage& cover, const QString& sourceFile, const QString& name,
                                 const QString& title, const QString& album, const QString& artist)
    {
        PhotoThumbnail t;
        t.cover = cover;
        t.sourceFile = sourceFile;
        t.name = name;
        t.title = title;
        t.album = album;
        t.artist = artist;
        return t;
    }
};
