#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "TestSupport.h"
#include "platform/SpecialFolders.h"
#include "updater/SparkPlugPreferencesFile.h"

namespace PF = SparkPlugPreferencesFile;

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

void write(const QString& path, const QByteArray& content)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

} // namespace

TEST(SparkPlugPreferences, FileNameAndPlace)
{
    EXPECT_EQ(PF::fileName("Quavero"), "Quavero_SparkPlug");
    EXPECT_EQ(PF::fileName("Quavero.debug"), "Quavero_SparkPlug");
    EXPECT_EQ(QFileInfo(PF::path()).absolutePath(), QDir(SpecialFolders::preferences()).absolutePath());
}

TEST(SparkPlugPreferences, LinesAreReadMarkerByMarker)
{
    struct Case {
        QByteArray content;
        UpdateFeed::Record expected;
    };
    const Case cases[] = {
        {"<skipped_version>1.2.3</skipped_version>\n", {{"skipped_version", "1.2.3"}}},
        {"\n\n<a>1</a>\r\n\r\n<b>2</b>\r<c>3</c>", {{"a", "1"}, {"b", "2"}, {"c", "3"}}}, // empty lines, line ends
        {"no markers\n", {{"", ""}}},           // an entry with the empty key and value
        {"<k>a>b</k>\n", {{"k", "a"}}},         // a value is cut at ">"
        {"<k>a</b</k>\n", {{"k", "a"}}},        // and before "</"
        {"<k>1</k>\n<k>2</k>\n", {{"k", "2"}}}, // the later line wins
        {"<k>open\n", {{"k", "open"}}},         // no closing tag
        {"<k>Ünïcode</k>\n", {{"k", "Ünïcode"}}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PF::parse(c.content), c.expected) << c.content.toStdString();

    EXPECT_EQ(PF::render({{"", ""}}), "<></>\n");
}

TEST(SparkPlugPreferences, RoundTripThroughTheFile)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("Quavero_SparkPlug");
    EXPECT_TRUE(PF::load(file).isEmpty()); // no file: empty

    const UpdateFeed::Record prefs{
        {"skipped_version", "1.2.3"},
        {"ignored_notification_signature", "c0231595a30a64296bf9e42cd053b4e5"},
        {"appcast_url", "https://updates.example/Quavero.appcast"},
        {"someone_elses_key", "kept as it is"},
    };
    ASSERT_TRUE(PF::save(file, prefs));
    EXPECT_EQ(PF::load(file), prefs);
    EXPECT_TRUE(readAll(file).contains("<skipped_version>1.2.3</skipped_version>\n"));

    // A save replaces the file whole; an empty dictionary leaves an existing, empty file.
    ASSERT_TRUE(PF::save(file, {}));
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(readAll(file), QByteArray());
}

TEST(SparkPlugPreferences, AFailedSaveIsReported)
{
    QTemporaryDir dir;
    // A place that cannot hold a file at all: the save says so and writes nothing.
    write(dir.filePath("plain"), "x");
    EXPECT_FALSE(PF::save(dir.filePath("plain/Quavero_SparkPlug"), {{"k", "v"}}));
    EXPECT_EQ(readAll(dir.filePath("plain")), "x");
}

TEST(SparkPlugPreferences, OnlyARegularFileIsRead)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("Quavero_SparkPlug");
    ASSERT_EQ(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    // Opening the pipe for reading would wait for a writer: the read must not open it at all.
    EXPECT_FALSE(TestSupport::pipeOpenedDuring(file, [&] { EXPECT_TRUE(PF::load(file).isEmpty()); }));
}
