#include "mainwindow/ui/ListboxCanvas.h"

#include <QPainter>
#include <QTimer>

#include "mainwindow/QueueModel.h"

namespace {
constexpr int kRowHeight = 83;
constexpr int kScrollerWidth = 19;
}

ListboxCanvas::ListboxCanvas(QWidget* parent, QueueModel* model)
    : QWidget(parent), m_model(model ? model : &QueueModel::instance())
{
    setObjectName(QStringLiteral("ListboxCanvas"));
    m_scroller = new NSScrollerCanvas(this);
    m_scroller->setObjectName(QStringLiteral("scrollercanvas1"));
    m_hideTimer = new QTimer(this);
    m_hideTimer->setObjectName(QStringLiteral("TimerScrollbar"));
    m_hideTimer->setSingleShot(true);
    m_hideTimer->setInterval(1000);
    connect(m_hideTimer, &QTimer::timeout, this, [this] { m_scroller->setAlpha(0.0); });
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &ListboxCanvas::updateScrollRange);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &ListboxCanvas::updateScrollRange);
    connect(m_model, &QAbstractItemModel::modelReset, this, &ListboxCanvas::updateScrollRange);
}

void ListboxCanvas::flashScroller()
{
    m_scroller->setAlpha(1.0);
    m_hideTimer->start();
}

void ListboxCanvas::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(84, 84, 84));
}

void ListboxCanvas::resizeEvent(QResizeEvent*)
{
    m_scroller->setGeometry(width() - kScrollerWidth, 0, kScrollerWidth, height());
    updateScrollRange();
}

void ListboxCanvas::updateScrollRange()
{
    m_scroller->setMaxValue((m_model->count() + 1) * kRowHeight - height());
}

NSScrollerCanvas::NSScrollerCanvas(QWidget* parent) : QWidget(parent) {}

void NSScrollerCanvas::setValue(double v)
{
    m_value = qBound(MinValue(), v, m_max);
    Q_EMIT ValueChanged(m_value);
}

void NSScrollerCanvas::setMaxValue(double v)
{
    m_max = qMax(MinValue(), v);
    if (m_value > m_max)
        m_value = m_max;
}

void NSScrollerCanvas::setAlpha(double a)
{
    m_alpha = a;
    update();
}
