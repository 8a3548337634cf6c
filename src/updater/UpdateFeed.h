#pragma once
#include <span>

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QUrl>

// Reading the update feed: a UTF-8 text that begins with "<sparkplug>" and holds one block per application,
// each block a set of tagged values per platform. The reading is a plain text search: only the literal tags
// below are recognised, nothing is unescaped and no value is trimmed.
//
// The feed format names its platforms after Mac builds ("ub", "intel", "ppc"). This program runs on Linux, so
// the same tag family is read with the prefix "linux" ("<linux_version>", "<linux_download>" …, keys
// "LinuxVersion", "LinuxDownloadURL" …); the Mac entries are read and stored but never chosen here.
namespace UpdateFeed {

// A dictionary of text values by key: a block record, the application-info record, the updater preferences.
using Record = QMap<QString, QString>;

struct Tag {
    const char* opening; // "<ub_version>"; the closing tag has a slash after the first character
    const char* key;     // "UBVersion"
};

// Every tag a block is read for, in reading order ("<name>" first, then the platforms' fields).
std::span<const Tag> tags();

// The closing tag of an opening tag: "<name>" gives "</name>".
QString closingTag(const QString& opening);

// The application's name for the updater: the executable's display name with every ".debug" removed (any
// letter case), so a development build finds the same block and the same preferences file.
QString applicationName(const QString& executableDisplayName);

// The reply body as text (UTF-8). A byte-order mark is kept, so that such a body fails the feed test.
QString decode(const QByteArray& body);

// True when the body begins with "<sparkplug>" (any letter case); nothing may stand before it.
bool isFeed(const QString& body);

// One block read into a record with an entry for every tag, empty where the tag is missing. A value runs from
// just after the first occurrence of its opening tag to the first closing tag after it, and never past a
// second occurrence of the opening tag or the end of the block.
Record readBlock(const QString& block);

// The result of reading a whole feed for one application.
struct Reading {
    bool found = false;
    Record block;    // the first block whose "Name" equals the application's name (any letter case)
    QString failure; // the reason when nothing was found
};

inline constexpr const char* kInvalidFeed = "Invalid AppCast data returned by the server.";
inline constexpr const char* kNoBlock = "No AppCast data returned by the server.";

Reading find(const QString& body, const QString& applicationName);

// Whether the updater takes anything from an address: HTTPS, or plain HTTP to this computer's own loopback
// address (127.0.0.0/8, ::1, "localhost"). Over plain HTTP to anywhere else a feed and the archive's digest in it
// could be changed on the way, so neither the feed nor the archive is fetched from there.
bool isTrustedAddress(const QUrl& url);
inline constexpr const char* kUntrustedFeed = "The update feed is not offered over HTTPS.";

} // namespace UpdateFeed
