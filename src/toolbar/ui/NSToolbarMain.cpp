/*
 * Builds the main window's toolbar from items that are made once and then only placed, taken off
 * and placed again. The constructor passes each control through makeItem, which also fills the
 * allowed and default identifier lists, and ends by laying out the saved arrangement or the
 * default one. Layouts are lists of identifiers: layOut turns them into actions and records in
 * m_shown what it really placed. The context menu leads through the customisation dialog to
 * setItemIdentifiers or restoreDefaultItemIdentifiers, which lay out first and then update the
 * stored arrangement.
 */
#include "toolbar/ui/NSToolbarMain.h"

#include <QContextMenuEvent>
#include <QMenu>

#include "app/Resources.h"
#include "app/Translations.h"
#include "app/globalFunctions.h"
#include "codecs/ui/NSToolbarOptionPopup.h"
#include "platform/ui/AccessibleNames.h"
#include "toolbar/ToolbarArrangement.h"
#include "toolbar/ui/NSToolbarButtons.h"
#include "toolbar/ui/NSToolbarCustomizeDialog.h"
#include "toolbar/ui/NSToolbarSegments.h"

namespace {

// The codec item's view until the main window hands over the codec pull-down: a 44 x 23 button with the gear.
QWidget* plainOptionPopup()
{
    // A plain NSToolbarButton has an empty Event_Action, so a press on the gear only emits Action.
    auto* b = new NSToolbarButton(0, 0, 44, 23);
    b->setObjectName(QStringLiteral("BtOption"));
    b->setBezelStyle(11);
    b->setImage(ToolbarImage::fromTemplateData(Resources::ActionGearTemplate(), QSize(14, 14)));
    return b;
}

// The identifier does not come from Translations as the other captions do. The constructor and the
// lookup both call this function, so the item is found whatever the language.
QString removeAllIdentifier() { return QStringLiteral("Remove All"); }

} // namespace

void NSToolbarMain::setOptionPopup(NSToolbarOptionPopup* popup)
{
    // A null popup leaves the view, the label and m_BtOption as they are.
    if (!popup)
        return;
    m_BtOption = popup;
    m_BtOptionItem->setView(popup);
    // The signal's text becomes the whole label; nothing is put in front of it here, unlike in
    // setCodecLabel.
    connect(popup, &NSToolbarOptionPopup::labelChanged, m_BtOptionItem, &NSToolbarItem::setLabel);
}

NSToolbarMain::NSToolbarMain(QueueModel& queue, Intake& intake, const JobScheduler& scheduler,
                             const CdImportRun& cdImport, DriveCommands& driveCommands, Dialogs& dialogs,
                             QWidget* parent)
    : QToolBar(parent)
{
    setObjectName(QStringLiteral("MainToolbar"));
    setMovable(false);
    setFloatable(false);
    setAutosavesConfiguration(true);
    setAllowsUserCustomization(true);
    AccessibleNames::nameToolBarExtension(this);

    const QString space = NSToolbarItem::NSToolbarSpaceItemIdentifier();
    const QString flexibleSpace = NSToolbarItem::NSToolbarFlexibleSpaceItemIdentifier();

    // Built in this order; every text is fetched when it is used. Each item joins the allowed list, and all but
    // Eject CD the default list.
    m_BtOption = plainOptionPopup();
    m_BtOptionItem = makeItem(Translations::_buttonConvertTo(), m_BtOption, true);
    // This pair goes into the default list only. The allowed list gets its one fixed space further
    // down, because the palette offers a kind of space once however often the toolbar repeats it.
    ItemIdentifiers << space << space;
    m_BtAddItem = makeItem(Translations::_buttonadd(), m_BtAdd = new NSToolbarAddButton(intake), true);
    m_BtRemoveAllItem =
        makeItem(removeAllIdentifier(), m_BtRemoveAll = new NSToolbarRemoveAll(queue, scheduler, dialogs), true);
    m_BtCDItem = makeItem(Translations::_buttonimportcd(), m_BtCD = new NSToolbarCDButton(scheduler, cdImport), true);
    m_BtEjectCDItem = makeItem(Translations::_buttonejectcd(),
                               m_BtEjectCD = new NSToolbarEjectCD(queue, scheduler, driveCommands), false);
    m_BtDisplayItem =
        makeItem(Translations::_buttondisplayoptions(), m_BtDisplay = new NSToolbarDisplaySegment(queue), true);
    m_BtDisplayItem->setEnabled(false);
    m_BtMetaDataItem = makeItem(Translations::_buttonMetadata(),
                                m_BtMetaData = new NSToolbarMetaDataButton(queue, scheduler, dialogs), true);
    m_BtFilterItem = makeItem(Translations::_buttonFilter(), m_BtFilter = new NSToolbarFilterButton(scheduler), true);
    ItemIdentifiers << space;
    AllowEdit << space;
    m_BtPlayItem = makeItem(Translations::_buttonConvert(), m_BtPlay = new NSToolbarPlayButton(scheduler), true);
    ItemIdentifiers << flexibleSpace;
    AllowEdit << flexibleSpace;

    // The codec in effect is named from the start, not only once settings are loaded or a codec is chosen.
    setCodecLabel(globalFunctions::getDefaultCodecName());

    // This has to come last, as layOut finds the items through the members set above. An empty
    // saved list still counts as an arrangement; only a missing one gives the default. Calling
    // layOut directly writes nothing, so identifiers dropped at the start stay in the stored
    // arrangement until the user changes it.
    const std::optional<QStringList> saved = ToolbarArrangement::load(identifier());
    layOut(saved ? *saved : ItemIdentifiers);
}

NSToolbarMain::~NSToolbarMain() = default;

// Appends to the lists, so the order of the calls in the constructor is the order of the palette
// and of the default toolbar.
NSToolbarItem* NSToolbarMain::makeItem(const QString& identifier, QWidget* view, bool inDefault)
{
    AllowEdit << identifier;
    if (inDefault)
        ItemIdentifiers << identifier;
    auto* item = new NSToolbarItem(identifier, this);
    item->setObjectName(identifier);
    item->setLabel(identifier);
    item->setPaletteLabel(identifier);
    item->setView(view);
    return item;
}

// Compares the whole identifier with the captions as they are now, so "Convert" and "Convert To"
// stay apart. The label plays no part: a codec name added to it does not change which item is
// found.
NSToolbarItem* NSToolbarMain::Event_itemForItemIdentifier(const QString& identifier, bool) const
{
    // The first equal caption decides.
    const std::pair<QString, NSToolbarItem*> lookup[] = {
        {Translations::_buttonadd(), m_BtAddItem},          {Translations::_buttonFilter(), m_BtFilterItem},
        {Translations::_buttonimportcd(), m_BtCDItem},      {Translations::_buttondisplayoptions(), m_BtDisplayItem},
        {Translations::_buttonConvertTo(), m_BtOptionItem}, {Translations::_buttonMetadata(), m_BtMetaDataItem},
        {Translations::_buttonejectcd(), m_BtEjectCDItem},  {Translations::_buttonConvert(), m_BtPlayItem},
        {removeAllIdentifier(), m_BtRemoveAllItem},
    };
    for (const auto& [caption, item] : lookup) {
        if (identifier == caption)
            return item;
    }
    return nullptr;
}

void NSToolbarMain::setCodecLabel(const QString& codecName)
{
    // Without a name the last label stays, rather than a caption with a trailing blank.
    if (codecName.isEmpty())
        return;
    m_BtOptionItem->setLabel(Translations::_buttonConvertTo() + QLatin1Char(' ') + codecName);
}

void NSToolbarMain::layOut(const QStringList& identifiers)
{
    // actions() returns a copy of the list, so removing while looping is sound. The actions come
    // off before the spaces are deleted; the items themselves are kept for the loop below.
    for (QAction* a : actions())
        removeAction(a);
    // Spaces are made anew for each layout. Each is the QWidgetAction that addWidget returned, and
    // deleting it deletes its spacer widget too.
    qDeleteAll(m_spaces);
    m_spaces.clear();
    m_shown.clear();

    // Guards against second copies. For example, Remove All, space, Remove All, space ends as
    // Remove All, space, space in m_shown: the second button is skipped, while both spaces stay.
    QList<NSToolbarItem*> placed;
    for (const QString& id : identifiers) {
        if (ToolbarArrangement::isSpace(id)) {
            // Spaces give way first when the toolbar is short of room: a fixed space is 16 wide where there is
            // room and narrows to nothing before any item leaves the toolbar; a flexible one takes what is left.
            auto* spacer = new QWidget;
            spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
            if (id != NSToolbarItem::NSToolbarFlexibleSpaceItemIdentifier())
                spacer->setMaximumWidth(16);
            m_spaces << addWidget(spacer);
            m_shown << id;
            continue;
        }
        NSToolbarItem* item = Event_itemForItemIdentifier(id, true);
        // An identifier of an earlier run in another language gives no item; an item shows once.
        if (!item || placed.contains(item))
            continue;
        addAction(item);
        placed << item;
        m_shown << id;
    }
}

void NSToolbarMain::setItemIdentifiers(const QStringList& identifiers)
{
    // Runs before the save, since that stores m_shown, the identifiers really placed, and not the
    // list passed in.
    layOut(identifiers);
    if (m_autosaves)
        ToolbarArrangement::save(identifier(), m_shown);
}

void NSToolbarMain::restoreDefaultItemIdentifiers()
{
    // Forgetting, rather than saving the default list, leaves the next start to use whatever
    // ItemIdentifiers holds then.
    layOut(ItemIdentifiers);
    if (m_autosaves)
        ToolbarArrangement::forget(identifier());
}

void NSToolbarMain::runCustomizationPalette()
{
    NSToolbarCustomizeDialog dialog(*this, window());
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The comparison covers order and the number of spaces, so the default with one space fewer is
    // saved as an arrangement of its own.
    if (dialog.arrangement() == ItemIdentifiers)
        restoreDefaultItemIdentifiers();
    else
        setItemIdentifiers(dialog.arrangement());
}

void NSToolbarMain::contextMenuEvent(QContextMenuEvent* event)
{
    if (!m_customizable) {
        QToolBar::contextMenuEvent(event);
        return;
    }
    QMenu menu(this);
    menu.addAction(tr("Customize Toolbar…"), this, &NSToolbarMain::runCustomizationPalette);
    menu.exec(event->globalPos());
    // Accepting keeps the event from going on to the parent; a QMainWindow would answer it with
    // its own menu for hiding toolbars.
    event->accept();
}
