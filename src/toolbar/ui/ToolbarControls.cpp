/*
 * Implements the toolbar's two kinds of control on top of QToolButton. Mouse and keyboard presses
 * all end in the button's clicked signal, which runs the virtual Event_Action and then emits
 * Action. The segmented control keeps a record for each segment; its setters change the record or
 * the selection, and refreshChecked carries the result over to the buttons. Both controls keep the
 * source image beside the icon, since icons are pixmaps that must be drawn again when the palette,
 * style or screen changes.
 */
#include "toolbar/ui/ToolbarControls.h"

#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <cmath>

namespace {
// A finished icon holds the colours of one palette and the pixels of one device ratio; after these
// events it may no longer fit.
bool repaintsIcons(QEvent::Type t)
{
    return t == QEvent::PaletteChange || t == QEvent::StyleChange || t == QEvent::ScreenChangeInternal;
}

// A segment's button. Its checked state is the control's to set (refreshChecked): a click does not flip it on its
// own first, so a screen reader hears one change per press, not a flip and a flip back.
class SegmentButton : public QToolButton {
public:
    using QToolButton::QToolButton;

protected:
    void nextCheckState() override {}
};

// Return and Enter press a toolbar control that has the keyboard focus, as Space does.
bool isPressKey(const QKeyEvent* event)
{
    // Auto-repeat is left out so that a held key presses once. The keypad modifier is masked
    // because Enter on the number pad carries it; with Shift or Ctrl the key is no press. Space is
    // absent because Qt's buttons handle it themselves.
    return (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat()
           && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}
} // namespace

NSSegmentedControl::NSSegmentedControl(double left, double top, double width, double height, QWidget* parent)
    : QWidget(parent)
{
    setGeometry(int(std::lround(left)), int(std::lround(top)), int(std::lround(width)), int(std::lround(height)));
    setFixedSize(int(std::lround(width)), int(std::lround(height)));
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    // One stretch on each side centres the row. Segments go in at 1 + index, so segment 0 takes
    // layout position 1 and the second stretch is pushed along behind the last one.
    m_layout->addStretch();
    m_layout->addStretch();
}

void NSSegmentedControl::setSegmentCount(int count)
{
    count = std::max(count, 0);
    // Segments leave from the end only, so the remaining ones keep their index, image, tag and
    // state. A negative count was raised to 0 above and empties the row.
    while (segmentCount() > count) {
        delete m_segments.takeLast().button;
    }
    while (segmentCount() < count) {
        const int index = segmentCount();
        Segment s;
        s.button = new SegmentButton(this);
        s.button->setObjectName(QStringLiteral("segment%1").arg(index));
        s.button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        // Tab reaches each segment; Space, Return and Enter press it.
        s.button->setFocusPolicy(Qt::TabFocus);
        s.button->installEventFilter(this);
        s.button->setFixedHeight(height());
        // The index is captured by value and stays right, because a segment never moves while it
        // exists.
        connect(s.button, &QToolButton::clicked, this, [this, index] { segmentClicked(index); });
        m_layout->insertWidget(1 + index, s.button);
        m_segments << s;
    }
    refreshChecked();
}

void NSSegmentedControl::setTrackingMode(int mode)
{
    m_tracking = mode;
    refreshChecked();
}

void NSSegmentedControl::setSelectedSegment(int segment)
{
    // Any number is taken. One that matches no segment, such as the initial -1, leaves every
    // button that follows the selection unchecked.
    m_selected = segment;
    refreshChecked();
}

void NSSegmentedControl::setImageForSegment(int segment, const ToolbarImage& image)
{
    if (segment < 0 || segment >= segmentCount())
        return;
    // The image is kept as well as drawn, since refreshIcons needs it to make the icon again.
    m_segments[segment].image = image;
    QToolButton* b = m_segments[segment].button;
    b->setIconSize(image.size());
    b->setIcon(image.icon(palette(), devicePixelRatioF()));
}

ToolbarImage NSSegmentedControl::imageForSegment(int segment) const
{
    return segment >= 0 && segment < segmentCount() ? m_segments[segment].image : ToolbarImage();
}

void NSSegmentedControl::setTagForSegment(int segment, int tag)
{
    if (segment >= 0 && segment < segmentCount())
        m_segments[segment].tag = tag;
}

int NSSegmentedControl::tagForSegment(int segment) const
{
    // An unknown segment gives 0, the same as a segment that was never tagged.
    return segment >= 0 && segment < segmentCount() ? m_segments[segment].tag : 0;
}

void NSSegmentedControl::setWidthForSegment(int segment, double width)
{
    if (segment < 0 || segment >= segmentCount())
        return;
    // The exact value is kept and only the button is rounded: a width of 23.5 is reported as 23.5
    // but drawn 24 wide.
    m_segments[segment].width = width;
    m_segments[segment].button->setFixedWidth(int(std::lround(width)));
}

double NSSegmentedControl::widthForSegment(int segment) const
{
    return segment >= 0 && segment < segmentCount() ? m_segments[segment].width : 0;
}

QToolButton* NSSegmentedControl::segmentButton(int segment) const
{
    return segment >= 0 && segment < segmentCount() ? m_segments[segment].button : nullptr;
}

void NSSegmentedControl::setSegmentState(int segment, bool on)
{
    if (segment < 0 || segment >= segmentCount())
        return;
    // From here on the segment follows its state and no longer the tracking mode or the selection;
    // no setter brings back -1.
    m_segments[segment].state = on ? 1 : 0;
    refreshChecked();
}

// The selection is stored first, because Event_Action overrides read selectedSegment() to learn
// what was pressed. Action follows even when the override returns early.
void NSSegmentedControl::segmentClicked(int segment)
{
    m_selected = segment;
    refreshChecked();
    Event_Action();
    Q_EMIT Action();
}

void NSSegmentedControl::refreshChecked()
{
    for (int i = 0; i < segmentCount(); ++i) {
        QToolButton* b = m_segments[i].button;
        // A state set by setSegmentState comes before the tracking mode. In the convert control
        // segment 1 has state 0 or 1 and is checkable, while segment 0 still has -1 and, being
        // momentary, is not. The button must be checkable before setChecked, which Qt otherwise
        // ignores.
        if (m_segments[i].state >= 0) {
            // A click has toggled the button already: the state stays what was set last.
            b->setCheckable(true);
            b->setChecked(m_segments[i].state == 1);
            continue;
        }
        const bool keepsSelection = m_tracking != Momentary;
        b->setCheckable(keepsSelection);
        if (keepsSelection)
            b->setChecked(i == m_selected);
    }
}

void NSSegmentedControl::refreshIcons()
{
    for (const Segment& s : m_segments)
        s.button->setIcon(s.image.icon(palette(), devicePixelRatioF()));
}

bool NSSegmentedControl::eventFilter(QObject* watched, QEvent* event)
{
    // Watches the segment buttons for Return and Enter. click() takes the same path as the mouse,
    // and returning true keeps the key from the button itself. Other keys, and any key on a
    // disabled button, pass on as usual.
    if (event->type() == QEvent::KeyPress && isPressKey(static_cast<QKeyEvent*>(event))) {
        if (auto* button = qobject_cast<QToolButton*>(watched); button && button->isEnabled()) {
            button->click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void NSSegmentedControl::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (repaintsIcons(event->type()))
        refreshIcons();
}

NSToolbarButton::NSToolbarButton(double left, double top, double width, double height, QWidget* parent)
    : QToolButton(parent)
{
    setGeometry(int(std::lround(left)), int(std::lround(top)), int(std::lround(width)), int(std::lround(height)));
    setFixedSize(int(std::lround(width)), int(std::lround(height)));
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    // Tab reaches the button; Space, Return and Enter press it.
    setFocusPolicy(Qt::TabFocus);
    // Connected in the base constructor but run only at a click, when the object is complete, so
    // the call reaches a derived class's Event_Action.
    connect(this, &QToolButton::clicked, this, [this] {
        Event_Action();
        Q_EMIT Action();
    });
}

NSToolbarButton::NSToolbarButton(const ToolbarImage& image, QWidget* parent) : NSToolbarButton(0, 0, 38, 23, parent)
{
    setBezelStyle(11);
    setImage(image);
}

void NSToolbarButton::setImage(const ToolbarImage& image)
{
    // Stored before refreshIcon, which draws from m_image and not from an argument.
    m_image = image;
    setIconSize(image.size());
    refreshIcon();
}

void NSToolbarButton::refreshIcon() { setIcon(m_image.icon(palette(), devicePixelRatioF())); }

void NSToolbarButton::keyPressEvent(QKeyEvent* event)
{
    // Handled keys do not reach QToolButton; the rest do, Space among them.
    if (isPressKey(event)) {
        click();
        return;
    }
    QToolButton::keyPressEvent(event);
}

void NSToolbarButton::changeEvent(QEvent* event)
{
    QToolButton::changeEvent(event);
    if (repaintsIcons(event->type()))
        refreshIcon();
}
