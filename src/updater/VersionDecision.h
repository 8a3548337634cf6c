#pragma once
#include <optional>

#include <QString>

#include "updater/UpdateFeed.h"

// What a check decides once this application's block of the feed is known: which platform's entries count,
// whether the feed's version is newer, whether the feed's notification is shown, and what happens to a
// skipped version.
namespace VersionDecision {

// The running program's version numbers.
struct AppVersion {
    int major = 0;
    int minor = 0;
    int bug = 0;
};

// "2.1.0" from 2, 1 and 0.
QString versionText(const AppVersion& v);
// The program's own version from a dotted text (each field read as numericField()).
AppVersion parseVersion(const QString& text);
// The version this program was built as.
AppVersion builtVersion();

// A version field as a number: the number at the start of the field ("3" 3, "10" 10, "3b" 3), 0 when the field
// does not start with one ("", "b3"); an optional sign and leading blanks are allowed. Values beyond the 32-bit
// range are clamped to it.
int numericField(const QString& field);

// True when the dotted newest version is strictly newer than the running one. Only the first three fields
// count; a missing field is 0.
bool isNewer(const QString& newest, const AppVersion& current);

// The platform whose entries are used: "Linux" when the block has a Linux version, else "None" (the Mac
// builds' entries are never chosen on this platform).
inline constexpr const char* kNoPlatform = "None";
QString choosePlatform(const UpdateFeed::Record& block);
inline constexpr const char* kNoPlatformData = "No AppCast data returned by the server for the current platform.";
// What a block without this platform's version lacks, in words for the user: the missing "<linux_version>" tag,
// and the other systems' versions the block offers instead.
QString missingPlatformDetail(const UpdateFeed::Record& block);

// The application-info record of the chosen platform: "Name", "NewestVersion", "CurrentVersion",
// "WebpageURL", "ReleasenotesURL", "DownloadURL", "Signature", "NotificationTitle", "NotificationMessage",
// "NotificationURL" and "Platform".
UpdateFeed::Record applicationInfo(const UpdateFeed::Record& block, const QString& platform,
                                   const QString& currentVersion);

// The notification signature: the MD5 digest of the title followed by the message, 32 lower-case hex digits.
QString notificationSignature(const QString& title, const QString& message);

enum class Notification {
    Hidden,            // no notification (title or message empty, or the stored signature matches)
    Show,              // no signature stored: show it
    ClearStoredAndShow // a different signature is stored: remove it, save the preferences, show it
};
// Whether a launch check shows the feed's notification. storedSignature is the preferences'
// "ignored_notification_signature" when present.
Notification notificationDecision(const QString& title, const QString& message,
                                  const std::optional<QString>& storedSignature);

// What a check that found a newer version does about it.
struct NewerOutcome {
    bool showWindow = true;      // show the update-available window
    bool removeSkipped = false;  // remove "skipped_version" from the preferences and save them
    bool versionSkipped = false; // the check held the version back (the last argument of CheckCompleted)
};
// skipped is the preferences' "skipped_version" when present.
NewerOutcome newerVersionDecision(const QString& newest, const std::optional<QString>& skipped, bool allowVersionSkip,
                                  bool silentMode);

} // namespace VersionDecision
