/*
 * Checks the table of media types and what is built from it. All() joins the type names with
 * semicolons, and _Initialize() fills the list that registeredTypes() returns in the same order.
 * From the types' extensions come two separate answers, accepts() for a given path and
 * dialogFilter() for a file dialog, and the last test holds both against the registered list so
 * that they cannot drift apart.
 */
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "app/FileTypes1.h"

namespace {

// Compared by position and with exact case, so the mixed capitals and odd spellings here are part
// of what is checked.
const char* const kNames[] = {
    "video/mp4",  "video/x-ms-wmv", "video/avi",  "audio/m4a",      "audio/aiff", "audio/aac",  "audio/mp3",
    "audio/wav",  "video/mpeg",     "video/flv",  "audio/flac",     "audio/ogg",  "video/mov",  "video/dv",
    "audio/ac3",  "audio/mp1",      "audio/ape",  "audio/wavpack",  "video/vob",  "video/3gp",  "video/mkv",
    "video/mod",  "video/3g2",      "video/mtv",  "video/roq",      "video/gsm",  "video/mj2",  "audio/mpc",
    "audio/dca",  "Audio/eac3",     "Video/mm",   "Video/m2t",      "Video/m2ts", "Video/tod",  "Video/mts",
    "Video/swf",  "Video/nuv",      "Video/pva",  "Video/nsv",      "Video/mvi",  "Audio/mlp",  "Vidio/flic",
    "Video/dxa",  "Video/avs",      "Video/FLC",  "Video/MXF",      "Video/TS",   "Video/DVD",  "Video/DIVX",
    "Video/XVID", "Video/H264",     "Video/SMK",  "Video/QCP",      "Audio/OMA",  "Audio/SOX",  "Audio/OGM",
    "Audio/OGV",  "Video/TRP",      "Video/WEBM", "Video/RM",       "Audio/R3D",  "Video/VDR",  "Video/EVO",
    "Video/gxf",  "FFmpeg",         "Video/cavs", "special/folder", "Video/264",  "Video/RMVB", "Video/.dvr-ms",
};

} // namespace

TEST(FileTypes1, AllNamesTheSeventyTypesInOrder)
{
    const QString all = FileTypes1::All();
    // The 70 names have 653 characters together, and each is followed by a semicolon: 653 + 70 =
    // 723.
    EXPECT_EQ(all.size(), 723);
    EXPECT_TRUE(all.startsWith("video/mp4;video/x-ms-wmv;video/avi;audio/m4a;"));
    EXPECT_TRUE(all.endsWith("special/folder;Video/264;Video/RMVB;Video/.dvr-ms;"));
    const QStringList pieces = all.split(u';');
    // The semicolon after the last name leaves an empty piece at the end, hence 71 pieces for 70
    // types.
    ASSERT_EQ(pieces.size(), 71);
    for (int i = 0; i < 70; ++i)
        EXPECT_EQ(pieces[i], QString::fromLatin1(kNames[i])) << "type " << i + 1;
    EXPECT_TRUE(pieces.last().isEmpty());
}

TEST(FileTypes1, NamesAndRegisteredTypesMatchOneToOne)
{
    FileTypes1::_Initialize();
    FileTypes1::_Initialize(); // a second call registers nothing more
    const QList<FileType>& types = FileTypes1::registeredTypes();
    ASSERT_EQ(types.size(), 70);
    QStringList registered;
    for (const FileType& t : types)
        registered.append(t.Name);
    QStringList named = FileTypes1::All().split(u';', Qt::SkipEmptyParts);
    EXPECT_EQ(registered, named);
    // A set drops repeats, so a size of 70 shows that no two types share a name.
    EXPECT_EQ(QSet<QString>(registered.begin(), registered.end()).size(), 70);
}

// Tidying these values would break other expectations: the repeated ".avi" is what the filter has
// to collapse, "FFMPEG" has no leading dot, and one type has no extension at all. The space that
// ends "VfW " counts too.
TEST(FileTypes1, IrregularValuesAreKeptAsWritten)
{
    EXPECT_EQ(FileTypes1::pVideoAvi().Extensions, ".avi;.vfw;.avi");
    EXPECT_EQ(FileTypes1::pVideoAvi().MacType, "VfW ");
    EXPECT_EQ(FileTypes1::pAudioM4a().MacCreator, "hook");
    EXPECT_EQ(FileTypes1::pAudioWav().MacType, ".WAV");
    EXPECT_EQ(FileTypes1::pVidioFlic().Name, "Vidio/flic");
    EXPECT_EQ(FileTypes1::pVideo().Name, "Video/FLC");
    EXPECT_EQ(FileTypes1::pFFmpeg().Extensions, "FFMPEG");
    EXPECT_EQ(FileTypes1::pFFmpeg().MacType, "FFmpeg");
    EXPECT_TRUE(FileTypes1::pVIDEO_TS().Extensions.isEmpty());
    EXPECT_EQ(FileTypes1::pVIDEO_TS().MacCreator, "MACS");
    EXPECT_TRUE(FileTypes1::pVideo264().MacType.isEmpty());
    EXPECT_EQ(FileTypes1::pVideoDvrMs().MacType, "DVR-MS");
}

// The text after the last dot decides, in any case: "a.b.flac" passes, "archive.mp3.zip" does not,
// and "mp3" without a dot is no extension.
TEST(FileTypes1, MatcherLetsThroughMediaAndFolders)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct {
        const char* name;
        bool accepted;
    } cases[] = {
        {"ringtone.m4r", true}, {"broadcast.bwf", true}, {"shockwave.swa", true}, {"track.cdda", true},
        {"clip.264", true},     {"show.dvr-ms", true},   {"SONG.MP3", true},      {"Movie.MkV", true},
        {"raw.ffmpeg", true},   {"a.b.flac", true},      {"notes.txt", false},    {"noextension", false},
        {"mp3", false},         {"trailingdot.", false}, {"cover.jpg", false},    {"archive.mp3.zip", false},
    };
    for (const auto& c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        EXPECT_EQ(FileTypes1::accepts(path), c.accepted) << c.name;
    }
    // The folder has to exist on disk, since its name alone would be refused just as "notes.txt"
    // is.
    ASSERT_TRUE(QDir(dir.path()).mkdir("Album.txt"));
    EXPECT_TRUE(FileTypes1::accepts(dir.path()));
    EXPECT_TRUE(FileTypes1::accepts(dir.filePath("Album.txt"))); // a folder, whatever its name
    EXPECT_FALSE(FileTypes1::accepts(QString()));
}

TEST(FileTypes1, DialogFilterOffersEveryExtensionAndNothingElse)
{
    const QString filter = FileTypes1::dialogFilter();
    ASSERT_TRUE(filter.startsWith("Media Files (*.mp4 *.MP4 *.m4v *.M4V "));
    ASSERT_TRUE(filter.endsWith(")"));
    // Cuts off the 13 characters of "Media Files (" and the closing bracket, 14 in all, which
    // leaves the patterns separated by spaces.
    const QStringList patterns = filter.mid(13, filter.size() - 14).split(u' ');
    EXPECT_EQ(patterns.size(), QSet<QString>(patterns.begin(), patterns.end()).size()); // no repeats (".avi")

    // Matched as strictly as a case-sensitive native dialog would.
    auto offered = [&](const QString& file) {
        for (const QString& p : patterns) {
            // The expression is anchored at both ends, so a pattern has to fit the whole file name
            // and not just a part of it.
            const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(p));
            if (re.match(file).hasMatch())
                return true;
        }
        return false;
    };
    // "SONG.MP3" and "SHOW.DVR-MS" get through only because the filter lists upper-case patterns
    // beside the lower-case ones.
    for (const char* f : {"ringtone.m4r", "broadcast.bwf", "shockwave.swa", "track.cdda", "clip.264", "show.dvr-ms",
                          "SONG.MP3", "SHOW.DVR-MS", "raw.ffmpeg"})
        EXPECT_TRUE(offered(QString::fromLatin1(f))) << f;
    for (const char* f : {"notes.txt", "cover.jpg", "noextension"})
        EXPECT_FALSE(offered(QString::fromLatin1(f))) << f;

    // Every extension of every type is offered.
    for (const FileType& t : FileTypes1::registeredTypes()) {
        // Types without extensions add nothing here. The copy is taken by value because its
        // leading dot is cut off below.
        for (QString e : t.Extensions.split(u';', Qt::SkipEmptyParts)) {
            // Not every extension has a dot: ".avi" becomes "avi", while "FFMPEG" stays whole and
            // is looked up as "*.ffmpeg".
            if (e.startsWith(u'.'))
                e.remove(0, 1);
            EXPECT_TRUE(patterns.contains("*." + e.toLower())) << qPrintable(t.Name);
            // No such file needs to exist: for anything but a folder the extension is enough.
            EXPECT_TRUE(FileTypes1::accepts("x." + e)) << qPrintable(t.Name);
        }
    }
}
