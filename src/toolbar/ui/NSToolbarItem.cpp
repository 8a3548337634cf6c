#include "toolbar/ui/NSToolbarItem.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QVBoxLayout>

#include "toolbar/ToolbarArrangement.h"

namespace {

// The label under an item's view: its whole text where the toolbar has room, cut short with an ellipsis where it
// has not, so that no item leaves the toolbar for its label's sake. Its text stays whole.
class ItemLabel : public QLabel {
public:
    using QLabel::QLabel;
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        style()->drawItemText(&p, contentsRect(), int(alignment()), palette(), isEnabled(),
                              fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width()),
                              foregroundRole());
    }
};

} // namespace

NSToolbarItem::NSToolbarItem(const QString& itemIdentifier, QObject* parent)
    : QWidgetAction(parent), m_identifier(itemIdentifier)
{
    // The item's cell: the view over its label.
    m_cell = new QWidget;
    m_cell->setObjectName(QStringLiteral("NSToolbarItemCell"));
    auto* layout = new QVBoxLayout(m_cell);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(2);
    m_label = new ItemLabel(m_cell);
    m_label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QFont small = m_label->font();
    small.setPointSizeF(std::max(7.0, small.pointSizeF() * 0.85));
    m_label->setFont(small);
    layout->addWidget(m_label, 0, Qt::AlignHCenter);
    setDefaultWidget(m_cell);
}

QString NSToolbarItem::NSToolbarSpaceItemIdentifier() { return ToolbarArrangement::spaceItemIdentifier(); }

QString NSToolbarItem::NSToolbarFlexibleSpaceItemIdentifier()
{
    return ToolbarArrangement::flexibleSpaceItemIdentifier();
}

QString NSToolbarItem::label() const { return text(); }

void NSToolbarItem::setLabel(const QString& label) { setText(label); }

bool NSToolbarItem::event(QEvent* event)
{
    if (event->type() == QEvent::ActionChanged && m_label->text() != text()) {
        m_label->setText(text());
        nameView();
    }
    return QWidgetAction::event(event);
}

void NSToolbarItem::setView(QWidget* view)
{
    auto* layout = static_cast<QVBoxLayout*>(m_cell->layout());
    if (m_view) {
        layout->removeWidget(m_view);
        delete m_view;
    }
    m_view = view;
    if (view) {
        view->setParent(m_cell);
        layout->insertWidget(0, view, 0, Qt::AlignHCenter);
    }
    nameView();
}

void NSToolbarItem::nameView()
{
    // The view shows a picture only: screen readers and tooltips take the item's label.
    if (!m_view)
        return;
    m_view->setAccessibleName(text());
    m_view->setToolTip(text());
}
