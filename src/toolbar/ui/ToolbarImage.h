#pragma once
#include <QByteArray>
#include <QIcon>
#include <QImage>
#include <QPalette>
#include <QSize>

// An image of a toolbar control: an SVG template or a picture, with the size it is shown at (in device-independent
// pixels). A template image keeps only its shape: it is drawn in the text colour of the palette it is shown on
// (dimmed when the control is disabled), so the toolbar's own colours decide its look. A picture that is not a
// template keeps its colours. An image whose resource is missing draws nothing.
class ToolbarImage {
public:
    ToolbarImage() = default;
    static ToolbarImage fromTemplateData(const QByteArray& svg, QSize size);
    static ToolbarImage fromPicture(const QImage& picture, QSize size, bool isTemplate);

    bool isNull() const { return m_svg.isEmpty() && m_picture.isNull(); }
    bool isTemplate() const { return m_template; }
    QSize size() const { return m_size; }
    void setSize(QSize size) { m_size = size; }
    // Which resource the image was made from (for tests and for telling images apart).
    const QByteArray& templateData() const { return m_svg; }
    const QImage& picture() const { return m_picture; }

    // The image drawn at its size for the given palette and device pixel ratio.
    QImage render(const QPalette& palette, QIcon::Mode mode = QIcon::Normal, qreal devicePixelRatio = 1.0) const;
    // Normal and disabled forms for the palette.
    QIcon icon(const QPalette& palette, qreal devicePixelRatio = 1.0) const;

private:
    QByteArray m_svg;
    QImage m_picture;
    QSize m_size;
    bool m_template = false;
};
