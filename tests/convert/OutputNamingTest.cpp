/*
 * Checks the names given to converted files, built from a queue row's tags or from its source file
 * name. A table runs the naming rules through nameFor, which changes a tagged row and the default
 * preferences and then calls one of two builders. Names come back relative to the target folder,
 * and the folders in them are created on the way. Later tests add a ConvertBatch, which remembers
 * claimed paths and sources. The last test shows the order the steps need: build the name, make it
 * unique, reserve its full path, then take the next row.
 */
#include <functional>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "ConvertFixtures.h"
#include "convert/ConvertBatch.h"
#include "convert/OutputNaming.h"

using namespace ConvertFixtures;

namespace {

// One row of the table. setUp changes a tagged row and the default preferences before the name is
// built, so a case states only its difference from them. expected is relative to the target
// folder. existingFile comes last with a null default, so cases that need no file on disk can
// leave it out.
struct NamingCase {
    const char* what;
    int scheme; // 0: Artist/Album/Tracknumber+Title, 1: Artist+Album/Title
    std::function<void(QueueRow&, PrefSettings&)> setUp;
    const char* expected;
    const char* existingFile = nullptr; // made in the target folder first
};

// Artist Nova, album North, title Rain, track 3, source "01 Rain.flac": the rows of the naming cases.
QueueRow taggedRow(const QString& folder)
{
    // Only the as-read columns are filled here. A case that writes an edited column therefore
    // tests which of the two wins.
    QueueRow r = row(folder);
    r[colArtist] = QStringLiteral("Nova");
    r[colAlbum] = QStringLiteral("North");
    r[colTitle] = QStringLiteral("Rain");
    r[colTrackNumber] = QStringLiteral("3");
    return r;
}

// The index is captured by value because the returned function is stored in the table and runs
// long after this call has ended.
auto format(int index)
{
    return [index](QueueRow&, PrefSettings& p) { p.setIndex(QStringLiteral("TracknumberFormat"), index, {}); };
}

// Put into an edited column, this text means that the tag was cleared, which differs from an
// edited column left alone. With track number 3 as read and this in the edited column, scheme 0
// gives "Rain.mp3" and not "3-Rain.mp3".
const char* const Marker = "@$@$";

// The source folder is only a path here and is never created. The null batch in the context means
// that no claimed names take part, so a plain name can collide only with files on disk.
QString nameFor(const NamingCase& c, const QString& target)
{
    QueueRow r = taggedRow(QStringLiteral("/music/source"));
    PrefSettings p = defaultPref();
    c.setUp(r, p);
    const NamingContext ctx{p, target, nullptr};
    return c.scheme == 0 ? globalFunctions::constructFolder1(r, QStringLiteral(".mp3"), ctx)
                         : globalFunctions::constructFolder(r, QStringLiteral(".mp3"), ctx);
}

} // namespace

TEST(OutputNaming, SchemesTable)
{
    // With track number 3, formats 2 and 3 pad it to "03". Several rows come in pairs that differ
    // in one detail, such as an empty tag against a cleared one, so a change to the fallback rules
    // shows up in the pair.
    const std::vector<NamingCase> cases = {
        // Artist/Album/Tracknumber+Title: the nine track-number formats
        {"format #-", 0, format(0), "Nova/North/3-Rain.mp3"},
        {"format # -", 0, format(1), "Nova/North/3 - Rain.mp3"},
        {"format ##-", 0, format(2), "Nova/North/03-Rain.mp3"},
        {"format ## -", 0, format(3), "Nova/North/03 - Rain.mp3"},
        {"format #.", 0, format(4), "Nova/North/3.Rain.mp3"},
        {"format # .", 0, format(5), "Nova/North/3 . Rain.mp3"},
        {"format ##.", 0, format(6), "Nova/North/3.Rain.mp3"},
        {"format ## .", 0, format(7), "Nova/North/3 . Rain.mp3"},
        {"format ##[space]", 0, format(8), "Nova/North/3 Rain.mp3"},
        {"two-digit number keeps its digits", 0,
         [](QueueRow& r, PrefSettings& p) {
             // Padding fills up to two digits and never cuts: format 2 turns 3 into "03" but
             // leaves 12 as it is.
             r[colTrackNumber] = "12";
             p.setIndex("TracknumberFormat", 2, {});
         },
         "Nova/North/12-Rain.mp3"},
        {"no track number", 0, [](QueueRow& r, PrefSettings&) { r[colTrackNumber].clear(); }, "Nova/North/Rain.mp3"},
        {"cleared track number drops the as-read one", 0,
         [](QueueRow& r, PrefSettings&) { r[colEditedTrackNumber] = Marker; }, "Nova/North/Rain.mp3"},
        {"edited track number wins", 0,
         [](QueueRow& r, PrefSettings& p) {
             // The as-read 3 is still in the row. The edited 7 is chosen first and the format
             // applied to it afterwards, which gives "07".
             r[colEditedTrackNumber] = "7";
             p.setIndex("TracknumberFormat", 2, {});
         },
         "Nova/North/07-Rain.mp3"},
        {"no album", 0, [](QueueRow& r, PrefSettings&) { r[colAlbum].clear(); }, "Nova/3-Rain.mp3"},
        {"cleared album", 0, [](QueueRow& r, PrefSettings&) { r[colEditedAlbum] = Marker; }, "Nova/3-Rain.mp3"},
        {"album '..' names no folder", 0, [](QueueRow& r, PrefSettings&) { r[colAlbum] = ".."; }, "Nova/3-Rain.mp3"},
        {"cleared artist", 0, [](QueueRow& r, PrefSettings&) { r[colEditedArtist] = Marker; },
         "unknown/North/3-Rain.mp3"},
        {"artist of only ':' and '/'", 0, [](QueueRow& r, PrefSettings&) { r[colArtist] = ":/:"; },
         "unknown/North/3-Rain.mp3"},
        {"no artist: plain name", 0, [](QueueRow& r, PrefSettings&) { r[colArtist].clear(); }, "01 Rain.mp3"},
        {"no artist, same folder", 0,
         [](QueueRow& r, PrefSettings& p) {
             // Without an artist, scheme 0 drops the folders, the track number and the title
             // together and uses the source name.
             r[colArtist].clear();
             // The same-folder suffix belongs to the plain name in scheme 0. It is added although
             // no such file exists in the target; with an artist present the tagged name stays
             // without it.
             p.setChecked("PrefSameFolder", true);
         },
         "01 Rain-1.mp3"},
        {"no title", 0, [](QueueRow& r, PrefSettings&) { r[colTitle].clear(); }, "Nova/North/01 Rain.mp3"},
        {"cleared title does not fall back", 0, [](QueueRow& r, PrefSettings&) { r[colEditedTitle] = Marker; },
         "Nova/North/01 Rain.mp3"},
        {"':' and '/' leave names", 0,
         [](QueueRow& r, PrefSettings&) {
             // Only the colon goes and the space after it stays, so the result is "Rain Reprise".
             r[colTitle] = "Rain: Reprise";
             // A slash left in the artist would split the name into one more folder level.
             r[colArtist] = "Day/Night";
         },
         "DayNight/North/3-Rain Reprise.mp3"},
        {"same folder with an artist: no -1", 0,
         [](QueueRow&, PrefSettings& p) { p.setChecked("PrefSameFolder", true); }, "Nova/North/3-Rain.mp3"},
        {"edited tags are trimmed", 0, [](QueueRow& r, PrefSettings&) { r[colEditedArtist] = "  Nova  "; },
         "Nova/North/3-Rain.mp3"},
        {"names from tags off", 0, [](QueueRow&, PrefSettings& p) { p.setChecked("PrefChangeFIleName", false); },
         "01 Rain.mp3"},

        // Artist+Album/Title
        {"artist, album with ':', title", 1, [](QueueRow& r, PrefSettings&) { r[colAlbum] = "North: Live"; },
         "Nova-North Live/Nova-Rain.mp3"},
        {"same folder adds -1", 1,
         [](QueueRow& r, PrefSettings& p) {
             // The colon is dropped from the folder name only where it stands, giving "North
             // Live".
             r[colAlbum] = "North: Live";
             // Unlike scheme 0, scheme 1 adds the suffix to a name made from tags as well.
             p.setChecked("PrefSameFolder", true);
         },
         "Nova-North Live/Nova-Rain-1.mp3"},
        {"no album", 1, [](QueueRow& r, PrefSettings&) { r[colAlbum].clear(); }, "Nova-/Nova-Rain.mp3"},
        {"no artist: album folder, plain file", 1, [](QueueRow& r, PrefSettings&) { r[colArtist].clear(); },
         "North/01 Rain.mp3"},
        {"no artist, no album", 1,
         [](QueueRow& r, PrefSettings&) {
             // With both tags empty no folder part is left, so the folder check in the loop below
             // does not apply to this case.
             r[colArtist].clear();
             r[colAlbum].clear();
         },
         "01 Rain.mp3"},
        {"cleared artist", 1, [](QueueRow& r, PrefSettings&) { r[colEditedArtist] = Marker; }, "North/Rain.mp3"},
        {"cleared artist, no album", 1,
         [](QueueRow& r, PrefSettings&) {
             // A cleared artist is not the same as an empty one. Here the title still names the
             // file, "Rain.mp3", while the empty artist in the case above leads to the source name
             // "01 Rain.mp3".
             r[colEditedArtist] = Marker;
             r[colAlbum].clear();
         },
         "Rain.mp3"},
        {"cleared title falls back to the as-read title", 1,
         [](QueueRow& r, PrefSettings&) {
             // The separator stays when no album follows it, hence the folder "Nova-".
             r[colAlbum].clear();
             // The two schemes part here: scheme 1 goes back to the as-read title, while scheme 0
             // takes the source name for the same marker.
             r[colEditedTitle] = Marker;
         },
         "Nova-/Nova-Rain.mp3"},
        {"no title at all", 1,
         [](QueueRow& r, PrefSettings&) {
             r[colAlbum].clear();
             // With neither title present, the source name without its extension follows the
             // artist: "Nova-" and "01 Rain".
             r[colTitle].clear();
         },
         "Nova-/Nova-01 Rain.mp3"},
        {"edited title wins", 1, [](QueueRow& r, PrefSettings&) { r[colEditedTitle] = "Snow"; },
         "Nova-North/Nova-Snow.mp3"},
        {"cleared album", 1, [](QueueRow& r, PrefSettings&) { r[colEditedAlbum] = Marker; }, "Nova-/Nova-Rain.mp3"},
        {"':' only leaves the folder name", 1, [](QueueRow& r, PrefSettings&) { r[colArtist] = "Nova: One"; },
         "Nova One-North/Nova: One-Rain.mp3"},
        {"'/' leaves every tag", 1, [](QueueRow& r, PrefSettings&) { r[colArtist] = "Day/Night"; },
         "DayNight-North/DayNight-Rain.mp3"},
        {"album '..' without artist", 1,
         [](QueueRow& r, PrefSettings&) {
             r[colArtist].clear();
             // Used as a folder name, ".." would lead out of the target folder. It counts as no
             // album, so the result is the same as with both tags empty.
             r[colAlbum] = "..";
         },
         "01 Rain.mp3"},

        // The plain name, both schemes
        {"plain", 1, [](QueueRow&, PrefSettings& p) { p.setChecked("PrefChangeFIleName", false); }, "01 Rain.mp3"},
        {"plain, existing file", 1, [](QueueRow&, PrefSettings& p) { p.setChecked("PrefChangeFIleName", false); },
         "01 Rain-1.mp3", "01 Rain.mp3"},
        {"plain, existing file, scheme 0", 0,
         [](QueueRow&, PrefSettings& p) { p.setChecked("PrefChangeFIleName", false); }, "01 Rain-1.mp3", "01 Rain.mp3"},
        {"plain, overwriting on", 1,
         [](QueueRow&, PrefSettings& p) {
             p.setChecked("PrefChangeFIleName", false);
             // The file exists as in the two cases before, but with overwriting on the plain name
             // is kept without a suffix.
             p.setChecked("Prefoverwritefiles", true);
         },
         "01 Rain.mp3", "01 Rain.mp3"},
        {"plain, same folder", 1,
         [](QueueRow&, PrefSettings& p) {
             p.setChecked("PrefChangeFIleName", false);
             p.setChecked("PrefSameFolder", true);
         },
         "01 Rain-1.mp3"},
        {"plain, several dots", 1,
         [](QueueRow& r, PrefSettings& p) {
             // The extension starts at the last dot, so the earlier dots remain part of the name.
             r[colFileName] = "Live.at.Home.flac";
             p.setChecked("PrefChangeFIleName", false);
         },
         "Live.at.Home.mp3"},
        {"plain, source without extension", 1,
         [](QueueRow& r, PrefSettings& p) {
             // With no dot there is nothing to replace, and the new extension is appended.
             r[colFileName] = "README";
             p.setChecked("PrefChangeFIleName", false);
         },
         "README.mp3"},
        {"tags, source without extension and no title", 0,
         [](QueueRow& r, PrefSettings&) {
             // The result looks like a name made from the title, but the missing "3-" shows that
             // it is the source name: the track number is used only together with a title.
             r[colFileName] = "Rain";
             r[colTitle].clear();
         },
         "Nova/North/Rain.mp3"},
    };

    for (const NamingCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each case keeps the files and folders of one case from changing the
        // name of the next.
        QTemporaryDir target;
        // The file has to be there before the name is built, because the plain name depends on
        // what exists on disk.
        if (c.existingFile)
            touch(target.filePath(QString::fromUtf8(c.existingFile)));
        const QString name = nameFor(c, target.path());
        EXPECT_EQ(name, QString::fromUtf8(c.expected));
        // Every folder the name holds exists when the call returns.
        const QString folder = QFileInfo(name).path();
        // QFileInfo gives "." as the path of a name without folders, and then there is nothing to
        // look for.
        if (folder != QLatin1String(".")) {
            EXPECT_TRUE(QFileInfo(target.filePath(folder)).isDir()) << folder.toStdString();
        }
    }
}

// The plain name gets "-1" once and is not counted further, so the returned name may itself belong
// to an existing file. Whoever uses it still has to deal with that collision.
TEST(OutputNaming, PlainNameGetsOnlyOneSuffix)
{
    QTemporaryDir target;
    touch(target.filePath("01 Rain.mp3"));
    touch(target.filePath("01 Rain-1.mp3"));
    QueueRow r = row("/music/source");
    PrefSettings p = defaultPref();
    p.setChecked("PrefChangeFIleName", false);
    EXPECT_EQ(OutputNaming::plainName(r, ".mp3", {p, target.path(), nullptr}), "01 Rain-1.mp3");
}

TEST(OutputNaming, ClaimedNameCountsAsExisting)
{
    QTemporaryDir target;
    ConvertBatch batch;
    // No file is created. The suffix in the first expectation comes from the reservation alone,
    // and the second call, without the batch, shows the name staying free on disk.
    batch.reserve(target.filePath("01 Rain.mp3"));
    QueueRow r = row("/music/source");
    PrefSettings p = defaultPref();
    p.setChecked("PrefChangeFIleName", false);
    EXPECT_EQ(OutputNaming::plainName(r, ".mp3", {p, target.path(), &batch}), "01 Rain-1.mp3");
    EXPECT_EQ(OutputNaming::plainName(r, ".mp3", {p, target.path(), nullptr}), "01 Rain.mp3");
}

TEST(OutputNaming, SmallFunctions)
{
    EXPECT_EQ(globalFunctions::changeExtention("Live.at.Home.flac", ".mp3"), "Live.at.Home.mp3");
    EXPECT_EQ(globalFunctions::changeExtention("README", ".mp3"), "README.mp3");
    // A dot at the very start does not begin an extension, so nothing is cut from ".flac".
    EXPECT_EQ(globalFunctions::changeExtention(".flac", ".mp3"), ".flac.mp3");
    EXPECT_EQ(globalFunctions::ChangeFileNaam("song.mp3"), "song-1.mp3");
    EXPECT_EQ(globalFunctions::ChangeFileNaam("a.b.mp3"), "a.b-1.mp3");
    // Without an extension the suffix goes to the end.
    EXPECT_EQ(globalFunctions::ChangeFileNaam("README"), "README-1");

    QTemporaryDir dir;
    touch(dir.filePath("f"));
    EXPECT_TRUE(globalFunctions::checkFileExists(dir.filePath("f")));
    // A folder counts as existing too, not only a regular file.
    EXPECT_TRUE(globalFunctions::checkFileExists(dir.path()));
    EXPECT_FALSE(globalFunctions::checkFileExists(dir.filePath("missing")));
    EXPECT_FALSE(globalFunctions::checkFileExists(QString()));
}

TEST(OutputNaming, UniqueNamesWithinARun)
{
    ConvertBatch batch;
    const QString t = QStringLiteral("/out");
    batch.reserve("/out/Nova/North/3-Rain.mp3");
    // The last argument is the row's own source, left empty here. The call only proposes a name
    // and does not claim it, so the test reserves each result itself before asking again.
    EXPECT_EQ(batch.uniqueOutputName(t, "Nova/North/3-Rain.mp3", {}), "Nova/North/3-Rain-1.mp3");
    batch.reserve("/out/Nova/North/3-Rain-1.mp3");
    EXPECT_EQ(batch.uniqueOutputName(t, "Nova/North/3-Rain.mp3", {}), "Nova/North/3-Rain-2.mp3");
    // A name that already ends in a number is counted on from there: "-1" becomes "-2", not
    // "-1-1".
    EXPECT_EQ(batch.uniqueOutputName(t, "Nova/North/3-Rain-1.mp3", {}), "Nova/North/3-Rain-2.mp3");
    // An output never lands on its own source, nor on another source of the run.
    EXPECT_EQ(batch.uniqueOutputName(t, "song.mp3", "/out/song.mp3"), "song-1.mp3");
    // Paths are compared by the place they mean, not letter by letter, so the extra "./" does not
    // hide the source.
    EXPECT_EQ(batch.uniqueOutputName(t, "song.mp3", "/out/./song.mp3"), "song-1.mp3");
    // "-1" is now the source of another row, so the count moves on to "-2" although nothing has
    // reserved it.
    batch.protectSource("/out/song-1.mp3");
    EXPECT_EQ(batch.uniqueOutputName(t, "song.mp3", "/out/song.mp3"), "song-2.mp3");
    EXPECT_EQ(batch.uniqueOutputName(t, "README", "/out/README"), "README-1");
}

TEST(OutputNaming, SourceReachedThroughALinkIsStillTheSource)
{
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath("real"));
    touch(dir.filePath("real/song.mp3"));
    // As text, link/song.mp3 and real/song.mp3 differ, yet writing the first would destroy the
    // second. The match is found only if the links are resolved, which is why real files are made
    // here.
    ASSERT_TRUE(QFile::link(dir.filePath("real"), dir.filePath("link")));
    ConvertBatch batch;
    EXPECT_EQ(batch.uniqueOutputName(dir.filePath("link"), "song.mp3", dir.filePath("real/song.mp3")), "song-1.mp3");
}

TEST(OutputNaming, FitNameCutsWholeCharactersAndKeepsTheExtension)
{
    const QString ue(QChar(0xDC));                      // Ü: 2 bytes
    const QString east = QStringLiteral("東");          // 3 bytes
    const QString note = QStringLiteral("🎵");           // 4 bytes, two UTF-16 units
    const QString accented = QStringLiteral("e\u0301"); // e and a combining accent: one letter, 3 bytes
    // maxBytes counts UTF-8 bytes and includes the extension when that is kept.
    struct FitCase {
        const char* what;
        QString name;
        int maxBytes;
        bool keepExtension;
        QString expected;
    };
    // The stem gets what the extension leaves over. For a limit of 11 with ".mp3", 7 bytes remain,
    // which hold three two-byte letters and leave one byte unused. For 15 with ".ogg", 11 bytes
    // remain, enough for two notes of 4 bytes. The accented letters fill their 6 bytes exactly.
    const FitCase cases[] = {
        {"short enough stays", "Rain.mp3", 8, true, "Rain.mp3"},
        {"ascii stem cut before the extension", "Raindrops.mp3", 8, true, "Rain.mp3"},
        {"two-byte letters: an odd budget leaves the half letter out", ue.repeated(10) + ".mp3", 11, true,
         ue.repeated(3) + ".mp3"},
        {"three-byte letters", east.repeated(10) + ".flac", 13, true, east.repeated(2) + ".flac"},
        {"four-byte letters are never split between their two halves", note.repeated(5) + ".ogg", 15, true,
         note.repeated(2) + ".ogg"},
        {"a letter keeps its accent", accented.repeated(5) + ".wav", 10, true, accented.repeated(2) + ".wav"},
        {"the last dot starts the extension", "a.b.cdefgh.mp3", 9, true, "a.b.c.mp3"},
        {"a folder name has no extension", "Mr. Smith-Greatest Hits", 10, false, "Mr. Smith-"},
        {"an extension longer than the limit: the name is cut as a whole", "ab.abcdefghij", 6, true, "ab.abc"},
    };
    for (const FitCase& c : cases) {
        const QString fitted = OutputNaming::fitName(c.name, c.maxBytes, c.keepExtension);
        EXPECT_EQ(fitted, c.expected) << c.what;
        EXPECT_LE(fitted.toUtf8().size(), c.maxBytes) << c.what;
        // A cut inside a character would come back from UTF-8 changed. A lost accent would pass
        // this check, since a bare "e" is valid, and is caught by the expected text instead.
        EXPECT_EQ(QString::fromUtf8(fitted.toUtf8()), fitted) << c.what; // whole characters only
    }
}

TEST(OutputNaming, TagsTooLongForTheFileSystemGiveNamesItCanHold)
{
    QTemporaryDir target;
    const int limit = OutputNaming::nameLimit(target.path());
    EXPECT_GE(limit, 14);
    // The limit can be asked for before the folders exist; the answer is that of the folder they
    // will be made in.
    EXPECT_EQ(OutputNaming::nameLimit(target.filePath("not/made/yet")), limit);

    const QString longText = QString(200, QChar(0xDC)); // 400 bytes
    QueueRow r = taggedRow("/music/source");
    r[colArtist] = longText;
    r[colAlbum] = longText;
    r[colTitle] = longText;
    // The source name is too long as well, so the plain names have to be shortened too.
    r[colFileName] = longText + ".flac";
    for (const int scheme : {0, 1}) {
        for (const bool tagNames : {true, false}) {
            PrefSettings p = defaultPref();
            p.setChecked("PrefChangeFIleName", tagNames);
            // A new batch for each combination lets its first row have the name without a number.
            ConvertBatch batch;
            const NamingContext ctx{p, target.path(), &batch};
            QStringList made;
            // Two rows with the same tags: the second is numbered and still fits.
            for (int copy = 0; copy < 2; ++copy) {
                QString name = scheme == 0 ? globalFunctions::constructFolder1(r, ".mp3", ctx)
                                           : globalFunctions::constructFolder(r, ".mp3", ctx);
                // The number is added after the name was already cut to the limit, so this step
                // has to shorten the stem again to make room for "-1".
                name = batch.uniqueOutputName(target.path(), name, r.sourcePath);
                const QString path = target.filePath(name);
                batch.reserve(path);
                made << name;
                // The limit holds for each folder or file name by itself, not for the whole path.
                for (const QString& part : name.split('/'))
                    EXPECT_LE(part.toUtf8().size(), limit) << scheme << tagNames << part.toStdString();
                EXPECT_TRUE(name.endsWith(".mp3"));
                QFile f(path);
                // Opening the file proves that the file system takes the name and that the folders
                // were made.
                EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << f.errorString().toStdString();
                f.close();
                // With the file gone, only the reservation in the batch can give the second copy
                // its number.
                f.remove();
            }
            EXPECT_NE(made.at(0), made.at(1));
            EXPECT_TRUE(made.at(1).endsWith("-1.mp3")) << made.at(1).toStdString();
        }
    }
}
