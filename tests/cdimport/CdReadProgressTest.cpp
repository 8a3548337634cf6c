// cdparanoia's progress reports (its -e option) as the reader of one track follows them.
#include <gtest/gtest.h>

#include <QList>

#include "cdimport/CdReadProgress.h"

namespace {

// What cdparanoia -q -e writes on standard error while it reads track 2 of a disc (blocks 16503 to 34941): its
// announcement, the reads ahead, the writes, a message of the drive, and the end.
const char* kTrackTwoOutput =
    "Sending all callbacks to stderr for wrapper script\n"
    "##: 0 [read] @ 19407528\n"
    "##: 1 [verify] @ 19407528\n"
    "##: 0 [read] @ 19438104\n"
    "##: -2 [wrote] @ 19408703\n" // block 16503 written: the first of the track, 0 %
    "##: 2 [jitter] @ 19439280\n"
    "##: 0 [read] @ 21576000\n"   // read far ahead: not written yet
    "##: -2 [wrote] @ 21576455\n" // up to block 18347: 1844 blocks, 10 %
    "\r                                                                          \rscsi_read error: sector=20000\n"
    "##: 12 [transport error] @ 23520000\n"
    "##: -2 [wrote] @ 30250247\n"     // up to block 25723: 9220 blocks, 50 %
    "##: -1 [finished] @ 41092615\n"; // after block 34941: all of it

TEST(CdReadProgressLine, ReadsTheReportsAndNothingElse)
{
    struct Case {
        const char* line;
        bool report;
        int code;
        const char* event;
        qint64 position;
    };
    const Case cases[] = {
        {"##: 0 [read] @ 0", true, 0, "read", 0},
        {"##: 1 [verify] @ 1176", true, 1, "verify", 1176},
        {"##: -2 [wrote] @ 1175", true, -2, "wrote", 1175},
        {"##: -1 [finished] @ 19406327", true, -1, "finished", 19406327},
        {"##: 5 [scratch repair] @ 3528", true, 5, "scratch repair", 3528},
        {"##: 12 [transport error] @ 23520000", true, 12, "transport error", 23520000},
        {"##: 13 [cache error] @ 10", true, 13, "cache error", 10},
        {"##: -2 [wrote] @ 1175\r", true, -2, "wrote", 1175},
        {"Sending all callbacks to stderr for wrapper script", false, 0, "", 0},
        {"outputting to Track 01.wav", false, 0, "", 0},
        {"##: [wrote] @ 1175", false, 0, "", 0},
        {"##: -2 [wrote] @", false, 0, "", 0},
        {"##: -2 [wrote] @ 12x", false, 0, "", 0},
        {" (== PROGRESS == [                              | 016503 00 ] == :^D * ==)", false, 0, "", 0},
        {"", false, 0, "", 0},
    };
    for (const Case& c : cases) {
        const std::optional<CdReadProgress::Report> r = CdReadProgress::parseLine(c.line);
        ASSERT_EQ(r.has_value(), c.report) << c.line;
        if (!r)
            continue;
        EXPECT_EQ(r->code, c.code) << c.line;
        EXPECT_EQ(r->event, QString::fromLatin1(c.event)) << c.line;
        EXPECT_EQ(r->position, c.position) << c.line;
    }
}

TEST(CdReadProgressLine, WrittenShareOfTheTrack)
{
    // Track 2: blocks 16503 to 34941.
    EXPECT_DOUBLE_EQ(CdReadProgress::percentWritten(16503 * 1176 - 1, 16503, 18439), 0.0);
    EXPECT_NEAR(CdReadProgress::percentWritten((16503 + 1844) * 1176 - 1, 16503, 18439), 10.0, 0.01);
    EXPECT_DOUBLE_EQ(CdReadProgress::percentWritten(34942 * 1176 - 1, 16503, 18439), 100.0);
    // Positions outside the track stay within 0 and 100; a track without length counts as done.
    EXPECT_DOUBLE_EQ(CdReadProgress::percentWritten(0, 16503, 18439), 0.0);
    EXPECT_DOUBLE_EQ(CdReadProgress::percentWritten(40000 * 1176, 16503, 18439), 100.0);
    EXPECT_DOUBLE_EQ(CdReadProgress::percentWritten(5000, 0, 0), 100.0);
}

TEST(CdReadProgressFeed, FollowsTheWritesAcrossPiecesOfOutput)
{
    const QByteArray output(kTrackTwoOutput);
    // However the output is cut into chunks, the shares written come out in order, each once; a chunk that
    // holds several reports gives the latest.
    const struct {
        int piece;
        QList<int> seen;
    } cases[] = {{1, {0, 10, 50, 100}}, {7, {0, 10, 50, 100}}, {23, {0, 10, 50, 100}}, {4096, {100}}};
    for (const auto& c : cases) {
        CdReadProgress progress(16503, 18439);
        EXPECT_EQ(progress.percent(), -1);
        QList<int> seen;
        for (qsizetype at = 0; at < output.size(); at += c.piece) {
            if (progress.feed(QByteArrayView(output).sliced(at, std::min<qsizetype>(c.piece, output.size() - at))))
                seen << int(progress.percent());
        }
        EXPECT_EQ(seen, c.seen) << "piece " << c.piece;
    }
}

TEST(CdReadProgressFeed, NeverGoesBackAndWaitsForTheLineEnd)
{
    CdReadProgress progress(0, 100);
    EXPECT_TRUE(progress.feed("##: -2 [wrote] @ 58799\n")); // 50 blocks
    EXPECT_DOUBLE_EQ(progress.percent(), 50.0);
    // A write report of an earlier place (a sample offset's partial block) does not move it back.
    EXPECT_FALSE(progress.feed("##: -2 [wrote] @ 11759\n"));
    EXPECT_DOUBLE_EQ(progress.percent(), 50.0);
    // Half a line says nothing until its end arrives.
    EXPECT_FALSE(progress.feed("##: -2 [wrote] @ 1175"));
    EXPECT_DOUBLE_EQ(progress.percent(), 50.0);
    EXPECT_TRUE(progress.feed("99\n")); // 117599: 100 blocks
    EXPECT_DOUBLE_EQ(progress.percent(), 100.0);
}

TEST(CdReadProgressFeed, TheReasonOfAFailureIsFoundWithoutTheReports)
{
    const QByteArray output = QByteArray(kTrackTwoOutput) + "##: -2 [wrote] @ 41092615\n";
    const QByteArray kept = CdReadProgress::withoutReports(output);
    EXPECT_FALSE(kept.contains("##:"));
    EXPECT_FALSE(kept.contains("Sending all callbacks"));
    EXPECT_TRUE(kept.contains("scsi_read error: sector=20000"));
}

} // namespace
