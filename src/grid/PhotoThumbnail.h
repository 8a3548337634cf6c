#pragma once
#include <QImage>
#include <QString>

// The rectangle of the grid cell where an item was last drawn (grid coordinates; both far edges belong to it).
struct BoundsRectangle {
    int Height = 0;
    int Left = 0;
    int Top = 0;
    int Width = 0;
};

// The cover grid's item for one queued source: what the grid draws in its cell.
struct PhotoThumbnail {
    QImage cover;          // the source's cover (the empty-audio picture when it has none)
    QString sourceFile;    // POSIX path of the source
    QString name;          // display name (the file name)
    QString title;
    QString album;
    QString artist;
    int progress = 0;      // 0 to 100 while converting
    bool finished = false; // shows the finished mark
    BoundsRectangle MyBounds;
    bool UnderMouse = false;
    bool overbutton = false;
    bool overbutton2 = false;

    // A new item: not selected, not finished, progress 0, empty bounds.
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
