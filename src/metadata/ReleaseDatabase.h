#pragma once
#include <QByteArray>
#include <QString>
#include <optional>

// The text side of the online cover search in the release database web API: the search addresses, the scan of a
// search reply for the result to take, the image address in a result's resource reply, and the decoding of a
// gzip-compressed reply. No network here (see CoverSearch).
namespace ReleaseDatabase {

// getAlbumArt searches by the artist (mode 0) or by the album as release title and the artist (mode 1);
// getAlbumArt1 searches for a track title by the artist among master releases on CD (variant 0), all master
// releases (1) or releases on CD (2).
enum class SearchKind { AlbumArt, AlbumArt1 };

// A search value: trimmed, every blank sent as "+". Characters that would change the shape of the query
// ("&", "#", "+", "%", "=", "?", control characters and the like) are percent-encoded, so that a tag can only
// ever be a value; letters, digits and other characters go as they are.
QString searchValue(const QString& text);

// The search address of a kind and mode, starting with apiBase; empty for a mode the kind does not have.
QString searchUrl(const QString& apiBase, SearchKind kind, const QString& artist, const QString& text, int mode);

// The title value cut out of one result object: the characters after the quoted "title" key's opening quote up
// to and including the closing quote (empty when there is none).
QString titleValue(const QString& object);
// The resource address cut out of one result object (empty when there is none).
QString resourceUrl(const QString& object);

// Scans a search reply object by object (as text, not parsed) and returns the resource address of the first
// result that qualifies, or nothing. getAlbumArt1 takes the first object that mentions a thumbnail; getAlbumArt
// also needs its title value to end with album and, in mode 1, to contain artist (letter case ignored). artist and
// album are the trimmed texts of the search.
std::optional<QString> scanSearchReply(const QString& reply, SearchKind kind, const QString& artist,
                                       const QString& album, int mode);

// The image address in a (decoded) resource reply: the first "http:" (or "https:") address after the quoted
// "images" key, up to the next double quote, with the first occurrence of apiBase replaced by imageBase. Empty
// when there is none.
QString imageUrl(const QByteArray& resource, const QString& apiBase, const QString& imageBase);

} // namespace ReleaseDatabase

namespace globalFunctions {

// Decodes a gzip-compressed reply (several members one after another included). Data without a gzip header
// comes back unchanged; empty data gives empty data. Data that ends early or is damaged gives what could be
// decoded before the damage. Output is read in chunks of 1,000,000 bytes; more than maxOutput bytes of output
// gives empty data.
QByteArray GZIPStringMBS(const QByteArray& data, qsizetype maxOutput = 64 * 1024 * 1024);

} // namespace globalFunctions
