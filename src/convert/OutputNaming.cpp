/*
 * Turns a queue row into an output path relative to the target folder, built either from the
 * source's own name or from its tags, where an edited value takes precedence over the one read
 * from the file. Both tag schemes hand over to plainName when naming from metadata is off;
 * otherwise they strip characters, cut each part to what the file system holds, and create the
 * folders before returning. Asking for a name therefore changes the disk. Only plainName looks at
 * files that exist or are reserved by the run.
 */
#include "convert/OutputNaming.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextBoundaryFinder>

#include <unistd.h>

#include "convert/ConvertBatch.h"
#include "settings/SettingKeys.h"

namespace {

bool isMarker(const QString& s) { return s == ClearedFieldMarker; }

QString cell(const QueueRow& row, int column) { return row[column].trimmed(); }

// Edited column when it is not empty (the marker included), else the as-read column.
QString editedOrRead(const QueueRow& row, int edited, int asRead)
{
    // The marker is not empty, so it is returned as it stands and hides the as-read value; callers
    // have to test for it with isMarker.
    const QString e = cell(row, edited);
    return e.isEmpty() ? cell(row, asRead) : e;
}

QString without(QString s, const char* characters)
{
    // The argument is a set of single characters, not a substring: "/:" drops every slash and
    // every colon, so "AC/DC" becomes "ACDC".
    for (const char* c = characters; *c; ++c)
        s.remove(QLatin1Char(*c));
    return s;
}

// As a folder, "." would be the target folder itself and ".." its parent, which would put the
// output outside the target.
bool isDotName(const QString& s) { return s == QLatin1String(".") || s == QLatin1String(".."); }

// Position of the "." that starts the extension, or -1. A leading dot (".hidden") starts no extension.
int extensionDot(const QString& name)
{
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? dot : -1;
}

// mkpath also succeeds when the folder is already there, so several rows of one album can each ask
// for it.
void makeFolder(const QString& parent, const QString& name) { QDir(parent).mkpath(name); }

bool claimedOrExisting(const NamingContext& ctx, const QString& name)
{
    const QString path = ctx.targetFolder + QLatin1Char('/') + name;
    // Without a batch only the disk counts.
    return globalFunctions::checkFileExists(path) || (ctx.batch && ctx.batch->isReserved(path));
}

bool pref(const NamingContext& ctx, const CheckKey& key) { return SettingKeys::read(ctx.pref, key); }

// A folder name that the target folder's file system can hold.
QString fitFolder(const QString& name, const NamingContext& ctx)
{
    return OutputNaming::fitName(name, OutputNaming::nameLimit(ctx.targetFolder), false);
}

// A file name that the target folder's file system can hold, with room left for a counter.
QString fitFile(const QString& name, const NamingContext& ctx)
{
    // With a limit of 255 bytes the name is cut to 248; a "-1" that ChangeFileNaam adds after the
    // cut uses two of the bytes left over.
    return OutputNaming::fitName(name, OutputNaming::nameLimit(ctx.targetFolder) - OutputNaming::kCounterRoom, true);
}

} // namespace

namespace globalFunctions {

QString changeExtention(const QString& name, const QString& extension)
{
    const int dot = extensionDot(name);
    // The dot of the old extension is cut away too, so the extension passed in must bring its own,
    // as in ".mp3".
    return (dot < 0 ? name : name.left(dot)) + extension;
}

QString ChangeFileNaam(const QString& name)
{
    const int dot = extensionDot(name);
    if (dot < 0)
        return name + QStringLiteral("-1");
    return name.left(dot) + QStringLiteral("-1") + name.mid(dot);
}

bool checkFileExists(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    // exists() follows links and is false for one whose target is gone; isSymLink() makes such a
    // link count as taken too.
    return info.exists() || info.isSymLink();
}

QString constructFolder(const QueueRow& row, const QString& extension, const NamingContext& ctx)
{
    if (!pref(ctx, SettingKeys::nameFromMetadata))
        return OutputNaming::plainName(row, extension, ctx);

    const QString artist = without(editedOrRead(row, colEditedArtist, colArtist), "/");
    // A marker in the edited title falls back to the title as read, whereas a marker in the artist
    // or album does not bring the read value back.
    QString title = cell(row, colEditedTitle);
    if (title.isEmpty() || isMarker(title))
        title = cell(row, colTitle);
    title = without(title, "/");
    QString album = editedOrRead(row, colEditedAlbum, colAlbum);
    if (isMarker(album))
        album.clear();
    album = without(album, "/");

    const QString plain = changeExtention(cell(row, colFileName), extension);
    QString fileName;
    QString folderName;
    // With artist "Abba", album "Gold" and title "SOS" the result is "Abba-Gold/Abba-SOS.mp3".
    // With no artist at all the title is ignored and the source's name is used; with the marker as
    // artist the title stands without a prefix.
    if (artist.isEmpty()) {
        fileName = plain;
        folderName = album;
    } else if (isMarker(artist)) {
        fileName = title.isEmpty() ? plain : title + extension;
        folderName = album;
    } else {
        const QString artistPart = artist + QLatin1Char('-');
        fileName = artistPart + (title.isEmpty() ? plain : title + extension);
        folderName = artistPart + album;
    }

    folderName = fitFolder(without(folderName, ":"), ctx);
    // Tested after the stripping, because removing a colon can produce such a name: ".:." turns
    // into "..". A cleared folder name puts the file directly into the target folder.
    if (isDotName(folderName))
        folderName.clear();
    fileName = fitFile(fileName, ctx);
    QString folderPart;
    if (!folderName.isEmpty()) {
        makeFolder(ctx.targetFolder, folderName);
        folderPart = folderName + QLatin1Char('/');
    }
    if (pref(ctx, SettingKeys::sameFolder))
        fileName = ChangeFileNaam(fileName);
    return folderPart + fileName;
}

QString constructFolder1(const QueueRow& row, const QString& extension, const NamingContext& ctx)
{
    if (!pref(ctx, SettingKeys::nameFromMetadata))
        return OutputNaming::plainName(row, extension, ctx);

    const QString artist = editedOrRead(row, colEditedArtist, colArtist);
    if (artist.isEmpty()) {
        QString name = fitFile(changeExtention(cell(row, colFileName), extension), ctx);
        if (pref(ctx, SettingKeys::sameFolder))
            name = ChangeFileNaam(name);
        return name;
    }

    // Stripped and cut before the tests below, so that they judge the name that would really be
    // created.
    QString artistFolder = fitFolder(without(artist, "/:"), ctx);
    // An artist made of nothing but ":" and "/" names no folder: it goes with the unknown ones.
    if (isMarker(artistFolder) || isDotName(artistFolder) || artistFolder.isEmpty())
        artistFolder = QStringLiteral("unknown");
    makeFolder(ctx.targetFolder, artistFolder);

    // Here a marker or a dot name only drops the album level; the file then lies directly in the
    // artist's folder.
    QString album = fitFolder(without(editedOrRead(row, colEditedAlbum, colAlbum), "/:"), ctx);
    if (isMarker(album) || isDotName(album))
        album.clear();
    if (!album.isEmpty())
        makeFolder(ctx.targetFolder + QLatin1Char('/') + artistFolder, album);

    const QString title = without(editedOrRead(row, colEditedTitle, colTitle), "/:");

    QString fileName;
    if (title.isEmpty() || isMarker(title)) {
        fileName = changeExtention(cell(row, colFileName), extension);
    } else {
        // An edited number is preferred and an empty one gives way to the number as read. The
        // marker leaves the number empty, and trackPrefix then adds nothing, not even a separator.
        const QString editedNumber = cell(row, colEditedTrackNumber);
        QString number;
        if (!editedNumber.isEmpty() && !isMarker(editedNumber))
            number = editedNumber;
        else if (!isMarker(editedNumber))
            number = cell(row, colTrackNumber);
        number = without(number, "/");
        const int format = SettingKeys::read(ctx.pref, SettingKeys::tracknumberFormat);
        // Number "5" in format 3 with title "SOS" gives "05 - SOS.mp3".
        fileName = OutputNaming::trackPrefix(number, format) + title + extension;
    }
    // The cut takes letters from the end of the stem, so the track number in front and the
    // extension are the last to suffer.
    fileName = fitFile(fileName, ctx);

    QString name = artistFolder + QLatin1Char('/');
    if (!album.isEmpty())
        name += album + QLatin1Char('/');
    return name + fileName;
}

} // namespace globalFunctions

namespace OutputNaming {

QString plainName(const QueueRow& row, const QString& extension, const NamingContext& ctx)
{
    QString name = fitFile(globalFunctions::changeExtention(cell(row, colFileName), extension), ctx);
    // With overwriting on, the name is returned unchanged even if such a file exists.
    if (!pref(ctx, SettingKeys::overwriteFiles)) {
        if (pref(ctx, SettingKeys::sameFolder) || claimedOrExisting(ctx, name))
            name = globalFunctions::ChangeFileNaam(name);
    }
    return name;
}

QString trackPrefix(const QString& number, int formatIndex)
{
    if (number.isEmpty())
        return {};
    static const char* const separators[] = {"-", " - ", "-", " - ", ".", " . ", ".", " . ", " "};
    // An index outside the table is treated as 0, a bare "-".
    const int index = (formatIndex >= 0 && formatIndex < 9) ? formatIndex : 0;
    QString n = number;
    // Formats 2 and 3 share their separators with 0 and 1 and differ only in padding: "7" gives
    // "07-" in format 2, while "12" stays as it is.
    if ((index == 2 || index == 3) && n.size() == 1)
        n.prepend(QLatin1Char('0'));
    return n + QLatin1String(separators[index]);
}

int nameLimit(const QString& folder)
{
    constexpr int fallback = 255;
    QString f = folder.isEmpty() ? QDir::currentPath() : QFileInfo(folder).absoluteFilePath();
    // The folder may not exist yet: its nearest existing ancestor lies on the same file system it will.
    while (!QFileInfo(f).isDir()) {
        const QString up = QFileInfo(f).absolutePath();
        // The root is its own parent, so this ends the climb when no existing folder was found.
        if (up == f)
            return fallback;
        f = up;
    }
    const long limit = ::pathconf(QFile::encodeName(f).constData(), _PC_NAME_MAX);
    // pathconf returns -1 on failure or when there is no fixed limit; that, zero and implausibly
    // large values all give the fallback.
    return limit > 0 && limit < 100000 ? int(limit) : fallback;
}

QString fitName(const QString& name, int maxBytes, bool keepExtension)
{
    // Measured in UTF-8 bytes, not characters, since an accented letter takes two or more.
    if (name.toUtf8().size() <= maxBytes)
        return name;
    const int dot = keepExtension ? extensionDot(name) : -1;
    QString extension = dot < 0 ? QString() : name.mid(dot);
    QString stem = dot < 0 ? name : name.left(dot);
    // A limit of 248 with ".mp3" leaves 244 bytes for the stem.
    qsizetype budget = maxBytes - extension.toUtf8().size();
    if (budget <= 0) {
        // The extension alone is too long: cut the name as a whole.
        stem = name;
        extension.clear();
        budget = maxBytes;
    }
    // Whole letters (a base character with its accents) are kept from the start while they fit.
    QTextBoundaryFinder letters(QTextBoundaryFinder::Grapheme, stem);
    qsizetype kept = 0;
    qsizetype bytes = 0;
    // toNextBoundary returns -1 past the end, which stops the loop. With a budget of 4, "aéé" with
    // two-byte letters counts 1, 3, then 5, so "aé" is kept. If even the first letter is too big,
    // the stem ends up empty.
    for (qsizetype end = letters.toNextBoundary(); end > 0; end = letters.toNextBoundary()) {
        bytes += QStringView(stem).mid(kept, end - kept).toUtf8().size();
        if (bytes > budget)
            break;
        kept = end;
    }
    return stem.left(kept) + extension;
}

} // namespace OutputNaming
