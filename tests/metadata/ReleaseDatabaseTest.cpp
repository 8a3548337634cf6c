/*
 * Checks the text handling around a release search: building the search addresses, choosing an
 * object from a reply, finding the picture's address in a resource and unpacking gzip data.
 * Nothing goes over the network; the replies are strings put together here, and each step is
 * tested on its own. The scan yields the resource address of the accepted object, and imageUrl
 * works on the text of such a resource.
 */
#include <gtest/gtest.h>

#include "CaseName.h"
#include "MetadataFixture.h"
#include "metadata/ReleaseDatabase.h"

using namespace ReleaseDatabase;

namespace {

// Serves as a text prefix and as the host to be recognised in picture addresses; nothing connects
// to it.
const QString kBase = QStringLiteral("http://api.example");

// One result object as the search reply holds it.
QString result(const QString& title, bool thumb = true, const QString& resource = QStringLiteral("http://r/1"))
{
    // The arg() call with several values fills all places in one pass, so a "%1" inside a title
    // would not be expanded again. Values are not escaped, so titles must hold no quotes or
    // backslashes.
    return QStringLiteral("{\"style\": [\"Rock\"], %1\"title\": \"%2\", \"resource_url\": \"%3\"}")
        .arg(thumb ? QStringLiteral("\"thumb\": \"http://t/1.jpg\", ") : QString(), title, resource);
}

QString reply(const QStringList& objects)
{
    // The first object follows its bracket directly, which forms the "[{" of a listed reply.
    // Joining with + instead of arg() leaves percent signs in the objects alone.
    return QStringLiteral("{\"pagination\": {\"items\": 2}, \"results\": [") + objects.join(QStringLiteral(", "))
           + QStringLiteral("]}");
}

} // namespace

TEST(ReleaseDatabaseUrl, EachModeAndVariant)
{
    // The outer blanks must vanish from the address, while the inner one becomes a plus sign.
    const QString a = QStringLiteral(" Pink Floyd ");
    const QString t = QStringLiteral("The Wall");
    // Variant 0 sends the artist but not the album, so the album has to be matched later, in the
    // titles of the reply.
    EXPECT_EQ(searchUrl(kBase, SearchKind::AlbumArt, a, t, 0),
              kBase + QStringLiteral("/database/search?artist=Pink+Floyd&type=master&+format:\"CD\""));
    EXPECT_EQ(searchUrl(kBase, SearchKind::AlbumArt, a, t, 1),
              kBase + QStringLiteral("/database/search?type=master&q=title:The+Wall&artist:Pink+Floyd&format:\"CD\""));
    EXPECT_EQ(searchUrl(kBase, SearchKind::AlbumArt1, a, t, 0),
              kBase + QStringLiteral("/database/search?type=master&format=CD&q=track:The+Wall&artist=Pink+Floyd"));
    EXPECT_EQ(searchUrl(kBase, SearchKind::AlbumArt1, a, t, 1),
              kBase + QStringLiteral("/database/search?type=master&q=track:The+Wall&artist=Pink+Floyd"));
    EXPECT_EQ(searchUrl(kBase, SearchKind::AlbumArt1, a, t, 2),
              kBase + QStringLiteral("/database/search?format=CD&q=track:The+Wall&artist=Pink+Floyd"));
    // An empty address marks the end of the variants: AlbumArt has 0 and 1, AlbumArt1 has 0 to 2.
    EXPECT_TRUE(searchUrl(kBase, SearchKind::AlbumArt, a, t, 2).isEmpty());
    EXPECT_TRUE(searchUrl(kBase, SearchKind::AlbumArt1, a, t, 3).isEmpty());
}

TEST(ReleaseDatabaseUrl, ATagIsOnlyEverAValue)
{
    // Left as they are, these characters could split or end the value, and "&" would begin a new
    // parameter.
    EXPECT_EQ(searchValue(QStringLiteral("AC&DC #1 = 100%?")), QStringLiteral("AC%26DC+%231+%3D+100%25%3F"));
    // A plain plus sign stands for a blank, so a real one has to be encoded to keep the two apart.
    EXPECT_EQ(searchValue(QStringLiteral("A+B")), QStringLiteral("A%2BB"));
    EXPECT_EQ(searchValue(QStringLiteral("Björk")), QStringLiteral("Björk"));
}

TEST(ReleaseDatabaseCuts, TitleAndResource)
{
    const QString o = result(QStringLiteral("Pink Floyd - The Wall"));
    // The cut keeps the closing quote, and with it the end of the title stays visible: text ending
    // in The Wall" can be told from text ending in The Wall Live".
    EXPECT_EQ(titleValue(o), QStringLiteral("Pink Floyd - The Wall\""));
    EXPECT_EQ(resourceUrl(o), QStringLiteral("http://r/1"));
    EXPECT_EQ(resourceUrl(QStringLiteral("{\"thumb\": \"x\"}")), QString());
}

struct ScanCase {
    const char* name;
    SearchKind kind;
    int mode;
    const char* artist;
    const char* album;
    QStringList objects;  // titles; a title starting with "-" has no thumb
    bool listed = true;   // the objects stand in "[{ ... }]"
    const char* accepted; // resource of the accepted object, nullptr for none
};

void PrintTo(const ScanCase& c, std::ostream* os)
{
    *os << c.name << ": " << (c.kind == SearchKind::AlbumArt ? "album" : "track") << " search " << c.mode << " for "
        << TestSupport::quoted(c.album) << " by " << TestSupport::quoted(c.artist) << " in";
    for (const QString& t : c.objects)
        *os << ' ' << TestSupport::quoted(t);
    *os << (c.listed ? "" : " (no list)") << " accepts " << TestSupport::quoted(c.accepted);
}

class Scan : public ::testing::TestWithParam<ScanCase> {};

TEST_P(Scan, AcceptsTheRightObject)
{
    const ScanCase& c = GetParam();
    QStringList objects;
    int n = 0;
    for (const QString& t : c.objects) {
        // Numbers count from 1 and include objects without a thumb, so the accepted address tells
        // which position was taken.
        ++n;
        const bool thumb = !t.startsWith(QLatin1Char('-'));
        // The leading dash is a sign for this test and is cut off before the title goes into the
        // object.
        objects << result(thumb ? t : t.mid(1), thumb, QStringLiteral("http://r/%1").arg(n));
    }
    // Without the list the objects stand bare, so the text has no "[{" from which a scan could
    // start.
    const QString text = c.listed ? reply(objects) : objects.join(QStringLiteral(", "));
    const std::optional<QString> got =
        scanSearchReply(text, c.kind, QString::fromUtf8(c.artist), QString::fromUtf8(c.album), c.mode);
    // nullptr calls for no value at all, which is not the same as an empty address.
    if (!c.accepted) {
        EXPECT_FALSE(got.has_value()) << got.value_or(QString()).toStdString();
    } else {
        // ASSERT leaves the test here, because reading an empty optional on the next line would be
        // undefined.
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(*got, QString::fromUtf8(c.accepted));
    }
}

// In an album search the title must end with the album, so "The Wall Live" fails for "The Wall",
// and mode 1 also wants the artist, in any letter case. An empty album fits every title, so "B" is
// taken once "A" has failed for lack of a thumb. A track search ignores the title and takes the
// first object with a thumb, even "Anything".
INSTANTIATE_TEST_SUITE_P(
    Cases, Scan,
    ::testing::Values(
        ScanCase{"TitleEndsWithAlbum",
                 SearchKind::AlbumArt,
                 0,
                 "Pink Floyd",
                 "The Wall",
                 {"Pink Floyd - Animals", "Pink Floyd - The Wall"},
                 true,
                 "http://r/2"},
        ScanCase{"MoreAfterAlbumRejected",
                 SearchKind::AlbumArt,
                 0,
                 "Pink Floyd",
                 "The Wall",
                 {"The Wall Live"},
                 true,
                 nullptr},
        ScanCase{"NoThumbSkipped",
                 SearchKind::AlbumArt,
                 0,
                 "X",
                 "The Wall",
                 {"-The Wall", "Y - The Wall"},
                 true,
                 "http://r/2"},
        ScanCase{"ModeOneNeedsArtistCaseIgnored",
                 SearchKind::AlbumArt,
                 1,
                 "pink floyd",
                 "the wall",
                 {"Other - The Wall", "PINK FLOYD - The Wall"},
                 true,
                 "http://r/2"},
        ScanCase{"EmptyAlbumTakesFirstWithThumb", SearchKind::AlbumArt, 0, "X", "", {"-A", "B"}, true, "http://r/2"},
        ScanCase{"TrackSearchTakesFirstThumb",
                 SearchKind::AlbumArt1,
                 0,
                 "X",
                 "Song",
                 {"-Song", "Anything"},
                 true,
                 "http://r/2"},
        ScanCase{
            "ReplyWithoutListScannedWhole", SearchKind::AlbumArt1, 1, "X", "Song", {"Anything"}, false, "http://r/1"},
        ScanCase{"NothingQualifies", SearchKind::AlbumArt1, 0, "X", "Song", {"-A", "-B"}, true, nullptr}),
    [](const ::testing::TestParamInfo<ScanCase>& i) { return std::string(i.param.name); });

TEST(ReleaseDatabaseScan, EndsOnRepliesWithoutObjects)
{
    // A scan that fails to move forward would hang on one of these texts. The last has the list
    // start, a thumb and the word title, but no closing brace.
    for (const char* text :
         {"", "title title title", "}}} title {", "<html>502 title</html>", "[{\"thumb\": \"title"}) {
        EXPECT_FALSE(scanSearchReply(QString::fromUtf8(text), SearchKind::AlbumArt1, {}, {}, 0).has_value()) << text;
    }
}

TEST(ReleaseDatabaseImage, FirstAddressAfterTheImagesKeyWithImageServer)
{
    // The first uri stands before the images key and must be passed over. The one to be found
    // writes the host in capitals, so the host has to be matched without letter case.
    const QByteArray resource =
        "{\"uri\": \"http://api.example/release/1\", \"images\": [{\"type\": \"primary\", "
        "\"uri\": \"http://API.example/images/R-1.jpg\", \"uri150\": \"http://api.example/images/R-150.jpg\"}]}";
    EXPECT_EQ(imageUrl(resource, kBase, QStringLiteral("http://img.example")),
              QStringLiteral("http://img.example/images/R-1.jpg"));
    // This address is not on the base host, so it is returned as it stands and the image server is
    // not put in.
    EXPECT_EQ(imageUrl("{\"images\": [{\"uri\": \"https://i.example/a.jpg\"}]}", kBase, QStringLiteral("http://img")),
              QStringLiteral("https://i.example/a.jpg"));
    EXPECT_TRUE(imageUrl("", kBase, {}).isEmpty());
    EXPECT_TRUE(imageUrl("{\"images\": []}", kBase, {}).isEmpty());
}

TEST(Gzip, DecodesCompressedAndPassesPlainThrough)
{
    QByteArray big;
    for (int i = 0; i < 300000; ++i)
        big += "{\"images\": 12345},";
    // 18 bytes times 300000 make 5.4 million bytes.
    ASSERT_GT(big.size(), 3000000); // several chunks
    EXPECT_EQ(globalFunctions::GZIPStringMBS(MetadataTest::gzip(big)), big);
    // Data that is not gzip comes back unchanged, so a plain body can take the same path as a
    // packed one.
    EXPECT_EQ(globalFunctions::GZIPStringMBS("plain {json}"), QByteArray("plain {json}"));
    EXPECT_TRUE(globalFunctions::GZIPStringMBS(QByteArray()).isEmpty());
    // Two members one after the other.
    EXPECT_EQ(globalFunctions::GZIPStringMBS(MetadataTest::gzip("ab") + MetadataTest::gzip("cd")), QByteArray("abcd"));
}

TEST(Gzip, DamagedOrOversizedDataGivesNoSurprise)
{
    const QByteArray text = QByteArray(100000, 'x');
    const QByteArray packed = MetadataTest::gzip(text);
    // Half a stream has no proper end. Partial output and an empty result both pass, since an
    // empty array is a prefix of any text, but foreign bytes would fail.
    const QByteArray cut = globalFunctions::GZIPStringMBS(packed.left(packed.size() / 2));
    EXPECT_TRUE(text.startsWith(cut));
    // The text unpacks to 100000 bytes, above the limit of 1000, and the result is then empty
    // instead of being cut off at the limit.
    EXPECT_TRUE(globalFunctions::GZIPStringMBS(packed, 1000).isEmpty());
}
