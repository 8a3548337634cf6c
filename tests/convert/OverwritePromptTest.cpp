/*
 * Checks when preparing a conversion job leads to an overwrite question and what each answer does
 * to the row. The fixture joins settings, two temporary folders and scripted dialogs, and its
 * prepare method hides whether the job came at once or after an answer. A ConvertBatch carries the
 * reserved paths and the "Overwrite All" answer from row to row, so sharing one means the same run
 * and a new one means a new run. Answers have to be scripted before the row that needs them is
 * prepared.
 */
#include <gtest/gtest.h>

#include <QTest>
#include <memory>
#include <optional>

#include "ConvertFixtures.h"
#include "convert/ConversionRun.h"
#include "convert/ConvertBatch.h"
#include "platform/Dialogs.h"

using namespace ConvertFixtures;

namespace {

// The values are the positions of the buttons in the dialog, in the order checked in
// AnswersForOneRow.
enum Answer { Overwrite = 0, DoNotOverwrite = 1, OverwriteAll = 2 };

// GoogleTest builds a new fixture for each test, so folders, settings and the dialog log start
// fresh. Within one test they persist from one prepare call to the next.
class OverwritePromptTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        settings = defaultSettings();
        // Temporary files and outputs go to separate folders, so a leftover cover can be looked
        // for without meeting any output.
        settings.temporaryFolder = temp.path();
        target = out.path();
    }

    // No track number is set, so the file is named by the title alone: "Rain" gives
    // Nova/North/Rain.mp3. A codec override changes the extension for this row only, as with "B"
    // and "AAC", which gives B.m4a.
    QueueRow tagged(const QString& title, const QString& codec = {})
    {
        QueueRow r = row("/music/source", title + ".flac");
        r[colArtist] = "Nova";
        r[colAlbum] = "North";
        r[colTitle] = title;
        r[colCodecOverride] = codec;
        return r;
    }

    // "Rain" with a cached cover (the job would write a temporary JPEG of it); its output exists.
    QueueRow coveredRowWhoseOutputExists()
    {
        QImage img(8, 8, QImage::Format_RGB32);
        img.fill(Qt::blue);
        QueueRow r = tagged("Rain");
        r.coverArtFile = temp.filePath("cache.png");
        EXPECT_TRUE(img.save(r.coverArtFile));
        touch(target + "/Nova/North/Rain.mp3");
        return r;
    }

    // The row's job as the conversion run prepares it. An overwrite question does not wait: the scripted
    // dialogs answer it from the event loop, and then the job comes.
    BranchResult prepare(const QueueRow& r, const std::shared_ptr<ConvertBatch>& batch, const QString& folder = {})
    {
        std::optional<BranchResult> answered;
        // A returned value means that the row was settled without a question. An empty one means
        // that the result comes later through the callback, which fills answered.
        const std::optional<BranchResult> now =
            ConversionRun::prepareJob(r, settings, folder.isEmpty() ? target : folder, batch, dialogs, &context,
                                      [&answered](const BranchResult& b) { answered = b; });
        if (now)
            return *now;
        // Counted before the event loop runs again, while the question is still pending, so that
        // exactly one more is expected after the wait.
        const int asked = dialogs.countOf(Dialogs::Ask);
        EXPECT_TRUE(QTest::qWaitFor([&] { return answered.has_value(); }, 10000));
        EXPECT_EQ(dialogs.countOf(Dialogs::Ask), asked + 1);
        // If no answer came in time, a default result lets the test go on to its own checks
        // instead of reading an empty optional.
        return answered.value_or(BranchResult{});
    }

    QTemporaryDir temp;
    QTemporaryDir out;
    QString target;
    ConvertSettings settings;
    ScriptedDialogs dialogs;
    QObject context;
};

} // namespace

TEST_F(OverwritePromptTest, AnswersForOneRow)
{
    struct Case {
        const char* what;
        int answer;
        BranchResult::Outcome outcome;
        bool overwriteAll;
    };
    // Escape has the same outcome as declining. Only "Overwrite All" leaves a mark on the batch.
    const std::vector<Case> cases = {
        {"Overwrite", Overwrite, BranchResult::Ready, false},
        {"Do not overwrite", DoNotOverwrite, BranchResult::Declined, false},
        {"Overwrite All", OverwriteAll, BranchResult::Ready, true},
        {"Escape", ScriptedDialogs::Escape, BranchResult::Declined, false},
    };
    // Made once for all cases: preparing a job does not run it, so the file is still there for the
    // next answer.
    touch(target + "/Nova/North/Rain.mp3");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The count of one and the look at the first entry below hold only if the log starts empty
        // for each case.
        dialogs.log.clear();
        dialogs.askAnswers = {c.answer};
        // With a shared batch, the "Overwrite All" of the third case would answer for the Escape
        // case, and no question would come.
        auto batch = std::make_shared<ConvertBatch>();
        const BranchResult res = prepare(tagged("Rain"), batch);
        EXPECT_EQ(res.outcome, c.outcome);
        EXPECT_EQ(batch->overwriteAll, c.overwriteAll);
        ASSERT_EQ(dialogs.countOf(Dialogs::Ask), 1);
        const Dialogs::Request& q = dialogs.log.first();
        EXPECT_EQ(q.text, "Nova/North/Rain.mp3 already exists.");
        EXPECT_EQ(q.informative, "Do you want to overwrite?");
        EXPECT_EQ(q.buttons, (QStringList{"Overwrite", "Do not overwrite", "Overwrite All"}));
        EXPECT_EQ(q.icon, Dialogs::Caution);
        if (c.outcome == BranchResult::Ready) {
            EXPECT_EQ(res.job.outputPath, target + "/Nova/North/Rain.mp3");
            // The output path has to be the last argument, with "-y" just before it, which makes
            // ffmpeg overwrite without a question of its own.
            EXPECT_EQ(res.job.branchArguments.mid(res.job.branchArguments.size() - 2),
                      (QStringList{"-y", res.job.outputPath}));
            EXPECT_TRUE(batch->isReserved(res.job.outputPath));
        } else {
            EXPECT_TRUE(res.job.branchArguments.isEmpty());
            // A declined row must not keep its path claimed, since nothing will be written there.
            EXPECT_FALSE(batch->isReserved(target + "/Nova/North/Rain.mp3"));
        }
    }
}

TEST_F(OverwritePromptTest, DeclinedRowLeavesNoCoverFile)
{
    const QueueRow r = coveredRowWhoseOutputExists();
    dialogs.askAnswers = {DoNotOverwrite};
    auto batch = std::make_shared<ConvertBatch>();
    EXPECT_EQ(prepare(r, batch).outcome, BranchResult::Declined);
    // The pattern passes over cache.png, which the test itself put into this folder.
    EXPECT_EQ(QDir(temp.path()).entryList({"*.jpg"}, QDir::Files), QStringList{});
}

TEST_F(OverwritePromptTest, OverwriteAllHoldsForTheRestOfTheRun)
{
    touch(target + "/Nova/North/A.mp3");
    // The three rows use different codecs, and two of them write .m4a, to show that the answer
    // belongs to the run and not to a codec or extension.
    touch(target + "/Nova/North/B.m4a");
    touch(target + "/Nova/North/C.m4a");
    // One answer is scripted for three rows; the count below shows that the other two did not ask.
    dialogs.askAnswers = {OverwriteAll};
    auto batch = std::make_shared<ConvertBatch>();
    EXPECT_EQ(prepare(tagged("A"), batch).outcome, BranchResult::Ready);
    EXPECT_EQ(prepare(tagged("B", "AAC"), batch).outcome, BranchResult::Ready);
    EXPECT_EQ(prepare(tagged("C", "ALAC"), batch).outcome, BranchResult::Ready);
    EXPECT_EQ(dialogs.countOf(Dialogs::Ask), 1);

    // A new run asks again.
    auto next = std::make_shared<ConvertBatch>();
    dialogs.askAnswers = {Overwrite};
    EXPECT_EQ(prepare(tagged("A"), next).outcome, BranchResult::Ready);
    EXPECT_EQ(dialogs.countOf(Dialogs::Ask), 2);
}

TEST_F(OverwritePromptTest, DeclineTheSecondOfThree)
{
    for (const char* t : {"A", "B", "C"})
        touch(target + "/Nova/North/" + t + ".mp3");
    // The answers are used up in order, one for each row. Declining B neither ends the run nor
    // carries over to C.
    dialogs.askAnswers = {Overwrite, DoNotOverwrite, Overwrite};
    auto batch = std::make_shared<ConvertBatch>();
    QList<BranchResult::Outcome> outcomes;
    for (const char* t : {"A", "B", "C"})
        outcomes << prepare(tagged(t), batch).outcome;
    EXPECT_EQ(outcomes,
              (QList<BranchResult::Outcome>{BranchResult::Ready, BranchResult::Declined, BranchResult::Ready}));
}

TEST_F(OverwritePromptTest, NoPromptWhenOverwritingIsOnOrNothingExists)
{
    auto batch = std::make_shared<ConvertBatch>();
    // Nothing exists in the target yet, so there is nothing to ask about even with overwriting
    // off.
    EXPECT_EQ(prepare(tagged("Rain"), batch).outcome, BranchResult::Ready);
    touch(target + "/Nova/North/Snow.mp3");
    // The preference is set after the first row, so the two reasons for not asking are tested
    // apart.
    settings.pref.setChecked("Prefoverwritefiles", true);
    EXPECT_EQ(prepare(tagged("Snow"), batch).outcome, BranchResult::Ready);
    EXPECT_EQ(dialogs.countOf(Dialogs::Ask), 0);
}

TEST_F(OverwritePromptTest, PlainNameAsksOnlyWhenTheSuffixedNameExistsToo)
{
    settings.pref.setChecked("PrefChangeFIleName", false);
    // Only the unsuffixed name is taken, so "-1" is free and the row goes through without a
    // question.
    touch(target + "/01 Rain.mp3");
    auto batch = std::make_shared<ConvertBatch>();
    BranchResult res = prepare(row("/music/source"), batch);
    EXPECT_EQ(res.job.outputName, "01 Rain-1.mp3");
    EXPECT_EQ(dialogs.countOf(Dialogs::Ask), 0);

    touch(target + "/01 Rain-1.mp3");
    dialogs.askAnswers = {Overwrite};
    // The first batch has already claimed "01 Rain-1.mp3" and would move on to another number. A
    // new one leaves the file on disk as the only obstacle, which is what leads to the question.
    auto second = std::make_shared<ConvertBatch>();
    res = prepare(row("/music/source"), second);
    EXPECT_EQ(res.job.outputName, "01 Rain-1.mp3");
    ASSERT_EQ(dialogs.countOf(Dialogs::Ask), 1);
    EXPECT_EQ(dialogs.log.first().text, "01 Rain-1.mp3 already exists.");
}

TEST_F(OverwritePromptTest, RowsOfOneRunNeverShareAnOutput)
{
    auto batch = std::make_shared<ConvertBatch>();
    // Same tags from two sources.
    QueueRow a = tagged("Rain");
    // No output exists on disk in this test. The second name differs only because the batch
    // remembers the first.
    QueueRow b = tagged("Rain");
    b[colFileName] = "Rain.wav";
    // The path is changed along with the file name column, so that b really stands for a second
    // source.
    b.sourcePath = "/music/source/Rain.wav";
    EXPECT_EQ(prepare(a, batch).job.outputName, "Nova/North/Rain.mp3");
    EXPECT_EQ(prepare(b, batch).job.outputName, "Nova/North/Rain-1.mp3");

    // Plain names from sources of different formats.
    settings.pref.setChecked("PrefChangeFIleName", false);
    QStringList names;
    for (const char* f : {"Song.flac", "Song.wav", "Song.ogg"})
        names << prepare(row("/music/source", f), batch).job.outputName;
    // The sources differ only in their extension, which the output replaces, so all three would
    // otherwise be Song.mp3.
    EXPECT_EQ(names, (QStringList{"Song.mp3", "Song-1.mp3", "Song-2.mp3"}));
    EXPECT_EQ(dialogs.countOf(Dialogs::Ask), 0);
}

TEST_F(OverwritePromptTest, SameFolderMp3ToMp3NeverReplacesItsSource)
{
    // The output goes next to the source.
    const QString folder = target;
    // This one file is both the source and what the plain output name would point to.
    touch(folder + "/song.mp3");
    QueueRow r = row(folder, "song.mp3");
    settings.pref.setChecked("PrefChangeFIleName", false);
    settings.pref.setChecked("PrefSameFolder", true);

    // Overwriting off: the same-folder rule adds "-1".
    auto batch = std::make_shared<ConvertBatch>();
    EXPECT_EQ(prepare(r, batch, folder).job.outputName, "song-1.mp3");

    // Overwriting on: the plain name would be the source itself.
    settings.pref.setChecked("Prefoverwritefiles", true);
    // The first batch holds song-1.mp3, so reusing it would push the name to "-2" and hide what is
    // tested here.
    auto run = std::make_shared<ConvertBatch>();
    BranchResult res = prepare(r, run, folder);
    EXPECT_EQ(res.outcome, BranchResult::Ready);
    EXPECT_EQ(res.job.outputName, "song-1.mp3");
    EXPECT_NE(res.job.outputPath, r.sourcePath);

    // Nor another source of the same run that has not been converted yet.
    touch(folder + "/song-1.mp3");
    auto withSources = std::make_shared<ConvertBatch>();
    // Sources have to be made known before the first row is prepared; a later row's file could
    // otherwise be chosen as an output.
    withSources->protectSource(r.sourcePath);
    withSources->protectSource(folder + "/song-1.mp3");
    res = prepare(r, withSources, folder);
    // With overwriting on, the existing song-1.mp3 alone would not stand in the way. It is passed
    // over because it is protected, and the count goes on to "-2" without a question.
    EXPECT_EQ(res.job.outputName, "song-2.mp3");
    EXPECT_EQ(dialogs.countOf(Dialogs::Ask), 0);
}

// The argument builder itself never asks: an existing output without an answer leaves the row waiting for one,
// with nothing of its job made yet (no temporary cover).
TEST_F(OverwritePromptTest, TheBuilderAsksNobody)
{
    const QueueRow r = coveredRowWhoseOutputExists();
    ConvertBatch batch;
    // Called directly, without dialogs or a callback, so the open question can only show in the
    // returned outcome.
    const BranchResult res = CodecArguments::buildBranch(r, settings, target, batch);
    EXPECT_EQ(res.outcome, BranchResult::NeedsAnswer);
    // The name is already filled in, so that the caller can put it into the question.
    EXPECT_EQ(res.job.outputName, "Nova/North/Rain.mp3");
    EXPECT_TRUE(res.job.branchArguments.isEmpty());
    EXPECT_EQ(dialogs.countOf(Dialogs::Ask), 0);
    EXPECT_EQ(QDir(temp.path()).entryList({"*.jpg"}, QDir::Files), QStringList{});
    // The path is not claimed while the answer is open, since the row may still be declined.
    EXPECT_FALSE(batch.isReserved(target + "/Nova/North/Rain.mp3"));
}
