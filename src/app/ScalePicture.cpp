#include "app/ScalePicture.h"

#include <algorithm>

#include <vector>

namespace {

// Averages blocks of fx x fy pixels, each channel on its own (transparency apart from colour, as the stretch
// below keeps them), into a picture of ceil(w / fx) x ceil(h / fy) in the source's format (RGB32 or ARGB32). One
// cheap pass over the source.
QImage boxReduce(const QImage& argb, int fx, int fy)
{
    const int w = argb.width(), h = argb.height();
    const int ow = (w + fx - 1) / fx, oh = (h + fy - 1) / fy;
    QImage out(ow, oh, argb.format());
    std::vector<quint32> sums(size_t(ow) * 4);
    for (int oy = 0; oy < oh; ++oy) {
        std::fill(sums.begin(), sums.end(), 0u);
        const int y0 = oy * fy, y1 = std::min(h, y0 + fy);
        for (int y = y0; y < y1; ++y) {
            const QRgb* in = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
            quint32* s = sums.data();
            for (int x0 = 0; x0 < w; x0 += fx, s += 4) {
                const int x1 = std::min(w, x0 + fx);
                quint32 r = 0, g = 0, b = 0, a = 0;
                for (int x = x0; x < x1; ++x) {
                    const QRgb p = in[x];
                    r += qRed(p);
                    g += qGreen(p);
                    b += qBlue(p);
                    a += qAlpha(p);
                }
                s[0] += r;
                s[1] += g;
                s[2] += b;
                s[3] += a;
            }
        }
        QRgb* line = reinterpret_cast<QRgb*>(out.scanLine(oy));
        for (int ox = 0; ox < ow; ++ox) {
            const quint32 n = quint32((std::min(w, (ox + 1) * fx) - ox * fx) * (y1 - y0));
            const quint32* s = &sums[size_t(ox) * 4];
            line[ox] = qRgba(int((s[0] + n / 2) / n), int((s[1] + n / 2) / n), int((s[2] + n / 2) / n),
                             int((s[3] + n / 2) / n));
        }
    }
    return out;
}

} // namespace

namespace globalFunctions {

QImage ScalePicture(const QImage& picture, int width, int height)
{
    if (picture.isNull() || width <= 0 || height <= 0)
        return {};

    // Colour and transparency are stretched apart, so that a transparent pixel gives its colour to the
    // result as well (a premultiplied stretch would turn it black).
    QImage source = picture.format() == QImage::Format_ARGB32 || picture.format() == QImage::Format_RGB32
                        ? picture
                        : picture.convertToFormat(QImage::Format_ARGB32);
    // A large picture is first brought down by whole-block averages to between once and twice the target, so
    // the smooth stretch below works on a small picture whatever the source's size.
    const int fx = (source.width() + 2 * width - 1) / (2 * width);
    const int fy = (source.height() + 2 * height - 1) / (2 * height);
    if (fx > 1 || fy > 1)
        source = boxReduce(source, fx, fy);
    if (!source.hasAlphaChannel()) {
        // Nothing transparent: the colours alone are stretched.
        return source.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .convertToFormat(QImage::Format_ARGB32);
    }
    QImage colour(source.size(), QImage::Format_RGB32);
    QImage mask(source.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < source.height(); ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        QRgb* out = reinterpret_cast<QRgb*>(colour.scanLine(y));
        uchar* alpha = mask.scanLine(y);
        for (int x = 0; x < source.width(); ++x) {
            out[x] = in[x] | 0xff000000u;
            alpha[x] = uchar(qAlpha(in[x]));
        }
    }

    const QImage scaledColour = colour.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                    .convertToFormat(QImage::Format_RGB32);
    const QImage scaledMask = mask.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                  .convertToFormat(QImage::Format_Grayscale8);

    QImage result(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        const QRgb* c = reinterpret_cast<const QRgb*>(scaledColour.constScanLine(y));
        const uchar* a = scaledMask.constScanLine(y);
        QRgb* out = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < width; ++x)
            out[x] = (c[x] & 0x00ffffffu) | (uint(a[x]) << 24);
    }
    return result;
}

} // namespace globalFunctions
