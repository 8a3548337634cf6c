#pragma once
#include <QByteArray>
#include <QString>

#include "updater/UpdateFeed.h"

// The updater's own preferences file: the application's name followed by "_SparkPlug" (no extension) in the
// preferences folder. One entry per line, "<key>value</key>", UTF-8, no header and no escaping.
namespace SparkPlugPreferencesFile {

// Keys the updater uses.
inline constexpr const char* kSkippedVersion = "skipped_version";
inline constexpr const char* kIgnoredNotificationSignature = "ignored_notification_signature";
// The update feed's address, when it is not the built-in one.
inline constexpr const char* kFeedAddress = "appcast_url";

// "Quavero_SparkPlug" for the application name "Quavero" (and for "Quavero.debug").
QString fileName(const QString& applicationDisplayName);
// The file in SpecialFolders::preferences() for this program.
QString path();

// Reads the lines of a file's content. For each non-empty line: the key is the text after its first "<" up to
// the next ">" (or "<", or the end), the value the text after its first ">" up to the first "</" or the next ">"
// (or the end). A later line with the same key replaces an earlier one.
UpdateFeed::Record parse(const QByteArray& content);
// The file's content: one line per entry, in the dictionary's order.
QByteArray render(const UpdateFeed::Record& preferences);

// Reads the file; a missing or unreadable file, or anything but a regular file, gives an empty dictionary. Never
// fails.
UpdateFeed::Record load(const QString& file);
// Replaces the file with the dictionary (written whole, atomically). False when it could not be written; the
// old file is then left as it was.
bool save(const QString& file, const UpdateFeed::Record& preferences);

} // namespace SparkPlugPreferencesFile
