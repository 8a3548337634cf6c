#pragma once
#include <QImage>
#include <QPoint>
#include <QSize>

#include "grid/FGThumbnailClass.h"
#include "queue/PhotoThumbnail.h"

// The grid's cell of one queued source: renders the row's PhotoThumbnail as a square picture (the cover on a dark
// card, up to four text lines below it, the finished mark and, under the pointer, the two button icons), in a
// normal and a selected look. Only cells on the grid's page hold a rendered normal look.
class PhotoThumbnailCell : public FGThumbnailClass {
public:
    PhotoThumbnail item;     // the row's item as last handed over by the grid
    QImage SourceImage;      // the cover being rendered; taken from item.cover
    QImage mSelectedImage;   // the selected look, once rendered
    bool NeedUpdate = false; // render the selected look again on its next request

    // The normal look when selected is false (null before the first Update and after the cell left the page),
    // else the selected look.
    QImage Image(bool selected);
    // Renders the normal look for square cells of cellSize. The look is kept while nothing it shows changes (the
    // cover, the texts, the finished mark, the pointer, the size, the screen's pixel ratio); force renders it again all the same.
    void Update(int cellSize, bool force);
    bool Visible() const { return mVisible; }
    // Entering the page takes up the cover; leaving it releases the cover and the normal look.
    void Visible(bool value);
    int LastCellSize() const { return m_lastCellSize; }
    // Pixels per point of the screen the grid shows on: the looks are rendered that much finer (and marked so,
    // to draw at their size in points). 1 until the grid says otherwise.
    void setDevicePixelRatio(qreal ratio);
    qreal devicePixelRatio() const { return m_devicePixelRatio; }

    // A cover fitted into w x h: the longer side becomes the smaller of w and h, the aspect ratio is kept
    // (fractions dropped). A picture without size gives no picture.
    static QImage ScalePicture(const QImage& picture, int w, int h);
    static QSize fittedSize(QSize picture, int w, int h);
    // Where the fitted cover goes in a cell: centred horizontally, and vertically in the top cellSize - 50 rows.
    static QPoint coverOrigin(int cellSize, QSize fitted);

    // Cell colours (0xRRGGBB).
    static constexpr unsigned kCard = 0x545454;
    static constexpr unsigned kText = 0xFFFFFF;
    static constexpr unsigned kPill = 0x999AA0;
    static constexpr unsigned kPillText = 0x111111;

private:
    // What a rendered look shows; equal values give equal pictures.
    struct Shown {
        qint64 cover = 0;
        QString name, title, album, artist;
        bool finished = false;
        bool underMouse = false;
        int size = 0;
        qreal devicePixelRatio = 1.0;
        bool operator==(const Shown&) const = default;
    };
    Shown shownAt(int cellSize) const;

    QImage SelectedImage();
    // Card, cover, finished mark and hover icons; false when there is no cover to draw.
    bool paintCover(QImage& target, int c);

    QImage MyImage;
    Shown m_shown;         // what MyImage shows
    Shown m_selectedShown; // what mSelectedImage shows
    bool mVisible = false;
    int m_lastCellSize = 0;
    qreal m_devicePixelRatio = 1.0;
};
