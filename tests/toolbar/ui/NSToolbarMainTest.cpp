#include <QAccessible>
#include <QLabel>
#include <QListWidget>
#include <QSettings>
#include <QToolButton>

#include "ToolbarFixture.h"
#include "app/Translations.h"
#include "codecs/ui/CodecPanel.h"
#include "codecs/ui/NSToolbarOptionPopup.h"
#include "toolbar/ui/NSToolbarButtons.h"
#include "toolbar/ui/NSToolbarCustomizeDialog.h"
#include "toolbar/ui/NSToolbarSegments.h"

namespace {

const QString kSpace = QStringLiteral("NSToolbarSpaceItem");
const QString kFlexible = QStringLiteral("NSToolbarFlexibleSpaceItem");

// What the toolbar shows, left to right: each item's label, or "(space)". Checks on the way that every entry is
// laid out to the right of the one before and that each label sits under its view.
QStringList shownLabels(NSToolbarMain& toolbar)
{
    QStringList out;
    int lastX = -1;
    for (QAction* a : toolbar.actions()) {
        QWidget* w = toolbar.widgetForAction(a);
        EXPECT_TRUE(w && w->isVisible());
        if (!w)
            continue;
        EXPECT_GT(w->x(), lastX);
        lastX = w->x();
        if (auto* item = qobject_cast<NSToolbarItem*>(a)) {
            out << item->labelWidget()->text();
            EXPECT_GE(item->labelWidget()->y(), item->view()->geometry().bottom()) << out.last().toStdString();
        } else {
            out << QStringLiteral("(space)");
        }
    }
    return out;
}

} // namespace

TEST_F(ToolbarTest, DefaultArrangementShowsTheItemsInOrderWithTheirLabels)
{
    const QStringList defaults{"Convert To",
                               kSpace,
                               kSpace,
                               "Add",
                               "Remove All",
                               "Import CD",
                               "Display Options",
                               "Metadata",
                               "Audio Processing",
                               kSpace,
                               "Convert   Merge",
                               kFlexible};
    EXPECT_EQ(toolbar->Event_toolbarDefaultItemIdentifiers(), defaults);
    const QStringList allowed{"Convert To",      "Add",      "Remove All",       "Import CD", "Eject CD",
                              "Display Options", "Metadata", "Audio Processing", kSpace,      "Convert   Merge",
                              kFlexible};
    EXPECT_EQ(toolbar->Event_toolbarAllowedItemIdentifiers(), allowed);

    // First start: the default arrangement, Eject CD only in the palette; the codec item names the codec in use.
    EXPECT_EQ(toolbar->itemIdentifiers(), defaults);
    EXPECT_EQ(shownLabels(*toolbar),
              (QStringList{"Convert To MP3", "(space)", "(space)", "Add", "Remove All", "Import CD", "Display Options",
                           "Metadata", "Audio Processing", "(space)", "Convert   Merge", "(space)"}));

    // Identifier and palette label keep the plain caption.
    EXPECT_EQ(toolbar->BtOptionItem()->itemIdentifier(), "Convert To");
    EXPECT_EQ(toolbar->BtOptionItem()->paletteLabel(), "Convert To");
    for (NSToolbarItem* item :
         {toolbar->BtAddItem(), toolbar->BtRemoveAllItem(), toolbar->BtCDItem(), toolbar->BtEjectCDItem(),
          toolbar->BtDisplayItem(), toolbar->BtMetaDataItem(), toolbar->BtFilterItem(), toolbar->BtPlayItem()}) {
        EXPECT_EQ(item->label(), item->itemIdentifier());
        EXPECT_EQ(item->paletteLabel(), item->itemIdentifier());
    }

    // Display Options starts disabled, with its switch; everything else is enabled.
    EXPECT_FALSE(toolbar->BtDisplayItem()->isEnabled());
    EXPECT_FALSE(toolbar->BtDisplay()->isEnabled());
    EXPECT_TRUE(toolbar->BtAdd()->isEnabled());
    EXPECT_TRUE(toolbar->BtPlay()->isEnabled());

    // The views sit in the items and have their frames.
    EXPECT_EQ(toolbar->BtPlayItem()->view(), toolbar->BtPlay());
    EXPECT_EQ(toolbar->BtPlay()->size(), QSize(84, 25));
    EXPECT_EQ(toolbar->BtDisplay()->size(), QSize(72, 25));
    EXPECT_EQ(toolbar->BtAdd()->size(), QSize(38, 23));
    EXPECT_EQ(toolbar->BtOption()->size(), QSize(44, 23));
}

TEST_F(ToolbarTest, MembersChangedFromOutsideReachTheItems)
{
    toolbar->setCodecLabel(QStringLiteral("FLAC"));
    EXPECT_EQ(toolbar->BtOptionItem()->label(), "Convert To FLAC");
    EXPECT_EQ(toolbar->BtOptionItem()->itemIdentifier(), "Convert To");
    EXPECT_EQ(toolbar->Event_itemForItemIdentifier("Convert To"), toolbar->BtOptionItem());

    toolbar->BtDisplayItem()->setEnabled(true);
    EXPECT_TRUE(toolbar->BtDisplay()->isEnabled());
    toolbar->BtDisplayItem()->setEnabled(false);
    EXPECT_FALSE(toolbar->BtDisplay()->isEnabled());

    toolbar->BtPlay()->showRunActive(true);
    ToolbarImage stop = toolbar->BtPlay()->imageForSegment(0);
    EXPECT_FALSE(stop.picture().isNull()) << "the stop picture";
    EXPECT_TRUE(stop.isTemplate());
    EXPECT_EQ(stop.size(), QSize(18, 16));
    toolbar->BtPlay()->showRunActive(false);
    ToolbarImage play = toolbar->BtPlay()->imageForSegment(0);
    EXPECT_FALSE(play.templateData().isEmpty());
    EXPECT_EQ(play.size(), QSize(15, 14));
}

TEST_F(ToolbarTest, ItemLookupAnswersEachCaptionWithItsOwnItem)
{
    const std::pair<QString, NSToolbarItem*> cases[] = {
        {"Add", toolbar->BtAddItem()},
        {"Audio Processing", toolbar->BtFilterItem()},
        {"Import CD", toolbar->BtCDItem()},
        {"Display Options", toolbar->BtDisplayItem()},
        {"Convert To", toolbar->BtOptionItem()},
        {"Metadata", toolbar->BtMetaDataItem()},
        {"Eject CD", toolbar->BtEjectCDItem()},
        {"Convert   Merge", toolbar->BtPlayItem()},
        {"Remove All", toolbar->BtRemoveAllItem()},
        {kSpace, nullptr},
        {kFlexible, nullptr},
        {"Convert Merge", nullptr},  // one blank is not three
        {"Convert To MP3", nullptr}, // a label is not an identifier
        {"Ajouter", nullptr},        // saved by a run in another language
        {"", nullptr},
    };
    for (const auto& [identifier, item] : cases) {
        EXPECT_EQ(toolbar->Event_itemForItemIdentifier(identifier, true), item) << identifier.toStdString();
        EXPECT_EQ(toolbar->Event_itemForItemIdentifier(identifier, false), item) << identifier.toStdString();
    }
}

TEST_F(ToolbarTest, TheUsersArrangementIsKeptAndRestored)
{
    const QStringList mine{"Eject CD", kSpace, "Convert   Merge", kFlexible, "Add"};
    toolbar->setItemIdentifiers(mine);
    settle();
    EXPECT_EQ(toolbar->itemIdentifiers(), mine);
    EXPECT_EQ(shownLabels(*toolbar), (QStringList{"Eject CD", "(space)", "Convert   Merge", "(space)", "Add"}));

    // The next start shows it again.
    makeToolbar();
    EXPECT_EQ(toolbar->itemIdentifiers(), mine);
    {
        QSettings file(ToolbarArrangement::filePath(), QSettings::IniFormat);
        EXPECT_TRUE(file.childGroups().contains("my_application_mainToolbar"));
    }

    // Unknown identifiers and second copies of an item are left out; spaces may repeat.
    toolbar->setItemIdentifiers({"Add", "Ajouter", "Add", kSpace, kSpace, "Metadata"});
    EXPECT_EQ(toolbar->itemIdentifiers(), (QStringList{"Add", kSpace, kSpace, "Metadata"}));

    // An empty arrangement is an arrangement too.
    toolbar->setItemIdentifiers({});
    makeToolbar();
    EXPECT_TRUE(toolbar->actions().isEmpty());

    // Back to the default, which is then no longer saved.
    toolbar->restoreDefaultItemIdentifiers();
    EXPECT_EQ(toolbar->itemIdentifiers(), toolbar->Event_toolbarDefaultItemIdentifiers());
    EXPECT_FALSE(ToolbarArrangement::load("my_application_mainToolbar").has_value());
    makeToolbar();
    EXPECT_EQ(toolbar->itemIdentifiers(), toolbar->Event_toolbarDefaultItemIdentifiers());
}

TEST_F(ToolbarTest, RearrangedItemsKeepWorking)
{
    addRow("a.mp3");
    toolbar->setItemIdentifiers({"Remove All", "Add"});
    settle();
    toolbar->setItemIdentifiers(toolbar->Event_toolbarDefaultItemIdentifiers());
    settle();
    ASSERT_TRUE(toolbar->BtRemoveAll()->isVisibleTo(window.get()));
    toolbar->BtRemoveAll()->click();
    EXPECT_EQ(services.queue.count(), 0);
}

TEST_F(ToolbarTest, CustomizeDialogArrangesOverTheAllowedItems)
{
    NSToolbarCustomizeDialog dialog(*toolbar);
    EXPECT_EQ(dialog.arrangement(), toolbar->itemIdentifiers());
    ASSERT_EQ(dialog.allowedList()->count(), 11);
    EXPECT_EQ(dialog.allowedList()->item(4)->text(), "Eject CD");

    dialog.shownList()->setCurrentRow(-1);
    dialog.addAllowed(4); // Eject CD at the end
    dialog.addAllowed(1); // Add is there already
    dialog.addAllowed(8); // a second fixed space after Eject CD
    QStringList expected = toolbar->Event_toolbarDefaultItemIdentifiers();
    expected << "Eject CD" << kSpace;
    EXPECT_EQ(dialog.arrangement(), expected);

    dialog.removeShown(0);                                      // Convert To goes
    dialog.moveShown(0, 1);                                     // the two leading spaces swap: no visible change
    dialog.moveShown(int(dialog.arrangement().size()) - 2, -1); // Eject CD one to the left
    expected.removeFirst();
    expected.swapItemsAt(expected.size() - 2, expected.size() - 3);
    EXPECT_EQ(dialog.arrangement(), expected);
    dialog.moveShown(0, -1); // out of range: nothing
    EXPECT_EQ(dialog.arrangement(), expected);

    dialog.useDefault();
    EXPECT_EQ(dialog.arrangement(), toolbar->Event_toolbarDefaultItemIdentifiers());
}

TEST_F(ToolbarTest, CodecPullDownRelabelsItsItem)
{
    auto* panel = new CodecPanel(window.get());
    auto* popup = new NSToolbarOptionPopup(panel, nullptr, &services.queue, {});
    toolbar->setOptionPopup(popup);
    EXPECT_EQ(toolbar->BtOption(), popup);
    EXPECT_EQ(toolbar->BtOptionItem()->view(), popup);

    globalProperties::showCodecPanel = true;
    popup->Event_Action(3); // FLAC
    globalProperties::showCodecPanel = false;
    EXPECT_EQ(toolbar->BtOptionItem()->labelWidget()->text(), "Convert To FLAC");
    EXPECT_EQ(toolbar->BtOptionItem()->itemIdentifier(), "Convert To");
    EXPECT_EQ(toolbar->Event_itemForItemIdentifier("Convert To"), toolbar->BtOptionItem());

    // A relabelling through the action's own text shows under the view as well.
    toolbar->BtOptionItem()->setText("Convert To OPUS");
    EXPECT_EQ(toolbar->BtOptionItem()->labelWidget()->text(), "Convert To OPUS");
}

TEST_F(ToolbarTest, EveryItemIsNamedAfterItsLabelForScreenReaders)
{
    const QList<NSToolbarItem*> items{toolbar->BtOptionItem(),   toolbar->BtAddItem(),     toolbar->BtRemoveAllItem(),
                                      toolbar->BtCDItem(),       toolbar->BtEjectCDItem(), toolbar->BtDisplayItem(),
                                      toolbar->BtMetaDataItem(), toolbar->BtFilterItem(),  toolbar->BtPlayItem()};
    for (NSToolbarItem* item : items) {
        QAccessibleInterface* view = QAccessible::queryAccessibleInterface(item->view());
        ASSERT_NE(view, nullptr) << item->label().toStdString();
        EXPECT_EQ(view->text(QAccessible::Name), item->label());
        EXPECT_EQ(item->view()->toolTip(), item->label());
    }
    // The segments of the two switches have names of their own.
    const struct {
        NSSegmentedControl* control;
        QStringList names;
    } switches[] = {{toolbar->BtPlay(), {"Convert", "Merge"}}, {toolbar->BtDisplay(), {"List", "Cover Grid"}}};
    for (const auto& s : switches) {
        QStringList names;
        for (int i = 0; i < s.control->segmentCount(); ++i)
            names << QAccessible::queryAccessibleInterface(s.control->segmentButton(i))->text(QAccessible::Name);
        EXPECT_EQ(names, s.names);
    }
    // A relabelled item is renamed with it.
    toolbar->setCodecLabel("FLAC");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(toolbar->BtOption())->text(QAccessible::Name), "Convert To FLAC");
}
