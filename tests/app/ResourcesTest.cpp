/*
 * Checks how the accessors load and cache files, using a private folder that each test fills
 * itself. The fixture points ToolPaths at a temporary folder, empties the caches, and undoes both
 * when the test ends. Pictures and templates differ: a picture that fails to load is tried again
 * on the next call, while a template's first result, even an empty one, stays until resetForTests.
 */
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "app/Resources.h"
#include "platform/ToolPaths.h"

namespace {

// A private Resources folder for one test; the usual one and fresh caches afterwards.
class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_saved = ToolPaths::resourcesFolder();
        ToolPaths::setResourcesFolder(m_dir.path());
        // Comes after the folder change, so the first access in the test reads from the new folder
        // and not from a cache filled earlier.
        Resources::resetForTests();
    }
    void TearDown() override
    {
        ToolPaths::setResourcesFolder(m_saved);
        Resources::resetForTests();
    }

    // Writes a w x h PNG, so each file can be told apart by its size.
    void writePicture(const QString& file, int w, int h)
    {
        QImage img(w, h, QImage::Format_ARGB32);
        img.fill(Qt::red);
        ASSERT_TRUE(img.save(m_dir.filePath(file), "PNG"));
    }
    void writeFile(const QString& file, const QByteArray& bytes)
    {
        QFile f(m_dir.filePath(file));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    QTemporaryDir m_dir;
    QString m_saved;
};

} // namespace

TEST_F(ResourcesTest, APictureIsLoadedOnceAndShared)
{
    writePicture("play.png", 3, 4);
    const QImage first = Resources::play();
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first.size(), QSize(3, 4));
    QFile::remove(m_dir.filePath("play.png"));
    const QImage second = Resources::play();
    // The file is gone by now, so the second image can only come from the cache; equal cache keys
    // show that both share one set of pixels.
    EXPECT_EQ(second.cacheKey(), first.cacheKey());
}

TEST_F(ResourcesTest, AMissingPictureIsLookedForAgain)
{
    EXPECT_TRUE(Resources::whiteinfo().isNull());
    EXPECT_TRUE(Resources::whiteinfo().isNull());
    writeFile("whiteinfo.png", "not a picture");
    EXPECT_TRUE(Resources::whiteinfo().isNull()); // unreadable counts as missing
    writePicture("whiteinfo.png", 5, 6);
    EXPECT_EQ(Resources::whiteinfo().size(), QSize(5, 6));
}

TEST_F(ResourcesTest, RenamedPicturesLoadTheirOwnFiles)
{
    writePicture("stop.png", 1, 1);
    writePicture("stop1.png", 2, 2);
    writePicture("GreenDot.png", 3, 3);
    writePicture("finishedmark.png", 4, 4);
    EXPECT_EQ(Resources::stop1().size(), QSize(1, 1));
    EXPECT_EQ(Resources::stop2().size(), QSize(2, 2));
    EXPECT_EQ(Resources::finishedmark().size(), QSize(3, 3));
    EXPECT_EQ(Resources::finishedmark1().size(), QSize(4, 4));
}

TEST_F(ResourcesTest, ATemplateHoldsTheFileBytesExactly)
{
    // The length is given because the bytes contain a zero, at which a QByteArray built from the
    // literal alone would stop: 5 + 2 + 1 + 1 + 1 + 6 = 16.
    const QByteArray bytes("<svg>\r\n\0\xff\n</svg>", 16);
    writeFile("AddButtonTemplate.svg", bytes);
    EXPECT_EQ(Resources::AddButtonTemplate(), bytes);
    writeFile("AddButtonTemplate.svg", "changed");
    EXPECT_EQ(Resources::AddButtonTemplate(), bytes); // read once per run
    writeFile("TB_annotLinkTemplate.svg", "link");
    EXPECT_EQ(Resources::TB_annotLinkTemplate(), "link");
}

TEST_F(ResourcesTest, AMissingTemplateStaysEmptyForTheRun)
{
    EXPECT_TRUE(Resources::Eject().isEmpty());
    writeFile("Eject.svg", "<svg/>");
    EXPECT_TRUE(Resources::Eject().isEmpty());
    writeFile("Eject.pdf", "%PDF");
    EXPECT_TRUE(Resources::Eject().isEmpty());
}
