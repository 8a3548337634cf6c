#include "app/ScalePicture.h"

namespace globalFunctions {

QImage ScalePicture(const QImage& picture, int width, int height)
{
    if (picture.isNull() || width <= 0 || height <= 0)
        return {};

    // Colour and transparency are stretched apart, so that a transparent pixel gives its colour to the
    // result as well (a premultiplied stretch would turn it black).
    const QImage source = picture.convertToFormat(QImage::Format_ARGB32);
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
