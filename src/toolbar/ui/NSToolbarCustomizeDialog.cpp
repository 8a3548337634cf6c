/*
 * Edits a toolbar arrangement in a list widget of its own, which is the only copy of the work in
 * progress. Each entry shows a readable text and carries its identifier as item data; the
 * arrangement is read back from that data in row order. The buttons act on the current rows, and
 * every change ends by working out again which buttons apply. The toolbar is only read, for its
 * items, labels and default set, so nothing here applies or saves the result.
 */
#include "toolbar/ui/NSToolbarCustomizeDialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ui/ScreenFit.h"
#include "toolbar/ToolbarArrangement.h"
#include "toolbar/ui/NSToolbarMain.h"

namespace {
// The data role of the identifier, kept apart from the translated text on display.
constexpr int IdentifierRole = Qt::UserRole + 1;
} // namespace

NSToolbarCustomizeDialog::NSToolbarCustomizeDialog(const NSToolbarMain& toolbar, QWidget* parent)
    : QDialog(parent), m_toolbar(toolbar)
{
    setWindowTitle(tr("Customize Toolbar"));
    m_shown = new QListWidget(this);
    m_shown->setObjectName(QStringLiteral("shownList"));
    m_allowed = new QListWidget(this);
    m_allowed->setObjectName(QStringLiteral("allowedList"));
    for (const QString& id : toolbar.Event_toolbarAllowedItemIdentifiers()) {
        auto* entry = new QListWidgetItem(textFor(id), m_allowed);
        entry->setData(IdentifierRole, id);
    }
    // Filled before the row signals are connected: updateButtons uses the button pointers, which
    // are still null here.
    setArrangement(toolbar.itemIdentifiers());

    m_add = new QPushButton(tr("Add"), this);
    m_remove = new QPushButton(tr("Remove"), this);
    m_up = new QPushButton(tr("Move Left"), this);
    m_down = new QPushButton(tr("Move Right"), this);
    auto* defaults = new QPushButton(tr("Default Set"), this);

    connect(m_add, &QPushButton::clicked, this, [this] { addAllowed(m_allowed->currentRow()); });
    connect(m_allowed, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* i) { addAllowed(m_allowed->row(i)); });
    connect(m_remove, &QPushButton::clicked, this, [this] { removeShown(m_shown->currentRow()); });
    connect(m_up, &QPushButton::clicked, this, [this] { moveShown(m_shown->currentRow(), -1); });
    connect(m_down, &QPushButton::clicked, this, [this] { moveShown(m_shown->currentRow(), 1); });
    connect(defaults, &QPushButton::clicked, this, &NSToolbarCustomizeDialog::useDefault);
    connect(m_shown, &QListWidget::currentRowChanged, this, &NSToolbarCustomizeDialog::updateButtons);
    connect(m_allowed, &QListWidget::currentRowChanged, this, &NSToolbarCustomizeDialog::updateButtons);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* moves = new QVBoxLayout;
    moves->addStretch();
    for (QPushButton* b : {m_add, m_remove, m_up, m_down, defaults})
        moves->addWidget(b);
    moves->addStretch();

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(tr("Toolbar"), this), 0, 0);
    grid->addWidget(new QLabel(tr("Available items"), this), 0, 2);
    grid->addWidget(m_shown, 1, 0);
    grid->addLayout(moves, 1, 1);
    grid->addWidget(m_allowed, 1, 2);
    grid->addWidget(buttons, 2, 0, 1, 3);
    updateButtons();
    ScreenFit::keepWithin(this);
}

QString NSToolbarCustomizeDialog::textFor(const QString& identifier) const
{
    if (identifier == ToolbarArrangement::spaceItemIdentifier())
        return tr("Space");
    if (identifier == ToolbarArrangement::flexibleSpaceItemIdentifier())
        return tr("Flexible Space");
    // An identifier the toolbar has no item for still gets an entry, under its raw name.
    if (NSToolbarItem* item = m_toolbar.Event_itemForItemIdentifier(identifier, false))
        return item->paletteLabel();
    return identifier;
}

void NSToolbarCustomizeDialog::setArrangement(const QStringList& identifiers)
{
    m_shown->clear();
    for (const QString& id : identifiers) {
        auto* entry = new QListWidgetItem(textFor(id), m_shown);
        entry->setData(IdentifierRole, id);
    }
}

QStringList NSToolbarCustomizeDialog::arrangement() const
{
    QStringList ids;
    for (int i = 0; i < m_shown->count(); ++i)
        ids << m_shown->item(i)->data(IdentifierRole).toString();
    return ids;
}

void NSToolbarCustomizeDialog::addAllowed(int row)
{
    // Row -1 (nothing selected) gives null here.
    QListWidgetItem* source = m_allowed->item(row);
    if (!source)
        return;
    const QString id = source->data(IdentifierRole).toString();
    if (!ToolbarArrangement::isSpace(id) && arrangement().contains(id))
        return; // an item shows once
    // With row 2 selected the new entry goes to row 3; with no selection it goes to the end.
    const int at = m_shown->currentRow() >= 0 ? m_shown->currentRow() + 1 : m_shown->count();
    // Made without a parent list, which would append it at once; insertItem then hands it to the
    // list.
    auto* entry = new QListWidgetItem(textFor(id));
    entry->setData(IdentifierRole, id);
    m_shown->insertItem(at, entry);
    m_shown->setCurrentRow(at);
    updateButtons();
}

void NSToolbarCustomizeDialog::removeShown(int row)
{
    // takeItem gives up ownership, so the entry must be deleted here; a row out of range gives
    // null, which delete ignores.
    delete m_shown->takeItem(row);
    updateButtons();
}

void NSToolbarCustomizeDialog::moveShown(int row, int by)
{
    // Moving row 0 by -1 gives -1, which is refused, as is moving the last row down.
    const int to = row + by;
    if (row < 0 || row >= m_shown->count() || to < 0 || to >= m_shown->count())
        return;
    QListWidgetItem* entry = m_shown->takeItem(row);
    // The target needs no correction for the row taken out: moving A in A B C by 1 leaves B C, and
    // inserting at 1 gives B A C.
    m_shown->insertItem(to, entry);
    // Taking the entry out moved the selection to another one; selecting it again lets repeated
    // clicks move the same entry.
    m_shown->setCurrentRow(to);
    updateButtons();
}

void NSToolbarCustomizeDialog::useDefault()
{
    setArrangement(m_toolbar.Event_toolbarDefaultItemIdentifiers());
    updateButtons();
}

void NSToolbarCustomizeDialog::updateButtons()
{
    const int row = m_shown->currentRow();
    m_add->setEnabled(m_allowed->currentRow() >= 0);
    m_remove->setEnabled(row >= 0);
    m_up->setEnabled(row > 0);
    // Of 4 entries, row 2 can still move right (3 < 4), row 3 cannot. The check on row keeps -1
    // from passing as 0 < 4.
    m_down->setEnabled(row >= 0 && row + 1 < m_shown->count());
}
