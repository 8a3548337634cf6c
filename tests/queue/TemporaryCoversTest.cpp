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

// One file per picture, shared by every row and probe that takes it: it goes only when nobody holds it any more and
// no row shows it, whichever comes last; a later taker of the picture then gets a new file.
TEST(TemporaryCovers, SharedCoverGoesWithItsLastHolderOrRow)
{
    const auto sharedFile = [](const QByteArray& key) {
        const QString path = SpecialFolders::uniqueTemporaryFile(QStringLiteral("cover"), QStringLiteral(".jpg"));
        writeFile(path);
        TemporaryCovers::addShared(key, path); // held by its writer
        return path;
    };
    const QString album = sharedFile("album");
    EXPECT_EQ(TemporaryCovers::holdShared("album"), album); // a second probe
    TemporaryCovers::adoptHeld(album);                      // the writer's row shows it
    TemporaryCovers::release(album); // that row goes while the second probe's row is still to come
    EXPECT_TRUE(QFile::exists(album));
    EXPECT_EQ(TemporaryCovers::holdShared("album"), album); // a third probe
    TemporaryCovers::discard(album);                        // the second probe is thrown away
    EXPECT_TRUE(QFile::exists(album));
    globalFunctions::removeJPGS(); // the queue emptied: the third probe still holds it
    EXPECT_TRUE(QFile::exists(album));
    TemporaryCovers::adoptHeld(album);
    globalFunctions::removeJPGS(); // nobody holds it any more
    EXPECT_FALSE(QFile::exists(album));
    EXPECT_EQ(TemporaryCovers::holdShared("album"), QString());

    // Thrown away by its only holder before any row showed it.
    const QString single = sharedFile("single");
    TemporaryCovers::discard(single);
    EXPECT_FALSE(QFile::exists(single));
    EXPECT_EQ(TemporaryCovers::holdShared("single"), QString());

    // Gone behind the registry's back: not handed out again.
    const QString vanished = sharedFile("vanished");
    ASSERT_TRUE(QFile::remove(vanished));
    EXPECT_EQ(TemporaryCovers::holdShared("vanished"), QString());

    // A cover file that is not shared goes when its maker throws it away.
    const QString own = SpecialFolders::uniqueTemporaryFile(QStringLiteral("cover"), QStringLiteral(".jpg"));
    writeFile(own);
    TemporaryCovers::discard(own);
    EXPECT_FALSE(QFile::exists(own));
}
