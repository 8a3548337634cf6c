/*
 * Checks the "-metadata" arguments that a queue row and the preferences produce. Most tests fill
 * columns of a fresh row, pass it through tags() and compare the whole list with one that md()
 * builds, so a missing, extra or reordered pair fails. The track rule is also tested directly
 * through TagArguments, for the joined value and for the total taken back out of it.
 */
#include <gtest/gtest.h>

#include "ConvertFixtures.h"
#include "convert/TagArguments.h"

using namespace ConvertFixtures;

namespace {

// The default preferences must leave the default comment switched off: with a plain PrefSettings{}
// even an empty row yields comment and encoded_by pairs, as DefaultComment shows.
QStringList tags(const QueueRow& r, const PrefSettings& p = defaultPref())
{
    return globalFunctions::buildMETADATACommands(r, p);
}

// Each string becomes two list entries, so "artist=Nova" turns into "-metadata", "artist=Nova". An
// empty list gives an empty result.
QStringList md(std::initializer_list<const char*> pairs)
{
    QStringList out;
    for (const char* p : pairs)
        out << QStringLiteral("-metadata") << QString::fromUtf8(p);
    return out;
}

} // namespace

TEST(TagArguments, EmptyRowGivesNothing) { EXPECT_TRUE(tags(row("/s")).isEmpty()); }

TEST(TagArguments, AllTagsInOrder)
{
    QueueRow r = row("/s");
    r[colArtist] = "Nova";
    r[colAlbum] = "North";
    r[colTitle] = "Rain";
    r[colYear] = "1999";
    r[colGenre] = "Pop";
    r[colTrackNumber] = "3";
    r[colTrackTotal] = "12";
    r[colComposer] = "Ann";
    r[colAlbumPerformer] = "The Band";
    r[colCopyright] = "(c) Nova";
    r[colComment] = "nice";
    // Eleven filled columns give twelve pairs: number and total join into one, while the year and
    // the album performer each fill two keys.
    EXPECT_EQ(tags(r), md({"artist=Nova", "album=North", "title=Rain", "year=1999", "date=1999", "genre=Pop",
                           "track=3/12", "composer=Ann", "performer=The Band", "album_artist=The Band",
                           "copyright=(c) Nova", "comment=nice"}));
}

TEST(TagArguments, EditedAndClearedColumns)
{
    // An edited column has three states: empty falls back to the as-read value, "@$@$" drops the
    // tag although an as-read value exists, and other text wins.
    struct Case {
        const char* what;
        int edited, asRead;
        const char* editedValue;
        const char* asReadValue;
        QStringList expected;
    };
    const std::vector<Case> cases = {
        {"cleared artist drops the tag", colEditedArtist, colArtist, "@$@$", "Band", {}},
        {"empty edited uses as-read", colEditedArtist, colArtist, "", "Band", md({"artist=Band"})},
        {"edited title wins", colEditedTitle, colTitle, "Live", "Studio", md({"title=Live"})},
        {"edited year fills year and date", colEditedYear, colYear, "2001", "1999", md({"year=2001", "date=2001"})},
        {"cleared performer drops both", colEditedAlbumPerformer, colAlbumPerformer, "@$@$", "X", {}},
        {"edited copyright", colEditedCopyright, colCopyright, "mine", "", md({"copyright=mine"})},
        {"cleared genre", colEditedGenre, colGenre, "@$@$", "Rock", {}},
        {"edited composer", colEditedComposer, colComposer, "Bo", "Al", md({"composer=Bo"})},
        {"edited comment", colEditedComment, colComment, "new", "old", md({"comment=new"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QueueRow r = row("/s");
        r[c.edited] = c.editedValue;
        r[c.asRead] = c.asReadValue;
        EXPECT_EQ(tags(r), c.expected);
    }
}

TEST(TagArguments, TrackRule)
{
    // Number and total each follow the edited-over-read rule before they are joined, so an edited
    // 5 with a read 12 gives "5/12". Without a number there is no value at all, even when a total
    // is known.
    struct Case {
        const char *number, *total, *editedNumber, *editedTotal, *expected;
    };
    const std::vector<Case> cases = {
        {"3", "12", "", "", "3/12"}, {"3", "", "", "", "3"},       {"", "12", "", "", ""},
        {"3", "12", "@$@$", "", ""}, {"3", "12", "", "@$@$", "3"}, {"3", "12", "5", "", "5/12"},
        {"3", "", "", "9", "3/9"},
    };
    for (const Case& c : cases) {
        QueueRow r = row("/s");
        r[colTrackNumber] = c.number;
        r[colTrackTotal] = c.total;
        r[colEditedTrackNumber] = c.editedNumber;
        r[colEditedTrackTotal] = c.editedTotal;
        // These rows have no label, so the four inputs serve as one: "3|12|5|" marks the row that
        // expects "5/12".
        SCOPED_TRACE(std::string(c.number) + "|" + c.total + "|" + c.editedNumber + "|" + c.editedTotal);
        EXPECT_EQ(TagArguments::trackValue(r), QString::fromUtf8(c.expected));
        const QStringList t = tags(r);
        // An empty expected value means that the whole pair is absent, not that "track=" is
        // written.
        if (*c.expected)
            EXPECT_EQ(t, md({(std::string("track=") + c.expected).c_str()}));
        else
            EXPECT_TRUE(t.isEmpty());
    }
}

TEST(TagArguments, TrackTotalForTheMpeg4Step)
{
    // The total comes back as a plain number, so "05/07" gives "7". A missing or non-numeric total
    // gives an empty string.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"3/12", "12"},    {"3", ""},   {"3/9", "9"}, {"05/07", "7"}, {"3/120", "120"},
        {"1234/56", "56"}, {"3/x", ""}, {"3/", ""},   {"", ""},
    };
    for (const auto& [value, total] : cases) {
        SCOPED_TRACE(value);
        EXPECT_EQ(TagArguments::trackTotal(QString::fromUtf8(value)), QString::fromUtf8(total));
    }
}

TEST(TagArguments, DefaultComment)
{
    QueueRow r = row("/s");
    r[colComment] = "from source";
    // Even an edited comment loses to the default comment once the box is ticked.
    r[colEditedComment] = "edited";
    PrefSettings p = defaultPref();
    p.setChecked("PrefWriteCommentdefault", true);
    p.setText("PrefDefaultComment", "line one\nline two");
    EXPECT_EQ(tags(r, p), md({"comment=line one\nline two", "encoded_by=line one\nline two"}));

    // An empty default text still writes both pairs, with nothing after the equals sign, whereas
    // an empty column writes no pair.
    p.setText("PrefDefaultComment", "");
    EXPECT_EQ(tags(r, p), md({"comment=", "encoded_by="}));

    // An untouched preferences window writes its default text.
    EXPECT_EQ(tags(row("/s"), PrefSettings{}),
              md({"comment=Encoded with Quavero.", "encoded_by=Encoded with Quavero."}));
}

TEST(TagArguments, ValuesReachTheToolUnchanged)
{
    QueueRow r = row("/s");
    // The value is one element of an argument list, which needs no quoting. An escape added on the
    // way would end up in the tag.
    const QString nasty = QStringLiteral("a \"quoted\" $HOME `id` \\ back\nslash; rm -rf /");
    r[colTitle] = nasty;
    EXPECT_EQ(tags(r), (QStringList{"-metadata", "title=" + nasty}));
}
