// What a screen reader hears of the program's windows, read the way the AT-SPI bridge reads them: each control's
// name through its accessible interface, and the labels that point at it; and the main window at its smallest.
#include <QAccessible>
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "app/Translations.h"
#include "app/globalProperties.h"
#include "codecs/ui/CodecPanel.h"
#include "codecs/ui/NSToolbarOptionPopup.h"
#include "grid/ui/FGThumbnailCanvas.h"
#include "intake/Intake.h"
#include "mainwindow/ui/ListboxCanvas.h"
#include "mainwindow/ui/MainMenu.h"
#include "mainwindow/ui/MainWindow.h"
#include "mainwindow/ui/WindowCanvas.h"
#include "metadata/ui/sheetMetaData.h"
#include "platform/Dialogs.h"
#include "queue/QueueList.h"
#include "queue/QueueModel.h"
#include "settings/ui/Prefwindow.h"
#include "shell/Quavero.h"
#include "ui/KeyboardMenus.h"
#include "ui/TestQuavero.h"
#include "toolbar/ui/NSToolbarItem.h"
#include "toolbar/ui/NSToolbarMain.h"
#include "toolbar/ui/NSToolbarSegments.h"

namespace {

// The name a screen reader speaks for a control: the labels that point at it first; else its own name, except for
// a pop-up menu, whose own name on Linux is its chosen item.
QString spokenName(QAccessibleInterface* a)
{
    for (const auto& [label, relation] : a->relations(QAccessible::Label)) {
        Q_UNUSED(relation);
        if (const QString text = label->text(QAccessible::Name).trimmed(); !text.isEmpty())
            return text;
    }
    return a->role() == QAccessible::ComboBox ? QString() : a->text(QAccessible::Name).trimmed();
}

bool operable(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::Slider:
    case QAccessible::SpinBox:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::PageTab:
    case QAccessible::List:
        return true;
    default:
        return false;
    }
}

struct Tree {
    QList<QObject*> objects; // everything the tree holds
    QStringList unnamed;     // controls a screen reader cannot name
    int controls = 0;
};

// Walks the accessible tree under a as a screen reader does. A pop-up menu's and a list's children are their items,
// which the control itself speaks for.
void walk(QAccessibleInterface* a, Tree& tree)
{
    for (int i = 0; i < a->childCount(); ++i) {
        QAccessibleInterface* c = a->child(i);
        if (!c)
            continue;
        tree.objects << c->object();
        if (operable(c->role()) || c->state().focusable) {
            ++tree.controls;
            if (spokenName(c).isEmpty())
                tree.unnamed << QStringLiteral("%1 %2 (role %3)")
                                    .arg(c->object() ? c->object()->metaObject()->className() : "?",
                                         c->object() ? c->object()->objectName() : QString())
                                    .arg(int(c->role()));
        }
        if (c->role() != QAccessible::ComboBox && c->role() != QAccessible::List)
            walk(c, tree);
    }
}

Tree treeOf(QWidget* window)
{
    Tree tree;
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(window);
    if (root)
        walk(root, tree);
    return tree;
}

class ScreenReaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        globalProperties::mergeMode = false;
        app.services().queue.clear();
        window.show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        globalProperties::mergeMode = false;
        app.services().intake.cancelAll();
        app.services().queue.clear();
        window.CoverPanel()->setCurrentIndex(MainWindow::PageDropIndex);
    }

    // Queues one short tone through the File menu's Add, with the menu bar holding the keyboard as it does when
    // the menu is used from the keyboard; returns whether the intake took it.
    bool addToneThroughTheMenu(const QString& name)
    {
        const QString tone = dir.filePath(name);
        if (!TestSupport::makeTone(tone, 0.3, {"-c:a", "flac"}))
            return false;
        dialogs.openFilesAnswers = {QStringList{tone}};
        window.activateWindow();
        window.menuBar()->setFocus(Qt::ShortcutFocusReason);
        QSignalSpy done(&app.services().intake, &Intake::finished);
        window.mainMenu()->item("FileAdd")->trigger();
        return done.wait(30000) && !app.services().queue.isEmpty();
    }

    TestQuavero app;
    MainWindow& window = app.window();
    QTemporaryDir dir;
    ScriptedDialogs& dialogs = app.dialogs;
};

} // namespace

// Every control of the main window (its codec pages included), the metadata sheet and the Preferences is heard by
// its label; the easing menu that is never shown is not in the tree, the cover grid is, beside the queue list.
TEST_F(ScreenReaderTest, EveryControlOfEachWindowIsHeardByItsName)
{
    sheetMetaData* sheet = sheetMetaData::instance(app.services().queue, app.dialogs, app.networkState, &window);
    Prefwindow* prefs = Prefwindow::instance();
    const struct {
        QWidget* window;
        const char* name;
        int atLeast;
    } windows[] = {{&window, "main window", 70}, {sheet, "metadata sheet", 14}, {prefs, "Preferences", 12}};
    for (const auto& w : windows) {
        const Tree tree = treeOf(w.window);
        EXPECT_GE(tree.controls, w.atLeast) << w.name;
        EXPECT_TRUE(tree.unnamed.isEmpty()) << w.name << ": " << tree.unnamed.join(", ").toStdString();
    }

    const Tree main = treeOf(&window);
    // Every codec page's menus are in it, each heard by its name.
    for (int page = 0; page < window.CodecPanel()->count(); ++page)
        EXPECT_TRUE(main.objects.contains(window.CodecPanel()->widget(page))) << page;
    EXPECT_FALSE(main.objects.contains(window.AnimMethodMenu()));
    EXPECT_EQ(window.AnimMethodMenu()->focusPolicy(), Qt::NoFocus);
    EXPECT_TRUE(main.objects.contains(window.MyCanvas()));
    EXPECT_TRUE(main.objects.contains(window.ListboxCanvas()));
}

// A pop-up menu that shows no label is heard by its name through the label that points at it: its own name is its
// chosen item. Those with a label beside them are heard by that label.
TEST_F(ScreenReaderTest, CodecMenusAreHeardByTheirNamesNotTheirChoice)
{
    CodecPanel* panel = window.CodecPanel();
    const struct {
        QComboBox* menu;
        const char* heard;
    } menus[] = {
        {panel->audioMP3Channels(), "Channels"},   {panel->audioMP3SampleRate(), "Sample Rate"},
        {panel->audioMP3BitRate(), "Bit Rate"},    {panel->audioID3Version(), "ID3 Version"},
        {panel->audioac3floating(), "Arithmetic"}, {panel->audioWAVBits(), "Bit Depth"},
        {panel->audioFLACLPC(), nullptr},          {panel->audioAACStereoMode(), nullptr},
    };
    for (const auto& m : menus) {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(m.menu);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->text(QAccessible::Name), m.menu->currentText()) << m.menu->objectName().toStdString();
        const auto labels = a->relations(QAccessible::Label);
        ASSERT_FALSE(labels.isEmpty()) << m.menu->objectName().toStdString();
        if (m.heard) {
            EXPECT_EQ(spokenName(a), m.heard) << m.menu->objectName().toStdString();
        }
    }
    // The names of the menus without a label take no room on the page.
    auto* hidden = qobject_cast<QLabel*>(QAccessible::queryAccessibleInterface(panel->audioMP3Channels())
                                             ->relations(QAccessible::Label)[0]
                                             .first->object());
    ASSERT_NE(hidden, nullptr);
    EXPECT_FALSE(hidden->isVisibleTo(panel));
}

// The metadata sheet's ten text fields are named by their labels, and the Preferences' output folder field by the
// button beside it.
TEST_F(ScreenReaderTest, TextFieldsAreNamedByTheirLabels)
{
    sheetMetaData* s = sheetMetaData::instance(app.services().queue, app.dialogs, app.networkState, &window);
    const struct {
        QWidget* field;
        const char* name;
    } fields[] = {
        {s->sheetmetadataArtist(), "Artist"},
        {s->sheetmetadataAlbum(), "Album"},
        {s->sheetmetadataTitle(), "Title"},
        {s->sheetmetadataAlbumPerformer(), "Album Performer"},
        {s->sheetmetadataComposer(), "Composer"},
        {s->sheetmetadataNumber(), "Track Number"},
        {s->sheetmetadataNumberTotal(), "of"},
        {s->sheetmetadataYear(), "Year"},
        {s->sheetmetadataCopyright(), "Copyright"},
        {s->sheetmetadataComments(), "Comment"},
        {Prefwindow::instance()->OutputPath(), "Output Folder"},
    };
    for (const auto& f : fields) {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(f.field);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->role(), QAccessible::EditableText) << f.name;
        EXPECT_EQ(a->text(QAccessible::Name), f.name);
    }
    // The sheet's labels point at their fields.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(s->sheetmetadataArtist())->relations(QAccessible::Label).size(), 1);
}

// Merge is a switch: heard as checkable with its state, and its tool tip and the count label's say in words what
// Convert will do.
TEST_F(ScreenReaderTest, MergeIsHeardAndSeenAsASwitch)
{
    NSToolbarPlayButton* play = window.MainToolbar()->BtPlay();
    QToolButton* merge = play->segmentButton(1);
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(merge);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->text(QAccessible::Name), "Merge");
    EXPECT_TRUE(a->state().checkable);
    EXPECT_FALSE(a->state().checked);
    EXPECT_TRUE(merge->toolTip().contains("Merge mode off"));
    EXPECT_TRUE(window.filecountLabel()->toolTip().isEmpty());

    for (const bool on : {true, false}) {
        QTest::mouseClick(merge, Qt::LeftButton, {}, merge->rect().center());
        EXPECT_EQ(globalProperties::mergeMode, on);
        EXPECT_EQ(a->state().checked, on);
        EXPECT_EQ(merge->toolTip().contains("Merge mode on"), on);
        EXPECT_EQ(a->text(QAccessible::Description).contains("Merge mode on"), on);
        EXPECT_EQ(window.filecountLabel()->toolTip().contains("Merge mode is on"), on);
        // The count label's own text stays as it is.
        EXPECT_EQ(window.filecountLabel()->text(), "No Files");
    }

    // During a run the switch refuses, and says what it still is.
    app.services().scheduler.setConverting(true);
    QTest::mouseClick(merge, Qt::LeftButton, {}, merge->rect().center());
    app.services().scheduler.setConverting(false);
    EXPECT_FALSE(globalProperties::mergeMode);
    EXPECT_FALSE(a->state().checked);
    // Convert itself is a plain button.
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(play->segmentButton(0))->state().checkable);
}

// At the smallest window the toolbar keeps Convert and Merge (the spaces and the labels give way first), and a
// row's texts are cut short rather than run into the codec route.
TEST_F(ScreenReaderTest, TheSmallestWindowKeepsConvertAndItsRowsReadable)
{
    ASSERT_TRUE(addToneThroughTheMenu(QStringLiteral("A rather long file name of a tone.flac")));
    const int row = 0;
    app.services().queue.setCell(row, colArtist, QStringLiteral("An artist whose name goes on and on and on and on"));
    app.services().queue.setCell(row, colSourceCodec, QStringLiteral("FLAC LOSSLESS AUDIO"));
    // The arrival made the row current, selected and marked for the keyboard; the gaps are looked for on a plain
    // row's flat ground.
    app.services().queue.clearSelection();
    window.ListboxCanvas()->clearFocus();
    window.CoverPanel()->setCurrentIndex(MainWindow::PageListIndex);
    window.resize(650, 350);
    QTest::qWait(50);
    QApplication::processEvents();

    NSToolbarMain* toolbar = window.MainToolbar();
    EXPECT_TRUE(toolbar->BtPlay()->isVisible());
    EXPECT_TRUE(toolbar->BtOption()->isVisible());
    EXPECT_TRUE(toolbar->BtPlay()->mapTo(toolbar, QPoint(84, 0)).x() <= toolbar->width());

    // The first line of the row: nothing is drawn in the gaps before the second column and before the route.
    ListboxCanvas* list = window.ListboxCanvas();
    QWidget* viewport = list->viewport();
    QImage image(viewport->size(), QImage::Format_RGB32);
    viewport->render(&image);
    const int W = viewport->width();
    ASSERT_LT(W, 520);
    const int secondX = int(W / 1.5);
    const int routeX = W - 110;
    const auto blank = [&](int from, int to) {
        const QRgb ground = image.pixel(from, 2);
        for (int x = from; x < to; ++x)
            for (int y = 3; y < 19; ++y)
                if (image.pixel(x, y) != ground)
                    return false;
        return true;
    };
    EXPECT_TRUE(blank(secondX - 5, secondX - 1)) << "the artist runs into the codec";
    EXPECT_TRUE(blank(routeX - 5, routeX - 1)) << "the codec runs into the route";
}

// After the open dialog the keyboard is in the queue that took the files, not in the menu bar.
TEST_F(ScreenReaderTest, TheQueueHasTheKeyboardAfterTheOpenDialog)
{
    for (const int view : {2, 1}) {
        app.services().queue.clear();
        window.CoverPanel()->setCurrentIndex(MainWindow::PageDropIndex);
        globalProperties::activeView = view;
        ASSERT_TRUE(addToneThroughTheMenu(QStringLiteral("tone%1.flac").arg(view)));
        QWidget* queue = view == 2 ? static_cast<QWidget*>(window.ListboxCanvas()) : window.MyCanvas();
        EXPECT_EQ(window.focusWidget(), queue) << view;
    }
    globalProperties::activeView = 2;
}

// The codec pull-down opens with the codec in effect marked.
TEST_F(ScreenReaderTest, TheCodecPullDownMarksTheCodecInEffect)
{
    auto* popup = qobject_cast<NSToolbarOptionPopup*>(window.MainToolbar()->BtOption());
    ASSERT_NE(popup, nullptr);
    QMenu* menu = popup->menu();
    for (const int page : {0, 4, 11}) {
        window.CodecPanel()->setCurrentIndex(page);
        menu->popup(popup->mapToGlobal(QPoint(0, popup->height())));
        const QList<QAction*> entries = menu->actions();
        ASSERT_EQ(entries.size(), window.CodecPanel()->count());
        for (int i = 0; i < entries.size(); ++i)
            EXPECT_EQ(entries[i]->isChecked(), i == page) << page << " " << i;
        EXPECT_EQ(menu->activeAction(), entries[page]);
        menu->hide();
    }
}

// The bottom bar's menu button is heard as a menu button, takes the keyboard, and opens its menu when a screen
// reader asks for it.
TEST_F(ScreenReaderTest, TheBottomBarsMenuButtonIsHeardAsOne)
{
    for (int i = 0; i < 2; ++i) {
        QueueRow r = QueueRow::blank();
        r[colFileName] = QStringLiteral("t%1.flac").arg(i);
        r[colChecked] = QStringLiteral("0");
        app.services().queue.appendRow(r);
    }
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(window.ToolbarButtonUtils());
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->role(), QAccessible::ButtonMenu);
    EXPECT_EQ(a->text(QAccessible::Name), "Selection Actions");
    EXPECT_TRUE(a->state().focusable);
    ASSERT_NE(a->actionInterface(), nullptr);
    ASSERT_TRUE(a->actionInterface()->actionNames().contains(QAccessibleActionInterface::showMenuAction()));
    KeyboardMenus::answerNextMenu(Translations::_menuCheckAll());
    a->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return app.services().queue.row(0).isChecked() && app.services().queue.row(1).isChecked(); }, 5000));
}
