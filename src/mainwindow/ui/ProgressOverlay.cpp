/*
 * Paints a rounded, half-transparent panel with a status line and, for a conversion, a bar, and
 * presents the same state to screen readers. setText and setProgress store the new state, ask for
 * a repaint and send an accessibility event when something audible changed. The accessible object
 * keeps no copy: it reads text() and percent() from the overlay whenever it is asked. The state
 * must therefore be stored before an event is sent.
 */
#include "mainwindow/ui/ProgressOverlay.h"

#include <QAccessibleWidget>
#include <QPainter>
#include <QPainterPath>

#include "queue/QueueList.h"

namespace {

class OverlayAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit OverlayAccessible(ProgressOverlay* overlay)
        : QAccessibleWidget(overlay, overlay->kind() == ProgressOverlay::Kind::Conversion ? QAccessible::ProgressBar
                                                                                          : QAccessible::StaticText)
    {}

    ProgressOverlay* overlay() const { return static_cast<ProgressOverlay*>(widget()); }
    bool isBar() const { return overlay()->kind() == ProgressOverlay::Kind::Conversion; }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return overlay()->text();
        if (t == QAccessible::Value && isBar())
            return QStringLiteral("%1 %").arg(overlay()->percent());
        return QAccessibleWidget::text(t);
    }
    // Only the conversion overlay offers the value interface; the CD import has no progress to
    // tell, so it must not appear to have one.
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface && isBar())
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QVariant currentValue() const override { return overlay()->percent(); }
    // The value is for reading only, so a request to change it from outside has no effect.
    void setCurrentValue(const QVariant&) override {}
    QVariant maximumValue() const override { return 100; }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }
};

QAccessibleInterface* overlayFactory(const QString& key, QObject* object)
{
    // Qt passes a class name as the key. Null for other classes leaves them to the other
    // factories.
    auto* overlay = key == QLatin1String("ProgressOverlay") ? qobject_cast<ProgressOverlay*>(object) : nullptr;
    return overlay ? new OverlayAccessible(overlay) : nullptr;
}

} // namespace

ProgressOverlay::ProgressOverlay(Kind kind, QWidget* parent) : QWidget(parent), m_kind(kind)
{
    // A static initialised by a lambda installs the factory once per process, however many
    // overlays are made.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(overlayFactory);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setObjectName(kind == Kind::Conversion ? QStringLiteral("ProgressCanvas") : QStringLiteral("progressCanvasCD"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(350, kind == Kind::Conversion ? 80 : 50);
    hide();
}

void ProgressOverlay::setText(const QString& text)
{
    const bool changed = text != m_text;
    m_text = text;
    update();
    // Hidden overlays stay silent, and so does setting the same text again.
    if (changed && QAccessible::isActive() && isVisible()) {
        QAccessibleEvent event(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
}

int ProgressOverlay::percent() const { return QueueList::overallBarLength(m_done, m_total, 100); }

void ProgressOverlay::setProgress(int done, int total)
{
    // The old percentage is taken before the fields change, so that updates within the same whole
    // percent send no event.
    const int before = percent();
    m_done = done;
    m_total = total;
    m_barLength = QueueList::overallBarLength(m_done, m_total, width() - 50);
    update();
    if (percent() != before && m_kind == Kind::Conversion && QAccessible::isActive() && isVisible()) {
        QAccessibleValueChangeEvent event(this, percent());
        QAccessible::updateAccessibility(&event);
    }
}

void ProgressOverlay::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int W = width();
    const int H = height();
    QPainterPath body;
    body.addRoundedRect(QRectF(0, 0, W, H), W / 20.0, W / 20.0);
    // The reduced opacity is for the body alone; it is set back to 1 so that the bar and the text
    // stay fully opaque.
    p.setOpacity(m_kind == Kind::Conversion ? 0.63 : 0.65);
    p.fillPath(body, Qt::black);
    p.setOpacity(1.0);
    QFont f = font();
    if (m_kind == Kind::Conversion) {
        QPainterPath track;
        track.addRoundedRect(QRectF(25, 47, W - 50, 14), 7, 7);
        p.fillPath(track, QColor(0x64, 0x64, 0x64));
        // Worked out again from the current width, which may have changed since setProgress.
        m_barLength = QueueList::overallBarLength(m_done, m_total, W - 50);
        if (m_barLength > 0) {
            QPainterPath bar;
            bar.addRoundedRect(QRectF(25, 47, m_barLength, 14), 7, 7);
            p.fillPath(bar, Qt::white);
        }
        f.setPixelSize(16);
        p.setFont(f);
        p.setPen(Qt::white);
        // At the initial width of 350 the text starts at 30 and may take 295, so it ends no
        // further right than the track, at 325.
        p.drawText(30, 28, p.fontMetrics().elidedText(m_text, Qt::ElideRight, W - 55));
    } else {
        f.setPixelSize(14);
        p.setFont(f);
        p.setPen(Qt::white);
        const QString t = p.fontMetrics().elidedText(m_text, Qt::ElideRight, W - 45);
        // Centred by its elided width, so a text that had to be shortened is still in the middle.
        p.drawText(W / 2 - p.fontMetrics().horizontalAdvance(t) / 2, 30, t);
    }
}
