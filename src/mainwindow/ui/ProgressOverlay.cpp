#include "mainwindow/ui/ProgressOverlay.h"

#include <QPainter>
#include <QPainterPath>

#include "queue/QueueList.h"

ProgressOverlay::ProgressOverlay(Kind kind, QWidget* parent) : QWidget(parent), m_kind(kind)
{
    setObjectName(kind == Kind::Conversion ? QStringLiteral("ProgressCanvas") : QStringLiteral("progressCanvasCD"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(350, kind == Kind::Conversion ? 80 : 50);
    hide();
}

void ProgressOverlay::setText(const QString& text)
{
    m_text = text;
    update();
}

void ProgressOverlay::setProgress(int done, int total)
{
    m_done = done;
    m_total = total;
    m_barLength = QueueList::overallBarLength(m_done, m_total, width() - 50);
    update();
}

void ProgressOverlay::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int W = width();
    const int H = height();
    QPainterPath body;
    body.addRoundedRect(QRectF(0, 0, W, H), W / 20.0, W / 20.0);
    p.setOpacity(m_kind == Kind::Conversion ? 0.63 : 0.65);
    p.fillPath(body, Qt::black);
    p.setOpacity(1.0);
    QFont f = font();
    if (m_kind == Kind::Conversion) {
        QPainterPath track;
        track.addRoundedRect(QRectF(25, 47, W - 50, 14), 7, 7);
        p.fillPath(track, QColor(0x64, 0x64, 0x64));
        m_barLength = QueueList::overallBarLength(m_done, m_total, W - 50);
        if (m_barLength > 0) {
            QPainterPath bar;
            bar.addRoundedRect(QRectF(25, 47, m_barLength, 14), 7, 7);
            p.fillPath(bar, Qt::white);
        }
        f.setPixelSize(16);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(30, 28, p.fontMetrics().elidedText(m_text, Qt::ElideRight, W - 55));
    } else {
        f.setPixelSize(14);
        p.setFont(f);
        p.setPen(Qt::white);
        const QString t = p.fontMetrics().elidedText(m_text, Qt::ElideRight, W - 45);
        p.drawText(W / 2 - p.fontMetrics().horizontalAdvance(t) / 2, 30, t);
    }
}
