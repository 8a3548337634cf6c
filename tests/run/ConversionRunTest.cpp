// Whole conversion runs with the shipped transcoder and tag tools: rows queued, a codec chosen, Convert
// pressed, the batch ends; then the files and the queue are looked at.
#include "RunTestSupport.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include "cdimport/CdImport.h"
#include "convert/Measurement.h"
#include "platform/SpecialFolders.h"
#include "platform/ToolProcess.h"

namespace {

// An embedded picture shows up in the probe's report as a stream with this flag.
bool hasCoverStream(const QString& report) { return report.contains(QStringLiteral("DISPOSITION:attached_pic=1")); }

// A value that is missing or not a number becomes 0, so a missing output fails the comparison with
// the expected length.
double durationOf(const QString& path) { return TestSupport::probeValue(path, QStringLiteral("duration")).toDouble(); }

// Adds nothing to RunFixture; it only gives these tests a suite name of their own. They queue rows
// with addRow, which returns the row's index, and run a whole batch with convert(). What the user
// or the machine would have noticed is then read from the recorders: dialogs, notices,
// statusLines, runningStates and actions.
class ConversionRunTest : public RunFixture {};

TEST_F(ConversionRunTest, Mp3WithTagsAndCoverEndToEnd)
{
    pref.setChecked(QStringLiteral("PrefRemoveSourceFile"), true);
    const QString a = tone(QStringLiteral("first song.wav"), 1.5);
    // The dollar sign, the quotes and the spaces must reach the tool as they are; a command line
    // put together for a shell would change them.
    const QString b = tone(QStringLiteral("second $ong \"x\".wav"), 1.0);
    const int rowA = addRow(a, QStringLiteral("MP3"), 1.5,
                            {{colArtist, QStringLiteral("The Artist")},
                             {colTitle, QStringLiteral("Première")},
                             {colAlbum, QStringLiteral("Album")},
                             {colTrackNumber, QStringLiteral("3")},
                             {colTrackTotal, QStringLiteral("12")}});
    const int rowB = addRow(b, QString(), 1.0, {{colTitle, QStringLiteral("Second")}});
    model().updateRow(rowA, [&](QueueRow& r) { r.coverArtFile = coverPicture(); });
    codec.page = 0; // the row without a codec of its own takes the panel's page: MP3

    ASSERT_TRUE(convert());

    const QString outA = output + QStringLiteral("/first song.mp3");
    const QString outB = output + QStringLiteral("/second $ong \"x\".mp3");
    const QString reportA = probeReport(outA);
    ASSERT_FALSE(reportA.isEmpty()) << dialogs.log.size();
    EXPECT_TRUE(reportA.contains(QStringLiteral("codec_name=mp3")));
    EXPECT_TRUE(reportA.contains(QStringLiteral("TAG:title=Première")));
    EXPECT_TRUE(reportA.contains(QStringLiteral("TAG:artist=The Artist")));
    EXPECT_TRUE(hasCoverStream(reportA));
    EXPECT_EQ(TestSupport::probeValue(outB, QStringLiteral("codec_name")), QStringLiteral("mp3"));

    // The queue shows both converted, each with its own output.
    for (const auto& [row, out] : {std::pair{rowA, outA}, std::pair{rowB, outB}}) {
        const QueueRow& r = model().row(row);
        EXPECT_EQ(r[colConverted], QStringLiteral("1"));
        EXPECT_EQ(r[colChecked], QStringLiteral("0"));
        EXPECT_EQ(r[colDone], QStringLiteral("1"));
        EXPECT_EQ(r[colOutputPath], out);
        EXPECT_EQ(r[colProgress], QString());
        EXPECT_TRUE(r.gridItem.finished);
    }
    // Verified outputs: the sources went to the Trash.
    QStringList trashed = actions.trashed;
    // Jobs may end in either order, so the list is sorted before it is compared.
    trashed.sort();
    EXPECT_EQ(trashed, (QStringList{a, b}));
    EXPECT_EQ(notices.size(), 2);
    for (const Notice& n : notices)
        EXPECT_EQ(n.text, QStringLiteral("Converted to MP3"));
    ASSERT_FALSE(statusLines.isEmpty());
    EXPECT_EQ(statusLines.first(), QStringLiteral("Converting File 1 of 2"));
    EXPECT_TRUE(statusLines.contains(QStringLiteral("Converting File 2 of 2")));
    // Exactly one change to running and one back, however many jobs the batch had.
    EXPECT_EQ(runningStates, (QList<bool>{true, false}));
    EXPECT_EQ(attentionRequests, 1);
    EXPECT_EQ(dialogs.countOf(Dialogs::Message), 0);
    // The scheduler must be back at rest, with no text and no counted job, or the next batch would
    // start from leftovers.
    EXPECT_FALSE(scheduler().isConverting());
    EXPECT_TRUE(scheduler().progresstext().isEmpty());
    EXPECT_EQ(scheduler().Threadteller(), 0);
}

// Each job's tool line and its end are in the debug log of the conversion, the subsystem that started it.
TEST_F(ConversionRunTest, EachJobsToolIsLoggedUnderTheConversion)
{
    const QString src = tone(QStringLiteral("logged.wav"), 1.0);
    addRow(src, QStringLiteral("MP3"), 1.0, {});
    QString line;
    // The expected line is built from the job itself as it starts, so the test holds no copy of
    // the arguments. The connection is tied to scope and ends with it.
    QObject::connect(&run(), &ConversionRun::jobStarted, &scope, [&](MainEngine* job) {
        line = ToolProcess::render(job->command().program, job->conversionArguments());
    });
    // Opened after the tone has been made, so only what is logged from here on is looked at.
    TestSupport::LogCapture log;
    ASSERT_TRUE(convert());

    const QStringList logged = log.messages(QStringLiteral("quavero.convert"));
    ASSERT_FALSE(line.isEmpty());
    EXPECT_TRUE(logged.contains(QStringLiteral("start: ") + line)) << log.all();
    EXPECT_EQ(logged.filter(QRegularExpression(QStringLiteral("^exit 0 "))).size(), 1) << log.all();
    // The tool is started through platform code, yet nothing may be logged under that name.
    EXPECT_TRUE(log.messages(QStringLiteral("quavero.platform")).isEmpty()) << log.all();
}

// The AAC output gets its cover and the "3/12" track total in steps after the encoding. The notice
// names the finished m4a file, not the source.
TEST_F(ConversionRunTest, M4aGetsCoverAndTrackTotalFromThePostSteps)
{
    const QString src = tone(QStringLiteral("track.wav"), 1.0);
    const int row = addRow(src, QStringLiteral("AAC"), 1.0,
                           {{colArtist, QStringLiteral("Band")},
                            {colTitle, QStringLiteral("Song")},
                            {colTrackNumber, QStringLiteral("3")},
                            {colTrackTotal, QStringLiteral("12")}});
    model().updateRow(row, [&](QueueRow& r) { r.coverArtFile = coverPicture(QStringLiteral("front.png")); });

    ASSERT_TRUE(convert());

    const QString out = output + QStringLiteral("/track.m4a");
    const QString report = probeReport(out);
    EXPECT_TRUE(report.contains(QStringLiteral("codec_name=aac"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("TAG:track=3/12"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("TAG:title=Song")));
    EXPECT_TRUE(hasCoverStream(report)) << report.toStdString();
    EXPECT_EQ(model().row(row)[colOutputPath], out);
    EXPECT_EQ(model().row(row)[colConverted], QStringLiteral("1"));
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices[0].subtitle, QStringLiteral("track.m4a"));
    EXPECT_EQ(notices[0].text, QStringLiteral("Converted to AAC"));
    // The cover picture written for this job alone is gone once its post-step has read it.
    EXPECT_TRUE(QDir(SpecialFolders::temporary()).entryList({QStringLiteral("track.wav-*.jpg")}).isEmpty());
}

// Covers two sources of a picture: a file the user chose (colCoverFile) and one read when the row
// was added (coverArtFile).
TEST_F(ConversionRunTest, FlacGetsItsCoverFromMetaflac)
{
    const QString src = tone(QStringLiteral("a | b.wav"), 1.0);
    const int row = addRow(src, QStringLiteral("FLAC"), 1.0, {{colTitle, QStringLiteral("Lossless")}});
    // A chosen cover whose path holds a "|" reaches metaflac whole.
    const QString cover = coverPicture(QStringLiteral("my | cover.png"));
    model().setCell(row, colCoverFile, cover);
    // A second row with the cover read at intake.
    const int cached = addRow(tone(QStringLiteral("plain.wav"), 1.0), QStringLiteral("FLAC"), 1.0);
    model().updateRow(cached, [&](QueueRow& r) { r.coverArtFile = coverPicture(); });

    ASSERT_TRUE(convert());
    // A failed cover step would still leave the row converted and only show a message, so the
    // absence of messages is checked as well as the picture.
    EXPECT_EQ(dialogs.countOf(Dialogs::Message), 0);
    EXPECT_TRUE(hasCoverStream(probeReport(output + QStringLiteral("/plain.flac"))));

    const QString out = output + QStringLiteral("/a | b.flac");
    const QString report = probeReport(out);
    EXPECT_TRUE(report.contains(QStringLiteral("codec_name=flac"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("TAG:TITLE=Lossless"), Qt::CaseInsensitive));
    EXPECT_TRUE(hasCoverStream(report)) << report.toStdString();
    EXPECT_EQ(model().row(row)[colConverted], QStringLiteral("1"));
    EXPECT_TRUE(QFile::exists(cover)); // a chosen cover is the user's file: it stays
}

TEST_F(ConversionRunTest, WavPackGetsItsCoverAfterTheRun)
{
    const QString src = tone(QStringLiteral("packed.wav"), 1.0);
    const int row = addRow(src, QStringLiteral("WAVPACK"), 1.0, {{colTitle, QStringLiteral("Packed")}});
    model().setCell(row, colCoverFile, coverPicture(QStringLiteral("wv cover.jpg")));

    ASSERT_TRUE(convert());
    EXPECT_EQ(dialogs.countOf(Dialogs::Message), 0);
    const QString out = output + QStringLiteral("/packed.wv");
    const QString report = probeReport(out);
    EXPECT_TRUE(report.contains(QStringLiteral("codec_name=wavpack"))) << report.toStdString();
    // The picture is looked for by the name of its tag entry in the raw bytes of the file, not as
    // a stream in the probe's report.
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("Cover Art (Front)"));
    EXPECT_EQ(model().row(row)[colConverted], QStringLiteral("1"));
}

// The row stands for 1.5 seconds, starting at 2.5, of an image that lasts 6. Removing sources is
// switched on, yet the image must stay: it is shared by all tracks cut from it.
TEST_F(ConversionRunTest, CueTrackIsCutFromItsImageAndTheImageStays)
{
    pref.setChecked(QStringLiteral("PrefRemoveSourceFile"), true);
    const QString image = tone(QStringLiteral("album.wav"), 6.0);
    const int row = addRow(image, QStringLiteral("MP3"), 1.5,
                           {{colFileName, QStringLiteral("02 Second.wav")},
                            {colSplitSegment, QStringLiteral("1")},
                            {colSegmentStart, QStringLiteral("2.5")},
                            {colSegmentLength, QStringLiteral("1.5")},
                            {colTitle, QStringLiteral("Second")}});

    // Copied when the job starts, since runningJobs() is empty once the batch has ended.
    QStringList arguments;
    QObject::connect(&run(), &ConversionRun::jobStarted, &scope,
                     [&](MainEngine* job) { arguments = job->conversionArguments(); });
    ASSERT_TRUE(convert());

    // The seek reads the source from its start time; the length limits the output.
    ASSERT_GE(arguments.size(), 4);
    // The order carries the meaning: -ss before -i seeks in the input, and -t after it limits the
    // output. Without the limit the output would run on to the end of the image, 3.5 seconds
    // instead of 1.5.
    EXPECT_EQ(arguments.mid(0, 4), (QStringList{"-ss", "2.5", "-i", image}));
    EXPECT_EQ(arguments.mid(4, 2), (QStringList{"-t", "1.5"}));
    const QString out = output + QStringLiteral("/02 Second.mp3");
    EXPECT_NEAR(durationOf(out), 1.5, 0.1);
    EXPECT_EQ(model().row(row)[colConverted], QStringLiteral("1"));
    EXPECT_TRUE(QFile::exists(image));
    EXPECT_TRUE(actions.trashed.isEmpty());
}

// The gain the job worked out is only checked for being there. Whether it was right is judged by
// measuring the finished file again and comparing that with the target of -18 LUFS, to within 1.
TEST_F(ConversionRunTest, LoudnessPassBringsTheOutputToTheTarget)
{
    filter.setChecked(QStringLiteral("FilterEBU128"), true);
    filter.setIndex(QStringLiteral("FilterEBUValue"), 2, QStringLiteral("-18 LUFS"));
    const QString src = tone(QStringLiteral("loud.wav"), 4.0);
    addRow(src, QStringLiteral("MP3"), 4.0);

    std::optional<double> gain;
    // Taken when the job ends, because the gain comes from a measurement made during the job.
    QObject::connect(&run(), &ConversionRun::jobEnded, &scope, [&](MainEngine* job) { gain = job->gain(); });
    ASSERT_TRUE(convert());
    ASSERT_TRUE(gain.has_value());

    const QString out = output + QStringLiteral("/loud.mp3");
    // Uses the same arguments and the same reading of the output as the run does, but on the MP3
    // that was written.
    const ToolProcess::Result measured = TestSupport::runTool(
        TestSupport::transcoder(), Measurement::arguments(Measurement::Kind::Loudness, out), 60000);
    const std::optional<double> loudness = Measurement::integratedLoudness(measured.output);
    ASSERT_TRUE(loudness.has_value());
    EXPECT_NEAR(*loudness, -18.0, 1.0);
}

// Both filters must share a single -af. The transcoder takes one filter chain per stream, so a
// second -af would replace the first and one of the effects would be lost. The volume change comes
// before earwax.
TEST_F(ConversionRunTest, PeakGainAndEarwaxFormOneFilterChain)
{
    filter.setChecked(QStringLiteral("FilterNormalize"), true);
    filter.setChecked(QStringLiteral("FilterPeakZerodb"), true);
    filter.setChecked(QStringLiteral("FilterEARWax"), true);
    const QString src = tone(QStringLiteral("peak.wav"), 1.0);
    addRow(src, QStringLiteral("AAC"), 1.0);

    QStringList arguments;
    std::optional<double> gain;
    QObject::connect(&run(), &ConversionRun::jobEnded, &scope, [&](MainEngine* job) {
        arguments = job->conversionArguments();
        gain = job->gain();
    });
    ASSERT_TRUE(convert());

    // The generated tone peaks well below 0 dB: the gain raises it.
    ASSERT_TRUE(gain.has_value());
    EXPECT_GT(*gain, 0.0);
    EXPECT_EQ(arguments.count(QStringLiteral("-af")), 1);
    const qsizetype af = arguments.indexOf(QStringLiteral("-af"));
    // value() gives an empty string when the index is past the end, so a missing argument fails
    // the comparison and does not stop the program.
    EXPECT_EQ(arguments.value(af + 1),
              QStringLiteral("volume=") + Measurement::gainText(*gain) + QStringLiteral("dB,earwax"));
    const QString out = output + QStringLiteral("/peak.m4a");
    EXPECT_EQ(TestSupport::probeValue(out, QStringLiteral("codec_name")), QStringLiteral("aac"));
}

TEST_F(ConversionRunTest, EachRowRecordsItsOwnOutputFolder)
{
    // Output next to each source: two folders, jobs running side by side.
    pref.setChecked(QStringLiteral("PrefSameFolder"), true);
    const QString folderA = dir.path() + QStringLiteral("/a");
    const QString folderB = dir.path() + QStringLiteral("/b");
    QDir().mkpath(folderA);
    QDir().mkpath(folderB);
    const int rowA = addRow(tone(QStringLiteral("one.wav"), 1.0, folderA), QStringLiteral("MP3"), 1.0);
    const int rowB = addRow(tone(QStringLiteral("two.wav"), 1.0, folderB), QStringLiteral("MP3"), 1.0);

    ASSERT_TRUE(convert());

    // The expected name carries "-1" when the output goes beside its source. Each row must hold
    // the path in its own folder, even if the other job ended in between.
    EXPECT_EQ(model().row(rowA)[colOutputPath], folderA + QStringLiteral("/one-1.mp3"));
    EXPECT_EQ(model().row(rowB)[colOutputPath], folderB + QStringLiteral("/two-1.mp3"));
    EXPECT_TRUE(QFile::exists(model().row(rowA)[colOutputPath]));
    EXPECT_TRUE(QFile::exists(model().row(rowB)[colOutputPath]));
}

TEST_F(ConversionRunTest, FailedEncodeKeepsTheSourceAndTheBatchGoesOn)
{
    // Removing sources and shutting down are both switched on, to show that a failure protects its
    // own source but does not stop the finishing action.
    pref.setChecked(QStringLiteral("PrefRemoveSourceFile"), true);
    pref.setIndex(QStringLiteral("WhenFinished"), 2, QStringLiteral("Shutdown"));
    // Three behaviours, chosen by the source's name. "bad" prints a progress record, leaves a
    // partial file and fails with a cause followed by a general last line. "empty" reports success
    // but writes nothing. Any other source gets a real MP3 copied to its output.
    useFakeTranscoder(
        QStringLiteral("case \"$src\" in\n"
                       "  *bad*) echo 'size=  1kB time=00:00:00.50' >&2; echo \"partial\" > \"$out\";\n"
                       "         echo '[libmp3lame @ 0x55d0c8a4] Error while encoding: Invalid argument' >&2;\n"
                       "         echo 'Conversion failed!' >&2; exit 1;;\n"
                       "  *empty*) exit 0;;\n"
                       "esac\n"
                       "cp '%1' \"$out\"\n")
            .arg(madeMp3()));
    const QString bad = placeholder(QStringLiteral("bad.wav"));
    const QString empty = placeholder(QStringLiteral("empty.wav"));
    const QString good = placeholder(QStringLiteral("good.wav"));
    const int badRow = addRow(bad, QStringLiteral("MP3"), 1);
    const int emptyRow = addRow(empty, QStringLiteral("MP3"), 1);
    const int goodRow = addRow(good, QStringLiteral("MP3"), 1);

    ASSERT_TRUE(convert());

    // Exit code 0 is not enough: the row without an output file counts as failed too. Both failed
    // rows stay checked, so the next batch would take them again.
    for (const int row : {badRow, emptyRow}) {
        const QueueRow& r = model().row(row);
        EXPECT_EQ(r[colConverted], QStringLiteral("0"));
        EXPECT_EQ(r[colChecked], QStringLiteral("1"));
        EXPECT_EQ(r[colOutputPath], QString());
        EXPECT_FALSE(r.gridItem.finished);
    }
    EXPECT_TRUE(QFile::exists(bad));
    EXPECT_TRUE(QFile::exists(empty));
    EXPECT_FALSE(QFile::exists(output + QStringLiteral("/bad.mp3"))); // no partial output stays
    // The good row still ran, and only its source went to the Trash.
    EXPECT_EQ(model().row(goodRow)[colConverted], QStringLiteral("1"));
    EXPECT_EQ(actions.trashed, QStringList{good});
    // One notice for the good file and one for the report.
    ASSERT_EQ(notices.size(), 2);
    EXPECT_EQ(notices[0].subtitle, QStringLiteral("good.mp3"));

    // The "When finished" action has not waited for the report: the report comes up without holding it back.
    EXPECT_EQ(actions.shutdowns, 1);
    EXPECT_EQ(dialogs.countOf(Dialogs::Message), 0);
    // The report appears only after the batch has ended, so it has to be waited for. It comes as
    // an Ask with a single button; a Message box here would be one that holds the action back.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialogs.countOf(Dialogs::Ask) == 1; }, 5000));
    // One report names both files and the tool's last error line.
    const Dialogs::Request& msg = dialogs.log.last();
    EXPECT_EQ(msg.buttons, QStringList{QStringLiteral("OK")});
    EXPECT_EQ(notices[1].subtitle, msg.text);
    EXPECT_EQ(notices[1].text, msg.informative);
    // The count covers both kinds of failure, the tool's error and the missing output.
    EXPECT_EQ(msg.text, QStringLiteral("2 files could not be converted."));
    EXPECT_TRUE(msg.informative.contains(QStringLiteral("bad.wav: "))) << msg.informative.toStdString();
    // The cause the tool's line states, in plain words, never the tool's own line.
    // (The files are listed in the order their jobs ended, which parallel jobs do not fix.)
    EXPECT_TRUE(msg.informative.split(QLatin1Char('\n'))
                    .contains(QStringLiteral(
                        "bad.wav: The audio could not be encoded in the chosen format with these settings.")))
        << msg.informative.toStdString();
    // The tool's name must not show up in text meant for the user.
    EXPECT_FALSE(msg.informative.contains(QStringLiteral("coreaudiohelper")));
    EXPECT_EQ(msg.icon, Dialogs::Caution);
    EXPECT_TRUE(msg.informative.contains(QStringLiteral("empty.wav: The conversion wrote no output file")));
}

// An unattended batch that converted something and failed something: "When finished" runs at the batch's end
// without a click. The report is not lost: it stays on the screen without holding the action back, and the
// desktop's notification carries it. With nothing to do when finished, the report is the usual box.
TEST_F(ConversionRunTest, WhenFinishedDoesNotWaitForTheReport)
{
    struct Case {
        int whenFinished;
        const char* item;
        int sleeps, shutdowns;
    };
    // Each case names the setting's index and how often the machine must be put to sleep or shut
    // down. The last one has nothing to do at the end and so gets the usual box.
    const Case cases[] = {{1, "Sleep", 1, 0}, {2, "Shutdown", 0, 1}, {0, "Do nothing", 0, 0}};
    const QString sound = tone(QStringLiteral("sound.wav"), 0.3);
    // Never created, so its row fails in every round while the good row gives the batch something
    // converted.
    const QString gone = sources + QStringLiteral("/gone.wav");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        // For each box that comes up: how often the machine had been put to sleep or shut down by then.
        QList<int> actionsDone;
        dialogs.log.clear();
        dialogs.onRequest = [&](const Dialogs::Request&) { actionsDone << actions.sleeps + actions.shutdowns; };
        model().clear();
        notices.clear();
        // The fixture lives through all rounds, so counters, notices, dialogs and rows are reset
        // by hand.
        actions.sleeps = actions.shutdowns = 0;
        // An output left from the round before would make the next one choose another name for
        // sound.mp3.
        QDir(output).removeRecursively();
        pref.setIndex(QStringLiteral("WhenFinished"), c.whenFinished, QString::fromLatin1(c.item));
        addRow(gone, QStringLiteral("MP3"), 1);
        const int good = addRow(sound, QStringLiteral("MP3"), 0.3);

        ASSERT_TRUE(convert());
        EXPECT_EQ(model().row(good)[colConverted], QStringLiteral("1"));
        EXPECT_EQ(actions.sleeps, c.sleeps);
        EXPECT_EQ(actions.shutdowns, c.shutdowns);
        if (c.whenFinished == 0) {
            EXPECT_EQ(dialogs.countOf(Dialogs::Message), 1);
        } else {
            // No box that waits for a click: the report comes up after the action, with its one button.
            EXPECT_EQ(dialogs.countOf(Dialogs::Message), 0);
            ASSERT_TRUE(QTest::qWaitFor([&] { return dialogs.countOf(Dialogs::Ask) == 1; }, 5000));
            EXPECT_EQ(dialogs.log.last().buttons, QStringList{QStringLiteral("OK")});
            // One box came up, and by then the action had been carried out once. A 0 here would
            // mean that the report came first.
            EXPECT_EQ(actionsDone, QList<int>{1});
            // The desktop's notification carries the report.
            const auto report = std::find_if(notices.cbegin(), notices.cend(),
                                             [&](const Notice& n) { return n.subtitle == dialogs.log.last().text; });
            ASSERT_NE(report, notices.cend());
            EXPECT_EQ(report->text, dialogs.log.last().informative);
        }
        ASSERT_EQ(dialogs.log.size(), 1);
        const Dialogs::Request& shown = dialogs.log.last();
        EXPECT_EQ(shown.text, QStringLiteral("One file could not be converted."));
        EXPECT_TRUE(shown.informative.contains(QStringLiteral("gone.wav"))) << shown.informative.toStdString();
        EXPECT_EQ(shown.icon, Dialogs::Caution);
        // The handler refers to actionsDone, which ends with this round, so it must not stay
        // installed.
        dialogs.onRequest = {};
    }
}

// Each row fails for itself and one box lists both. This differs from the write error in the next
// test, which ends the batch at the first job. Although sources are to be removed, neither is
// trashed, as nothing was written from them.
TEST_F(ConversionRunTest, UnwritableOutputFolderFailsEveryRowAndLosesNothing)
{
    // A folder that cannot exist: its parent is a file.
    QFile blocker(dir.path() + QStringLiteral("/blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    pref.setText(QStringLiteral("OutputPath"), blocker.fileName() + QStringLiteral("/out"));
    pref.setChecked(QStringLiteral("PrefRemoveSourceFile"), true);
    const QString a = tone(QStringLiteral("a.wav"));
    const QString b = tone(QStringLiteral("b.wav"));
    addRow(a, QStringLiteral("MP3"), 1);
    addRow(b, QStringLiteral("AAC"), 1);

    ASSERT_TRUE(convert());

    EXPECT_TRUE(QFile::exists(a));
    EXPECT_TRUE(QFile::exists(b));
    EXPECT_TRUE(actions.trashed.isEmpty());
    EXPECT_TRUE(notices.isEmpty());
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(model().row(i)[colConverted], QStringLiteral("0"));
    ASSERT_EQ(dialogs.countOf(Dialogs::Message), 1);
    // The real transcoder's failure, in the user's words: what stands in the way, not the tool's name.
    const QString cause = QStringLiteral("Part of the path is a file where a folder should be.");
    EXPECT_TRUE(dialogs.log.last().informative.contains(QStringLiteral("a.wav: ") + cause))
        << dialogs.log.last().informative.toStdString();
    EXPECT_TRUE(dialogs.log.last().informative.contains(QStringLiteral("b.wav: ") + cause));
    EXPECT_FALSE(dialogs.log.last().informative.contains(QStringLiteral("coreaudiohelper")));
}

TEST_F(ConversionRunTest, MissingOutputFolderEndsTheBatchWithTheWriteMessage)
{
    // With one job at a time the first failure is known before the second row could start, so the
    // count below is exact.
    pref.setIndex(QStringLiteral("PrefAllowedThreads"), 1, QStringLiteral("1"));
    // The message names the output path, not the source. That is what makes it a failure to write,
    // which the other rows would meet too.
    useFakeTranscoder(QStringLiteral("echo \"$out: No such file or directory\" >&2\nexit 1\n"));
    for (const char* name : {"1.wav", "2.wav", "3.wav"})
        addRow(placeholder(QString::fromLatin1(name)), QStringLiteral("MP3"), 1);
    int started = 0;
    QObject::connect(&run(), &ConversionRun::jobStarted, &scope, [&](MainEngine*) { ++started; });

    ASSERT_TRUE(convert());

    EXPECT_EQ(started, 1); // no further row was handed out
    ASSERT_EQ(dialogs.countOf(Dialogs::Message), 1);
    EXPECT_EQ(dialogs.log.last().text,
              QStringLiteral("Error encoding!\r\rCould not write to folder. Make sure you have write permissions\r"
                             "If the error still persists, please send a mail to ")
                  + JobScheduler::supportAddress());
    // Which file it was, and what the tool said.
    EXPECT_EQ(dialogs.log.last().informative,
              QStringLiteral("1.wav: A file or folder was not found; it may have been moved, renamed or removed."));
    EXPECT_EQ(dialogs.log.last().icon, Dialogs::Caution);
    // The stop flag that ended the batch must be down again, or the next batch would be taken for
    // a cancelled one.
    EXPECT_FALSE(scheduler().CancelConverting());
    EXPECT_FALSE(scheduler().isConverting());
}

// A file that cannot be found ends the batch only when it is the output. Here it is the source, so
// the second row is still converted and the report speaks of one file.
TEST_F(ConversionRunTest, AMissingSourceIsAFailureOfItsRowOnly)
{
    const QString gone = sources + QStringLiteral("/gone.wav");
    addRow(gone, QStringLiteral("MP3"), 1);
    const int good = addRow(tone(QStringLiteral("here.wav")), QStringLiteral("MP3"), 1);

    ASSERT_TRUE(convert());

    EXPECT_EQ(model().row(good)[colConverted], QStringLiteral("1"));
    ASSERT_EQ(dialogs.countOf(Dialogs::Message), 1);
    EXPECT_EQ(dialogs.log.last().text, QStringLiteral("One file could not be converted."));
    EXPECT_TRUE(dialogs.log.last().informative.contains(QStringLiteral("gone.wav: ")));
}

TEST_F(ConversionRunTest, NeverMoreJobsThanTheLimitAndRowsStartInOrder)
{
    const QString log = dir.path() + QStringLiteral("/jobs.log");
    // Each run writes a line when it starts and one when it ends, so the log shows how the
    // processes themselves overlapped. The pause makes them last long enough to overlap at all.
    useFakeTranscoder(QStringLiteral("echo \"start $src\" >> '%1'\nsleep 0.2\necho \"end $src\" >> '%1'\n"
                                     "echo done > \"$out\"\n")
                          .arg(log));
    pref.setIndex(QStringLiteral("PrefAllowedThreads"), 2, QStringLiteral("2"));
    QStringList order;
    for (int i = 0; i < 6; ++i) {
        const QString src = placeholder(QStringLiteral("t%1.wav").arg(i), 0.2);
        addRow(src, QStringLiteral("MP3"), 0.2);
        order << src;
    }
    model().setCell(2, colChecked, QStringLiteral("0")); // an unchecked row is passed over
    // Takes the unchecked row's source out of the expected order as well, leaving five.
    order.removeAt(2);

    int mostRunning = 0;
    QStringList started;
    QObject::connect(&run(), &ConversionRun::jobStarted, &scope, [&](MainEngine* job) {
        // Sampled at each start, the only moment at which the number of running jobs can grow.
        mostRunning = std::max(mostRunning, int(run().runningJobs().size()));
        started << job->sourcepath();
    });
    ASSERT_TRUE(convert());

    EXPECT_EQ(scheduler().ThreadsAllowed(), 2);
    // Exactly two: the limit is kept and also made use of.
    EXPECT_EQ(mostRunning, 2);
    EXPECT_EQ(started, order);
    // What the tools themselves saw: never more than two at once.
    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    int running = 0, overlap = 0, starts = 0;
    // Counts up at a start and down at an end, keeping the highest value. The empty piece after
    // the last line break matches neither word.
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.startsWith("start ")) {
            ++starts;
            overlap = std::max(overlap, ++running);
        } else if (line.startsWith("end ")) {
            --running;
        }
    }
    EXPECT_EQ(starts, 5);
    // Not an exact number, since on a busy machine the processes may overlap less than the run
    // allows.
    EXPECT_LE(overlap, 2);
    EXPECT_EQ(model().row(2)[colConverted], QStringLiteral("0"));
}

// Eight jobs are allowed by the setting, but a single row of kind "cd" brings the whole batch down
// to one, the rows from ordinary files included.
TEST_F(ConversionRunTest, ACdTrackInTheQueueRunsOneJobAtATime)
{
    useFakeTranscoder(QStringLiteral("echo done > \"$out\"\n"));
    pref.setIndex(QStringLiteral("PrefAllowedThreads"), 8, QStringLiteral("8"));
    for (int i = 0; i < 3; ++i)
        addRow(placeholder(QStringLiteral("c%1.wav").arg(i), 0.2), QStringLiteral("MP3"), 0.2);
    const int cd = addRow(placeholder(QStringLiteral("cd.wav"), 0.2), QStringLiteral("MP3"), 0.2,
                          {{colSourceKind, QStringLiteral("cd")}});
    model().setCell(cd, colChecked, QStringLiteral("0")); // unchecked, still limits the batch
    int mostRunning = 0;
    QObject::connect(&run(), &ConversionRun::jobStarted, &scope,
                     [&](MainEngine*) { mostRunning = std::max(mostRunning, int(run().runningJobs().size())); });
    ASSERT_TRUE(convert());
    EXPECT_EQ(scheduler().ThreadsAllowed(), 1);
    EXPECT_EQ(mostRunning, 1);
}

// "Same folder as the source" is on, but for a CD track that folder only holds a copy made by the
// import. The output must go to the normal output folder, and the copy's folder must still hold
// nothing but the copy.
TEST_F(ConversionRunTest, ACdTrackIsNeverWrittenBesideItsTemporaryCopy)
{
    pref.setChecked(QStringLiteral("PrefSameFolder"), true);
    const QString copies = dir.path() + QStringLiteral("/audiocd-1");
    QDir().mkpath(copies);
    const int cd = addRow(tone(QStringLiteral("Track 01.wav"), 0.5, copies), QStringLiteral("MP3"), 0.5,
                          {{colSourceKind, QStringLiteral("cd")}});
    ASSERT_TRUE(convert());
    const QString written = model().row(cd)[colOutputPath];
    EXPECT_EQ(QFileInfo(written).absolutePath(), output);
    EXPECT_TRUE(QFile::exists(written));
    EXPECT_EQ(QDir(copies).entryList(QDir::Files), QStringList{QStringLiteral("Track 01.wav")});
}

// A drive that answers only when the test says so keeps the import at its disc search.
struct HeldDrive : CdDrive {
    // Holds the answer the import is waiting for. It can only be called once readDisc has stored
    // it.
    DiscDone pending;
    QStringList devices() override { return {QStringLiteral("/dev/sr0")}; }
    // Keeps the callback without calling it, so the import stays at this point until the test
    // answers. The returned stop function has nothing to stop.
    StopRead readDisc(const QString&, DiscDone done) override
    {
        pending = std::move(done);
        return [] {};
    }
    // Fails at once; these tests never get as far as reading a track.
    StopRead extractTrack(const QString&, const Track&, const QString&, ReadProgress, ReadDone done) override
    {
        done(false, QString());
        return [] {};
    }
};

class ConversionRunCdTest : public RunFixture {
protected:
    // The base class is built before the member drive, so RunFixture may only keep the reference
    // in its constructor and must not call the drive there.
    ConversionRunCdTest() : RunFixture(drive) {}
    HeldDrive drive;
};

TEST_F(ConversionRunCdTest, ConvertStartsNothingWhileACdImportRuns)
{
    addRow(tone(QStringLiteral("one.wav"), 0.5), QStringLiteral("MP3"), 0.5);

    globalFunctions::Process_AudioCD(services.cdImport);
    ASSERT_TRUE(services.cdImport.isRunning());
    run().startConverting();
    // The run itself stays idle, while the scheduler's flag is up because of the import. The two
    // have to be read separately: the flag alone does not say that a conversion is going on.
    EXPECT_EQ(run().state(), ConversionRun::State::Idle);
    EXPECT_TRUE(scheduler().isConverting());

    // Created before the drive answers, so that the signal cannot be missed.
    QSignalSpy imported(&services.cdImport, &CdImportRun::finished);
    // No disc: the import ends, the flag comes down, and the same press of Convert now works.
    drive.pending(std::nullopt, QString());
    ASSERT_TRUE(imported.wait(10000));
    EXPECT_FALSE(scheduler().isConverting());
    EXPECT_EQ(dialogs.log.size(), 1); // "No audio CD found."
    ASSERT_TRUE(convert());
    EXPECT_TRUE(QFile::exists(model().row(0)[colOutputPath]));
}

// A queue with rows but none of them checked does begin and end a batch, but no job is started.
// The finishing action needs at least one converted file.
TEST_F(ConversionRunTest, NoCheckedRowEndsAtOnceWithoutTheFinishedAction)
{
    pref.setIndex(QStringLiteral("WhenFinished"), 1, QStringLiteral("Sleep"));
    const int row = addRow(tone(QStringLiteral("x.wav")), QStringLiteral("MP3"), 1);
    model().setCell(row, colChecked, QStringLiteral("0"));
    int started = 0;
    QObject::connect(&run(), &ConversionRun::jobStarted, &scope, [&](MainEngine*) { ++started; });
    ASSERT_TRUE(convert());
    EXPECT_EQ(started, 0);
    EXPECT_EQ(actions.sleeps, 0); // nothing was converted: the machine stays awake
    EXPECT_EQ(run().state(), ConversionRun::State::Idle);
}

TEST_F(ConversionRunTest, EmptyQueueDoesNothing)
{
    QSignalSpy ended(&run(), &ConversionRun::batchFinished);
    // Removed first, so that finding no folder afterwards proves that the run did not create one.
    QDir(output).removeRecursively();
    run().startConverting();
    // Unlike a queue whose rows are all unchecked, an empty one does not even begin a batch: there
    // is no end signal and no change of the running state.
    EXPECT_TRUE(ended.isEmpty());
    EXPECT_FALSE(scheduler().isConverting());
    EXPECT_FALSE(QFileInfo::exists(output));
    EXPECT_TRUE(runningStates.isEmpty());
}

TEST_F(ConversionRunTest, StopEndsOurJobsOnlyAndRemovesTheirPartialOutputs)
{
    // Quick sources finish at once; the others write part of their output and keep running.
    useFakeTranscoder(QStringLiteral("case \"$src\" in\n"
                                     "  *quick*) cp '%1' \"$out\"; exit 0;;\n"
                                     "esac\n"
                                     "echo partial > \"$out\"\n"
                                     "exec sleep 60\n")
                          .arg(madeMp3(0.2)));
    // Three places for five rows. The quick row frees its place, the three slow ones then fill
    // them all, and "later" is still waiting when Stop comes.
    pref.setIndex(QStringLiteral("PrefAllowedThreads"), 3, QStringLiteral("3"));
    pref.setIndex(QStringLiteral("WhenFinished"), 2, QStringLiteral("Shutdown"));
    const int quick = addRow(placeholder(QStringLiteral("quick.wav"), 0.2), QStringLiteral("MP3"), 0.2);
    for (int i = 1; i <= 3; ++i)
        addRow(placeholder(QStringLiteral("slow%1.wav").arg(i), 0.2), QStringLiteral("MP3"), 0.2);
    const int waiting = addRow(placeholder(QStringLiteral("later.wav"), 0.2), QStringLiteral("MP3"), 0.2);

    // A process of the same name that this program did not start.
    QProcess unrelated;
    // The same kind of script started from another folder. It must survive, which shows that Stop
    // ends processes by what the run started and not by their name.
    unrelated.start(
        fakeTranscoder(QStringLiteral("echo partial > \"$out\"\nexec sleep 60\n"), QStringLiteral("elsewhere")),
        {QStringLiteral("-i"), QStringLiteral("x"), dir.path() + QStringLiteral("/unrelated.out")});
    ASSERT_TRUE(unrelated.waitForStarted());

    run().startConverting();
    const QStringList partials{output + QStringLiteral("/slow1.mp3"), output + QStringLiteral("/slow2.mp3"),
                               output + QStringLiteral("/slow3.mp3")};
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // All three things must hold before stopping: the slow jobs run, the quick one has
            // been recorded as converted, and each partial file exists. Otherwise the checks on
            // removed files could pass without anything having been written.
            return run().runningJobs().size() == 3 && model().row(quick)[colConverted] == QLatin1String("1")
                   && std::all_of(partials.begin(), partials.end(), [](const QString& p) { return QFile::exists(p); });
        },
        30000));
    // Noted now, since the job objects are out of reach after the batch has ended.
    QList<qint64> pids;
    for (MainEngine* job : run().runningJobs())
        pids << job->processId();

    // A press during the end of the stopped batch must not start another batch.
    int startedAfterStop = 0;
    // This signal comes while the batch is being closed. Counting begins only then, so the jobs
    // started before are left out, and the press is made from inside the signal.
    QObject::connect(&scheduler(), &JobScheduler::attentionRequested, &scope, [&] {
        QObject::connect(&run(), &ConversionRun::jobStarted, &scope, [&](MainEngine*) { ++startedAfterStop; });
        run().startConverting();
    });

    QSignalSpy ended(&run(), &ConversionRun::batchFinished);
    run().startConverting(); // the same command again: stop
    // Nor a press while the stopped jobs are ending.
    run().startConverting();
    ASSERT_TRUE(ended.wait(30000));

    EXPECT_EQ(run().state(), ConversionRun::State::Idle);
    EXPECT_EQ(startedAfterStop, 0);
    EXPECT_TRUE(run().runningJobs().isEmpty());
    for (const QString& p : partials)
        EXPECT_FALSE(QFile::exists(p)) << p.toStdString();
    EXPECT_TRUE(QFile::exists(output + QStringLiteral("/quick.mp3")));
    EXPECT_FALSE(QFile::exists(output + QStringLiteral("/later.mp3")));
    // The row that never got its turn is left as it was, checked and ready for the next batch.
    EXPECT_EQ(model().row(waiting)[colConverted], QStringLiteral("0"));
    EXPECT_EQ(model().row(waiting)[colChecked], QStringLiteral("1"));
    // A process that has ended but has not been collected by its parent still has its entry in
    // /proc. No entry means that the run has waited for it as well.
    for (const qint64 pid : pids)
        EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid))) << pid;
    EXPECT_EQ(unrelated.state(), QProcess::Running);
    EXPECT_TRUE(QFile::exists(dir.path() + QStringLiteral("/unrelated.out")));
    EXPECT_FALSE(scheduler().isConverting());
    EXPECT_FALSE(scheduler().CancelConverting());
    EXPECT_EQ(actions.shutdowns, 0); // a stopped batch never shuts the machine down
    // The test started this process itself and so has to end it.
    unrelated.kill();
    unrelated.waitForFinished();
}

// Overwriting is on and both outputs exist. A transcoder that fails before it opens its output leaves the file
// that was there alone; one that began writing over it leaves no partial output.
TEST_F(ConversionRunTest, AFailedJobRemovesOnlyAnOutputItBeganToWrite)
{
    // With overwriting on, the outputs keep the plain names and are the very files created below.
    pref.setChecked(QStringLiteral("Prefoverwritefiles"), true);
    // "unread" fails before it touches its output. Every other source first replaces the output's
    // content and then fails.
    useFakeTranscoder(
        QStringLiteral("case \"$src\" in\n"
                       "  *unread*) echo \"$src: Invalid data found when processing input\" >&2; exit 1;;\n"
                       "esac\n"
                       "echo partial > \"$out\"\n"
                       "echo 'Error while encoding: Invalid argument' >&2; exit 1\n"));
    QDir().mkpath(output);
    for (const char* name : {"/unread.mp3", "/spoilt.mp3"}) {
        QFile existing(output + QLatin1String(name));
        ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
        existing.write("the user's own file");
    }
    addRow(placeholder(QStringLiteral("unread.wav")), QStringLiteral("MP3"), 1);
    addRow(placeholder(QStringLiteral("spoilt.wav")), QStringLiteral("MP3"), 1);

    ASSERT_TRUE(convert());

    ASSERT_EQ(dialogs.countOf(Dialogs::Message), 1);
    EXPECT_EQ(dialogs.log.last().text, QStringLiteral("2 files could not be converted."));
    QFile kept(output + QStringLiteral("/unread.mp3"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // The content is compared, not just the existence, because a file emptied or written anew
    // would also exist.
    EXPECT_EQ(kept.readAll(), QByteArray("the user's own file"));
    // The user's content was already lost when the tool began to write, so what is left is a
    // partial output and goes.
    EXPECT_FALSE(QFile::exists(output + QStringLiteral("/spoilt.mp3")));
}

// The same on Stop: a job whose transcoder has not opened its output yet leaves the existing file as it was.
TEST_F(ConversionRunTest, StopRemovesOnlyAnOutputTheJobBeganToWrite)
{
    pref.setChecked(QStringLiteral("Prefoverwritefiles"), true);
    // Both jobs keep running until they are stopped, but only "spoilt" has written to its output
    // by then.
    useFakeTranscoder(QStringLiteral("case \"$src\" in\n"
                                     "  *spoilt*) echo partial > \"$out\";;\n"
                                     "esac\n"
                                     "exec sleep 60\n"));
    QDir().mkpath(output);
    const QString untouched = output + QStringLiteral("/untouched.mp3");
    const QString spoilt = output + QStringLiteral("/spoilt.mp3");
    for (const QString& path : {untouched, spoilt}) {
        QFile existing(path);
        ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
        existing.write("the user's own file");
    }
    addRow(placeholder(QStringLiteral("untouched.wav")), QStringLiteral("MP3"), 1);
    addRow(placeholder(QStringLiteral("spoilt.wav")), QStringLiteral("MP3"), 1);

    run().startConverting();
    // Gives an empty result for a file that cannot be opened, so the wait below simply tries
    // again.
    const auto contents = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    // Waits for the script's own text, with the line break that echo adds. The file exists from
    // the start, so its existence alone would not show that the job had begun to write.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return run().runningJobs().size() == 2 && contents(spoilt) == QByteArray("partial\n"); }, 30000));

    QSignalSpy ended(&run(), &ConversionRun::batchFinished);
    run().startConverting(); // stop
    ASSERT_TRUE(ended.wait(30000));

    EXPECT_EQ(run().state(), ConversionRun::State::Idle);
    EXPECT_EQ(contents(untouched), QByteArray("the user's own file"));
    EXPECT_FALSE(QFile::exists(spoilt));
}

} // namespace

namespace {

// A suite of its own for the tests that act while a batch is open: one during a question, one
// between two progress records.
class ConversionRunQuestionTest : public RunFixture {};

TEST_F(ConversionRunQuestionTest, StopWhileTheOverwriteQuestionIsOpen)
{
    const QString first = tone(QStringLiteral("first.wav"));
    const QString second = tone(QStringLiteral("second.wav"));
    useFakeTranscoder(QStringLiteral("echo partial > \"$out\"\nexec sleep 60\n"));
    // With "second.mp3" taken the name becomes "second-1.mp3"; that one exists too, so the run asks.
    QDir().mkpath(output);
    for (const char* name : {"/second.mp3", "/second-1.mp3"}) {
        QFile existing(output + QLatin1String(name));
        ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
        existing.write("the user's own file");
    }
    addRow(first, QStringLiteral("MP3"), 1);
    const int asked = addRow(second, QStringLiteral("MP3"), 1);
    model().updateRow(asked, [&](QueueRow& r) { r.coverArtFile = coverPicture(); }); // a temporary cover
    int started = 0;
    QObject::connect(&run(), &ConversionRun::jobStarted, &scope, [&](MainEngine*) { ++started; });

    // The overwrite question is answered "Overwrite" after Convert was pressed again (a stop) while it was open.
    ScriptedDialogs& stopper = dialogs;
    // Answer 0 is "Overwrite". Even with this consent the row must not start, because the stop
    // came before the answer was given.
    stopper.askAnswers = {0};
    // Called while the request is being shown, so the second press falls inside the open question.
    // Other kinds of request are let through without a press.
    stopper.onRequest = [this](const Dialogs::Request& r) {
        if (r.kind == Dialogs::Ask)
            run().startConverting();
    };
    QSignalSpy ended(&run(), &ConversionRun::batchFinished);
    run().startConverting();
    // The question does not wait inside the start: the first row's job runs while it is open.
    EXPECT_EQ(stopper.countOf(Dialogs::Ask), 0);
    // Only the first row has a job at this point; the second waits for its answer.
    EXPECT_EQ(run().runningJobs().size(), 1);
    ASSERT_TRUE(ended.wait(30000));

    ASSERT_EQ(stopper.countOf(Dialogs::Ask), 1);
    EXPECT_EQ(started, 1); // the row being asked about got no job
    EXPECT_EQ(run().state(), ConversionRun::State::Idle);
    EXPECT_TRUE(run().runningJobs().isEmpty());
    EXPECT_FALSE(QFile::exists(output + QStringLiteral("/first.mp3"))); // the stopped job's partial output
    // Nothing was written over, although the answer allowed it.
    QFile kept(output + QStringLiteral("/second-1.mp3"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("the user's own file"));
    // The picture made for the row that was asked about must go too, even though no job was there
    // to clean it up.
    EXPECT_TRUE(QDir(SpecialFolders::temporary()).entryList({QStringLiteral("second.wav-*.jpg")}).isEmpty());
    // The row stays checked, as a stopped row has not been dealt with.
    EXPECT_EQ(model().row(asked)[colChecked], QStringLiteral("1"));
}

// The script is held at a chosen point by a file, so the test can look at the progress without
// depending on timing. It prints one whole record and the beginning of a second, and goes on once
// the file "release" exists.
TEST_F(ConversionRunQuestionTest, ProgressReachesTheRowAndIsClearedAtTheEnd)
{
    const QString release = dir.path() + QStringLiteral("/release");
    useFakeTranscoder(QStringLiteral("printf 'size=1kB time=00:00:01.00 bitrate=1k\\r' >&2\n"
                                     "printf 'size=2kB time=00:00:03.00 bitr' >&2\n"
                                     "while [ ! -e '%1' ]; do sleep 0.02; done\n"
                                     "printf 'ate=1k\\r' >&2\n"
                                     "cp '%2' \"$out\"\n")
                          .arg(release, madeMp3(4.0)));
    const int row = addRow(placeholder(QStringLiteral("p.wav")), QStringLiteral("MP3"), 4.0);

    QSignalSpy ended(&run(), &ConversionRun::batchFinished);
    run().startConverting();
    ASSERT_EQ(run().runningJobs().size(), 1);
    MainEngine* job = run().runningJobs().first();
    // The second record is whole only once its line end arrives.
    ASSERT_TRUE(QTest::qWaitFor([&] { return job->progress() > 0; }, 30000));
    // The first record says 1 second of 4, which is 25 percent. The second already reads 3
    // seconds, but has no line end yet; taking it early would give 75.
    EXPECT_DOUBLE_EQ(job->progress(), 25.0);
    // Writes the collected progress to the row now, so the test need not wait for it. The cell
    // holds text with one decimal and the grid item a whole number.
    run().flushProgress();
    EXPECT_EQ(model().row(row)[colProgress], QStringLiteral("25.0"));
    EXPECT_EQ(model().row(row).gridItem.progress, 25);

    // Creating the file lets the script leave its loop.
    QFile(release).open(QIODevice::WriteOnly);
    ASSERT_TRUE(ended.wait(30000));
    // At the end the cell is emptied, so the list shows no bar, while the grid item stays at 100.
    EXPECT_EQ(model().row(row)[colProgress], QString());
    EXPECT_EQ(model().row(row).gridItem.progress, 100);
    EXPECT_EQ(model().row(row)[colConverted], QStringLiteral("1"));
}

} // namespace

namespace {

// Tests on tools that cannot be found, and on two rows that share one source.
class ConversionRunToolsTest : public RunFixture {};

// The transcoder's path points to a file that does not exist. Each row fails with a reason,
// nothing is removed, and a single box covers both.
TEST_F(ConversionRunToolsTest, MissingTranscoderFailsEachRowWithAReason)
{
    const QString src = tone(QStringLiteral("x.wav"));
    addRow(src, QStringLiteral("MP3"), 1);
    addRow(tone(QStringLiteral("y.wav")), QStringLiteral("AAC"), 1);
    ToolPaths::setToolOverride(QStringLiteral("coreaudiohelper"),
                               dir.path() + QStringLiteral("/nowhere/coreaudiohelper"));

    ASSERT_TRUE(convert());

    EXPECT_TRUE(QFile::exists(src));
    EXPECT_EQ(model().row(0)[colConverted], QStringLiteral("0"));
    ASSERT_EQ(dialogs.countOf(Dialogs::Message), 1);
    EXPECT_EQ(dialogs.log.last().text, QStringLiteral("2 files could not be converted."));
    EXPECT_TRUE(dialogs.log.last().informative.contains(QStringLiteral("is missing")));
}

// Only the tool that adds the cover is missing. The encoded file is good by then, so the row
// counts as converted and the box speaks of problems, not of a file that could not be converted.
TEST_F(ConversionRunToolsTest, AMissingTagToolLeavesTheConversionDoneAndSaysSo)
{
    const QString src = tone(QStringLiteral("song.wav"));
    const int row = addRow(src, QStringLiteral("AAC"), 1, {{colTitle, QStringLiteral("T")}});
    model().updateRow(row, [&](QueueRow& r) { r.coverArtFile = coverPicture(); });
    ToolPaths::setToolOverride(QStringLiteral("mp4art"), dir.path() + QStringLiteral("/nowhere/mp4art"));

    ASSERT_TRUE(convert());

    EXPECT_EQ(model().row(row)[colConverted], QStringLiteral("1"));
    EXPECT_EQ(TestSupport::probeValue(output + QStringLiteral("/song.m4a"), QStringLiteral("codec_name")),
              QStringLiteral("aac"));
    ASSERT_EQ(dialogs.countOf(Dialogs::Message), 1);
    EXPECT_EQ(dialogs.log.last().text, QStringLiteral("The conversion finished with problems."));
    EXPECT_TRUE(dialogs.log.last().informative.startsWith(QStringLiteral("The cover could not be added to song.m4a")));
}

TEST_F(ConversionRunToolsTest, TwoRowsOfOneSourceTrashItOnlyAfterBoth)
{
    pref.setChecked(QStringLiteral("PrefRemoveSourceFile"), true);
    // One job at a time, so the MP3 has ended before the AAC row starts. This is the case in which
    // removing the source after its first job would take it away from the second.
    pref.setIndex(QStringLiteral("PrefAllowedThreads"), 1, QStringLiteral("1"));
    const QString src = tone(QStringLiteral("both.wav"));
    addRow(src, QStringLiteral("MP3"), 1);
    addRow(src, QStringLiteral("AAC"), 1);

    ASSERT_TRUE(convert());

    EXPECT_TRUE(QFile::exists(output + QStringLiteral("/both.mp3")));
    EXPECT_TRUE(QFile::exists(output + QStringLiteral("/both.m4a")));
    // Listed once, although both rows succeeded and both asked for its removal.
    EXPECT_EQ(actions.trashed, QStringList{src});
    EXPECT_EQ(dialogs.countOf(Dialogs::Message), 0);
}

} // namespace

namespace {

// A suite of its own for stopping jobs that do not end when asked.
class ConversionRunStopTest : public RunFixture {};

// Eight jobs whose tools ignore the request to end: Stop returns while they still run, the batch ends only
// once they have been killed, and their partial outputs go then.
TEST_F(ConversionRunStopTest, StopWithEightStubbornJobsDoesNotWaitForThem)
{
    // The signal is ignored before the output is written, so a partial file that exists proves
    // that its script can no longer be ended by a plain request. The short sleeps keep the loop
    // from using the processor fully.
    useFakeTranscoder(QStringLiteral("trap '' TERM\n"
                                     "echo partial > \"$out\"\n"
                                     "while :; do sleep 0.05; done\n"));
    pref.setIndex(QStringLiteral("PrefAllowedThreads"), 8, QStringLiteral("8"));
    QStringList partials;
    for (int i = 0; i < 8; ++i) {
        addRow(placeholder(QStringLiteral("s%1.wav").arg(i)), QStringLiteral("MP3"), 1);
        partials << output + QStringLiteral("/s%1.mp3").arg(i);
    }
    run().startConverting();
    QList<qint64> pids;
    // Stopping any earlier could catch a script before its trap is set, and that one would end at
    // once.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return run().runningJobs().size() == 8
                   && std::all_of(partials.begin(), partials.end(), [](const QString& p) { return QFile::exists(p); });
        },
        30000));
    // Needed twice: all of them must still run right after the stop and be gone when the batch has
    // ended.
    for (MainEngine* job : run().runningJobs())
        pids << job->processId();

    QSignalSpy ended(&run(), &ConversionRun::batchFinished);
    run().startConverting(); // stop

    // Back at once: nothing has ended yet, the batch is ending.
    EXPECT_EQ(run().state(), ConversionRun::State::Ending);
    EXPECT_TRUE(ended.isEmpty());
    for (const qint64 pid : pids)
        EXPECT_TRUE(QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid))) << pid;
    // Still up while the jobs are ending, so nothing else can begin in the meantime.
    EXPECT_TRUE(scheduler().isConverting());

    ASSERT_TRUE(ended.wait(30000));
    EXPECT_EQ(run().state(), ConversionRun::State::Idle);
    for (const qint64 pid : pids)
        EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid))) << pid;
    for (const QString& p : partials)
        EXPECT_FALSE(QFile::exists(p)) << p.toStdString();
    EXPECT_FALSE(scheduler().isConverting());
    EXPECT_EQ(scheduler().Threadteller(), 0);
    // Jobs killed by a stop are not failures, so no report comes up for them.
    EXPECT_EQ(dialogs.countOf(Dialogs::Message), 0);
}

} // namespace
