/*
 * Turns a queue row into metadata arguments and gets the track total back out of a joined track
 * value. Tag values pass through tagValue(), which leaves the choice between edited and as-read
 * column to the row. buildMETADATACommands() then adds two arguments per tag and skips empty
 * values, except for the default comment.
 */
#include "convert/TagArguments.h"

#include "settings/SettingKeys.h"

namespace {

// The edited column is the first column here but the second in effectiveTag(). Both are int, so
// swapped arguments would compile unnoticed.
QString tagValue(const QueueRow& row, int editedColumn, int asReadColumn)
{
    return row.effectiveTag(asReadColumn, editedColumn);
}

} // namespace

namespace TagArguments {

QString trackValue(const QueueRow& row)
{
    // Number and total each: the edited column, else the as-read one; the marker in either means none.
    auto part = [&row](int edited, int asRead) {
        // The marker has to go before the parts are joined, or it would end up inside the
        // "number/total" text.
        const QString v = tagValue(row, edited, asRead);
        return v == ClearedFieldMarker ? QString() : v;
    };
    const QString number = part(colEditedTrackNumber, colTrackNumber);
    // A total alone is dropped: an empty number with total 12 gives "", not "/12".
    if (number.isEmpty())
        return {};
    const QString total = part(colEditedTrackTotal, colTrackTotal);
    return total.isEmpty() ? number : number + QLatin1Char('/') + total;
}

QString trackTotal(const QString& trackValue)
{
    const int slash = trackValue.indexOf(QLatin1Char('/'));
    if (slash < 0)
        return {};
    const QString total = trackValue.mid(slash + 1).trimmed();
    bool ok = false;
    // The conversion drops leading zeros and rejects what is not a plain number: "3/" and "3/12a"
    // both give "".
    const qulonglong n = total.toULongLong(&ok);
    if (!ok)
        return {};
    return QString::number(n);
}

} // namespace TagArguments

namespace globalFunctions {

QStringList buildMETADATACommands(const QueueRow& row, const PrefSettings& pref)
{
    QStringList args;
    auto add = [&args](const char* key, const QString& value) {
        if (!value.isEmpty())
            args << QStringLiteral("-metadata") << QLatin1String(key) + QLatin1Char('=') + value;
    };

    add("artist", tagValue(row, colEditedArtist, colArtist));
    add("album", tagValue(row, colEditedAlbum, colAlbum));
    add("title", tagValue(row, colEditedTitle, colTitle));
    // One value serves both keys, so year and date agree or are both left out; performer and
    // album_artist work the same way.
    const QString year = tagValue(row, colEditedYear, colYear);
    add("year", year);
    add("date", year);
    add("genre", tagValue(row, colEditedGenre, colGenre));
    add("track", TagArguments::trackValue(row));
    add("composer", tagValue(row, colEditedComposer, colComposer));
    const QString performer = tagValue(row, colEditedAlbumPerformer, colAlbumPerformer);
    add("performer", performer);
    add("album_artist", performer);
    add("copyright", tagValue(row, colEditedCopyright, colCopyright));

    // With the default comment on, the row's own comment is not used, not even an edited one.
    if (SettingKeys::read(pref, SettingKeys::writeDefaultComment)) {
        const QString comment = SettingKeys::read(pref, SettingKeys::defaultComment);
        // Written even when empty: the default comment replaces whatever the source carried.
        args << QStringLiteral("-metadata") << QStringLiteral("comment=") + comment;
        args << QStringLiteral("-metadata") << QStringLiteral("encoded_by=") + comment;
    } else {
        add("comment", tagValue(row, colEditedComment, colComment));
    }
    return args;
}

} // namespace globalFunctions
