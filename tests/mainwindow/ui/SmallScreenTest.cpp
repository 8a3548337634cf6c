// The windows on a small screen. ctest runs these on the desktop-sized test screen, and again on a screen of
// 1280 x 720 at one and a half and at twice the scale (SmallScreen_scale_1_5, SmallScreen_scale_2: 853 x 480 and
// 640 x 360 points): the main window as it first opens, the metadata sheet and the Preferences keep every control
// within the screen's available area, scrolled to where their windows cannot show them all at once.
#include <QAbstractButton>
#include <QAbstractSlider>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "mainwindow/ui/MainWindow.h"
#include "mainwindow/ui/WindowCanvas.h"
#include "metadata/ui/sheetMetaData.h"
#include "queue/QueueModel.h"
#include "settings/ui/Prefwindow.h"
#include "settings/ui/SettingsWindows.h"
#include "ui/ScreenChecks.h"
#include "ui/TestQuavero.h"

namespace {

using ScreenChecks::expectWithinScreen;

class SmallScreen : public ::testing::Test {
protected:
    void TearDown() override
    {
        if (sheetMetaData* sheet = sheetMetaData::existing())
            sheet->close();
        Prefwindow::instance()->hide();
    }

    TestQuavero app;
    MainWindow& window = app.window();
};

} // namespace

TEST_F(SmallScreen, TheMainWindowOpensWithinTheScreen)
{
    window.show();
    QTest::qWait(50);
    expectWithinScreen(&window, "main window");
    // On a screen that holds it, the window keeps its least size of 650 x 350 and nothing scrolls.
    const QSize room = window.screen()->availableGeometry().size();
    if (room.width() >= 900 && room.height() >= 600) {
        EXPECT_EQ(window.contentScroll()->minimumSize(), QSize(650, 350));
        EXPECT_FALSE(window.contentScroll()->verticalScrollBar()->isVisible());
        EXPECT_FALSE(window.contentScroll()->horizontalScrollBar()->isVisible());
    }
}

TEST_F(SmallScreen, TheMetadataSheetAndThePreferencesOpenWithinTheScreen)
{
    window.show();
    QTest::qWait(50);
    QueueRow row = QueueRow::blank();
    row[colFileName] = QStringLiteral("a.flac");
    app.services().queue.appendRow(row);
    app.services().queue.selectOnly(0);

    sheetMetaData::openOnSelection(app.services().queue, app.dialogs, app.networkState, &window);
    sheetMetaData* sheet = sheetMetaData::existing();
    ASSERT_NE(sheet, nullptr);
    QTest::qWait(50);
    expectWithinScreen(sheet, "metadata sheet");
    sheet->close();

    ASSERT_TRUE(SettingsWindows::showPreferences(&window));
    Prefwindow* prefs = Prefwindow::instance();
    QTest::qWait(50);
    expectWithinScreen(prefs, "Preferences, General");
    QSignalSpy shown(prefs, &Prefwindow::pageShown);
    prefs->Toolbar11()->MetadataMenu->trigger();
    ASSERT_TRUE(shown.wait(5000));
    QTest::qWait(50);
    expectWithinScreen(prefs, "Preferences, Metadata");
    prefs->Toolbar11()->GeneralMenu->trigger();
    ASSERT_TRUE(shown.wait(5000));
}

// With a larger font the sheet's labels are whole, "Album Performer:" and "Track Number:" among them, and none
// runs into the field it names.
TEST_F(SmallScreen, TheMetadataLabelsAreWholeWithALargerFont)
{
    const QFont usual = QApplication::font();
    QFont larger = usual;
    larger.setPointSizeF(usual.pointSizeF() * 1.6);
    QApplication::setFont(larger);
    sheetMetaData* sheet = sheetMetaData::instance(app.services().queue, app.dialogs, app.networkState, &window);
    QStringList texts;
    for (QLabel* label : sheet->findChildren<QLabel*>()) {
        if (label->text().isEmpty() || !label->buddy())
            continue;
        texts << label->text();
        EXPECT_LE(label->sizeHint().width(), label->width()) << label->text().toStdString();
        EXPECT_LE(label->sizeHint().height(), label->height()) << label->text().toStdString();
        if (label->alignment() & Qt::AlignRight) {
            EXPECT_LE(label->geometry().right(), label->buddy()->geometry().left()) << label->text().toStdString();
        }
    }
    EXPECT_TRUE(texts.contains("Album Performer:"));
    EXPECT_TRUE(texts.contains("Track Number:"));
    sheet->close();
    QApplication::setFont(usual);
}
