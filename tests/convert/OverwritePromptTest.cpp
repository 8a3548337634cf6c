#include <gtest/gtest.h>

#include "ConvertFixtures.h"
#include "convert/ConvertBatch.h"
#include "platform/Dialogs.h"

using namespace ConvertFixtures;
using CodecArguments::buildBranch;

namespace {

enum Answer { Overwrite = 0, DoNotOverwrite = 1, OverwriteAll = 2 };

class OverwritePromptTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        settings = defaultSettings();
        settings.temporaryFolder = temp.path();
        target = out.path();
    }

    QueueRow tagged(const QString& title, const QString& codec = {})
    {
        QueueRow r = row("/music/source", title + ".flac");
        r[colArtist] = "Nova";
        r[colAlbum] = "North";
        r[colTitle] = title;
        r[colCodecOverride] = codec;
        return r;
    }

    QTemporaryDir temp;
    QTemporaryDir out;
    QString target;
    ConvertSettings settings;
    ScopedScriptedDialogs dialogs;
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
    const std::vector<Case> cases = {
        {"Overwrite", Overwrite, BranchResult::Ready, false},
        {"Do not overwrite", DoNotOverwrite, BranchResult::Declined, false},
        {"Overwrite All", OverwriteAll, BranchResult::Ready, true},
        {"Escape", ScriptedDialogs::Escape, BranchResult::Declined, false},
    };
    touch(target + "/Nova/North/Rain.mp3");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs.log.clear();
        dialogs.askAnswers = {c.answer};
        ConvertBatch batch;
        const BranchResult res = buildBranch(tagged("Rain"), settings, target, batch);
        EXPECT_EQ(res.outcome, c.outcome);
        EXPECT_EQ(batch.overwriteAll, c.overwriteAll);
        ASSERT_EQ(dialogs.countOf("ask"), 1);
        const Dialogs::Request& q = dialogs.log.first();
        EXPECT_EQ(q.text, "Nova/North/Rain.mp3 already exists.");
        EXPECT_EQ(q.informative, "Do you want to overwrite?");
        EXPECT_EQ(q.buttons, (QStringList{"Overwrite", "Do not overwrite", "Overwrite All"}));
        EXPECT_EQ(q.icon, Dialogs::Caution);
        if (c.outcome == BranchResult::Ready) {
            EXPECT_EQ(res.job.outputPath, target + "/Nova/North/Rain.mp3");
            EXPECT_EQ(res.job.branchArguments.mid(res.job.branchArguments.size() - 2),
                      (QStringList{"-y", res.job.outputPath}));
            EXPECT_TRUE(batch.isReserved(res.job.outputPath));
        } else {
            EXPECT_TRUE(res.job.branchArguments.isEmpty());
            EXPECT_FALSE(batch.isReserved(target + "/Nova/North/Rain.mp3"));
        }
    }
}

TEST_F(OverwritePromptTest, DeclinedRowLeavesNoCoverFile)
{
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(Qt::blue);
    QueueRow r = tagged("Rain");
    r.coverArtFile = temp.filePath("cache.png");
    ASSERT_TRUE(img.save(r.coverArtFile));
    touch(target + "/Nova/North/Rain.mp3");
    dialogs.askAnswers = {DoNotOverwrite};
    ConvertBatch batch;
    EXPECT_EQ(buildBranch(r, settings, target, batch).outcome, BranchResult::Declined);
    EXPECT_EQ(QDir(temp.path()).entryList({"*.jpg"}, QDir::Files), QStringList{});
}

TEST_F(OverwritePromptTest, OverwriteAllHoldsForTheRestOfTheRun)
{
    touch(target + "/Nova/North/A.mp3");
    touch(target + "/Nova/North/B.m4a");
    touch(target + "/Nova/North/C.m4a");
    dialogs.askAnswers = {OverwriteAll};
    ConvertBatch batch;
    EXPECT_EQ(buildBranch(tagged("A"), settings, target, batch).outcome, BranchResult::Ready);
    EXPECT_EQ(buildBranch(tagged("B", "AAC"), settings, target, batch).outcome, BranchResult::Ready);
    EXPECT_EQ(buildBranch(tagged("C", "ALAC"), settings, target, batch).outcome, BranchResult::Ready);
    EXPECT_EQ(dialogs.countOf("ask"), 1);

    // A new run asks again.
    ConvertBatch next;
    dialogs.askAnswers = {Overwrite};
    EXPECT_EQ(buildBranch(tagged("A"), settings, target, next).outcome, BranchResult::Ready);
    EXPECT_EQ(dialogs.countOf("ask"), 2);
}

TEST_F(OverwritePromptTest, DeclineTheSecondOfThree)
{
    for (const char* t : {"A", "B", "C"})
        touch(target + "/Nova/North/" + t + ".mp3");
    dialogs.askAnswers = {Overwrite, DoNotOverwrite, Overwrite};
    ConvertBatch batch;
    QList<BranchResult::Outcome> outcomes;
    for (const char* t : {"A", "B", "C"})
        outcomes << buildBranch(tagged(t), settings, target, batch).outcome;
    EXPECT_EQ(outcomes, (QList<BranchResult::Outcome>{BranchResult::Ready, BranchResult::Declined,
                                                      BranchResult::Ready}));
}

TEST_F(OverwritePromptTest, NoPromptWhenOverwritingIsOnOrNothingExists)
{
    ConvertBatch batch;
    EXPECT_EQ(buildBranch(tagged("Rain"), settings, target, batch).outcome, BranchResult::Ready);
    touch(target + "/Nova/North/Snow.mp3");
    settings.pref.setChecked("Prefoverwritefiles", true);
    EXPECT_EQ(buildBranch(tagged("Snow"), settings, target, batch).outcome, BranchResult::Ready);
    EXPECT_EQ(dialogs.countOf("ask"), 0);
}

TEST_F(OverwritePromptTest, PlainNameAsksOnlyWhenTheSuffixedNameExistsToo)
{
    settings.pref.setChecked("PrefChangeFIleName", false);
    touch(target + "/01 Rain.mp3");
    ConvertBatch batch;
    BranchResult res = buildBranch(row("/music/source"), settings, target, batch);
    EXPECT_EQ(res.job.outputName, "01 Rain-1.mp3");
    EXPECT_EQ(dialogs.countOf("ask"), 0);

    touch(target + "/01 Rain-1.mp3");
    dialogs.askAnswers = {Overwrite};
    ConvertBatch second;
    res = buildBranch(row("/music/source"), settings, target, second);
    EXPECT_EQ(res.job.outputName, "01 Rain-1.mp3");
    ASSERT_EQ(dialogs.countOf("ask"), 1);
    EXPECT_EQ(dialogs.log.first().text, "01 Rain-1.mp3 already exists.");
}

TEST_F(OverwritePromptTest, RowsOfOneRunNeverShareAnOutput)
{
    ConvertBatch batch;
    // Same tags from two sources.
    QueueRow a = tagged("Rain");
    QueueRow b = tagged("Rain");
    b[colFileName] = "Rain.wav";
    b.sourcePath = "/music/source/Rain.wav";
    EXPECT_EQ(buildBranch(a, settings, target, batch).job.outputName, "Nova/North/Rain.mp3");
    EXPECT_EQ(buildBranch(b, settings, target, batch).job.outputName, "Nova/North/Rain-1.mp3");

    // Plain names from sources of different formats.
    settings.pref.setChecked("PrefChangeFIleName", false);
    QStringList names;
    for (const char* f : {"Song.flac", "Song.wav", "Song.ogg"})
        names << buildBranch(row("/music/source", f), settings, target, batch).job.outputName;
    EXPECT_EQ(names, (QStringList{"Song.mp3", "Song-1.mp3", "Song-2.mp3"}));
    EXPECT_EQ(dialogs.countOf("ask"), 0);
}

TEST_F(OverwritePromptTest, SameFolderMp3ToMp3NeverReplacesItsSource)
{
    // The output goes next to the source.
    const QString folder = target;
    touch(folder + "/song.mp3");
    QueueRow r = row(folder, "song.mp3");
    settings.pref.setChecked("PrefChangeFIleName", false);
    settings.pref.setChecked("PrefSameFolder", true);

    // Overwriting off: the same-folder rule adds "-1".
    ConvertBatch batch;
    EXPECT_EQ(buildBranch(r, settings, folder, batch).job.outputName, "song-1.mp3");

    // Overwriting on: the plain name would be the source itself.
    settings.pref.setChecked("Prefoverwritefiles", true);
    ConvertBatch run;
    BranchResult res = buildBranch(r, settings, folder, run);
    EXPECT_EQ(res.outcome, BranchResult::Ready);
    EXPECT_EQ(res.job.outputName, "song-1.mp3");
    EXPECT_NE(res.job.outputPath, r.sourcePath);

    // Nor another source of the same run that has not been converted yet.
    touch(folder + "/song-1.mp3");
    ConvertBatch withSources;
    withSources.protectSource(r.sourcePath);
    withSources.protectSource(folder + "/song-1.mp3");
    res = buildBranch(r, settings, folder, withSources);
    EXPECT_EQ(res.job.outputName, "song-2.mp3");
    EXPECT_EQ(dialogs.countOf("ask"), 0);
}
