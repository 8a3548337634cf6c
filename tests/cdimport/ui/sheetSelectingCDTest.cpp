// The match chooser sheet: what it shows for two and for ten matches, and the choice it leaves in userchoose.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>

#include "app/globalProperties.h"
#include "cdimport/ui/sheetSelectingCD.h"

// GoogleTest finds this by argument-dependent lookup when an EXPECT on a QString fails, so the
// message shows the quoted text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Numbers from 0, so row k of the sheet carries "Artist k / Album k"; titles(2) gives "Artist 0 /
// Album 0" and "Artist 1 / Album 1".
QStringList titles(int count)
{
    QStringList t;
    for (int i = 0; i < count; ++i)
        t << QStringLiteral("Artist %1 / Album %1").arg(i);
    return t;
}

// The tests reach the sheet through existing() and its result through the global userchoose, so
// both outlive a test body. SetUp and TearDown keep one test from seeing the other's sheet or
// choice.
class ChooserSheet : public ::testing::Test {
protected:
    void SetUp() override { globalProperties::userchoose = 0; }
    void TearDown() override
    {
        // A test may end with the sheet still there, as TenMatches does not wait for it to go. The
        // sheet was given a callback holding this fixture's address, so it must not outlive the
        // fixture.
        if (sheetSelectingCD* s = sheetSelectingCD::existing())
            delete s;
    }

    // Shows the sheet for the titles; returns it.
    sheetSelectingCD* show(const QStringList& t)
    {
        // Reset for every sheet, so the count belongs to the one shown now.
        closedCalls = 0;
        sheetSelectingCD::chooseAmong(nullptr, t, [this] { ++closedCalls; });
        sheetSelectingCD* sheet = sheetSelectingCD::existing();
        // The ASSERT macros return without a value and so cannot stand in a function that returns
        // a pointer.
        EXPECT_TRUE(sheet && sheet->isVisible());
        return sheet;
    }

    // Clicks a row's button where a user would: on its circle.
    static void clickRow(sheetSelectingCD* sheet, int k)
    {
        // Without a point QTest would click the widget's centre. The point counts from the
        // button's own top left corner.
        QTest::mouseClick(sheet->RadioButton1(k), Qt::LeftButton, {}, QPoint(8, 9));
    }

    // Waits until the sheet is gone.
    bool gone()
    {
        // qWaitFor keeps the event loop running, which a deferred deletion needs, and returns
        // false after five seconds.
        return QTest::qWaitFor([] { return sheetSelectingCD::existing() == nullptr; }, 5000);
    }

    // The first `count` rows show whole, one under the other, without scrolling, above None and Select, which sit
    // side by side at the bottom right.
    static void expectRowsShownWhole(sheetSelectingCD* sheet, int count)
    {
        // Brings widgets with different parents into the sheet's coordinates, so their rectangles
        // can be compared.
        const auto inSheet = [sheet](const QWidget* w) { return QRect(w->mapTo(sheet, QPoint()), w->size()); };
        for (int k = 0; k < count; ++k) {
            const QRect row = inSheet(sheet->RadioButton1(k));
            EXPECT_TRUE(sheet->rect().contains(row)) << k;
            // A row narrower than its size hint would cut off its title.
            EXPECT_GE(row.width(), sheet->RadioButton1(k)->sizeHint().width()) << k;
            EXPECT_LT(row.bottom(), inSheet(sheet->PushButton1()).top()) << k;
            // QRect::bottom() is the last pixel line inside the rectangle, so the comparison is
            // strict: equal values would already overlap by one line.
            if (k > 0) {
                EXPECT_LT(inSheet(sheet->RadioButton1(k - 1)).bottom(), row.top()) << k;
            }
        }
        for (const QScrollBar* bar : sheet->findChildren<QScrollBar*>())
            EXPECT_EQ(bar->maximum(), 0) << "nothing scrolls";
        const QRect select = inSheet(sheet->PushButton1());
        const QRect none = inSheet(sheet->PushButton2());
        // QRect::right() is the last column inside. With a width of 485 it must be 453, which
        // leaves 31 free columns; below the button 20 lines stay free.
        EXPECT_EQ(select.right(), sheet->width() - 32);
        EXPECT_EQ(select.bottom(), sheet->height() - 21);
        EXPECT_EQ(none.top(), select.top());
        EXPECT_LT(none.right(), select.left());
    }

    // How often the callback given to chooseAmong has run since the last show().
    int closedCalls = 0;
};

TEST_F(ChooserSheet, TwoMatches)
{
    sheetSelectingCD* sheet = show(titles(2));
    EXPECT_EQ(sheet->width(), 485);
    expectRowsShownWhole(sheet, 2);
    EXPECT_EQ(sheet->PushButton1()->text(), "Select");
    EXPECT_EQ(sheet->PushButton2()->text(), "None");
    EXPECT_EQ(sheet->Label1()->text(), "The CD DISC-ID reveals more then one entry.\nPlease choose the correct one.");
    EXPECT_EQ(sheet->RadioButton1(0)->text(), "Artist 0 / Album 0");
    EXPECT_EQ(sheet->RadioButton1(1)->text(), "Artist 1 / Album 1");
    EXPECT_TRUE(sheet->RadioButton1(0)->isChecked());
    // The sheet has a button for each of ten rows whatever the number of titles; those without a
    // title stay hidden.
    for (int k = 0; k < 10; ++k)
        EXPECT_EQ(sheet->RadioButton1(k)->isVisible(), k < 2) << k;

    // Select without touching the rows takes the first.
    globalProperties::userchoose = 5;
    QTest::mouseClick(sheet->PushButton1(), Qt::LeftButton);
    // The 5 stored before the click shows that Select really writes 0, since SetUp's 0 would pass
    // unnoticed.
    EXPECT_EQ(globalProperties::userchoose, 0);
    EXPECT_TRUE(gone());
    EXPECT_EQ(closedCalls, 1);
}

TEST_F(ChooserSheet, SelectingTheSecondTitle)
{
    sheetSelectingCD* sheet = show(titles(2));
    clickRow(sheet, 1);
    EXPECT_FALSE(sheet->RadioButton1(0)->isChecked());
    QTest::mouseClick(sheet->PushButton1(), Qt::LeftButton);
    EXPECT_EQ(globalProperties::userchoose, 1);
    EXPECT_TRUE(gone());
}

TEST_F(ChooserSheet, TenMatches)
{
    sheetSelectingCD* sheet = show(titles(10));
    // Ten rows make the sheet taller than two do.
    EXPECT_GT(sheet->height(), 240);
    for (int k = 0; k < 10; ++k)
        EXPECT_TRUE(sheet->RadioButton1(k)->isVisible()) << k;
    EXPECT_EQ(sheet->RadioButton1(9)->text(), "Artist 9 / Album 9");
    expectRowsShownWhole(sheet, 10);
    clickRow(sheet, 9);
    QTest::mouseClick(sheet->PushButton1(), Qt::LeftButton);
    // The choice is the row's index from 0, so the tenth row gives 9.
    EXPECT_EQ(globalProperties::userchoose, 9);
}

TEST_F(ChooserSheet, NoneWhateverIsSelected)
{
    sheetSelectingCD* sheet = show(titles(3));
    clickRow(sheet, 2);
    QTest::mouseClick(sheet->PushButton2(), Qt::LeftButton);
    // Row 2 is selected, yet None must store -1 and not 2.
    EXPECT_EQ(globalProperties::userchoose, -1);
    EXPECT_TRUE(gone());
    EXPECT_EQ(closedCalls, 1);
}

TEST_F(ChooserSheet, ReturnAndEscapeChooseNothingTheCloseBoxChoosesNone)
{
    sheetSelectingCD* sheet = show(titles(2));
    globalProperties::userchoose = 0;
    QTest::keyClick(sheet, Qt::Key_Escape);
    QTest::keyClick(sheet, Qt::Key_Return);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(closedCalls, 0);
    // A Return that pressed Select would also leave 0 here; the visible sheet and the untouched
    // closedCalls rule that out.
    EXPECT_EQ(globalProperties::userchoose, 0);

    sheet->close();
    EXPECT_EQ(globalProperties::userchoose, -1);
    EXPECT_TRUE(gone());
    EXPECT_EQ(closedCalls, 1);
}

TEST_F(ChooserSheet, ANewImportGetsAFreshSheet)
{
    sheetSelectingCD* first = show(titles(10));
    clickRow(first, 7);
    QTest::mouseClick(first->PushButton1(), Qt::LeftButton);
    // The next show() looks the sheet up through existing(), so the first one has to be gone
    // before it.
    ASSERT_TRUE(gone());

    sheetSelectingCD* second = show({"Other / Disc", "Another / Disc"});
    EXPECT_TRUE(second->RadioButton1(0)->isChecked());
    EXPECT_EQ(second->RadioButton1(0)->text(), "Other / Disc");
    // These rows had titles in the first import; neither text nor visibility may carry over.
    for (int k = 2; k < 10; ++k) {
        EXPECT_TRUE(second->RadioButton1(k)->text().isEmpty()) << k;
        EXPECT_FALSE(second->RadioButton1(k)->isVisible()) << k;
    }
}

TEST_F(ChooserSheet, TitlesShowLiterally)
{
    sheetSelectingCD* sheet = show({"Simon & Garfunkel / Bookends", "B / C"});
    // An ampersand stays an ampersand: it marks no shortcut.
    EXPECT_EQ(sheet->RadioButton1(0)->text(), "Simon && Garfunkel / Bookends");
    // Qt reads a single ampersand in a button's text as a shortcut mark and a doubled one as a
    // plain character, hence the doubled one in text().
    EXPECT_TRUE(sheet->RadioButton1(0)->shortcut().isEmpty());
}

} // namespace
