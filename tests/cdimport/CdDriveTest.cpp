// The real drive class against stand-ins for its two tools: argument lists, the table of contents, the audio
// track list, reading a track, and what a missing tool or an empty drive gives.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "TestSupport.h"
#include "cdimport/CdDrive.h"

// Runs ProcessCdDrive against two shell scripts written into a temporary folder, so neither a
// drive nor a disc is needed. Each script appends its arguments to a log, one per line, and then
// answers with canned text, a copied tone or an error. Parsing and argument lists are checked
// without the fixture. The reads are asynchronous: a test starts one, then lets qWaitFor run the
// event loop until the callback has stored its answer.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// cdparanoia -Q of a disc with three audio tracks and a data track after them (not listed).
const char* kQueryReport = "cdparanoia III release 10.2 (September 11, 2008)\n"
                           "\n"
                           " \n"
                           "\n"
                           "Table of contents (audio tracks only):\n"
                           "track        length               begin        copy pre ch\n"
                           "===========================================================\n"
                           "  1.    16503 [03:40.03]        0 [00:00.00]    no   no  2\n"
                           "  2.    18439 [04:05.64]    16503 [03:40.03]    no   no  2\n"
                           "  3.    21170 [04:42.20]    34942 [07:45.67]    no   no  2\n"
                           "TOTAL   56112 [12:28.12]    (audio only)\n"
                           " \n";

TEST(CdDriveTrackList, ReadsTheAudioTracksOfTheQueryReport)
{
    const QList<CdDrive::Track> tracks = ProcessCdDrive::parseTrackList(QString::fromLatin1(kQueryReport));
    ASSERT_EQ(tracks.size(), 3);
    // A Track holds number, first block and length, while the report prints the length before the
    // beginning: row 2 reads 18439, 16503 and becomes {2, 16503, 18439}.
    EXPECT_EQ(tracks.at(0), (CdDrive::Track{1, 0, 16503}));
    EXPECT_EQ(tracks.at(1), (CdDrive::Track{2, 16503, 18439}));
    EXPECT_EQ(tracks.at(2), (CdDrive::Track{3, 34942, 21170}));

    // A disc whose first track holds data lists its audio from track 2 on.
    const QList<CdDrive::Track> mixed =
        ProcessCdDrive::parseTrackList("track        length               begin        copy pre ch\n"
                                       "===========================================================\n"
                                       "  2.    18439 [04:05.64]    16503 [03:40.03]    no   no  2\n"
                                       "TOTAL   18439 [04:05.64]    (audio only)\n");
    ASSERT_EQ(mixed.size(), 1);
    // The number comes from the row itself and not from its place in the list, which would give 1
    // here.
    EXPECT_EQ(mixed.first().number, 2);

    EXPECT_TRUE(ProcessCdDrive::parseTrackList("cdparanoia: Unable to open disc.  Is there an audio CD in the drive?\n")
                    .isEmpty());
}

TEST(CdDriveArguments, EveryPathIsOneArgument)
{
    EXPECT_EQ(ProcessCdDrive::tocArguments("/dev/sr0"), (QStringList{"--musicbrainz", "/dev/sr0"}));
    EXPECT_EQ(ProcessCdDrive::trackListArguments("/dev/sr0"), (QStringList{"-Q", "-d", "/dev/sr0"}));
    // The "--" ends the options, so the number and the file name are read as plain operands. The
    // blank in the path needs no quotes, since each list element is one argument.
    EXPECT_EQ(ProcessCdDrive::extractArguments("/dev/sr0", 7, "/tmp/a b/Track 07.wav"),
              (QStringList{"-q", "-e", "-w", "-d", "/dev/sr0", "--", "7", "/tmp/a b/Track 07.wav"}));
}

class ProcessCdDriveFlow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        devices = dir.filePath("dev");
        QDir().mkpath(devices);
        tone = dir.filePath("tone.wav");
        ASSERT_TRUE(TestSupport::makeTone(tone, 0.5));

        // The disc is in sr1; sr0 is empty.
        drive.deviceFolder = devices;
        // The device is the script's second argument, after --musicbrainz. Only sr1 gets a table
        // of contents: three tracks, their start blocks and the lead-out. The two-text arg() fills
        // %1 and %2 in one pass, so a percent sign in a path is not replaced again.
        drive.discIdTool = TestSupport::writeScript(
            dir.filePath("fake-cd-discid"),
            QStringLiteral("printf '%s\\n' \"$@\" >> '%1'\n"
                           "if [ \"$2\" = '%2/sr1' ]; then echo '3 150 16653 35092 60000'; exit 0; fi\n"
                           "echo \"cd-discid: $2: No medium found\" >&2; exit 1\n")
                .arg(dir.filePath("cd-discid.log"), devices));
        QFile report(dir.filePath("query.txt"));
        ASSERT_TRUE(report.open(QIODevice::WriteOnly));
        report.write(kQueryReport);
        report.close();
        // This leans on the order built by extractArguments: the seventh argument is the track
        // number, and the loop leaves the last one, the output file, in out. Another option placed
        // before the number would shift it, and track 3 would no longer fail.
        drive.ripTool = TestSupport::writeScript(
            dir.filePath("fake-cdparanoia"),
            QStringLiteral("printf '%s\\n' \"$@\" >> '%1'\n"
                           "if [ \"$1\" = '-Q' ]; then cat '%2' >&2; exit 0; fi\n"
                           "for out in \"$@\"; do :; done\n"
                           "if [ \"$7\" = '3' ]; then echo 'Uncorrectable error' >&2; exit 1; fi\n"
                           "cp '%3' \"$out\"\n")
                .arg(dir.filePath("cdparanoia.log"), dir.filePath("query.txt"), tone));
    }

    void touch(const QString& name)
    {
        QFile f(QDir(devices).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }

    // A log that does not exist gives an empty list, which is how a test sees that a tool was
    // never started. An argument with blanks stays one entry, since only line ends split.
    QStringList logLines(const QString& name)
    {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    }

    // Declared first and so destroyed last: the folder is removed only after the drive object that
    // uses its files is gone.
    QTemporaryDir dir;
    QString devices;
    QString tone;
    ProcessCdDrive drive;
};

TEST_F(ProcessCdDriveFlow, ListsTheOpticalDrivesInNumberOrder)
{
    for (const char* n : {"sr10", "sr0", "sr2", "sr1", "sda", "cdrom"})
        touch(QString::fromLatin1(n));
    // Sorting goes by the number, so sr10 follows sr2; as text it would stand between sr1 and sr2.
    // With numbered drives present, cdrom is left out.
    EXPECT_EQ(drive.devices(), (QStringList{devices + "/sr0", devices + "/sr1", devices + "/sr2", devices + "/sr10"}));
}

TEST_F(ProcessCdDriveFlow, FallsBackToTheCdromLinkWithoutNumberedDrives)
{
    EXPECT_TRUE(drive.devices().isEmpty());
    touch("cdrom");
    EXPECT_EQ(drive.devices(), QStringList{devices + "/cdrom"});
}

TEST_F(ProcessCdDriveFlow, ReadsTheDiscAndItsAudioTracks)
{
    // The outer optional tells whether the callback has come, the inner one whether there is a
    // disc. One level could not tell a drive without a disc from an answer still outstanding.
    std::optional<std::optional<CdDrive::Disc>> answer;
    drive.readDisc(devices + "/sr1", [&](std::optional<CdDrive::Disc> disc, const QString& problem) {
        EXPECT_TRUE(problem.isEmpty());
        answer = disc;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 30000));
    ASSERT_TRUE(answer->has_value());
    const CdDrive::Disc& disc = **answer;
    EXPECT_EQ(disc.device, devices + "/sr1");
    EXPECT_EQ(disc.tocText, "3 150 16653 35092 60000");
    EXPECT_EQ(disc.audioTracks.size(), 3);
    EXPECT_EQ(logLines("cdparanoia.log"), (QStringList{"-Q", "-d", devices + "/sr1"}));
}

TEST_F(ProcessCdDriveFlow, AnEmptyDriveHoldsNoDisc)
{
    std::optional<std::optional<CdDrive::Disc>> answer;
    // Starting from a text that is not empty proves that the callback delivers an empty problem.
    QString problem = "unset";
    drive.readDisc(devices + "/sr0", [&](std::optional<CdDrive::Disc> disc, const QString& p) {
        answer = disc;
        problem = p;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 30000));
    EXPECT_FALSE(answer->has_value());
    // No medium is a normal outcome here: although the tool exits with 1 and prints a message, no
    // problem is reported.
    EXPECT_TRUE(problem.isEmpty());
    // The track list is not asked for a drive without a table of contents.
    EXPECT_TRUE(logLines("cdparanoia.log").isEmpty());
}

TEST_F(ProcessCdDriveFlow, AMissingToolIsNamed)
{
    drive.discIdTool = dir.filePath("no-such-cd-discid");
    std::optional<std::optional<CdDrive::Disc>> answer;
    QString problem;
    drive.readDisc(devices + "/sr1", [&](std::optional<CdDrive::Disc> disc, const QString& p) {
        answer = disc;
        problem = p;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 30000));
    EXPECT_FALSE(answer->has_value());
    // An empty drive gives no disc either; the problem text is what sets the two cases apart.
    EXPECT_TRUE(problem.contains("no-such-cd-discid")) << problem.toStdString();
}

TEST_F(ProcessCdDriveFlow, ReadsATrackIntoAWavFile)
{
    const QString out = dir.filePath("out dir/Track 02.wav");
    QDir().mkpath(dir.filePath("out dir"));
    std::optional<bool> ok;
    drive.extractTrack(devices + "/sr1", CdDrive::Track{2, 16503, 18439}, out, {},
                       [&](bool success, const QString&) { ok = success; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return ok.has_value(); }, 30000));
    EXPECT_TRUE(*ok);
    EXPECT_EQ(TestSupport::probeValue(out, "codec_name"), "pcm_s16le");
    EXPECT_EQ(logLines("cdparanoia.log"), (QStringList{"-q", "-e", "-w", "-d", devices + "/sr1", "--", "2", out}));
}

TEST_F(ProcessCdDriveFlow, AFailedReadLeavesNoFileAndSaysWhy)
{
    const QString out = dir.filePath("Track 03.wav");
    std::optional<bool> ok;
    QString reason;
    // Track 3 makes the script fail before its cp; its standard error text has to reach the caller
    // as the reason.
    drive.extractTrack(devices + "/sr1", CdDrive::Track{3, 34942, 21170}, out, {}, [&](bool success, const QString& r) {
        ok = success;
        reason = r;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return ok.has_value(); }, 30000));
    EXPECT_FALSE(*ok);
    EXPECT_FALSE(QFile::exists(out));
    EXPECT_TRUE(reason.contains("Uncorrectable error")) << reason.toStdString();
}

} // namespace
