/*
 * Holds an SVG or a picture with its size in points and draws it into icons for a given palette
 * and pixel ratio. The two factories only store their input; icon() calls render() once for the
 * normal and once for the disabled look. Since colours are fixed at that moment, the owner has to
 * ask for a new icon when the palette or the screen changes.
 */
#include "toolbar/ui/ToolbarImage.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

ToolbarImage ToolbarImage::fromTemplateData(const QByteArray& svg, QSize size)
{
    ToolbarImage image;
    image.m_svg = svg;
    image.m_size = size;
    image.m_template = true;
    return image;
}

ToolbarImage ToolbarImage::fromPicture(const QImage& picture, QSize size, bool isTemplate)
{
    ToolbarImage image;
    image.m_picture = picture;
    image.m_size = size;
    image.m_template = isTemplate;
    return image;
}

QImage ToolbarImage::render(const QPalette& palette, QIcon::Mode mode, qreal devicePixelRatio) const
{
    if (m_size.isEmpty())
        return {};
    const qreal dpr = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    // The buffer is in device pixels while painting is in points: 18 x 16 at a ratio of 2 gives 36
    // x 32 pixels. A ratio of 0 or less counts as 1.
    QImage out((QSizeF(m_size) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    out.setDevicePixelRatio(dpr);
    out.fill(Qt::transparent);
    if (isNull())
        return out;
    {
        // The inner block ends this painter before the image is read or returned below.
        QPainter p(&out);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRectF target(QPointF(0, 0), QSizeF(m_size));
        if (!m_svg.isEmpty()) {
            QSvgRenderer svg(m_svg);
            // Data that does not parse draws nothing, and the result stays transparent.
            if (svg.isValid()) {
                svg.setAspectRatioMode(Qt::KeepAspectRatio);
                svg.render(&p, target);
            }
        } else {
            p.drawImage(target, m_picture);
        }
        if (m_template) {
            // Keep the shape's coverage, take the colour from the palette.
            const QPalette::ColorGroup group = mode == QIcon::Disabled ? QPalette::Disabled : QPalette::Active;
            // SourceIn multiplies the fill by the alpha already there, so soft edges survive and
            // the drawing's own colours vanish.
            p.setCompositionMode(QPainter::CompositionMode_SourceIn);
            p.fillRect(target, palette.color(group, QPalette::ButtonText));
        }
    }
    if (!m_template && mode == QIcon::Disabled) {
        // A coloured picture fades when its control is disabled.
        QImage faded(out.size(), out.format());
        faded.setDevicePixelRatio(dpr);
        faded.fill(Qt::transparent);
        QPainter p(&faded);
        // An opaque pixel with alpha 255 ends at 102. Templates skip this step, as the disabled
        // palette colour already sets them apart.
        p.setOpacity(0.4);
        p.drawImage(QPointF(0, 0), out);
        p.end();
        return faded;
    }
    return out;
}

QIcon ToolbarImage::icon(const QPalette& palette, qreal devicePixelRatio) const
{
    QIcon icon;
    if (m_size.isEmpty())
        return icon;
    // With its own disabled pixmap the icon does not leave Qt's style to grey out the normal one.
    for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled})
        icon.addPixmap(QPixmap::fromImage(render(palette, mode, devicePixelRatio)), mode);
    return icon;
}
