/*
 * Checks that QueueModel keeps everything it stores about a row together while rows are added and
 * removed, and that QueueRow picks the right tag and codec. The model tests fill a model with
 * numbered rows, change it, and then compare what is left against the original numbers. Some also
 * attach a QAbstractItemModelTester, which watches the model's signals during the change.
 */
#include <QAbstractItemModelTester>
#include <gtest/gtest.h>

#include "queue/QueueModel.h"

namespace {
// The number n goes into the name, the paths, the grid item and the colour of the thumbnail, so a
// value that ends up on the wrong row can be recognised.
QueueRow namedRow(int n)
{
    QueueRow r = QueueRow::blank();
    r[colFileName] = QStringLiteral("file%1.flac").arg(n);
    r.sourcePath = QStringLiteral("/music/file%1.flac").arg(n);
    r.coverArtFile = QStringLiteral("/tmp/cover%1.jpg").arg(n);
    r.thumbnail = QImage(128, 128, QImage::Format_RGB32);
    r.thumbnail.fill(n);
    r.gridItem.name = r[colFileName];
    return r;
}

// Numbers start at 0 on every call; a second call on the same model would repeat them.
void fill(QueueModel& m, int n)
{
    for (int i = 0; i < n; ++i)
        m.appendRow(namedRow(i));
}

// Each store of every row must still describe the same source.
void expectRows(const QueueModel& m, const QList<int>& originals)
{
    // Stops here on a wrong count, so that originals is not read past its end below.
    ASSERT_EQ(m.count(), originals.size());
    for (int i = 0; i < m.count(); ++i) {
        const int n = originals[i];
        EXPECT_EQ(m.cell(i, colFileName), QStringLiteral("file%1.flac").arg(n));
        EXPECT_EQ(m.batchPath(i), QStringLiteral("/music/file%1.flac").arg(n));
        EXPECT_EQ(m.CoverArtCache(i), QStringLiteral("/tmp/cover%1.jpg").arg(n));
        // Reading a pixel of an RGB32 image gives an opaque alpha in the top byte; the mask leaves
        // the colour, which is n.
        EXPECT_EQ(m.ThumbNailCache(i).pixel(0, 0) & 0xffffff, uint(n));
        EXPECT_EQ(m.gridItem(i)->name, QStringLiteral("file%1.flac").arg(n));
    }
}
} // namespace

TEST(QueueModel, RemovingSelectedRowsKeepsEveryStoreInStep)
{
    QueueModel m;
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::Fatal);
    fill(m, 10);
    for (int i : {2, 5, 7})
        m.setSelected(i, true);
    EXPECT_EQ(m.removeSelected(), 3);
    expectRows(m, {0, 1, 3, 4, 6, 8, 9});
    EXPECT_EQ(m.selectedCount(), 0);
}

TEST(QueueModel, RemovingByIndexIgnoresOutOfRange)
{
    QueueModel m;
    fill(m, 3);
    EXPECT_FALSE(m.removeRowAt(-1));
    EXPECT_FALSE(m.removeRowAt(3));
    EXPECT_TRUE(m.removeRowAt(1));
    expectRows(m, {0, 2});
}

TEST(QueueModel, SelectionSurvivesRemovalOfOtherRows)
{
    QueueModel m;
    fill(m, 5);
    m.setSelected(1, true);
    m.setSelected(3, true);
    // Both indexes mean positions before the removal. Taken one after the other from the top,
    // index 2 would hit the original row 3 once row 0 had gone. The selected rows 1 and 3 end up
    // at 0 and 1.
    m.removeRowsAt({0, 2});
    EXPECT_EQ(m.selectedRows(), (QList<int>{0, 1}));
    expectRows(m, {1, 3, 4});
}

TEST(QueueModel, IdsStayStableAcrossRemovals)
{
    QueueModel m;
    fill(m, 4);
    // Two removals above it move this row from index 3 to 1, while its id still finds it.
    const quint64 id3 = m.idAt(3);
    m.removeRowAt(0);
    m.removeRowAt(0);
    EXPECT_EQ(m.indexOfId(id3), 1);
    m.setCellById(id3, colPlaying, "1");
    EXPECT_EQ(m.cell(1, colPlaying), "1");
    m.removeRowAt(1);
    EXPECT_EQ(m.indexOfId(id3), -1);
    m.setCellById(id3, colPlaying, "0"); // a row that is gone: nothing happens
    EXPECT_EQ(m.count(), 1);
}

TEST(QueueModel, RowsAddedTogetherArriveInOrderAsOneInsert)
{
    QueueModel m;
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::Fatal);
    fill(m, 2);
    QList<std::pair<int, int>> inserts;
    // Records the range of each insert signal. Four rows after the existing two must arrive as the
    // single range 2 to 5, and the empty append must send nothing.
    QObject::connect(&m, &QAbstractItemModel::rowsInserted, &m, [&](const QModelIndex&, int first, int last) {
        inserts.append({first, last});
    });
    std::deque<QueueRow> rows;
    for (int n = 2; n < 6; ++n)
        rows.push_back(namedRow(n));
    m.appendRows(rows);
    m.appendRows({});
    EXPECT_EQ(inserts, (QList<std::pair<int, int>>{{2, 5}}));
    expectRows(m, {0, 1, 2, 3, 4, 5});
    // Every row has an id of its own, later rows later ones.
    for (int i = 1; i < m.count(); ++i)
        EXPECT_GT(m.idAt(i), m.idAt(i - 1));
}

// An empty edit leaves the tag as it was read, so a tag the user emptied needs the marker "@$@$"
// instead. Only the marker sets cleared; a tag that was empty from the start does not.
TEST(QueueRow, EditedTagRule)
{
    struct Case {
        QString read, edited, expected;
        bool cleared;
    };
    const Case cases[] = {
        {"Read", "", "Read", false},
        {"Read", "New", "New", false},
        {"Read", "@$@$", "", true},
        {"", "", "", false},
    };
    for (const Case& c : cases) {
        QueueRow r = QueueRow::blank();
        r[colArtist] = c.read;
        r[colEditedArtist] = c.edited;
        bool cleared = false;
        EXPECT_EQ(r.effectiveTag(colArtist, colEditedArtist, &cleared), c.expected) << c.edited.toStdString();
        EXPECT_EQ(cleared, c.cleared);
    }
}

TEST(QueueRow, OutputCodecPrefersOverride)
{
    QueueRow r = QueueRow::blank();
    r[colDefaultCodec] = "MP3";
    EXPECT_EQ(r.outputCodec(), "MP3");
    r[colCodecOverride] = "FLAC";
    EXPECT_EQ(r.outputCodec(), "FLAC");
}
