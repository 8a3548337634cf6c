#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "TestSupport.h"
#include "platform/RawPaths.h"
#include "platform/SpecialFolders.h"
#include "platform/SystemActions.h"

namespace {

// Writes a file under a name given as bytes.
void writeRaw(const QByteArray& path, const QByteArray& content)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0) << path.constData();
    ASSERT_EQ(::write(fd, content.constData(), size_t(content.size())), content.size());
    ::close(fd);
}

bool existsRaw(const QByteArray& path)
{
    struct stat st {};
    return ::lstat(path.constData(), &st) == 0;
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct EnvOverride {
    QByteArray name, old;
    EnvOverride(const char* n, const QByteArray& value) : name(n), old(qgetenv(n)) { qputenv(n, value); }
    ~EnvOverride() { qputenv(name.constData(), old); }
};

} // namespace

TEST(RawPaths, NamesReadTheWayTheyWereMeant)
{
    struct Case {
        QByteArray bytes;
        bool valid;
        QString readable;
    };
    const Case cases[] = {
        {"plain.wav", true, "plain.wav"},
        {"caf\xC3\xA9.wav", true, QString::fromUtf8("caf\xC3\xA9.wav")},
        {"caf\xE9.wav", false, QString::fromUtf8("caf\xC3\xA9.wav")},                                     // Latin-1 é
        {"\xE9t\xE9 \xC3\xA9t\xC3\xA9", false, QString::fromUtf8("\xC3\xA9t\xC3\xA9 \xC3\xA9t\xC3\xA9")}, // mixed
        {"over\xC0\xAFlong", false, QString::fromUtf8("over\xC3\x80\xC2\xAFlong")}, // an overlong "/" is no slash
        {"cut\xE2\x82", false, QString::fromUtf8("cut\xC3\xA2\xC2\x82")},
        {"sur\xED\xA0\x80", false, QString::fromUtf8("sur\xC3\xAD\xC2\xA0\xC2\x80")}, // an encoded surrogate
        {"note\xF0\x9F\x8E\xB5", true, QString::fromUtf8("note\xF0\x9F\x8E\xB5")},    // past U+FFFF
        {"\xEF\xBF\xBEnon", true, QString::fromUtf8("\xEF\xBF\xBEnon")},              // a noncharacter
        {"far\xF4\x90\x80\x80", false, QString::fromUtf8("far\xC3\xB4\xC2\x90\xC2\x80\xC2\x80")}, // past U+10FFFF
        {"\xE0\x80\xAF", false, QString::fromUtf8("\xC3\xA0\xC2\x80\xC2\xAF")},         // an overlong "/" in three
        {"end\xF0\x9F\x8E", false, QString::fromUtf8("end\xC3\xB0\xC2\x9F\xC2\x8E")},   // cut in four
        {"\xEF\xBB\xBF_bom", false, QString::fromUtf8("\xC3\xAF\xC2\xBB\xC2\xBF_bom")}, // a leading byte-order mark
        {"a\xEF\xBB\xBF", true, QString::fromUtf8("a\xC3\xAF\xC2\xBB\xC2\xBF")},        // shown wherever it stands
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RawPaths::isValidUtf8(c.bytes), c.valid) << c.bytes.toHex().constData();
        EXPECT_EQ(RawPaths::readableName(c.bytes), c.readable) << c.bytes.toHex().constData();
        EXPECT_TRUE(RawPaths::isValidUtf8(RawPaths::readableName(c.bytes).toUtf8()));
    }
}

TEST(RawPaths, AStandInReachesTheRealFileAndKnowsItsFolder)
{
    QTemporaryDir dir;
    const QByteArray base = QFile::encodeName(dir.path());
    const auto cleanUp = qScopeGuard([&] { TestSupport::removeContentsByBytes(base); });

    // A valid path comes back as it is.
    EXPECT_EQ(RawPaths::usablePath(base + "/plain.wav"), dir.path() + "/plain.wav");
    EXPECT_FALSE(RawPaths::isStandIn(dir.path() + "/plain.wav"));
    EXPECT_EQ(RawPaths::folderOf(dir.path() + "/plain.wav"), dir.path());

    // Two files whose names read alike, in a plain folder and in a folder whose own name is Latin-1.
    ASSERT_EQ(::mkdir((base
                       + "/Chanson fran\xE7"
                         "aise")
                          .constData(),
                      0755),
              0);
    const QByteArray first = base + "/caf\xE9.wav";
    const QByteArray second = base
                              + "/Chanson fran\xE7"
                                "aise/caf\xE9.wav";
    writeRaw(first, "first");
    writeRaw(second, "second");

    const QString a = RawPaths::usablePath(first);
    const QString b = RawPaths::usablePath(second);
    ASSERT_FALSE(a.isEmpty());
    ASSERT_FALSE(b.isEmpty());
    EXPECT_NE(a, b);
    EXPECT_EQ(RawPaths::usablePath(first), a); // the same file keeps its stand-in
    EXPECT_EQ(QFileInfo(a).fileName(), QString::fromUtf8("caf\xC3\xA9.wav"));
    EXPECT_TRUE(a.startsWith(SpecialFolders::temporary()));
    EXPECT_TRUE(RawPaths::isStandIn(a));
    EXPECT_EQ(readAll(a), "first");
    EXPECT_EQ(readAll(b), "second");
    EXPECT_EQ(RawPaths::realPath(a), first);
    EXPECT_EQ(RawPaths::realUrl(a), "file://" + QString::fromLatin1(base.toPercentEncoding("/")) + "/caf%E9.wav");

    // The folder an output beside the source goes to is the real one: written through it, a file lands there.
    EXPECT_EQ(RawPaths::folderOf(a), dir.path());
    const QString folderB = RawPaths::folderOf(b);
    ASSERT_FALSE(folderB.isEmpty());
    EXPECT_EQ(QFileInfo(folderB).fileName(), QString::fromUtf8("Chanson fran\xC3\xA7"
                                                               "aise"));
    QFile out(folderB + "/caf\xC3\xA9.mp3");
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("output");
    out.close();
    EXPECT_TRUE(existsRaw(base
                          + "/Chanson fran\xE7"
                            "aise/caf\xC3\xA9.mp3"));
    EXPECT_EQ(RawPaths::realPath(out.fileName()), base
                                                      + "/Chanson fran\xE7"
                                                        "aise/caf\xC3\xA9.mp3");
}

TEST(RawPaths, TheTrashTakesTheRealFileUnderItsOwnName)
{
    QTemporaryDir dir, home;
    const QByteArray base = QFile::encodeName(dir.path());
    const auto cleanUp = qScopeGuard([&] { TestSupport::removeContentsByBytes(base); });
    EnvOverride homeEnv("HOME", QFile::encodeName(home.path()));
    EnvOverride data("XDG_DATA_HOME", QFile::encodeName(home.filePath("share")));
    QDir().mkpath(home.filePath("share"));

    const QByteArray real = base + "/caf\xE9.wav";
    writeRaw(real, "audio");
    const QString standIn = RawPaths::usablePath(real);
    ASSERT_TRUE(RawPaths::isStandIn(standIn));

    // No Trash can be made: the file stays where it is, under its own name, for a stand-in and a plain name
    // alike, and nothing turns up in the working folder either.
    {
        EnvOverride blocked("XDG_DATA_HOME", QFile::encodeName(dir.filePath("blocked/share")));
        writeRaw(base + "/blocked", "a file where a folder would have to be");
        writeRaw(base + "/plain.wav", "plain");
        const QStringList before = QDir::current().entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        for (const QString& path : {standIn, dir.filePath("plain.wav")}) {
            QString error;
            EXPECT_FALSE(SystemActions().moveToTrash(path, &error)) << path.toStdString();
            EXPECT_FALSE(error.isEmpty());
        }
        EXPECT_TRUE(existsRaw(real));
        EXPECT_TRUE(existsRaw(base + "/plain.wav"));
        EXPECT_EQ(RawPaths::entries(base).size(), 3); // the two files and the blocker
        EXPECT_EQ(QDir::current().entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    }

    QString error;
    ASSERT_TRUE(SystemActions().moveToTrash(standIn, &error)) << error.toStdString();
    EXPECT_FALSE(existsRaw(real));
    const QString trashed = home.filePath("share/Trash/files/caf\xC3\xA9.wav");
    EXPECT_EQ(readAll(trashed), "audio");
    // Restoring it brings back the real name, byte for byte.
    const QByteArray info = readAll(home.filePath("share/Trash/info/caf\xC3\xA9.wav.trashinfo"));
    EXPECT_TRUE(info.contains("\nPath=" + real.toPercentEncoding("/") + "\n")) << info.constData();
    EXPECT_FALSE(info.contains("caf%C3%A9")) << info.constData();
}
