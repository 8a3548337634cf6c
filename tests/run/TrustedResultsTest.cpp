// What a finished conversion may claim: a job counts as done only when its output opens, holds audio and is as
// long as its input; "When finished" follows only a batch that ended by itself and converted something; a stop
// during a post-step keeps a verified output; the program's own temporary sources are deleted, never trashed.
// All through the conversion run with the shipped transcoder and files made here.
#include "RunTestSupport.h"

#include <QRandomGenerator>
#include <functional>

#include "cdimport/CdImport.h"
#include "convert/OutputCheck.h"
#include "platform/SpecialFolders.h"

namespace {

double probedSeconds(const QString& path)
{
    return TestSupport::probeValue(path, QStringLiteral("duration")).toDouble(); // "N/A" reads 0
}

// The output check on a file, as the job runs it.
QString checkOf(const QString& path, double expected)
{
    return OutputCheck::problem(OutputCheck::read(path), expected);
}

class TrustedResultsTest : public RunFixture {
protected:
    // A WAV header that announces PCM audio and holds no sample.
    QString hollowWav(const QString& name)
    {
        QByteArray h("RIFF");
        const auto le32 = [&h](quint32 v) {
            for (int i = 0; i < 4; ++i)
                h.append(char((v >> (8 * i)) & 0xff));
        };
        const auto le16 = [&h](quint16 v) { h.append(char(v & 0xff)).append(char(v >> 8)); };
        le32(36);
        h.append("WAVEfmt ");
        le32(16);
        le16(1); // PCM
        le16(2); // stereo
        le32(44100);
        le32(44100 * 4);
        le16(4);
        le16(16);
        h.append("data");
        le32(0);
        const QString path = sources + QLatin1Char('/') + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(h);
        return path;
    }

    // A FLAC tone cut off after half its bytes: its header still states the whole length.
    QString truncatedFlac(const QString& name, double seconds)
    {
        const QString path = tone(name, seconds);
        QFile f(path);
        EXPECT_TRUE(f.resize(f.size() / 2));
        return path;
    }

    // An MP3 tone with 3 kB in its middle overwritten by random bytes.
    QString noisyMp3(const QString& name, double seconds)
    {
        const QString path = tone(name, seconds);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadWrite));
        QByteArray noise(3000, '\0');
        QRandomGenerator random(7);
        for (char& c : noise)
            c = char(random.bounded(256));
        f.seek(f.size() / 2);
        f.write(noise);
        return path;
    }
};

// Damaged sources give outputs the transcoder calls a success. None of them is converted or loses its source,
// and the report names each file and what was wrong; the sound row of the same batch converts as usual.
TEST_F(TrustedResultsTest, ShortOrEmptyOutputsFailAndKeepTheirSources)
{
    pref.setChecked(QStringLiteral("PrefRemoveSourceFile"), true);
    struct Case {
        QString file;  // the source's file name, as the report names it
        QString cause; // what the report says about it
    };
    const QList<Case> cases{
        {QStringLiteral("hollow.wav"), QStringLiteral("The output holds no audio.")},
        {QStringLiteral("cut.flac"), QStringLiteral(" of 3.0 s could be read.")},
        {QStringLiteral("noisy.mp3"), QStringLiteral(" of 2.0 s could be read.")},
        // One track of a CUE sheet that runs past the end of its image: 3 s asked, 1 s there.
        {QStringLiteral("03 Past the end.wav"), QStringLiteral("Only 1.0 s of 3.0 s could be read.")},
    };
    const QString hollow = hollowWav(QStringLiteral("hollow.wav"));
    const QString cut = truncatedFlac(QStringLiteral("cut.flac"), 3.0);
    const QString noisy = noisyMp3(QStringLiteral("noisy.mp3"), 2.0);
    const QString image = tone(QStringLiteral("image.wav"), 3.0);
    const QString sound = tone(QStringLiteral("sound.wav"), 1.0);
    // The rows as intake makes them: the lengths the files state.
    for (const QString& path : {hollow, cut, noisy})
        addRow(path, QStringLiteral("MP3"), probedSeconds(path));
    addRow(image, QStringLiteral("MP3"), 3.0,
           {{colFileName, cases[3].file},
            {colSplitSegment, QStringLiteral("1")},
            {colSegmentStart, QStringLiteral("2")},
            {colSegmentLength, QStringLiteral("3")}});
    const int soundRow = addRow(sound, QStringLiteral("MP3"), 1.0);

    ASSERT_TRUE(convert());

    for (int i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.file.toStdString());
        const QueueRow& r = model().row(i);
        EXPECT_EQ(r[colConverted], QStringLiteral("0"));
        EXPECT_EQ(r[colChecked], QStringLiteral("1"));
        EXPECT_EQ(r[colOutputPath], QString());
        EXPECT_FALSE(r.gridItem.finished);
        EXPECT_TRUE(QFile::exists(r.sourcePath));
    }
    // The bad outputs were ours: they are gone.
    EXPECT_EQ(QDir(output).entryList(QDir::Files), QStringList{QStringLiteral("sound.mp3")});
    EXPECT_EQ(model().row(soundRow)[colConverted], QStringLiteral("1"));
    EXPECT_EQ(actions.trashed, QStringList{sound});
    ASSERT_EQ(notices.size(), 1);

    ASSERT_EQ(dialogs.countOf(Dialogs::Message), 1);
    EXPECT_EQ(dialogs.log.last().text, QStringLiteral("4 files could not be converted."));
    const QStringList lines = dialogs.log.last().informative.split(QLatin1Char('\n'));
    for (const Case& c : cases) {
        const QString prefix = c.file + QStringLiteral(": ");
        const auto line =
            std::find_if(lines.begin(), lines.end(), [&](const QString& l) { return l.startsWith(prefix); });
        ASSERT_NE(line, lines.end()) << c.file.toStdString() << "\n" << dialogs.log.last().informative.toStdString();
        EXPECT_TRUE(line->contains(c.cause)) << line->toStdString();
    }
}

// The check's allowance holds for every codec's real output: a short tone converts to each of the twelve.
TEST_F(TrustedResultsTest, EveryCodecsOutputOfAShortTonePasses)
{
    const QStringList codecs{"MP3", "AAC", "FLAC", "ALAC", "OGG",  "AC3",
                             "WAV", "WMA", "MP2",  "AIFF", "OPUS", "WAVPACK"};
    const QString src = tone(QStringLiteral("short.wav"), 0.4);
    pref.setIndex(QStringLiteral("PrefAllowedThreads"), 4, QStringLiteral("4"));
    for (const QString& codecName : codecs)
        addRow(src, codecName, 0.4);

    ASSERT_TRUE(convert());

    EXPECT_EQ(dialogs.countOf(Dialogs::Message), 0) << run().lastReport().toStdString();
    for (int i = 0; i < codecs.size(); ++i) {
        const QueueRow& r = model().row(i);
        EXPECT_EQ(r[colConverted], QStringLiteral("1")) << codecs[i].toStdString();
        EXPECT_EQ(checkOf(r[colOutputPath], 0.4), QString()) << codecs[i].toStdString();
    }
}

TEST(OutputCheckTolerance, ShortfallBeyondATenthOfASecondOrTwoPercentFails)
{
    struct Case {
        double seconds, expected;
        bool tooShort;
    };
    const Case cases[] = {
        {0.95, 1.0, false},  // within 0.1 s
        {0.89, 1.0, true},   // 0.11 s short
        {1.20, 1.0, false},  // longer is never short
        {0.5, 0.0, false},   // nothing expected
        {58.9, 60.0, false}, // 1.1 s of 60 s is within 2 %
        {58.7, 60.0, true},  // 1.3 s is not
    };
    for (const Case& c : cases)
        EXPECT_EQ(OutputCheck::isTooShort(c.seconds, c.expected), c.tooShort) << c.seconds << " of " << c.expected;
    OutputCheck::Reading none;
    EXPECT_EQ(OutputCheck::problem(none, 1.0), QStringLiteral("The output holds no audio."));
    OutputCheck::Reading brief{true, true, 0.13, {}};
    EXPECT_EQ(OutputCheck::problem(brief, 1.57), QStringLiteral("Only 0.1 s of 1.6 s could be read."));
}

// The message never claims more than was read: what an output holds is rounded down to the tenth (1.17 s is
// "1.1 s"), also for a headerless merge piece, whose length is its size; a length of a whole tenth stays whole.
// The length expected is rounded as usual.
TEST(OutputCheckMessages, WhatWasReadIsRoundedDown)
{
    struct Case {
        double seconds, expected;
        QString message;
    };
    const Case cases[] = {
        {1.13, 2.0, QStringLiteral("Only 1.1 s of 2.0 s could be read.")},
        {1.17, 2.0, QStringLiteral("Only 1.1 s of 2.0 s could be read.")},
        {48510.0 / 44100.0, 2.0, QStringLiteral("Only 1.1 s of 2.0 s could be read.")}, // 1.1 s of samples
        {0.99, 1.57, QStringLiteral("Only 0.9 s of 1.6 s could be read.")},
        {0.04, 0.78, QStringLiteral("Only 0.0 s of 0.8 s could be read.")},
    };
    for (const Case& c : cases) {
        const OutputCheck::Reading reading{true, true, c.seconds, {}};
        EXPECT_EQ(OutputCheck::problem(reading, c.expected), c.message) << c.seconds;
    }
    QTemporaryDir dir;
    const QString piece = dir.filePath(QStringLiteral("piece.raw"));
    QFile f(piece);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(QByteArray(117, '\0')), 117);
    f.close();
    EXPECT_EQ(OutputCheck::rawProblem(piece, 100, 2.0), QStringLiteral("Only 1.1 s of 2.0 s could be read."));
}

// "When finished" acts only after a batch that ended by itself and converted at least one row.
TEST_F(TrustedResultsTest, WhenFinishedWaitsForABatchThatConvertedSomething)
{
    struct Case {
        const char* what;
        std::function<void()> setUp;
        int sleeps;
    };
    const QString sound = tone(QStringLiteral("sound.wav"), 0.3);
    const QString gone = sources + QStringLiteral("/gone.wav");
    const QList<Case> cases{
        {"every job failed",
         [&] {
             addRow(gone, QStringLiteral("MP3"), 1);
             addRow(gone, QStringLiteral("AAC"), 1);
         },
         0},
        {"no row checked",
         [&] { model().setCell(addRow(sound, QStringLiteral("MP3"), 0.3), colChecked, QStringLiteral("0")); }, 0},
        {"one failed, one converted",
         [&] {
             addRow(gone, QStringLiteral("MP3"), 1);
             addRow(sound, QStringLiteral("MP3"), 0.3);
         },
         1},
    };
    pref.setIndex(QStringLiteral("WhenFinished"), 1, QStringLiteral("Sleep"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        model().clear();
        actions.sleeps = 0;
        c.setUp();
        ASSERT_TRUE(convert());
        EXPECT_EQ(actions.sleeps, c.sleeps);
        EXPECT_EQ(actions.shutdowns, 0);
    }
}

// Stop while a post-step runs. The step is left to finish its write, and killed when it takes too long; the
// verified output stays and its row shows converted, the step that did not happen is a warning, the source stays
// although "remove source" is on, and nothing is done "When finished". An output that the killed step spoilt
// does not count.
TEST_F(TrustedResultsTest, StopDuringAPostStepKeepsAVerifiedOutput)
{
    struct Case {
        const char* what;
        QString codec, tool, extension;
        QString script; // the tool's stand-in; it touches $started once it runs
        bool converted;
        QString report; // the report's first line
        QString detail; // in the report's details
    };
    const QString started = dir.path() + QStringLiteral("/step-started");
    const QString realMp4art = ToolPaths::tool(QStringLiteral("mp4art"));
    const QList<Case> cases{
        {"a stubborn cover tool is killed", QStringLiteral("FLAC"), QStringLiteral("metaflac"), QStringLiteral(".flac"),
         QStringLiteral("trap '' TERM\ntouch '%1'\nwhile :; do sleep 0.05; done\n").arg(started), true,
         QStringLiteral("The conversion finished with problems."),
         QStringLiteral("The cover could not be added to song.flac: the conversion was stopped.")},
        {"a slow cover tool finishes, the track total is not added", QStringLiteral("AAC"), QStringLiteral("mp4art"),
         QStringLiteral(".m4a"), QStringLiteral("touch '%1'\nsleep 1\nexec '%2' \"$@\"\n").arg(started, realMp4art),
         true, QStringLiteral("The conversion finished with problems."),
         QStringLiteral("The track total could not be added to song.m4a: the conversion was stopped.")},
        {"a killed tool spoilt the file", QStringLiteral("FLAC"), QStringLiteral("metaflac"), QStringLiteral(".flac"),
         QStringLiteral(
             "for a; do f=\"$a\"; done\n: > \"$f\"\ntrap '' TERM\ntouch '%1'\nwhile :; do sleep 0.05; done\n")
             .arg(started),
         false, QStringLiteral("One file could not be converted."),
         QStringLiteral("song.wav: The output was spoilt when the conversion was stopped: The output holds no audio.")},
    };
    pref.setChecked(QStringLiteral("PrefRemoveSourceFile"), true);
    pref.setIndex(QStringLiteral("WhenFinished"), 2, QStringLiteral("Shutdown"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        model().clear();
        dialogs.log.clear();
        QFile::remove(started);
        const QString src = tone(QStringLiteral("song.wav"), 1.0);
        const int row =
            addRow(src, c.codec, 1.0, {{colTrackNumber, QStringLiteral("3")}, {colTrackTotal, QStringLiteral("9")}});
        model().updateRow(row, [&](QueueRow& r) { r.coverArtFile = coverPicture(); });
        QDir().mkpath(dir.path() + QStringLiteral("/stand-in"));
        ToolPaths::setToolOverride(
            c.tool, TestSupport::writeScript(dir.path() + QStringLiteral("/stand-in/") + c.tool, c.script));

        QSignalSpy ended(&run(), &ConversionRun::batchFinished);
        run().startConverting();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(started); }, 30000));
        run().startConverting(); // stop
        ASSERT_TRUE(ended.wait(30000));
        ToolPaths::clearToolOverrides();

        const QString out = output + QStringLiteral("/song") + c.extension;
        EXPECT_EQ(model().row(row)[colConverted], c.converted ? QStringLiteral("1") : QStringLiteral("0"));
        if (c.converted) {
            EXPECT_EQ(model().row(row)[colOutputPath], out);
            EXPECT_EQ(checkOf(out, 1.0), QString());
        } else {
            EXPECT_FALSE(QFile::exists(out));
        }
        EXPECT_TRUE(QFile::exists(src));
        EXPECT_TRUE(actions.trashed.isEmpty());
        EXPECT_EQ(actions.shutdowns, 0);
        ASSERT_EQ(dialogs.countOf(Dialogs::Message), 1);
        EXPECT_EQ(dialogs.log.last().text, c.report);
        EXPECT_TRUE(dialogs.log.last().informative.contains(c.detail)) << dialogs.log.last().informative.toStdString();
        QFile::remove(out);
        QFile::remove(src);
    }
}

// An audio CD track's source is the program's own copy in its private temporary folder: with "remove source" on
// it is deleted, and only the user's own file goes to the Trash.
TEST_F(TrustedResultsTest, TheProgramsOwnTemporaryTrackIsDeletedNotTrashed)
{
    pref.setChecked(QStringLiteral("PrefRemoveSourceFile"), true);
    const QString copies = CdImportRun::trackFolder(9001);
    ASSERT_FALSE(SpecialFolders::temporary().isEmpty());
    QDir().mkpath(copies);
    const QString track = tone(CdImportRun::trackFileName(1), 0.5, copies);
    const QString own = tone(QStringLiteral("own.wav"), 0.5);
    const int cd = addRow(track, QStringLiteral("MP3"), 0.5, {{colSourceKind, QStringLiteral("cd")}});
    const int file = addRow(own, QStringLiteral("MP3"), 0.5);

    ASSERT_TRUE(convert());

    EXPECT_EQ(model().row(cd)[colConverted], QStringLiteral("1"));
    EXPECT_EQ(model().row(file)[colConverted], QStringLiteral("1"));
    EXPECT_EQ(actions.trashed, QStringList{own});
    EXPECT_FALSE(QFile::exists(track));
    EXPECT_EQ(dialogs.countOf(Dialogs::Message), 0) << run().lastReport().toStdString();
    QDir(copies).removeRecursively();
}

} // namespace
