/*
 * Draws twelve spokes around the centre whose brightness moves on by one spoke at each timer tick,
 * every 80 ms, which makes a turn in just under a second. The timer runs between the show and hide
 * events only, so a hidden wheel costs no repaints; m_step is kept and the wheel goes on from
 * where it stopped.
 */
#include "mainwindow/ui/ProgressWheel.h"

#include <QPainter>

namespace {
constexpr int kSpokes = 12;
}

ProgressWheel::ProgressWheel(const QString& name, QWidget* parent) : QWidget(parent)
{
    setObjectName(name);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_timer.setInterval(80);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_step = (m_step + 1) % kSpokes;
        update();
    });
}

void ProgressWheel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal side = qMin(width(), height());
    p.translate(width() / 2.0, height() / 2.0);
    QPen pen(Qt::white);
    pen.setWidthF(side / 12.0);
    pen.setCapStyle(Qt::RoundCap);
    for (int i = 0; i < kSpokes; ++i) {
        QColor c(230, 230, 230);
        // Spoke m_step is the faintest (0.15) and the one before it the brightest (1.0). Adding
        // kSpokes keeps the remainder from going negative: for i = 0 and m_step = 3 it gives 9, an
        // alpha of about 0.85.
        c.setAlphaF(0.15 + 0.85 * double((i - m_step + kSpokes) % kSpokes) / (kSpokes - 1));
        pen.setColor(c);
        p.setPen(pen);
        p.drawLine(QPointF(0, -side * 0.22), QPointF(0, -side * 0.42));
        // The rotation adds up, so the same upright line lands 30 degrees further on in each pass.
        p.rotate(360.0 / kSpokes);
    }
}

void ProgressWheel::showEvent(QShowEvent*) { m_timer.start(); }

void ProgressWheel::hideEvent(QHideEvent*) { m_timer.stop(); }
