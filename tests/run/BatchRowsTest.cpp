// A conversion batch works on the rows it started with.
#include <QSet>

#include "RunTestSupport.h"

namespace {
class BatchRowsTest : public RunFixture {};
} // namespace

TEST_F(BatchRowsTest, ARowAddedWhileTheBatchRunsIsLeftForTheNextOne)
{
    const QString first = tone(QStringLiteral("first.wav"), 0.5);
    const QString later = tone(QStringLiteral("later.wav"), 0.5);
    // The real transcoder, slowed down while it writes, so the batch is still going when the row comes.
    useFakeTranscoder(QStringLiteral("sleep 2\nexec '%1' \"$@\"\n").arg(TestSupport::transcoder()));
    addRow(first, QStringLiteral("MP3"), 0.5);

    QSignalSpy ended(&run(), &ConversionRun::batchFinished);
    run().startConverting();
    ASSERT_TRUE(run().isActive());
    // As an intake that was still running when Convert was pressed adds its row.
    addRow(later, QStringLiteral("MP3"), 0.5);
    ASSERT_TRUE(ended.wait(60000));

    EXPECT_EQ(model().row(0)[colConverted], QStringLiteral("1"));
    EXPECT_EQ(model().row(1)[colConverted], QStringLiteral("0"));
    EXPECT_FALSE(QFile::exists(output + QStringLiteral("/later.mp3")));
    EXPECT_EQ(run().dispatchedRowCount(), 1);
    // The counter never passed the rows the batch started with.
    EXPECT_EQ(QSet<QString>(statusLines.begin(), statusLines.end()), QSet<QString>{"Converting File 1 of 1"});

    // The next batch takes it.
    ASSERT_TRUE(convert());
    EXPECT_EQ(model().row(1)[colConverted], QStringLiteral("1"));
    EXPECT_TRUE(QFile::exists(output + QStringLiteral("/later.mp3")));
}
