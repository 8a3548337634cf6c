/*
 * Draws twelve fading spokes and moves the bright one a step every 80 ms, a turn in 0.96 s. Show,
 * hide and enabled changes all end in follow(), which alone starts or stops the timer.
 */
#include "metadata/ui/ProgressWheel.h"

#include <QEvent>
#include <QPainter>

ProgressWheel::ProgressWheel(QWidget* parent) : QWidget(parent)
{
    m_timer.setInterval(80);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_step = (m_step + 1) % 12;
        update();
    });
}

void ProgressWheel::follow()
{
    if (isVisible() && isEnabled())
        m_timer.start();
    else
        m_timer.stop();
}

void ProgressWheel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    follow();
}

void ProgressWheel::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    follow();
}

void ProgressWheel::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        follow();
}

void ProgressWheel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(rect()).center();
    const qreal outer = std::min(width(), height()) / 2.0;
    for (int i = 0; i < 12; ++i) {
        QColor c = palette().color(QPalette::WindowText);
        // The spoke just before m_step is opaque and those behind it fade down to 0.15: at step 3,
        // spoke 2 gives 11/11, spoke 1 gives 10/11 and spoke 3 gives 0.
        c.setAlphaF(0.15 + 0.85 * double((i + 12 - m_step) % 12) / 11.0);
        p.save();
        p.translate(centre);
        p.rotate(i * 30.0);
        p.setPen(QPen(c, std::max(1.5, outer / 5.0), Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(0, -outer * 0.45), QPointF(0, -outer * 0.9));
        p.restore();
    }
}
