/*
 * Checks how the texts of a form become pending edits in the queue. CheckIllegalChars strips the
 * texts, CheckChanges compares them with the loaded ones, and the fields that differ go into the
 * edited columns, an emptied field as a marker. The comparison is between two FormTexts and not
 * against the cells, so the loaded texts must be kept as they were before typing or cleaning. With
 * one selected row the given index is written; with several, the whole selection is.
 */
#include <gtest/gtest.h>

#include "CaseName.h"
#include "MetadataFixture.h"
#include "metadata/MetadataEditor.h"

using namespace MetadataEditor;
using namespace MetadataTest;

namespace {

// The outcome rests on loaded against typed: when they are equal editedBefore stays, otherwise it
// is overwritten.
struct RecordCase {
    const char* name;
    const char* loaded;
    const char* typed;
    const char* editedBefore;
    const char* editedAfter;
};

void PrintTo(const RecordCase& c, std::ostream* os)
{
    *os << c.name << ": loaded " << TestSupport::quoted(c.loaded) << ", typed " << TestSupport::quoted(c.typed)
        << ", edit " << TestSupport::quoted(c.editedBefore) << " becomes " << TestSupport::quoted(c.editedAfter);
}

class RecordChanges : public QueueTest, public ::testing::WithParamInterface<RecordCase> {};

} // namespace

// Every field behaves alike; the case runs on each of the eleven.
TEST_P(RecordChanges, WritesOnlyWhatDiffersCharacterForCharacter)
{
    const RecordCase& c = GetParam();
    // Row 1 lies between two neighbours that are not selected, so a write that lands one row off
    // is caught.
    fill(3);
    select({1});
    for (const TagFieldInfo& f : tagFields()) {
        SCOPED_TRACE(f.control);
        // The pending edit is set anew in each pass because all eleven passes share one queue.
        queue().setCell(1, f.editedColumn, QString::fromUtf8(c.editedBefore));
        // Fresh texts leave the other ten fields empty on both sides, so they count as unchanged
        // and one field is tested at a time.
        FormTexts loaded;
        FormTexts current;
        loaded[f.field] = QString::fromUtf8(c.loaded);
        current[f.field] = QString::fromUtf8(c.typed);
        CheckChanges(queue(), current, loaded, 1);
        EXPECT_EQ(queue().cell(1, f.editedColumn), QString::fromUtf8(c.editedAfter));
        // Nothing else of the row, nor the other rows, is written.
        EXPECT_EQ(queue().cell(1, f.readColumn), queue().row(1)[f.readColumn]);
        EXPECT_EQ(queue().cell(0, f.editedColumn), QString());
        EXPECT_EQ(queue().cell(2, f.editedColumn), QString());
    }
}

// The comparison is exact, so "Abba" to "ABBA" and "Abba" to " Abba " are both changes, written as
// typed. An emptied field is stored as the marker, but three blanks are stored as three blanks.
// Equal texts write nothing, which is how a cleared field survives: "" loaded and "" typed leave
// "@$@$" in place.
INSTANTIATE_TEST_SUITE_P(Cases, RecordChanges,
                         ::testing::Values(RecordCase{"Unchanged", "Abba", "Abba", "", ""},
                                           RecordCase{"UnchangedKeepsPendingEdit", "Pending", "Pending", "Pending",
                                                      "Pending"},
                                           RecordCase{"UnchangedKeepsMarker", "", "", "@$@$", "@$@$"},
                                           RecordCase{"Changed", "Abba", "ABBA", "", "ABBA"},
                                           RecordCase{"ChangedReplacesEdit", "Old", "New", "Old", "New"},
                                           RecordCase{"Emptied", "Abba", "", "", "@$@$"},
                                           RecordCase{"BlanksAreNotEmpty", "Abba", "   ", "", "   "},
                                           RecordCase{"AddedBlanksKept", "Abba", " Abba ", "", " Abba "},
                                           RecordCase{"TypedMarker", "Abba", "@$@$", "", "@$@$"},
                                           RecordCase{"TypedIntoClearedField", "", "Back", "@$@$", "Back"}),
                         [](const ::testing::TestParamInfo<RecordCase>& i) { return std::string(i.param.name); });

TEST_F(QueueTest, RecordingWithSeveralRowsWritesEverySelectedRow)
{
    fill(5);
    select({0, 2, 4});
    FormTexts loaded;
    loaded[Artist] = QStringLiteral("Same");
    loaded[Album] = QString(); // rows differ: shown empty
    // Starting from a copy keeps Album empty on both sides. The form shows empty text where the
    // rows differ, and recording that as a change would clear the album in every selected row.
    FormTexts current = loaded;
    current[Artist] = QString();                  // emptied: cleared in every row
    current[Comment] = QStringLiteral("For all"); // typed
    // Index 1 names a row outside the selection, so a write that followed the index would show up
    // in the checks below.
    CheckChanges(queue(), current, loaded, /*selectedRow not used*/ 1);
    for (int i = 0; i < 5; ++i) {
        const bool selected = i % 2 == 0;
        EXPECT_EQ(queue().cell(i, colEditedArtist), selected ? ClearedFieldMarker : QString()) << i;
        EXPECT_EQ(queue().cell(i, colEditedComment), selected ? QStringLiteral("For all") : QString()) << i;
        EXPECT_EQ(queue().cell(i, colEditedAlbum), QString()) << i;
    }
}

TEST_F(QueueTest, RecordingWithoutARowToWriteWritesNothing)
{
    fill(2);
    FormTexts loaded;
    FormTexts current;
    current[Title] = QStringLiteral("New");
    // Row 0 exists, so it is the empty selection that has to stop the write.
    CheckChanges(queue(), current, loaded, 0); // no row selected
    select({1});
    // Row 1 is now selected, but index 7 lies beyond the two rows. The edit must be dropped, not
    // redirected to the selected row.
    CheckChanges(queue(), current, loaded, 7); // the edited row is gone
    EXPECT_EQ(queue().cell(0, colEditedTitle), QString());
    EXPECT_EQ(queue().cell(1, colEditedTitle), QString());
}

TEST(RecordChangesOrder, FollowsTheRecordingOrder)
{
    FormTexts loaded;
    FormTexts current;
    // Each field now differs from its empty loaded text, so all eleven are reported and the whole
    // order can be compared.
    for (int f = 0; f < TagFieldCount; ++f)
        current[f] = QStringLiteral("x");
    QList<int> columns;
    for (const RecordedEdit& e : changedFields(current, loaded))
        columns << e.editedColumn;
    // Comparing complete lists also catches a field that is missing or reported twice.
    EXPECT_EQ(columns, (QList<int>{colEditedArtist, colEditedAlbum, colEditedAlbumPerformer, colEditedTitle,
                                   colEditedYear, colEditedGenre, colEditedComposer, colEditedCopyright,
                                   colEditedComment, colEditedTrackNumber, colEditedTrackTotal}));
}

struct IllegalCase {
    const char* name;
    const char* in;
    const char* out;
};

void PrintTo(const IllegalCase& c, std::ostream* os)
{
    *os << c.name << ": " << TestSupport::quoted(c.in) << " becomes " << TestSupport::quoted(c.out);
}

class IllegalChars : public ::testing::TestWithParam<IllegalCase> {};

TEST_P(IllegalChars, RemovesCommasAndSlashesFromNineFields)
{
    const IllegalCase& c = GetParam();
    // All fields get the same text, so any difference in the result comes from the field and not
    // from its content.
    FormTexts texts;
    for (int f = 0; f < TagFieldCount; ++f)
        texts[f] = QString::fromUtf8(c.in);
    const FormTexts cleaned = CheckIllegalChars(texts);
    for (int f = 0; f < TagFieldCount; ++f) {
        // The two number fields keep their characters, so a value such as "1/12" stays whole.
        const bool kept = f == Number || f == NumberTotal;
        EXPECT_EQ(cleaned[f], kept ? QString::fromUtf8(c.in) : QString::fromUtf8(c.out)) << tagFields()[f].control;
    }
}

// Characters are removed, not replaced, so "AC/DC" closes up to "ACDC" and "1999/2000" becomes one
// run of digits. Blanks beside them stay: " a, " gives " a ". Text made of nothing but commas and
// slashes ends up empty.
INSTANTIATE_TEST_SUITE_P(Cases, IllegalChars,
                         ::testing::Values(IllegalCase{"SlashJoins", "AC/DC", "ACDC"},
                                           IllegalCase{"CommaBlankStays", "Crosby, Stills", "Crosby Stills"},
                                           IllegalCase{"TwoYears", "1999/2000", "19992000"},
                                           IllegalCase{"GenreItem", "Hip Hop/Rap", "Hip HopRap"},
                                           IllegalCase{"OnlyIllegal", ",/,/", ""},
                                           IllegalCase{"OthersStay", "a;b:c\\d", "a;b:c\\d"},
                                           IllegalCase{"NoTrim", " a, ", " a "}),
                         [](const ::testing::TestParamInfo<IllegalCase>& i) { return std::string(i.param.name); });

TEST_F(QueueTest, ACleanedLoadedValueIsRecordedAlthoughUntouched)
{
    fill(1);
    select({0});
    FormTexts loaded;
    loaded[Artist] = QStringLiteral("a,b");
    loaded[Genre] = QStringLiteral("Blues/R&B");
    loaded[Number] = QStringLiteral("1/12");
    // Cleaning alone makes current differ from loaded: "a,b" becomes "ab" and is recorded as if it
    // had been typed. "1/12" is left alone, compares equal and leaves its edited column empty.
    const FormTexts current = CheckIllegalChars(loaded);
    CheckChanges(queue(), current, loaded, 0);
    EXPECT_EQ(queue().cell(0, colEditedArtist), QStringLiteral("ab"));
    EXPECT_EQ(queue().cell(0, colEditedGenre), QStringLiteral("BluesR&B"));
    EXPECT_EQ(queue().cell(0, colEditedTrackNumber), QString());
}
