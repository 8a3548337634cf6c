#pragma once
#include <QImage>
#include <QString>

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
    bool UnderMouse = false;
    bool overbutton = false;
    bool overbutton2 = false;
};
