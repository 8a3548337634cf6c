// The cause of a tool's failure in the user's words: recorded tool output, and the real transcoder writing where
// it cannot.
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "platform/FailureCause.h"
#include "platform/ToolPaths.h"
#include "platform/ToolProcess.h"

namespace {

// One row for two tables: in the first test expected holds the sentence shown to the user, in the
// last one the tool's own line as lastErrorLine hands it back.
struct CauseCase {
    const char* what;
    // The bytes as the tool wrote them, so a line may end in \n, in \r\n or, for progress, in a
    // bare \r.
    QByteArray output;
    // Read as UTF-8 before comparing. An empty text also matches a null QString, since Qt's ==
    // makes no difference between the two.
    const char* expected; // empty: no cause named
};

} // namespace

TEST(FailureCause, NamesTheCauseTheToolOutputGives)
{
    // In the first row the progress line ends in \r alone, and the summary "Conversion failed!"
    // comes after the reason, so the search has to look behind the last line. The row with two
    // reasons fixes the direction: the missing input comes first, the full disk second, and the
    // full disk is the answer. Paths before the reason may hold any letters, as "/m/ÜÜÜ.mp3" does.
    const CauseCase cases[] = {
        {"full disk behind the final line",
         "size=      86kB time=00:00:01.00 bitrate= 706.2kbits/s speed=  16x\r"
         "av_interleaved_write_frame(): No space left on device\n"
         "Error writing trailer of /m/out.mp3: No space left on device\nConversion failed!\n",
         "The disk is full: there is no space left to write the file."},
        {"quota", "/m/out.flac: Disk quota exceeded\nConversion failed!\n",
         "Your disk quota is used up: there is no room left to write the file."},
        {"no rights", "/m/out.mp3: Permission denied\n",
         "Permission denied: you may not write to the folder, or read the file, with your rights."},
        {"name too long", "/m/ÜÜÜ.mp3: File name too long\n", "The file name is too long for the disk's file system."},
        {"read-only disk", "/media/cd/x.mp3: Read-only file system\r\n",
         "The disk is read-only: nothing can be written to it."},
        {"source gone", "/m/in.flac: No such file or directory\n",
         "A file or folder was not found; it may have been moved, renamed or removed."},
        {"damaged input",
         "[mp3 @ 0x55] Failed to read frame size\n/m/in.mp3: Invalid data found when processing input\n",
         "The file is damaged or holds no audio that can be read."},
        {"the line nearest the end wins",
         "/m/in.flac: No such file or directory\n/m/out.mp3: No space left on device\nConversion failed!\n",
         "The disk is full: there is no space left to write the file."},
        {"letter case does not matter", "ERROR: NO SPACE LEFT ON DEVICE\n",
         "The disk is full: there is no space left to write the file."},
        {"nothing known", "Conversion failed!\n", ""},
        {"empty output", "", ""},
    };
    for (const CauseCase& c : cases)
        EXPECT_EQ(FailureCause::fromToolOutput(c.output), QString::fromUtf8(c.expected)) << c.what;

    // Only the last lines count: a reason far above the end belongs to an earlier step.
    QByteArray old = "/m/a.mp3: Permission denied\n";
    // With the summary added below, kLinesSearched + 1 lines follow the reason, so it lies outside
    // the range whether or not the summary counts as a line. Tying the loop to the constant keeps
    // this true when the constant changes.
    for (int i = 0; i < FailureCause::kLinesSearched; ++i)
        old += "size= 1kB time=00:00:01.00\n";
    EXPECT_EQ(FailureCause::fromToolOutput(old + "Conversion failed!\n"), QString());
}

// Goes through the whole chain: the tool runs, its result is turned into text by describeFailure,
// and that text must open with the cause. The input is a generated tone, so the output is what
// makes each run fail.
TEST(FailureCause, TheTranscodersFailuresSayWhy)
{
    QTemporaryDir dir;
    const QString transcoder = ToolPaths::tool(QStringLiteral("coreaudiohelper"));
    // Name limits on Linux file systems are commonly 255 bytes, not characters: these 204
    // characters would fit if counted as such, but their UTF-8 form does not.
    const QString longName = QString(200, QChar(0xDC)) + QStringLiteral(".wav"); // 200 × "Ü": 404 bytes
    struct Target {
        const char* what;
        QString output;
        // Only the beginning of the message, so the rest of the sentence may change without
        // touching this table.
        const char* cause;
    };
    // /dev/full is a Linux device that refuses every write with "No space left on device", which
    // gives a full disk without filling one. The other two fail when the file is opened, inside a
    // temporary folder that goes away with dir.
    const Target targets[] = {
        {"a full disk", QStringLiteral("/dev/full"), "The disk is full"},
        {"a name the file system cannot hold", dir.filePath(longName), "The file name is too long"},
        {"a folder that does not exist", dir.filePath(QStringLiteral("gone/out.wav")),
         "A file or folder was not found"},
    };
    for (const Target& t : targets) {
        // -nostdin and -y keep the tool from asking about overwriting, which matters for /dev/full
        // because it already exists. The second -f names the format, as that path has no extension
        // to tell it by.
        const ToolProcess::Result r =
            TestSupport::runTool(transcoder, {QStringLiteral("-nostdin"), QStringLiteral("-y"), QStringLiteral("-f"),
                                              QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=d=1"),
                                              QStringLiteral("-f"), QStringLiteral("wav"), t.output});
        const QString text = ToolProcess::describeFailure(transcoder, r);
        EXPECT_TRUE(text.startsWith(QLatin1String(t.cause))) << t.what << ": " << text.toStdString();
        // The quotes are part of what is looked for: the message must show the bare tool name, and
        // a full path between quotes would not match.
        EXPECT_TRUE(text.contains(QLatin1String("\"coreaudiohelper\""))) << t.what;
    }
}

TEST(FailureCause, LastErrorLineSkipsWhatSaysNothing)
{
    // The first row also shows that the "[libmp3lame @ 0x5581c2e0] " prefix is cut off. In the
    // second, the answer loses its \r, and the progress text and the muxer's summary behind it are
    // separate lines although only \r divides them.
    const CauseCase cases[] = {
        {"the closing summary is passed over",
         "[libmp3lame @ 0x5581c2e0] Error while encoding: Invalid argument\nConversion failed!\n",
         "Error while encoding: Invalid argument"},
        {"progress and the muxer's summary are passed over",
         "Unknown encoder 'libfoo'\r\nsize=      86kB time=00:00:01.00 bitrate= 706.2kbits/s speed=16x\r"
         "audio:86kB subtitle:0kB other streams:0kB global headers:0kB muxing overhead: 0.1%\n",
         "Unknown encoder 'libfoo'"},
        {"a repeat notice is passed over", "Too many packets buffered\n    Last message repeated 3 times\n",
         "Too many packets buffered"},
        {"nothing but the summary", "Conversion failed!\n", ""},
        {"empty output", "", ""},
    };
    for (const CauseCase& c : cases)
        EXPECT_EQ(FailureCause::lastErrorLine(c.output), QString::fromUtf8(c.expected)) << c.what;
}
