/*
 * Runs the online cover search against a local HTTP server and checks the image it delivers
 * together with the requests it sent. The chain it exercises is up to four search queries, then
 * the resource address named in a search reply, then the image address named in the resource. The
 * fixture points the release database settings at the server before each test and removes that
 * override afterwards. Tests register their replies and adjust the time-out first, then create and
 * run the search, and last read the server's request log, whose length and order show how far the
 * chain got.
 */
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "MetadataFixture.h"
#include "metadata/CoverSearch.h"

using namespace MetadataTest;
using ReleaseDatabase::SearchKind;

namespace {

// The search targets of the four searches, as sent (the quotes of the address are percent-encoded).
const QByteArray kByArtist = "/database/search?artist=";
// None of the four strings is a prefix of another, so replyPrefix can answer one search and leave
// the others without a match.
const QByteArray kByTitle = "/database/search?type=master&q=title:";
const QByteArray kTrackOnCd = "/database/search?type=master&format=CD&q=track:";
const QByteArray kTrack = "/database/search?type=master&q=track:";

class CoverSearchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        settings.apiBase = server.base();
        settings.imageBase = server.base() + QStringLiteral("/imageserver");
        // Time for the local server to answer on a busy machine; tests of a target that never answers shorten it.
        settings.timeoutMs = 20000;
        // OnlineCoverSearch takes only artist and title, so this override is how the local
        // server's address and the time-out reach it.
        ReleaseDatabaseSettings::setOverride(settings);
        picture = QImage(600, 400, QImage::Format_RGB32);
        picture.fill(qRgb(30, 160, 90));
    }
    // The override outlives the fixture object, so without this reset a later test would get the
    // address of a server that is gone.
    void TearDown() override { ReleaseDatabaseSettings::setOverride(std::nullopt); }

    // The time-out a silent target costs; the answering targets of the same test must still answer within it.
    void shortenTimeOut()
    {
        settings.timeoutMs = 3000;
        ReleaseDatabaseSettings::setOverride(settings);
    }

    // The title goes into the JSON unescaped, so it must hold no quote or backslash. The resource
    // address leads to /releases/7, which serveChain answers.
    QByteArray searchReply(const QString& title) const
    {
        return QStringLiteral(
                   "{\"results\": [{\"thumb\": \"x\", \"title\": \"%1\", \"resource_url\": \"%2/releases/7\"}]}")
            .arg(title, server.base())
            .toUtf8();
    }
    // The uri has no /imageserver part, yet the download is expected at
    // /imageserver/images/R-7.jpg: the search has to put the uri's path behind settings.imageBase.
    QByteArray resourceReply() const
    {
        return QStringLiteral("{\"id\": 7, \"images\": [{\"uri\": \"%1/images/R-7.jpg\"}]}")
            .arg(server.base())
            .toUtf8();
    }
    // Serves a found cover at the end of the chain.
    void serveChain(bool gzipped)
    {
        server.reply("/releases/7", {200, gzipped ? gzip(resourceReply()) : resourceReply()});
        server.reply("/imageserver/images/R-7.jpg", {200, jpegBytes(picture), "image/jpeg"});
    }

    QImage run(OnlineCoverSearch& search)
    {
        // The spy has to exist before start(), or an early signal would go unrecorded.
        QSignalSpy done(&search, &OnlineCoverSearch::finished);
        search.start();
        EXPECT_TRUE(done.wait(20000));
        // With no signal the result is a null image, just like a search that found nothing; the
        // failed expectation above keeps tests that expect a null image from passing by accident.
        return done.isEmpty() ? QImage() : done.first().first().value<QImage>();
    }

    LocalHttpServer server;
    ReleaseDatabaseSettings settings;
    QImage picture;
};

} // namespace

TEST_F(CoverSearchTest, FoundByTheFirstSearchWithAGzipReply)
{
    server.replyPrefix(kByArtist, {200, searchReply(QStringLiteral("Band - Live At Home"))});
    serveChain(true);
    OnlineCoverSearch search(QStringLiteral("Band"), QStringLiteral("Live At Home"));
    const QImage found = run(search);
    ASSERT_FALSE(found.isNull());
    // Only the size is compared, because JPEG is lossy and the pixels need not match the picture.
    EXPECT_EQ(found.size(), QSize(600, 400));
    // Search, resource, image: the later searches are not made.
    ASSERT_EQ(server.requests().size(), 3);
    EXPECT_EQ(server.requests()[0], "/database/search?artist=Band&type=master&+format:%22CD%22");
    EXPECT_EQ(server.requests()[1], "/releases/7");
    EXPECT_EQ(server.requests()[2], "/imageserver/images/R-7.jpg");
}

TEST_F(CoverSearchTest, PlainResourceReplyAndLaterSearch)
{
    // The first two find nothing that qualifies; the track search on CD finds it.
    server.replyPrefix(kByArtist, {200, searchReply(QStringLiteral("Band - Other Album"))});
    server.replyPrefix(kByTitle, {200, "{\"results\": []}"});
    // The artist search above turned down a title that does not fit, while this one accepts
    // "Anything": a track search does not need its result's title to match.
    server.replyPrefix(kTrackOnCd, {200, searchReply(QStringLiteral("Anything"))});
    serveChain(false);
    OnlineCoverSearch search(QStringLiteral("Band"), QStringLiteral("Song Title"));
    EXPECT_FALSE(run(search).isNull());
    // Three searches, the resource and the image.
    ASSERT_EQ(server.requests().size(), 5);
    EXPECT_EQ(server.requests()[1], "/database/search?type=master&q=title:Song+Title&artist:Band&format:%22CD%22");
    EXPECT_EQ(server.requests()[2], "/database/search?type=master&format=CD&q=track:Song+Title&artist=Band");
}

TEST_F(CoverSearchTest, NotFoundAfterFourSearches)
{
    OnlineCoverSearch search(QStringLiteral("Nobody"), QStringLiteral("Nothing"));
    EXPECT_TRUE(run(search).isNull());
    ASSERT_EQ(server.requests().size(), 4);
    EXPECT_TRUE(server.requests()[0].startsWith(kByArtist));
    EXPECT_TRUE(server.requests()[1].startsWith(kByTitle));
    EXPECT_TRUE(server.requests()[2].startsWith(kTrackOnCd));
    EXPECT_TRUE(server.requests()[3].startsWith(kTrack));
}

TEST_F(CoverSearchTest, ATimedOutSearchCountsAsNothingFound)
{
    shortenTimeOut();
    server.silent("/database/search?artist=Band&type=master&+format:%22CD%22");
    server.replyPrefix(kByTitle, {200, searchReply(QStringLiteral("Band - Album"))});
    serveChain(true);
    OnlineCoverSearch search(QStringLiteral("Band"), QStringLiteral("Album"));
    EXPECT_FALSE(run(search).isNull());
    // Artist search, title search, resource and image: the search that timed out is not repeated,
    // unlike a failed image download.
    EXPECT_EQ(server.requests().size(), 4);
}

TEST_F(CoverSearchTest, ImageThatIsNoPictureGivesNothing)
{
    // Only the last search gets a result, so no later search could make up for the unusable image.
    server.replyPrefix(kTrack, {200, searchReply(QStringLiteral("T"))});
    server.reply("/releases/7", {200, resourceReply()});
    server.reply("/imageserver/images/R-7.jpg", {200, "<html>not a picture</html>", "text/html"});
    OnlineCoverSearch search(QStringLiteral("A"), QStringLiteral("T"));
    EXPECT_TRUE(run(search).isNull());
}

TEST_F(CoverSearchTest, AddressesOtherThanWebAreNotFollowed)
{
    const QByteArray local =
        "{\"results\": [{\"thumb\": \"x\", \"title\": \"T\", \"resource_url\": \"file:///etc/passwd\"}]}";
    server.replyPrefix(kTrack, {200, local});
    OnlineCoverSearch search(QStringLiteral("A"), QStringLiteral("T"));
    EXPECT_TRUE(run(search).isNull());
    // Just the four searches: the file address caused no request to the server.
    EXPECT_EQ(server.requests().size(), 4);
}

TEST_F(CoverSearchTest, DownloadFailureIsTriedOnceMore)
{
    server.replyPrefix(kByArtist, {200, searchReply(QStringLiteral("A - T"))});
    server.reply("/releases/7", {200, resourceReply()});
    // Has to come before the search is created, since the settings are handed to its constructor.
    shortenTimeOut();
    server.silent("/imageserver/images/R-7.jpg");
    QNetworkAccessManager network;
    AlbumArtSearch search(SearchKind::AlbumArt, QStringLiteral("A"), QStringLiteral("T"), 0, settings, &network);
    QSignalSpy done(&search, &AlbumArtSearch::finished);
    search.start();
    // Two tries at 3000 ms each take about 6 seconds, well within this wait.
    ASSERT_TRUE(done.wait(20000));
    EXPECT_TRUE(done.first().first().value<QImage>().isNull());
    EXPECT_EQ(server.requests().count("/imageserver/images/R-7.jpg"), 2);
}

TEST(ReleaseDatabaseSettingsTest, DefaultsAndFile)
{
    // This test has no fixture, so it clears any override itself before it reads the defaults.
    ReleaseDatabaseSettings::setOverride(std::nullopt);
    const ReleaseDatabaseSettings d = ReleaseDatabaseSettings::current();
    EXPECT_EQ(d.apiBase, ReleaseDatabaseSettings::defaultApiBase());
    EXPECT_EQ(d.timeoutMs, 15000);
}
