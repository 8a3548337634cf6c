// The CD track database's request and the reading of its replies, on canned replies.
#include <gtest/gtest.h>

#include "CaseName.h"
#include "cdimport/CddbReply.h"

// Checks how CddbReply builds a request and reads replies, on replies made here, without a
// network. Replies start as bytes: decode turns one into text, which isEntry, value, discTitle and
// parse read, while distinctEntries takes a list of raw replies and returns the texts to keep.
// entry() builds a complete reply that tests vary by disc title, extra lines or category. The
// value and entry tables run as parameterised tests, and a PrintTo beside each case type makes
// their failures readable.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// A read reply as the service sends it: status line, the entry, the closing ".", lines ended by CR LF.
QByteArray entry(const QString& discTitle, const QStringList& extraLines = {}, const QString& category = "rock")
{
    QStringList lines{QStringLiteral("210 %1 14032003 CD database entry follows (until terminating `.')").arg(category),
                      "# xmcd",
                      "#",
                      "# Track frame offsets:",
                      "#\t150",
                      "#\t13500",
                      "#\t27000",
                      "#",
                      "# Disc length: 802 seconds",
                      "#",
                      "DISCID=14032003",
                      "DTITLE=" + discTitle};
    // Extra lines keep their order, so two TTITLE2 lines stay together as one continued value.
    lines << extraLines << "EXTD="
          << "PLAYORDER="
          << ".";
    // join() puts line ends only between the lines; the added one ends the closing ".". The bytes
    // are UTF-8.
    return (lines.join("\r\n") + "\r\n").toUtf8();
}

const QByteArray kNoEntry = "401 rock 14032003 No such CD entry in database.\r\n";

TEST(CddbRequest, BuildsTheReadRequest)
{
    CddbServer server;
    server.host = "cddb.example.test";
    // Only the host is set, so quavero and localhost in the address are the server's defaults.
    const QUrl url = CddbReply::requestUrl(server, "jazz", "14032003");
    EXPECT_EQ(url.toString(), "http://cddb.example.test/~cddb/cddb.cgi?cmd=cddb+read+jazz+14032003"
                              "&hello=quavero+localhost+xmcd+2.1&proto=6");
}

TEST(CddbRequest, SettingsCannotChangeWhatIsAsked)
{
    CddbServer server;
    server.host = "127.0.0.1:8080";
    server.helloUser = "me&cmd=x";
    server.helloHost = "a b+c";
    const QUrl url = CddbReply::requestUrl(server, "rock", "14032003");
    ASSERT_TRUE(url.isValid());
    EXPECT_EQ(url.port(), 8080);
    // Plus signs part the words of a value, so a plus inside a setting becomes %2B and a blank
    // %20. The & and = of the user name become %26 and %3D and stay within hello rather than
    // starting a second cmd.
    EXPECT_EQ(url.toString(QUrl::FullyEncoded), "http://127.0.0.1:8080/~cddb/cddb.cgi?cmd=cddb+read+rock+14032003"
                                                "&hello=me%26cmd%3Dx+a%20b%2Bc+xmcd+2.1&proto=6");

    // A host setting that would add a user, a path or a query to the address makes no request.
    for (const char* host : {"evil@cddb.example.test", "cddb.example.test/other", "cddb.example.test?cmd=x", ""}) {
        server.host = QString::fromLatin1(host);
        // The hello names go back to plain ones, leaving the host as the only cause of an invalid
        // address.
        server.helloUser = "quavero";
        server.helloHost = "localhost";
        EXPECT_FALSE(CddbReply::requestUrl(server, "rock", "14032003").isValid()) << host;
    }
}

TEST(CddbRequest, TheTenCategoriesInOrder)
{
    // The order has an effect: of replies with the same disc title the first one is kept, so rock
    // wins over misc.
    EXPECT_EQ(CddbReply::categories(), (QStringList{"rock", "misc", "jazz", "reggae", "blues", "classical", "country",
                                                    "folk", "newage", "soundtrack"}));
}

// The name becomes part of the test's name, so it must be unique within its table and hold only
// letters, digits and underscores.
struct ValueCase {
    const char* name;
    QString reply;
    QString key;
    QString value;
};

// GoogleTest finds this by the namespace of its argument, so it has to stay in the same namespace
// as ValueCase.
void PrintTo(const ValueCase& c, std::ostream* os)
{
    *os << c.name << ": " << c.key.toStdString() << " in " << TestSupport::quoted(c.reply);
}

class CddbValue : public ::testing::TestWithParam<ValueCase> {};

TEST_P(CddbValue, ReadsTheValueOfAKey)
{
    EXPECT_EQ(CddbReply::value(GetParam().reply, GetParam().key), GetParam().value);
}

// With TTITLE10 ahead of TTITLE1, a search that matched only the beginning of the key would return
// Ten.
INSTANTIATE_TEST_SUITE_P(
    Replies, CddbValue,
    ::testing::Values(ValueCase{"crlf", "DYEAR=1999\r\nDGENRE=Rock\r\n", "DGENRE", "Rock"},
                      ValueCase{"cr_only", "DYEAR=1999\rDGENRE=Rock\r", "DYEAR", "1999"},
                      ValueCase{"lf_only", "DYEAR=1999\nDGENRE=Rock\n", "DGENRE", "Rock"},
                      ValueCase{"white_space_trimmed", "DGENRE=  Rock \t\r\n", "DGENRE", "Rock"},
                      ValueCase{"missing_key", "DYEAR=1999\r\n", "DGENRE", ""},
                      // A value cut off without a line end does not count.
                      ValueCase{"no_line_end", "DYEAR=1999\r\nDGENRE=Ro", "DGENRE", ""},
                      // A long value goes on in a second line with the same key; the parts are joined as they stand.
                      ValueCase{"continued_line", "TTITLE2=A very long title that \r\nTTITLE2=goes on\r\n", "TTITLE2",
                                "A very long title that goes on"},
                      ValueCase{"track_1_is_not_track_10", "TTITLE10=Ten\r\nTTITLE1=One\r\n", "TTITLE1", "One"},
                      ValueCase{"track_10", "TTITLE10=Ten\r\nTTITLE1=One\r\n", "TTITLE10", "Ten"},
                      ValueCase{"key_only_at_line_start", "EXTT1=TTITLE1=No\r\nTTITLE1=Yes\r\n", "TTITLE1", "Yes"},
                      ValueCase{"comment_is_not_a_key", "# DTITLE=Comment\r\nDTITLE=A / B\r\n", "DTITLE", "A / B"}),
    [](const ::testing::TestParamInfo<ValueCase>& info) { return std::string(info.param.name); });

struct EntryCase {
    const char* name;
    QByteArray reply;
    bool isEntry;
};

void PrintTo(const EntryCase& c, std::ostream* os)
{
    *os << c.name << (c.isEntry ? ": an entry, " : ": no entry, ") << TestSupport::quoted(c.reply);
}

class CddbIsEntry : public ::testing::TestWithParam<EntryCase> {};

TEST_P(CddbIsEntry, TellsAnEntryFromEverythingElse)
{
    EXPECT_EQ(CddbReply::isEntry(CddbReply::decode(GetParam().reply)), GetParam().isEntry);
}

// An entry needs the 210 status line and a disc title that is not empty and is closed by a line
// end. The case without a status line cuts at an offset taken from another entry; that works
// because the text before "# xmcd" does not depend on the title.
INSTANTIATE_TEST_SUITE_P(
    Replies, CddbIsEntry,
    ::testing::Values(
        EntryCase{"found", entry("Artist / Album"), true}, EntryCase{"no_such_entry", kNoEntry, false},
        EntryCase{"server_error", "402 Server error.\r\n", false},
        EntryCase{"corrupt_entry", "403 Database entry is corrupt.\r\n", false},
        EntryCase{"no_handshake", "409 No handshake.\r\n", false},
        EntryCase{"entry_without_status_line", entry("Artist / Album").sliced(entry("A / B").indexOf("# xmcd")), false},
        EntryCase{"without_disc_title", "210 rock 14032003 entry follows\r\nDYEAR=1999\r\n.\r\n", false},
        EntryCase{"empty_disc_title", entry(""), false},
        EntryCase{"cut_off_in_the_disc_title", "210 rock 14032003 entry follows\r\nDTITLE=Artist / Alb", false},
        EntryCase{"html_page", "<html><body>DTITLE=x\r\n</body></html>", false}, EntryCase{"empty", "", false}),
    [](const ::testing::TestParamInfo<EntryCase>& info) { return std::string(info.param.name); });

TEST(CddbParse, ReadsTheDiscsNames)
{
    const QString reply = CddbReply::decode(
        entry("The Artist / The Album", {"DYEAR=1999", "DGENRE=Progressive Rock", "TTITLE0=First", "TTITLE1=Second",
                                         "TTITLE2=Third, part one ", "TTITLE2=and two"}));
    // The two TTITLE2 lines join as they stand: the blank ending the first one is what separates
    // "one" from "and".
    const CdData d = CddbReply::parse(reply, 3);
    EXPECT_EQ(d.artist, "The Artist");
    EXPECT_EQ(d.album, "The Album");
    EXPECT_EQ(d.year, "1999");
    EXPECT_EQ(d.genre, "Progressive Rock");
    // lastTrack + 1 entries; the one past the disc's tracks is empty.
    EXPECT_EQ(d.trackTitles, (QStringList{"First", "Second", "Third, part one and two", ""}));
}

TEST(CddbParse, SplitsTheDiscTitleAtTheFirstSlash)
{
    const CdData abc = CddbReply::parse(CddbReply::decode(entry("A / B / C")), 1);
    EXPECT_EQ(abc.artist, "A");
    EXPECT_EQ(abc.album, "B / C");
    // Without a separator the whole title serves as both artist and album.
    const CdData one = CddbReply::parse(CddbReply::decode(entry("Compilation")), 1);
    EXPECT_EQ(one.artist, "Compilation");
    EXPECT_EQ(one.album, "Compilation");
    // "AC/DC" has no blank around its slash: it is no separator.
    const CdData acdc = CddbReply::parse(CddbReply::decode(entry("AC/DC / Back in Black")), 1);
    EXPECT_EQ(acdc.artist, "AC/DC");
    EXPECT_EQ(acdc.album, "Back in Black");
}

TEST(CddbParse, NoReplyGivesEmptyValues)
{
    const CdData d = CddbReply::parse(QString(), 12);
    EXPECT_TRUE(d.artist.isEmpty());
    EXPECT_TRUE(d.album.isEmpty());
    EXPECT_TRUE(d.year.isEmpty());
    EXPECT_TRUE(d.genre.isEmpty());
    // The list has lastTrack + 1 entries even without a reply, 12 + 1 = 13. The size is checked
    // first because the loop below would pass on an empty list.
    ASSERT_EQ(d.trackTitles.size(), 13);
    for (const QString& t : d.trackTitles)
        EXPECT_TRUE(t.isEmpty());
}

TEST(CddbDecode, Latin1EntryIsReadNotDropped)
{
    // Protocol level 5 sends ISO 8859-1: "Motörhead" with a single byte for the o umlaut.
    QByteArray latin1 = entry("ARTIST / Ace");
    // Replaced in the finished bytes, because entry() would encode the letter as two UTF-8 bytes.
    // A lone f6 is not valid UTF-8, so the reply has to be read as ISO 8859-1.
    latin1.replace("ARTIST", "Mot\xf6rhead");
    const QStringList kept = CddbReply::distinctEntries({latin1});
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(CddbReply::parse(kept.first(), 1).artist, QString::fromUtf8("Mot\xc3\xb6rhead"));

    // Valid UTF-8 is taken as such; read as ISO 8859-1, the two bytes would come out as two
    // characters.
    const QStringList utf8 = CddbReply::distinctEntries({entry(QString::fromUtf8("Bj\xc3\xb6rk / Post"))});
    ASSERT_EQ(utf8.size(), 1);
    EXPECT_EQ(CddbReply::parse(utf8.first(), 1).artist, QString::fromUtf8("Bj\xc3\xb6rk"));
}

TEST(CddbDistinct, KeepsEachDiscTitleOnce)
{
    // Rock and misc hold the same disc: one kept, the first.
    const QStringList same = CddbReply::distinctEntries(
        {entry("Artist / Album", {}, "rock"), entry("Artist / Album", {}, "misc"), kNoEntry, {}});
    // The refusal and the empty reply are dropped along with the second copy.
    ASSERT_EQ(same.size(), 1);
    EXPECT_TRUE(same.first().startsWith("210 rock"));

    // Titles that contain one another are different discs.
    const QStringList nested = CddbReply::distinctEntries(
        {entry("Various / Greatest Hits Vol. 2", {}, "rock"), entry("Various / Greatest Hits", {}, "misc"),
         entry("Various / Greatest Hits Vol. 2 (Remastered)", {}, "jazz")});
    EXPECT_EQ(nested.size(), 3);
}

TEST(CddbDistinct, TenMatchesAllKeptInCategoryOrder)
{
    // Each title ends in its category's name, so no two are equal and none is dropped as a
    // duplicate.
    QList<QByteArray> replies;
    for (const QString& c : CddbReply::categories())
        replies << entry("Artist / Album " + c, {}, c);
    const QStringList kept = CddbReply::distinctEntries(replies);
    ASSERT_EQ(kept.size(), 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(CddbReply::discTitle(kept.at(i)), "Artist / Album " + CddbReply::categories().at(i));
}

} // namespace
