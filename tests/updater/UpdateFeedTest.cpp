/*
 * Checks how an update feed held in memory is recognised, searched and read, with no network or
 * file involved. A text has to start with the feed's opening tag before any block is looked at.
 * Then the first application block whose name matches is picked, and its tags become a record
 * keyed by names such as "LinuxVersion". A failed search gives a reason instead of a block. A
 * small helper builds the blocks, so the cases differ only in the name and tags they put in.
 */
#include <QString>
#include <gtest/gtest.h>

#include "updater/UpdateFeed.h"

namespace {

// Nothing is trimmed or escaped here: a name such as " Quavero" keeps its space and an unclosed
// tag stays unclosed, which later cases depend on. The two-argument arg() fills both places in one
// pass, so a "%1" inside the tags would stay plain text.
QString block(const QString& name, const QString& tags)
{
    return QStringLiteral("<application><name>%1</name>%2</application>\n").arg(name, tags);
}

} // namespace

TEST(UpdateFeed, FeedStartIsTestedExactlyButWithoutLetterCase)
{
    struct Case {
        const char* body;
        bool feed;
    };
    // The tag must stand at the very first character, so one space or newline ahead of it already
    // gives false. Whatever follows the closing ">" plays no part.
    const Case cases[] = {
        {"<sparkplug>", true},
        {"<SPARKPLUG><application>", true},
        {"<SparkPlug>anything", true},
        {"", false},
        {"<sparkplug", false},
        {" <sparkplug>", false},
        {"\n<sparkplug>", false},
        {"\xEF\xBB\xBF<sparkplug>", false}, // byte-order mark
        {"<!DOCTYPE html><html><body>404 Not Found</body></html>", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UpdateFeed::isFeed(UpdateFeed::decode(QByteArray(c.body))), c.feed) << c.body;
}

TEST(UpdateFeed, FindsThisApplicationsBlockAmongSeveral)
{
    // Each neighbour would leave its own trace in the result: 9.9.9 if the name were ignored,
    // 7.0.0 if the last match won, and the other.zip address if tags were searched outside the
    // chosen block.
    const QString feed = QStringLiteral("<sparkplug>\n")
                         + block("OtherApp", "<linux_version>9.9.9</linux_version><linux_download>https://x/other.zip"
                                             "</linux_download><ub_version>9.0</ub_version>")
                         + block("Quavero", "<linux_version>2.1.0</linux_version><ub_version>2.0.9</ub_version>"
                                            "<intel_signature>abc</intel_signature>")
                         + block("Quavero", "<linux_version>7.0.0</linux_version>") + QStringLiteral("</sparkplug>");

    const UpdateFeed::Reading r = UpdateFeed::find(feed, QStringLiteral("quavero")); // any letter case
    ASSERT_TRUE(r.found);
    EXPECT_TRUE(r.failure.isEmpty());
    EXPECT_EQ(r.block.value("Name"), "Quavero");
    EXPECT_EQ(r.block.value("LinuxVersion"), "2.1.0"); // the first matching block, not the second
    EXPECT_EQ(r.block.value("UBVersion"), "2.0.9");
    EXPECT_EQ(r.block.value("IntelSignature"), "abc");
    EXPECT_EQ(r.block.value("LinuxDownloadURL"), ""); // the other application's value does not leak
    // value() also gives an empty string for an absent key, so the size is what shows that a tag
    // missing from the block still gets its entry.
    EXPECT_EQ(r.block.size(), qsizetype(UpdateFeed::tags().size()));
}

TEST(UpdateFeed, FailureReasons)
{
    struct Case {
        QString body;
        QString app;
        const char* reason;
    };
    // The start of the feed is judged first: the third case holds a matching block and still
    // counts as an invalid feed. A name outside an application block does not count as a block.
    const Case cases[] = {
        {"", "Quavero", UpdateFeed::kInvalidFeed},
        {"<html>Not Found</html>", "Quavero", UpdateFeed::kInvalidFeed},
        {"  <sparkplug>" + block("Quavero", ""), "Quavero", UpdateFeed::kInvalidFeed},
        {"<sparkplug>", "Quavero", UpdateFeed::kNoBlock},
        {"<sparkplug><name>Quavero</name><linux_version>2</linux_version>", "Quavero", UpdateFeed::kNoBlock},
        {"<sparkplug>" + block("OtherApp", "<linux_version>2</linux_version>"), "Quavero", UpdateFeed::kNoBlock},
        {"<sparkplug>" + block(" Quavero", ""), "Quavero", UpdateFeed::kNoBlock}, // values are not trimmed
        {"<sparkplug>" + block("Quavero\n", ""), "Quavero", UpdateFeed::kNoBlock},
    };
    for (const Case& c : cases) {
        const UpdateFeed::Reading r = UpdateFeed::find(c.body, c.app);
        EXPECT_FALSE(r.found) << c.body.toStdString();
        EXPECT_EQ(r.failure, QString::fromLatin1(c.reason)) << c.body.toStdString();
    }
}

TEST(UpdateFeed, ValuesAreCutAtTheirTagsAndKeptAsTheyStand)
{
    struct Case {
        QString blockText;
        const char* key;
        QString value;
    };
    // A value starts after its opening tag and ends at the closing tag or at a second opening of
    // the same tag. Other tags inside it do not end it.
    const Case cases[] = {
        {"<linux_version>2.1.0</linux_version>", "LinuxVersion", "2.1.0"},
        {"<ub_version>1.0</ub_version>", "LinuxVersion", ""},                                      // missing tag
        {"<linux_version>2.1.0<linux_download>u</linux_download>", "LinuxVersion",                 // no closing tag:
         "2.1.0<linux_download>u</linux_download>"},                                               // runs to the end
        {"<linux_version>1</linux_version><linux_version>2</linux_version>", "LinuxVersion", "1"}, // first one
        {"<linux_version>1<linux_version>2</linux_version>", "LinuxVersion", "1"}, // never past a second opening
        {"<linux_webpage>https://a.example/?x=1&amp;y=2</linux_webpage>", "LinuxWebpageURL",
         "https://a.example/?x=1&amp;y=2"}, // entities unchanged
        {"<linux_notification_message> Two\nlines </linux_notification_message>", "LinuxNotificationMessage",
         " Two\nlines "}, // not trimmed
        {"<intel_version>3</intel_version>", "IntelVersion", "3"},
        {"<ppc_notification_url>u</ppc_notification_url>", "PPCNotificationURL", "u"},
        {"<linux_signature>ÄÖ</linux_signature>", "LinuxSignature", "ÄÖ"},
    };
    for (const Case& c : cases) {
        const UpdateFeed::Record r = UpdateFeed::readBlock(c.blockText);
        EXPECT_EQ(r.value(QString::fromLatin1(c.key)), c.value) << c.blockText.toStdString();
        EXPECT_EQ(r.size(), qsizetype(UpdateFeed::tags().size()));
    }

    // Without a closing tag, a value of the last block runs to the end of the feed; of an earlier block, to the
    // next block.
    const QString feed = "<sparkplug>" + block("Quavero", "<linux_version>2.0") + block("Other", "");
    const UpdateFeed::Reading r = UpdateFeed::find(feed, "Quavero");
    ASSERT_TRUE(r.found);
    // Only the next opening application tag ends the block, so the block's own closing tag and
    // line break become part of the value.
    EXPECT_EQ(r.block.value("LinuxVersion"), "2.0</application>\n");
}

TEST(UpdateFeed, ApplicationNameDropsDebug)
{
    EXPECT_EQ(UpdateFeed::applicationName("Quavero.debug"), "Quavero");
    EXPECT_EQ(UpdateFeed::applicationName("Quavero.DEBUG"), "Quavero");
    EXPECT_EQ(UpdateFeed::applicationName("Quavero"), "Quavero");
    // The suffix is dropped wherever it occurs, not only at the end: both places go, and "My" and
    // "App" join.
    EXPECT_EQ(UpdateFeed::applicationName("My.debugApp.debug"), "MyApp");
    EXPECT_EQ(UpdateFeed::closingTag("<name>"), "</name>");

    const QString feed = "<sparkplug>" + block("Quavero", "<linux_version>3</linux_version>");
    EXPECT_TRUE(UpdateFeed::find(feed, UpdateFeed::applicationName("Quavero.debug")).found);
}
