#pragma once
#include <QString>
#include <QStringList>

#include "app/ControlValues.h"
#include "queue/QueueRow.h"

namespace globalFunctions {

// The row's tags as transcoder arguments: "-metadata", "key=value" per tag that has a value, keys in the order
// artist, album, title, year, date, genre, track, composer, performer, album_artist, copyright, comment
// (and encoded_by when the default comment is written). The edited column wins over the as-read column, the
// cleared marker drops the tag. Values go in unchanged: quotes, "$", backquotes and line breaks included.
// Reads PrefWriteCommentdefault and PrefDefaultComment.
QStringList buildMETADATACommands(const QueueRow& row, const PrefSettings& pref);

} // namespace globalFunctions

namespace TagArguments {

// The track tag's value: "3/12", "3", or "" when the row has no track number.
QString trackValue(const QueueRow& row);
// The track total that the MPEG-4 track-total step writes, as decimal digits: "3/12" → "12", "05/07" → "7";
// "" when the value has no total or its total is not a number.
QString trackTotal(const QString& trackValue);

} // namespace TagArguments
