/*
 * Checks that a cover can be written into a WavPack file after its audio is encoded. For each test
 * the fixture makes a one-second tone, has the transcoder encode it with tags but no picture, and
 * keeps the output path in wv. The tests then call writeWavPackCover on that file and probe it
 * again for pictures, tags and audio, or compare its bytes when the call has to fail.
 */
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "CodecPageDefaults.h"
#include "TestSupport.h"
#include "convert/ConvertBatch.h"
#include "convert/WavPackCover.h"
#include "platform/ToolProcess.h"

namespace {

QByteArray readAll(const QString& path)
{
    // A file that cannot be opened reads as an empty array, the same as an empty file.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class WavPackCoverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp.isValid());
        const QString tone = temp.filePath("tone.wav");
        ASSERT_TRUE(TestSupport::makeTone(tone, 1.0));

        // The WavPack branch with a chosen cover, run by the transcoder as a job would run it.
        QueueRow row = ConvertFixtures::row(temp.path(), "tone.wav");
        row[colArtist] = "Nova";
        row[colTitle] = "Rain";
        cover = picture("cover.jpg", "JPEG");
        row[colCoverFile] = cover;
        ConvertSettings settings = CodecPageDefaults::settings(11);
        settings.temporaryFolder = temp.path();
        ConvertBatch batch;
        const BranchResult res = CodecArguments::buildBranch(row, settings, temp.filePath("out"), batch);
        ASSERT_EQ(res.outcome, BranchResult::Ready);
        // The job only carries the cover's path and a flag; running its program leaves the picture
        // out, which the first test confirms before writing one.
        ASSERT_TRUE(res.job.addWavPackPic);
        ASSERT_EQ(res.job.coverPath, cover);
        const ToolProcess::Result run = TestSupport::runTool(res.job.program, res.job.arguments(), 60000);
        ASSERT_TRUE(run.ok()) << run.lastLine().toStdString();
        wv = res.job.outputPath;
    }

    QString picture(const QString& name, const char* format)
    {
        QImage img(40, 30, QImage::Format_RGB32);
        img.fill(Qt::darkGreen);
        const QString path = temp.filePath(name);
        // EXPECT, because gtest's ASSERT macros return without a value and cannot be used in a
        // function that returns one.
        EXPECT_TRUE(img.save(path, format));
        return path;
    }

    // The codec of the attached picture that the transcoder finds in the file; "" when there is none.
    QString attachedPicture(int* count = nullptr) const
    {
        const QString report = TestSupport::probe(wv);
        QString codec;
        int pictures = 0;
        QString current;
        for (const QString& line : report.split('\n')) {
            // The codec line of a stream comes before its disposition lines, so current names the
            // stream being read when the picture flag turns up. The prefix is 11 characters:
            // "codec_name=mjpeg" gives "mjpeg".
            if (line.startsWith("codec_name="))
                current = line.mid(11);
            if (line == "DISPOSITION:attached_pic=1") {
                // With several pictures the last one's codec is returned, so count is what tells
                // one picture from two.
                codec = current;
                ++pictures;
            }
        }
        if (count)
            *count = pictures;
        return codec;
    }

    QTemporaryDir temp;
    QString cover;
    QString wv;
};

} // namespace

TEST_F(WavPackCoverTest, CoverJoinsTheTagsTheTranscoderWrote)
{
    EXPECT_EQ(attachedPicture(), "");
    QString error;
    ASSERT_TRUE(writeWavPackCover(wv, cover, &error)) << error.toStdString();
    EXPECT_EQ(attachedPicture(), "mjpeg");
    EXPECT_EQ(TestSupport::probeValue(wv, "TAG:title"), "Rain");
    // The row's artist comes back under the key "author".
    EXPECT_EQ(TestSupport::probeValue(wv, "TAG:author"), "Nova");
    EXPECT_EQ(TestSupport::probeValue(wv, "codec_name"), "wavpack");

    // The audio still decodes to its end.
    const ToolProcess::Result decode =
        TestSupport::runTool(TestSupport::transcoder(), {"-v", "error", "-i", wv, "-map", "0:a", "-f", "null", "-"});
    EXPECT_TRUE(decode.ok());
    // At "-v error" the transcoder prints errors only, so empty output means the decoder met none.
    EXPECT_TRUE(decode.output.trimmed().isEmpty()) << decode.output.toStdString();

    // A second cover replaces the first.
    ASSERT_TRUE(writeWavPackCover(wv, picture("second.png", "PNG")));
    int count = 0;
    EXPECT_EQ(attachedPicture(&count), "png");
    // A count of 2 would mean the second cover was added beside the first.
    EXPECT_EQ(count, 1);
}

TEST_F(WavPackCoverTest, OtherPicturesAreStoredAsJpeg)
{
    ASSERT_TRUE(writeWavPackCover(wv, picture("cover.bmp", "BMP")));
    // The BMP is converted, whereas the PNG in the test above keeps its format.
    EXPECT_EQ(attachedPicture(), "mjpeg");
}

TEST_F(WavPackCoverTest, FailuresLeaveTheFileAsItWas)
{
    const QByteArray before = readAll(wv);
    QFile text(temp.filePath("notes.jpg"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    // The name ends in .jpg but the content is text, so the extension alone cannot make it pass as
    // a picture.
    text.write("not a picture");
    text.close();

    struct Case {
        const char* what;
        QString file;
        QString picture;
    };
    const QString wav = temp.filePath("tone.wav");
    const QByteArray wavBefore = readAll(wav);
    // The first two cases spoil the picture and the last two the target.
    const std::vector<Case> cases = {
        {"not a picture", wv, text.fileName()},
        {"no picture", wv, temp.filePath("gone.jpg")},
        {"no output", temp.filePath("gone.wv"), cover},
        {"not a WavPack file", wav, cover},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString error;
        EXPECT_FALSE(writeWavPackCover(c.file, c.picture, &error));
        EXPECT_FALSE(error.isEmpty());
    }
    EXPECT_EQ(readAll(wv), before);
    EXPECT_EQ(readAll(wav), wavBefore);
    // A missing target must not be created by the failed call.
    EXPECT_FALSE(QFile::exists(temp.filePath("gone.wv")));
}
