#pragma once
#include <QStringList>
#include <QToolBar>

#include "toolbar/ui/NSToolbarItem.h"

class NSToolbarPlayButton;
class NSToolbarDisplaySegment;
class NSToolbarAddButton;
class NSToolbarMetaDataButton;
class NSToolbarCDButton;
class NSToolbarEjectCD;
class NSToolbarRemoveAll;
class NSToolbarFilterButton;
class NSToolbarOptionPopup;
class CdImportRun;
class Dialogs;
class DriveCommands;
class Intake;
class JobScheduler;
class QueueModel;

// The main window's toolbar: nine items, each a control over its label. The user may arrange the items (the
// toolbar's context menu opens a customisation dialog over the allowed items); the arrangement is kept under
// the toolbar identifier "my_application_mainToolbar" and restored at the next start.
//
// The items announce their clicks with signals; the main window connects them where it builds the toolbar, and
// sets the items' state through MainWindow.MainToolbar: the codec label, the display item's enabled state (it
// follows the queue's rows) and the display switch's selected segment. Segment 0's picture of the convert control
// follows the runs: the main window connects it to the scheduler's and the CD import's signals.
class NSToolbarMain : public QToolBar {
    Q_OBJECT
public:
    static constexpr const char* ToolbarIdentifier = "my_application_mainToolbar";

    // The items act on queue; Add takes files into intake; Eject CD runs driveCommands; the items ask and tell
    // through dialogs.
    NSToolbarMain(QueueModel& queue, Intake& intake, const JobScheduler& scheduler, const CdImportRun& cdImport,
                  DriveCommands& driveCommands, Dialogs& dialogs, QWidget* parent = nullptr);
    ~NSToolbarMain() override;

    // The codec pull-down belongs with the codec panel: the main window hands it over once both exist, and the
    // item's label follows its choices from then on. Until then the item shows a plain gear button.
    void setOptionPopup(NSToolbarOptionPopup* popup);

    QString identifier() const { return QString::fromLatin1(ToolbarIdentifier); }
    bool autosavesConfiguration() const { return m_autosaves; }
    void setAutosavesConfiguration(bool on) { m_autosaves = on; }
    bool allowsUserCustomization() const { return m_customizable; }
    void setAllowsUserCustomization(bool on) { m_customizable = on; }

    // The item of an identifier (the flag, whether it is about to be inserted, does not matter); nullptr for any
    // other identifier, the space identifiers included.
    NSToolbarItem* Event_itemForItemIdentifier(const QString& identifier, bool willBeInserted = true) const;
    // The identifiers the user may place, in palette order.
    const QStringList& Event_toolbarAllowedItemIdentifiers() const { return AllowEdit; }
    // The identifiers of the toolbar as long as the user has arranged nothing.
    const QStringList& Event_toolbarDefaultItemIdentifiers() const { return ItemIdentifiers; }

    // The arrangement shown, left to right, spaces included.
    QStringList itemIdentifiers() const { return m_shown; }
    // Shows an arrangement: identifiers that give no item and second copies of an item are left out; spaces may
    // repeat. Saved when the toolbar saves its configuration.
    void setItemIdentifiers(const QStringList& identifiers);
    // Shows the default arrangement and forgets the saved one.
    void restoreDefaultItemIdentifiers();
    // The customisation dialog.
    void runCustomizationPalette();

    // "Convert To" + " " + the codec name on the codec item (its identifier stays "Convert To").
    void setCodecLabel(const QString& codecName);

    NSToolbarItem* BtDisplayItem() const { return m_BtDisplayItem; }
    NSToolbarItem* BtOptionItem() const { return m_BtOptionItem; }
    QWidget* BtOption() const { return m_BtOption; }
    NSToolbarDisplaySegment* BtDisplay() const { return m_BtDisplay; }
    NSToolbarPlayButton* BtPlay() const { return m_BtPlay; }
    NSToolbarItem* BtPlayItem() const { return m_BtPlayItem; }
    NSToolbarAddButton* BtAdd() const { return m_BtAdd; }
    NSToolbarItem* BtAddItem() const { return m_BtAddItem; }
    NSToolbarMetaDataButton* BtMetaData() const { return m_BtMetaData; }
    NSToolbarItem* BtMetaDataItem() const { return m_BtMetaDataItem; }
    NSToolbarCDButton* BtCD() const { return m_BtCD; }
    NSToolbarItem* BtCDItem() const { return m_BtCDItem; }
    NSToolbarEjectCD* BtEjectCD() const { return m_BtEjectCD; }
    NSToolbarItem* BtEjectCDItem() const { return m_BtEjectCDItem; }
    NSToolbarRemoveAll* BtRemoveAll() const { return m_BtRemoveAll; }
    NSToolbarItem* BtRemoveAllItem() const { return m_BtRemoveAllItem; }
    NSToolbarFilterButton* BtFilter() const { return m_BtFilter; }
    NSToolbarItem* BtFilterItem() const { return m_BtFilterItem; }

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

    QStringList AllowEdit;       // allowed identifiers, palette order
    QStringList ItemIdentifiers; // default identifiers, toolbar order

private:
    // Makes an item whose identifier, label and palette label are the identifier, and lists it.
    NSToolbarItem* makeItem(const QString& identifier, QWidget* view, bool inDefault);
    void layOut(const QStringList& identifiers);

    NSToolbarItem* m_BtDisplayItem = nullptr;
    NSToolbarItem* m_BtOptionItem = nullptr;
    QWidget* m_BtOption = nullptr;
    NSToolbarDisplaySegment* m_BtDisplay = nullptr;
    NSToolbarPlayButton* m_BtPlay = nullptr;
    NSToolbarItem* m_BtPlayItem = nullptr;
    NSToolbarAddButton* m_BtAdd = nullptr;
    NSToolbarItem* m_BtAddItem = nullptr;
    NSToolbarMetaDataButton* m_BtMetaData = nullptr;
    NSToolbarItem* m_BtMetaDataItem = nullptr;
    NSToolbarCDButton* m_BtCD = nullptr;
    NSToolbarItem* m_BtCDItem = nullptr;
    NSToolbarEjectCD* m_BtEjectCD = nullptr;
    NSToolbarItem* m_BtEjectCDItem = nullptr;
    NSToolbarRemoveAll* m_BtRemoveAll = nullptr;
    NSToolbarItem* m_BtRemoveAllItem = nullptr;
    NSToolbarFilterButton* m_BtFilter = nullptr;
    NSToolbarItem* m_BtFilterItem = nullptr;

    bool m_autosaves = false;
    bool m_customizable = false;
    QStringList m_shown;
    QList<QAction*> m_spaces; // the space items of the arrangement shown
};
