/*
 * Covers a change of a window's content with a snapshot that fades away. The constructor takes the
 * snapshot and shows it as a child of the window; Perform animates its opacity and schedules the
 * fade's deletion, and the destructor removes the snapshot. The fade has no parent, so Perform
 * must be called even when no snapshot was taken.
 */
#include "mainwindow/ui/PanelFade.h"

#include <QPainter>

namespace {

// The window's picture, drawn at the opacity of the fade.
class FadePicture : public QWidget {
public:
    FadePicture(QWidget* window, const QPixmap& picture) : QWidget(window), m_picture(picture)
    {
        setObjectName(QStringLiteral("PanelFade"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(window->rect());
    }
    void setOpacity(double opacity)
    {
        m_opacity = qBound(0.0, opacity, 1.0);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setOpacity(m_opacity);
        p.drawPixmap(0, 0, m_picture);
    }

private:
    QPixmap m_picture;
    double m_opacity = 1.0;
};

} // namespace

PanelFade::PanelFade(QWidget* window)
{
    if (!window || !window->isVisible())
        return;
    auto* picture = new FadePicture(window, window->grab());
    picture->show();
    picture->raise();
    m_overlay = picture;
}

PanelFade::~PanelFade() { delete m_overlay.data(); }

void PanelFade::Perform(double seconds)
{
    if (!m_overlay || seconds <= 0) {
        deleteLater();
        return;
    }
    // From seconds x 1000 down to 0 in steps of 10 every 2 ms; the opacity is that counter / 1000.
    m_animation.setStartValue(seconds * 1000.0);
    m_animation.setEndValue(0.0);
    // For 0.5 the value runs from 500 to 0 in 100 ms, so the picture starts at half opacity. For 2
    // it runs from 2000 in 400 ms, and setOpacity keeps it opaque for the first 200 ms.
    m_animation.setDuration(int(seconds * 200.0));
    connect(&m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        // Null once the window, which owns the picture, is destroyed during the fade.
        if (auto* picture = static_cast<FadePicture*>(m_overlay.data()))
            picture->setOpacity(v.toDouble() / 1000.0);
    });
    connect(&m_animation, &QVariantAnimation::finished, this, &QObject::deleteLater);
    m_animation.start();
}
