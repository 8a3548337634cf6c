/*
 * Checks how the metadata editor's functions change the conversion queue: committing pending edits
 * and a pending cover, choosing the row that Next or Previous leaves, moving the selection and
 * assigning a cover file. The tests fill the queue, select rows, call the function and read the
 * queue back. A row holds the same value in several places, namely an edited column, a shown
 * column and a line of its grid item, and a commit must bring the last two in step without
 * clearing the first. Rows outside the selection must come through unchanged, so many tests put
 * edits or covers there too. Commit fields and navigation are table-driven, with one named case
 * per rule.
 */
#include <gtest/gtest.h>

#include "CaseName.h"
#include "MetadataFixture.h"
#include "metadata/MetadataEditor.h"

using namespace MetadataEditor;
using namespace MetadataTest;

namespace {

class Commit : public QueueTest {};

// One edit and its expected effect on one shown column. In readAfter an empty string and nullptr
// differ: "" means the column ends up empty, nullptr that it keeps the text it had before the
// commit.
struct CommitCase {
    const char* name;
    int editedColumn;
    int readColumn;
    QString PhotoThumbnail::*gridLine; // nullptr: the grid shows no such line
    const char* edited;
    const char* readAfter; // nullptr: unchanged
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of CommitCase. It makes a failing case print readable text.
void PrintTo(const CommitCase& c, std::ostream* os)
{
    *os << c.name << ": edit " << TestSupport::quoted(c.edited) << " in column " << c.editedColumn << " leaves column "
        << c.readColumn << (c.readAfter ? " " + TestSupport::quoted(c.readAfter) : std::string(" unchanged"));
}

class CommitField : public QueueTest, public ::testing::WithParamInterface<CommitCase> {};

} // namespace

TEST_P(CommitField, CopiesTheEditIntoTheShownColumnAndGridLine)
{
    const CommitCase& c = GetParam();
    fill(3);
    select({1});
    // A copy, not a reference, because the commit changes the row in place and the old values are
    // needed afterwards.
    const QueueRow before = queue().row(1);
    queue().setCell(1, c.editedColumn, QString::fromUtf8(c.edited));
    // Row 2 has a pending edit but is not selected, which shows that the selection decides what is
    // committed, not the presence of an edit.
    queue().setCell(2, c.editedColumn, QStringLiteral("not committed"));
    // Taken after the edits, so the later comparison also covers the pending text in row 2.
    const QueueRow row0 = queue().row(0);
    const QueueRow row2 = queue().row(2);

    commitSelectedRows(queue(), PendingCover{});

    const QueueRow& after = queue().row(1);
    const QString expected = c.readAfter ? QString::fromUtf8(c.readAfter) : before[c.readColumn];
    EXPECT_EQ(after[c.readColumn], expected);
    EXPECT_EQ(after[c.editedColumn], QString::fromUtf8(c.edited)); // the edit stays for the conversion
    if (c.gridLine) {
        // The grid item keeps its own text, so a commit that wrote only the column would fail
        // here.
        EXPECT_EQ(after.gridItem.*c.gridLine, expected);
    }
    // The grid item's other lines are untouched.
    for (auto line : {&PhotoThumbnail::artist, &PhotoThumbnail::album, &PhotoThumbnail::title}) {
        // With a null gridLine nothing is skipped and all three lines must be unchanged, as in the
        // genre case.
        if (line != c.gridLine) {
            EXPECT_EQ(after.gridItem.*line, before.gridItem.*line);
        }
    }
    // The default PendingCover carries no cover, so a commit of text leaves the picture alone.
    EXPECT_EQ(after.thumbnail, before.thumbnail);
    // Rows that are not selected keep everything, whatever their edited columns hold.
    EXPECT_EQ(queue().row(0).cells, row0.cells);
    EXPECT_EQ(queue().row(2).cells, row2.cells);
    EXPECT_EQ(queue().row(2).gridItem.artist, row2.gridItem.artist);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommitField,
    ::testing::Values(
        CommitCase{"ArtistNew", colEditedArtist, colArtist, &PhotoThumbnail::artist, "New Artist", "New Artist"},
        CommitCase{"AlbumCleared", colEditedAlbum, colAlbum, &PhotoThumbnail::album, "@$@$", ""},
        CommitCase{"TitleBlanksKept", colEditedTitle, colTitle, &PhotoThumbnail::title, "  T  ", "  T  "},
        CommitCase{"TitleBlanksOnly", colEditedTitle, colTitle, &PhotoThumbnail::title, "   ", "   "},
        CommitCase{"TitleNoEdit", colEditedTitle, colTitle, &PhotoThumbnail::title, "", nullptr},
        CommitCase{"MarkerInsideIsAValue", colEditedArtist, colArtist, &PhotoThumbnail::artist, "x@$@$", "x@$@$"},
        CommitCase{"GenreNoGridLine", colEditedGenre, colGenre, nullptr, "Jazz", "Jazz"},
        CommitCase{"YearCleared", colEditedYear, colYear, nullptr, "@$@$", ""},
        CommitCase{"ComposerStaysPending", colEditedComposer, colComposer, nullptr, "Bach", nullptr},
        CommitCase{"TrackNumberStaysPending", colEditedTrackNumber, colTrackNumber, nullptr, "7", nullptr},
        CommitCase{"CopyrightStaysPending", colEditedCopyright, colCopyright, nullptr, "@$@$", nullptr}),
    [](const ::testing::TestParamInfo<CommitCase>& i) { return std::string(i.param.name); });

TEST_F(Commit, SeveralRowsChangeExactlyTheSelectedOnes)
{
    fill(10);
    for (int i = 0; i < 10; ++i)
        queue().setCell(i, colEditedArtist, QStringLiteral("Edited %1").arg(i));
    select({2, 5, 9});
    // The return value is the number of selected rows, not of edited ones: all ten rows have an
    // edit here.
    EXPECT_EQ(commitSelectedRows(queue(), PendingCover{}), 3);
    for (int i = 0; i < 10; ++i) {
        const bool selected = i == 2 || i == 5 || i == 9;
        const QString expected = selected ? QStringLiteral("Edited %1").arg(i) : QStringLiteral("Artist %1").arg(i);
        EXPECT_EQ(queue().cell(i, colArtist), expected) << i;
        EXPECT_EQ(queue().row(i).gridItem.artist, expected) << i;
    }
}

TEST_F(Commit, PendingCoverGoesToEverySelectedRow)
{
    fill(4);
    select({0, 3});
    // The two images have different targets: the first goes to the row's thumbnail, the second to
    // the cover of its grid item.
    const QImage well = cover(qRgb(9, 9, 9));
    const QImage full = cover(qRgb(9, 9, 9), 600);
    const QImage keptCover = queue().row(1).thumbnail;
    commitSelectedRows(queue(), PendingCover{true, well, full});
    for (int i : {0, 3}) {
        EXPECT_EQ(queue().ThumbNailCache(i), well);
        EXPECT_EQ(queue().row(i).gridItem.cover, full);
    }
    EXPECT_EQ(queue().ThumbNailCache(1), keptCover);
    // In a filled queue the thumbnail and the grid cover start out equal, so one saved image
    // serves for both checks.
    EXPECT_EQ(queue().row(1).gridItem.cover, keptCover);
}

TEST_F(Commit, WithoutAPendingCoverEveryRowKeepsItsOwn)
{
    fill(3);
    select({0, 1});
    const QImage c0 = queue().ThumbNailCache(0);
    const QImage c1 = queue().ThumbNailCache(1);
    // The well may show the placeholder because the covers differ; that is not a cover to commit.
    commitSelectedRows(queue(), PendingCover{false, cover(qRgb(1, 1, 1)), QImage()});
    // The flag decides, not the image: a valid picture was passed along with false and still must
    // not reach the rows.
    EXPECT_EQ(queue().ThumbNailCache(0), c0);
    EXPECT_EQ(queue().ThumbNailCache(1), c1);
    EXPECT_EQ(queue().row(0).gridItem.cover, c0);
}

TEST_F(Commit, NoSelectedRowCommitsNothing)
{
    fill(2);
    queue().setCell(0, colEditedArtist, QStringLiteral("X"));
    // Relies on fill() leaving no row selected. The edit in row 0 then stays pending and the count
    // is 0.
    EXPECT_EQ(commitSelectedRows(queue(), PendingCover{}), 0);
    EXPECT_EQ(queue().cell(0, colArtist), QStringLiteral("Artist 0"));
}

TEST_F(Commit, AnEarlierEditIsCommittedAgain)
{
    fill(1);
    select({0});
    queue().setCell(0, colEditedTitle, QStringLiteral("Earlier"));
    // Stands for a shown value that changed after the edit was made. As a commit does not clear
    // the edited column, the next commit writes the old edit over it.
    queue().setCell(0, colTitle, QStringLiteral("Read"));
    commitSelectedRows(queue(), PendingCover{});
    EXPECT_EQ(queue().cell(0, colTitle), QStringLiteral("Earlier"));
    EXPECT_EQ(queue().row(0).gridItem.title, QStringLiteral("Earlier"));
}

// A queue size, a selection and the row each direction should leave.
struct NavCase {
    const char* name;
    int rows;
    std::vector<int> selected;
    int next;     // row Next leaves, -1 none
    int previous; // row Previous leaves, -1 none
};

void PrintTo(const NavCase& c, std::ostream* os)
{
    *os << c.name << ": " << c.rows << " rows, selected {";
    for (std::size_t i = 0; i < c.selected.size(); ++i)
        *os << (i ? ", " : "") << c.selected[i];
    *os << "}, Next leaves " << c.next << ", Previous leaves " << c.previous;
}

class Navigation : public QueueTest, public ::testing::WithParamInterface<NavCase> {};

TEST_P(Navigation, RowToLeave)
{
    const NavCase& c = GetParam();
    fill(c.rows);
    // Starts from an empty selection so that exactly the rows of the case are selected, including
    // none at all.
    queue().clearSelection();
    for (int i : c.selected)
        queue().setSelected(i, true);
    EXPECT_EQ(rowToLeaveForNext(queue()), c.next);
    EXPECT_EQ(rowToLeaveForPrevious(queue()), c.previous);
}

// A direction gives -1 when the selected row has no neighbour on that side: in three rows, row 0
// has nothing before it and row 2 nothing after it. With rows 0 and 2 both selected, Next leaves 0
// and Previous leaves 2.
INSTANTIATE_TEST_SUITE_P(Cases, Navigation,
                         ::testing::Values(NavCase{"OneRowQueue", 1, {0}, -1, -1}, NavCase{"FirstRow", 3, {0}, 0, -1},
                                           NavCase{"LastRow", 3, {2}, -1, 2}, NavCase{"Middle", 3, {1}, 1, 1},
                                           NavCase{"NothingSelected", 3, {}, -1, -1},
                                           NavCase{"FirstAndLast", 3, {0, 2}, 0, 2}),
                         [](const ::testing::TestParamInfo<NavCase>& i) { return std::string(i.param.name); });

TEST_F(QueueTest, MoveSelectionKeepsOtherSelectedRows)
{
    fill(4);
    select({1, 3});
    // Row 1 loses its selection and row 2 gains it; row 3 was not part of the move and stays
    // selected.
    moveSelection(queue(), 1, 2);
    EXPECT_EQ(queue().selectedRows(), (QList<int>{2, 3}));
}

TEST_F(QueueTest, CoverFileGoesToTheEditedRowOrEverySelectedRow)
{
    fill(5);
    for (int i = 0; i < 5; ++i)
        queue().setCell(i, colCoverFile, QStringLiteral("/old/%1.jpg").arg(i));
    select({3});
    // The returned list names the rows that were written.
    EXPECT_EQ(setCoverFile(queue(), 3, QStringLiteral("/new/one.jpg")), QList<int>{3});
    EXPECT_EQ(queue().cell(3, colCoverFile), QStringLiteral("/new/one.jpg"));
    EXPECT_EQ(queue().cell(2, colCoverFile), QStringLiteral("/old/2.jpg"));

    select({0, 2, 4});
    // Row 3 is passed but is not selected now, so only rows 0, 2 and 4 get the new path.
    setCoverFile(queue(), 3, QStringLiteral("/new/all.jpg"));
    for (int i = 0; i < 5; ++i) {
        // Row 3 keeps the path from the first call, the even rows have the new one, and row 1 was
        // never written.
        const QString expected = i == 3       ? QStringLiteral("/new/one.jpg")
                                 : i % 2 == 0 ? QStringLiteral("/new/all.jpg")
                                              : QStringLiteral("/old/%1.jpg").arg(i);
        EXPECT_EQ(queue().cell(i, colCoverFile), expected) << i;
    }

    queue().clearSelection();
    // With an empty selection the row argument alone is not enough: nothing is written and the
    // list is empty.
    EXPECT_TRUE(setCoverFile(queue(), 1, QStringLiteral("/new/none.jpg")).isEmpty());
    EXPECT_EQ(queue().cell(1, colCoverFile), QStringLiteral("/old/1.jpg"));
}
