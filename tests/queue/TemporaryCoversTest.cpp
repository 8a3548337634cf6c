#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "queue/TemporaryCovers.h"
#include "platform/SpecialFolders.h"

namespace {
void writeFile(const QString& path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write("jpeg");
}
} // namespace

TEST(TemporaryCovers, OnlyOurOwnCoversInOurFolderAreDeleted)
{
    const QDir ours(SpecialFolders::temporary());
    QTemporaryDir elsewhere;
    const QString claimed = TemporaryCovers::claim("Track 01 / Intro");
    const QString search = TemporaryCovers::fixed("../Artist - Album.jpg"); // no way out of the folder
    const QString adopted = ours.filePath("job-cover-abc123.jpg");
    TemporaryCovers::adopt(adopted);
    const QString adoptedOutside = elsewhere.filePath("not-ours.jpg");
    TemporaryCovers::adopt(adoptedOutside);
    const QString stranger = ours.filePath("stranger.jpg");
    for (const QString& p : {claimed, search, adopted, adoptedOutside, stranger})
        writeFile(p);
    EXPECT_EQ(QFileInfo(search).absolutePath(), ours.absolutePath());

    EXPECT_EQ(globalFunctions::removeJPGS(), 3);
    EXPECT_FALSE(QFile::exists(claimed));
    EXPECT_FALSE(QFile::exists(search));
    EXPECT_FALSE(QFile::exists(adopted));
    EXPECT_TRUE(QFile::exists(adoptedOutside));
    EXPECT_TRUE(QFile::exists(stranger));
    // Files already gone are no error.
    EXPECT_EQ(globalFunctions::removeJPGS(), 0);
    QFile::remove(stranger);
}

// When the private folder could not be made, no temporary name may fall back to the working folder, where a
// file of that name may be the user's: nothing is handed out and nothing there is deleted.
TEST(TemporaryCovers, WithoutThePrivateFolderNoFileOfTheWorkingFolderIsTouched)
{
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    struct Restore {
        QString folder = QDir::currentPath();
        ~Restore()
        {
            SpecialFolders::refuseTemporaryForTests(false);
            QDir::setCurrent(folder);
        }
    } restore;
    ASSERT_TRUE(QDir::setCurrent(work.path()));
    const QString users = work.filePath("Artist - Album.jpg");
    writeFile(users);

    SpecialFolders::refuseTemporaryForTests(true);
    EXPECT_TRUE(SpecialFolders::temporary().isEmpty());
    EXPECT_TRUE(SpecialFolders::uniqueTemporaryFile(QStringLiteral("cover"), QStringLiteral(".jpg")).isEmpty());
    EXPECT_TRUE(TemporaryCovers::claim(QStringLiteral("cover")).isEmpty());
    EXPECT_TRUE(TemporaryCovers::fixed(QStringLiteral("Artist - Album.jpg")).isEmpty());
    TemporaryCovers::adopt(QStringLiteral("Artist - Album.jpg"));
    globalFunctions::removeJPGS();
    EXPECT_TRUE(QFile::exists(users));
}
