#include "grid/PhotoThumbnailCell.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "app/Resources.h"

namespace {

QFont cellFont()
{
    QFont f;
    f.setPixelSize(11);
    return f;
}

void drawPicture(QPainter& p, int x, int y, const QImage& picture)
{
    if (!picture.isNull())
        p.drawImage(QPoint(x, y), picture);
}

// One line of text on a baseline, shortened with an ellipsis to its box.
void drawLine(QPainter& p, const QString& text, int x, int baseline, int box)
{
    const QString shown = p.fontMetrics().elidedText(text, Qt::ElideRight, std::max(0, box));
    p.drawText(x, baseline, shown);
}

// The whole points a text needs: its advance is fractional and is rounded up, as the ellipsis test measures the
// fractional width against the box.
int textWidth(const QPainter& p, const QString& text)
{
    return int(std::ceil(QFontMetricsF(p.font(), p.device()).horizontalAdvance(text)));
}

// The title, album and artist lines, white and centred.
void drawTagLines(QPainter& p, const PhotoThumbnail& item, int c)
{
    p.setPen(QColor::fromRgb(PhotoThumbnailCell::kText));
    const struct {
        const QString& text;
        int baseline;
    } lines[] = {{item.title, c - 20}, {item.album, c - 30}, {item.artist, c - 40}};
    for (const auto& line : lines) {
        const int w = std::min(textWidth(p, line.text), c);
        drawLine(p, line.text, c / 2 - w / 2, line.baseline, c);
    }
}

} // namespace

QSize PhotoThumbnailCell::fittedSize(QSize picture, int w, int h)
{
    if (picture.width() <= 0 || picture.height() <= 0)
        return {0, 0};
    const double ratio = double(picture.width()) / double(picture.height());
    const int m = std::min(w, h);
    if (ratio == 1.0)
        return {m, m};
    if (ratio < 1.0)
        return {int(m * ratio), m};
    return {m, int(m / ratio)};
}

QImage PhotoThumbnailCell::ScalePicture(const QImage& picture, int w, int h)
{
    const QSize size = fittedSize(picture.size(), w, h);
    if (size.isEmpty())
        return {};
    return picture.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

QPoint PhotoThumbnailCell::coverOrigin(int cellSize, QSize fitted)
{
    return {cellSize / 2 - fitted.width() / 2, (cellSize - 50) / 2 - fitted.height() / 2};
}

bool PhotoThumbnailCell::paintCover(QImage& target, int c)
{
    // c points square, with as many pixels per point as the screen has.
    const qreal dpr = m_devicePixelRatio;
    target = QImage(qRound(c * dpr), qRound(c * dpr), QImage::Format_ARGB32_Premultiplied);
    target.setDevicePixelRatio(dpr);
    target.fill(QColor::fromRgb(kCard));
    if (SourceImage.isNull())
        SourceImage = item.cover;
    if (SourceImage.isNull())
        return false;
    const QSize fitted = fittedSize(SourceImage.size(), c, c - 50);
    QImage scaled = ScalePicture(SourceImage, qRound(c * dpr), qRound((c - 50) * dpr));
    if (scaled.isNull() || fitted.isEmpty())
        return true;
    scaled.setDevicePixelRatio(dpr);
    QPainter p(&target);
    p.drawImage(QRectF(coverOrigin(c, fitted), fitted), scaled);
    if (item.finished)
        drawPicture(p, c - 24, 1, Resources::finishedmark1(dpr));
    if (UnderMouse) {
        drawPicture(p, 3, 3, Resources::whiteinfo(dpr));
        drawPicture(p, c - 20, c - 70, Resources::rightclickicon(dpr));
    }
    return true;
}

PhotoThumbnailCell::Shown PhotoThumbnailCell::shownAt(int c) const
{
    const QImage& cover = SourceImage.isNull() ? item.cover : SourceImage;
    return {cover.cacheKey(), item.name,  item.title, item.album,        item.artist,
            item.finished,    UnderMouse, c,          m_devicePixelRatio};
}

void PhotoThumbnailCell::setDevicePixelRatio(qreal ratio)
{
    if (ratio <= 0 || ratio == m_devicePixelRatio)
        return;
    m_devicePixelRatio = ratio;
    NeedUpdate = true;
}

void PhotoThumbnailCell::Update(int c, bool force)
{
    if (c <= 0)
        return;
    // A grid paints its page often (scrolling, hover, selection): a look that would come out the same is kept.
    const Shown now = shownAt(c);
    if (!force && !MyImage.isNull() && now == m_shown)
        return;
    m_shown = now;
    if (!paintCover(MyImage, c))
        return; // no cover at all: the plain card, no texts
    QPainter p(&MyImage);
    p.setFont(cellFont());
    const int nameWidth = std::min(textWidth(p, item.name), c);
    p.fillRect(0, c - 50, c, 50, QColor::fromRgb(kCard));
    p.setPen(QColor::fromRgb(kText));
    drawLine(p, item.name, c / 2 - nameWidth / 2 + 2, c - 5, nameWidth);
    drawTagLines(p, item, c);
    m_lastCellSize = c;
}

QImage PhotoThumbnailCell::SelectedImage()
{
    const int L = m_lastCellSize;
    const Shown now = shownAt(L);
    if (!NeedUpdate && !mSelectedImage.isNull() && now == m_selectedShown)
        return mSelectedImage;
    if (L <= 0)
        return mSelectedImage;
    NeedUpdate = false;
    m_selectedShown = now;
    paintCover(mSelectedImage, L);
    {
        // The painter ends before the look is handed out, so the copy handed out is the look that is kept.
        QPainter p(&mSelectedImage);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setFont(cellFont());
        const int nameWidth = std::min(textWidth(p, item.name) + 5, L);
        p.fillRect(0, L - 50, L, 50, QColor::fromRgb(kCard));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgb(kPill));
        p.drawRoundedRect(QRectF(L / 2 - nameWidth / 2, L - 16, nameWidth, 14), 7, 7);
        p.setBrush(Qt::NoBrush);
        p.setPen(QColor::fromRgb(kPillText));
        drawLine(p, item.name, L / 2 - nameWidth / 2 + 2, L - 5, nameWidth);
        drawTagLines(p, item, L);
    }
    return mSelectedImage;
}

QImage PhotoThumbnailCell::Image(bool selected) { return selected ? SelectedImage() : MyImage; }

void PhotoThumbnailCell::Visible(bool value)
{
    if (value == mVisible)
        return;
    mVisible = value;
    if (value && SourceImage.isNull()) {
        SourceImage = item.cover;
    } else {
        SourceImage = QImage();
        MyImage = QImage();
    }
}
