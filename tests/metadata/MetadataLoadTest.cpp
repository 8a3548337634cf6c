/*
 * Checks how the selection in a queue turns into the contents of an edit form: one row is shown
 * with its trimmed values and its own cover, several rows with what they have in common. The tests
 * fill the fixture's queue, change single cells, select rows and then read the returned FormLoad,
 * so cells and selection must be in place before a loader is called. A table of cases settles
 * which column is shown when a row has a pending edit. The last tests pin down the sampling and
 * the limits of PictureCompare.
 */
#include <gtest/gtest.h>

#include "CaseName.h"
#include "MetadataFixture.h"
#include "metadata/MetadataEditor.h"

using namespace MetadataEditor;
using namespace MetadataTest;

namespace {

// The two empty subclasses give each loader a suite name of its own while both keep the fixture's
// fresh queue per test.
class LoadOneRow : public QueueTest {};
class LoadSeveralRows : public QueueTest {};

// Size and colour both differ from the covers given to the rows here, so a result equal to this
// picture cannot have come from a row.
const QImage kPlaceholder = cover(qRgb(1, 2, 3), 64);

} // namespace

TEST_F(LoadOneRow, ShowsTheFirstSelectedRowTrimmedWithItsCover)
{
    fill(4);
    queue().setCell(2, colArtist, QStringLiteral("  Spaced Artist \t"));
    // A genre outside the list must reach the form unchanged instead of being dropped.
    queue().setCell(2, colGenre, QStringLiteral("Not In The List"));
    queue().setCell(2, colYear, QStringLiteral(" 1999 "));
    select({2});

    const FormLoad load = loadOneRow(queue());
    ASSERT_TRUE(load.loaded);
    EXPECT_FALSE(load.severalRows);
    EXPECT_TRUE(load.navigationEnabled);
    EXPECT_EQ(load.selectedRow, 2);
    // The id is checked beside the index because an index can point at another row once a row
    // before it is removed.
    EXPECT_EQ(load.selectedRowId, queue().idAt(2));
    EXPECT_EQ(load.texts[Artist], QStringLiteral("Spaced Artist"));
    EXPECT_EQ(load.texts[Album], QStringLiteral("Album 2"));
    EXPECT_EQ(load.texts[Title], QStringLiteral("Title 2"));
    EXPECT_EQ(load.texts[Genre], QStringLiteral("Not In The List"));
    EXPECT_EQ(load.texts[Year], QStringLiteral("1999"));
    EXPECT_EQ(load.cover, queue().ThumbNailCache(2));
}

TEST_F(LoadOneRow, NavigationIsEnabledOnTheFirstAndLastRows)
{
    fill(3);
    // With three rows, 0 and 2 are the two ends. select() clears the earlier selection, so each
    // pass has exactly one selected row.
    for (int i : {0, 2}) {
        select({i});
        const FormLoad load = loadOneRow(queue());
        EXPECT_EQ(load.selectedRow, i);
        EXPECT_TRUE(load.navigationEnabled);
    }
}

TEST_F(LoadOneRow, NoSelectedRowLoadsNothing)
{
    fill(2);
    // fill() appends rows but selects none, so the loader meets a filled queue without a
    // selection. Navigation stays enabled even then, which is why loaded has to be read on its
    // own.
    const FormLoad load = loadOneRow(queue());
    EXPECT_FALSE(load.loaded);
    EXPECT_TRUE(load.navigationEnabled);
}

// The six fields that are never committed show a pending edit first; the five committed ones only their
// as-read columns (which the commit keeps current).
struct EditedCase {
    // Becomes the test's name, so it must be unique and made of letters, digits or underscores.
    const char* name;
    TagField field;
    const char* read;
    // "@$@$" standing alone marks the field as cleared, while blank text counts as no edit.
    const char* edited;
    const char* shown;
};

// GoogleTest finds this overload through the namespace of the case type; without it a failing case
// would be printed as raw bytes.
void PrintTo(const EditedCase& c, std::ostream* os)
{
    *os << c.name << ": " << tagFields()[c.field].control << " read " << TestSupport::quoted(c.read) << ", edited "
        << TestSupport::quoted(c.edited) << ", shows " << TestSupport::quoted(c.shown);
}

// QueueTest already derives from ::testing::Test, so just the parameter interface is added;
// TestWithParam would bring in a second Test base.
class LoadOneRowEdits : public QueueTest, public ::testing::WithParamInterface<EditedCase> {};

TEST_P(LoadOneRowEdits, ShowsTheRightValue)
{
    const EditedCase& c = GetParam();
    fill(1);
    const TagFieldInfo& f = tagFields()[c.field];
    // Both columns come from the field's table entry, so one body serves all fields. Different
    // values in the two columns reveal which one was shown: Number with 3 read and 4 edited must
    // give 4, Artist with "Read" and "Edited" must give "Read".
    queue().setCell(0, f.readColumn, QString::fromUtf8(c.read));
    queue().setCell(0, f.editedColumn, QString::fromUtf8(c.edited));
    select({0});
    const FormLoad load = loadOneRow(queue());
    EXPECT_EQ(load.texts[c.field], QString::fromUtf8(c.shown));
}

INSTANTIATE_TEST_SUITE_P(Cases, LoadOneRowEdits,
                         ::testing::Values(EditedCase{"NumberEditedWins", Number, "3", "4", "4"},
                                           EditedCase{"NumberCleared", Number, "3", "@$@$", ""},
                                           EditedCase{"TotalCleared", NumberTotal, "12", "@$@$", ""},
                                           EditedCase{"ComposerCleared", Composer, "Bach", "@$@$", ""},
                                           EditedCase{"CommentCleared", Comment, "hi", "@$@$", ""},
                                           EditedCase{"PerformerCleared", AlbumPerformer, "X", "@$@$", ""},
                                           EditedCase{"CopyrightCleared", Copyright, "(c)", "@$@$", ""},
                                           EditedCase{"BlankEditIsNoEdit", Composer, " Bach ", "   ", "Bach"},
                                           EditedCase{"EditTrimmed", Comment, "old", "  new  ", "new"},
                                           EditedCase{"MarkerWithinTextIsAValue", Comment, "old", "a@$@$", "a@$@$"},
                                           EditedCase{"ArtistEditNotRead", Artist, "Read", "Edited", "Read"},
                                           EditedCase{"GenreMarkerNotRead", Genre, "Rock", "@$@$", "Rock"},
                                           EditedCase{"YearEditNotRead", Year, "1990", "2000", "1990"}),
                         [](const ::testing::TestParamInfo<EditedCase>& i) { return std::string(i.param.name); });

TEST_F(LoadSeveralRows, CommonValuesOnlyWithLetterCaseIgnored)
{
    fill(6);
    // Rows 1, 3 and 4 are selected; rows 0, 2 and 5 hold other values that must not matter.
    for (int i : {1, 3, 4}) {
        // The first selected row supplies the spelling. "The Band" and " the BAND " agree once
        // trimmed and compared without letter case, so the form shows "The Band".
        queue().setCell(i, colArtist, i == 1 ? QStringLiteral("The Band") : QStringLiteral(" the BAND "));
        queue().setCell(i, colComposer, QString());
        queue().setCell(i, colYear, QStringLiteral("2001"));
        // Rows 1 and 4 hold "Label" and row 3 holds "Other", so a single differing row empties the
        // field.
        queue().setCell(i, colCopyright, i == 3 ? QStringLiteral("Other") : QStringLiteral("Label"));
        // A pending edit is not what the several-row form shows.
        queue().setCell(i, colTrackTotal, QStringLiteral("10"));
        queue().setCell(i, colEditedTrackTotal, QStringLiteral("99"));
    }
    // Album reads X, Y, X: once emptied it stays empty.
    queue().setCell(1, colAlbum, QStringLiteral("X"));
    // If the emptied field were taken as a fresh start, the X of row 4 would fill it again.
    queue().setCell(3, colAlbum, QStringLiteral("Y"));
    queue().setCell(4, colAlbum, QStringLiteral("X"));
    select({1, 3, 4});

    const FormLoad load = loadSeveralRows(queue(), kPlaceholder);
    ASSERT_TRUE(load.loaded);
    EXPECT_TRUE(load.severalRows);
    EXPECT_FALSE(load.navigationEnabled);
    EXPECT_EQ(load.texts[Artist], QStringLiteral("The Band"));
    EXPECT_EQ(load.texts[Album], QString());
    EXPECT_EQ(load.texts[Title], QString()); // Title 1, Title 3, Title 4
    EXPECT_EQ(load.texts[Composer], QString());
    EXPECT_EQ(load.texts[Year], QStringLiteral("2001"));
    EXPECT_EQ(load.texts[Copyright], QString());
    EXPECT_EQ(load.texts[NumberTotal], QStringLiteral("10"));
    EXPECT_EQ(load.selectedRow, -1);
}

TEST_F(LoadSeveralRows, EmptyFirstValueStaysEmpty)
{
    fill(2);
    // An empty first value is a value like any other. Treating it as "nothing found yet" would let
    // "Bach" from row 1 appear as common to both rows.
    queue().setCell(0, colComposer, QString());
    queue().setCell(1, colComposer, QStringLiteral("Bach"));
    select({0, 1});
    EXPECT_EQ(loadSeveralRows(queue(), kPlaceholder).texts[Composer], QString());
}

TEST_F(LoadSeveralRows, CoversThatDifferShowThePlaceholder)
{
    const QImage a = cover(qRgb(200, 0, 0));
    queue().appendRow(row(QStringLiteral("A"), {}, {}, a));
    queue().appendRow(row(QStringLiteral("A"), {}, {}, a));
    queue().appendRow(row(QStringLiteral("A"), {}, {}, cover(qRgb(0, 0, 200)))); // not selected
    queue().appendRow(row(QStringLiteral("A"), {}, {}, a));
    select({0, 1, 3});
    EXPECT_EQ(loadSeveralRows(queue(), kPlaceholder).cover, a);

    // Row 3 is selected, and its size alone must make it differ, before any colours count.
    queue().setThumbNailCache(3, cover(qRgb(200, 0, 0), 100)); // same colour, other size
    EXPECT_EQ(loadSeveralRows(queue(), kPlaceholder).cover, kPlaceholder);

    // Row 3 gets its old cover back so that row 1 is the one difference left. It lies in the
    // middle of the selection, so comparing just the first and last rows would miss it.
    queue().setThumbNailCache(3, a);
    queue().setThumbNailCache(1, cover(qRgb(0, 200, 0)));
    EXPECT_EQ(loadSeveralRows(queue(), kPlaceholder).cover, kPlaceholder);
}

TEST_F(LoadSeveralRows, LeavesTheQueueAsItWas)
{
    fill(3);
    select({0, 2});
    // The copies include row 1, which is not selected, so a stray write to it is noticed too.
    std::vector<QueueRow> before;
    for (int i = 0; i < 3; ++i)
        before.push_back(queue().row(i));
    loadSelection(queue(), kPlaceholder);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(queue().row(i).cells, before[size_t(i)].cells);
        EXPECT_EQ(queue().row(i).thumbnail, before[size_t(i)].thumbnail);
    }
}

TEST(PictureCompare, SampledShareDecidesAtTwentyPerCent)
{
    // Every third pixel from 127 down to 1 gives 43 x 43 = 1849 samples. 369 changed samples are
    // 19.96 per cent and still pass; 370 are 20.01 per cent and fail.
    const QImage a = cover(qRgb(0, 0, 0));
    // Change the first n sampled pixels (x and y take 127, 124, ... 1).
    auto changed = [&](int n) {
        QImage b = a;
        int done = 0;
        // Both loops test done, so the change stops after exactly n samples, even in the middle of
        // a column.
        for (int x = 127; x >= 0 && done < n; x -= 3)
            for (int y = 127; y >= 0 && done < n; y -= 3, ++done)
                b.setPixel(x, y, qRgb(0, 0, 1)); // one step in one channel
        return b;
    };
    EXPECT_TRUE(PictureCompare(a, a, 3, 20));
    EXPECT_TRUE(PictureCompare(a, changed(369), 3, 20));
    EXPECT_FALSE(PictureCompare(a, changed(370), 3, 20));
}

TEST(PictureCompare, ColumnZeroAndRowZeroAreNotSampled)
{
    const QImage a = cover(qRgb(50, 50, 50));
    QImage b = a;
    // Counting down from 127 in steps of 3 ends at 1, so index 0 is not reached in either
    // direction. These 255 changed pixels therefore pass even with a limit of 0.
    for (int i = 0; i < 128; ++i) {
        b.setPixel(0, i, qRgb(255, 255, 255));
        b.setPixel(i, 0, qRgb(255, 255, 255));
    }
    EXPECT_TRUE(PictureCompare(a, b, 3, 0));
    // (1, 1) is the last sample taken. With a limit of 0, this one difference in 1849 is enough to
    // fail.
    b.setPixel(1, 1, qRgb(255, 255, 255));
    EXPECT_FALSE(PictureCompare(a, b, 3, 0));
}

TEST(PictureCompare, SizesAndMissingPictures)
{
    // A limit of 100 would accept any share of differing pixels, so the result must come from the
    // sizes.
    EXPECT_FALSE(PictureCompare(cover(0, 128), cover(0, 64), 3, 100));
    EXPECT_FALSE(PictureCompare(QImage(), cover(0), 3, 100));
    // Two null pictures count as equal, whereas a null picture and a real one differ.
    EXPECT_TRUE(PictureCompare(QImage(), QImage(), 3, 20));
}
