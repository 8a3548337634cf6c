/*
 * Checks the updater's decisions that need neither window nor network: which version is newer, how
 * version texts are read, what a feed block yields for Linux, and when a notification or a skipped
 * version is shown. Most tests walk a table and put the failing row's values into the message. The
 * functions get all they decide on as arguments, stored values included, so no preferences file is
 * involved. A change to a rule belongs in its table row first, as the whole update flow builds on
 * these results.
 */
#include <climits>

#include <QString>
#include <gtest/gtest.h>

#include "updater/VersionDecision.h"

using VersionDecision::AppVersion;

TEST(VersionDecision, NewerTable)
{
    struct Case {
        AppVersion current;
        const char* newest;
        bool newer;
    };
    // Fields are compared from the left and the first difference decides: for 1.9.0 against 1.10.0
    // the majors are equal and 10 is above 9. A text without a leading number reads as 0 and so is
    // not newer than 1.2.3. The last row's major is too large for an int and must not wrap round
    // to a small or negative number.
    const Case cases[] = {
        {{1, 2, 3}, "1.2.4", true},
        {{1, 2, 3}, "1.2.3", false},
        {{1, 2, 3}, "1.2.2", false},
        {{1, 9, 9}, "2", true}, // fields 2 and 3 read as 0
        {{2, 0, 0}, "2", false},
        {{2, 0, 1}, "2.0", false},
        {{1, 9, 0}, "1.10.0", true},   // numbers, not text
        {{1, 2, 3}, "1.2.3.9", false}, // a fourth field is ignored
        {{1, 2, 3}, "1.3beta", true},  // "3beta" reads as 3
        {{1, 2, 3}, "beta", false},
        {{1, 2, 3}, "", false},
        {{0, 0, 0}, "0.0.1", true},
        {{1, 2, 3}, "0.9.9", false},
        {{2, 0, 0}, "1.99.99", false},
        {{1, 2, 3}, "1.1.9", false}, // a lower minor with a higher bug field
        {{1, 2, 3}, "99999999999.0.0", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VersionDecision::isNewer(QString::fromLatin1(c.newest), c.current), c.newer)
            << c.newest << " against " << VersionDecision::versionText(c.current).toStdString();
    }
}

TEST(VersionDecision, NumericFieldReadsTheLeadingNumber)
{
    struct Case {
        const char* field;
        int value;
    };
    // Reading stops at the first character that cannot continue a whole number, so "1e3" gives 1.
    // Leading spaces and a sign are accepted, text without a leading number gives 0, and a value
    // too large is held at INT_MAX.
    const Case cases[] = {
        {"3", 3},
        {"10", 10},
        {"3b", 3},
        {"", 0},
        {"b3", 0},
        {"007", 7},
        {" 4", 4},
        {"-2", -2},
        {"+5", 5},
        {"1e3", 1},
        {"99999999999", INT_MAX},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VersionDecision::numericField(QString::fromLatin1(c.field)), c.value) << c.field;
}

TEST(VersionDecision, VersionTexts)
{
    EXPECT_EQ(VersionDecision::versionText({2, 1, 0}), "2.1.0");
    const AppVersion v = VersionDecision::parseVersion("3.10.2");
    EXPECT_EQ(v.major, 3);
    EXPECT_EQ(v.minor, 10);
    EXPECT_EQ(v.bug, 2);
    // The version built in must survive being parsed and written again, so QUAVERO_VERSION has to
    // be three plain numbers: a suffix, a leading zero or a missing field would fail here.
    const AppVersion built = VersionDecision::builtVersion();
    EXPECT_EQ(VersionDecision::versionText(built), QStringLiteral(QUAVERO_VERSION));
}

TEST(VersionDecision, PlatformChoiceUsesOnlyTheLinuxEntries)
{
    UpdateFeed::Record block;
    // Each known key starts out present but empty, as for a tag the feed leaves out. "None" below
    // therefore comes from an empty LinuxVersion and not from a missing key.
    for (const UpdateFeed::Tag& t : UpdateFeed::tags())
        block.insert(QString::fromLatin1(t.key), QString());
    block["Name"] = "Quavero";
    block["UBVersion"] = "3.0.0";
    block["IntelVersion"] = "3.0.0";
    block["PPCVersion"] = "3.0.0";
    EXPECT_EQ(VersionDecision::choosePlatform(block), "None"); // the Mac builds are never chosen here

    // Lower than the 3.0.0 of the other builds, so the choice of "Linux" cannot come from picking
    // the highest version.
    block["LinuxVersion"] = "2.1.0";
    block["LinuxWebpageURL"] = "https://w";
    block["LinuxReleasenotesURL"] = "https://r";
    block["LinuxDownloadURL"] = "https://d/q.zip";
    block["LinuxSignature"] = "0123456789abcdef0123456789abcdef";
    block["LinuxNotificationTitle"] = "T";
    block["LinuxNotificationMessage"] = "M";
    block["LinuxNotificationURL"] = "https://n";
    block["UBDownloadURL"] = "https://mac/q.zip";
    ASSERT_EQ(VersionDecision::choosePlatform(block), "Linux");

    const UpdateFeed::Record info = VersionDecision::applicationInfo(block, "Linux", "2.0.5");
    // The whole record is compared, so an extra key fails as well as a missing one. UBDownloadURL
    // must not show up as the download address.
    const UpdateFeed::Record expected{
        {"Name", "Quavero"},
        {"NewestVersion", "2.1.0"},
        {"CurrentVersion", "2.0.5"},
        {"WebpageURL", "https://w"},
        {"ReleasenotesURL", "https://r"},
        {"DownloadURL", "https://d/q.zip"},
        {"Signature", "0123456789abcdef0123456789abcdef"},
        {"NotificationTitle", "T"},
        {"NotificationMessage", "M"},
        {"NotificationURL", "https://n"},
        {"Platform", "Linux"},
    };
    EXPECT_EQ(info, expected);
}

TEST(VersionDecision, NotificationSignatureAndDecision)
{
    EXPECT_EQ(VersionDecision::notificationSignature("a", "b"), "187ef4436122d1cc2f40dc2b92f0eba0");
    const QString title = "Maintenance tonight";
    const QString message = "The server is down.";
    const QString sig = "c0231595a30a64296bf9e42cd053b4e5";
    EXPECT_EQ(VersionDecision::notificationSignature(title, message), sig);

    using N = VersionDecision::Notification;
    struct Case {
        QString title, message;
        // nullopt means that nothing is stored. An empty string is a stored value that matches no
        // signature, so it is cleared like an outdated one.
        std::optional<QString> stored;
        N decision;
    };
    // An incomplete notification is hidden before the stored signature counts, which is why the
    // last row does not clear it.
    const Case cases[] = {
        {title, message, std::nullopt, N::Show},
        {title, message, sig, N::Hidden},
        {title, message, sig.toUpper(), N::Hidden}, // any letter case
        {title, "Changed.", sig, N::ClearStoredAndShow},
        {title, message, QString(), N::ClearStoredAndShow},
        {title, "", std::nullopt, N::Hidden}, // a title without message is never shown
        {"", message, std::nullopt, N::Hidden},
        {"", message, sig, N::Hidden}, // and leaves the stored signature alone
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VersionDecision::notificationDecision(c.title, c.message, c.stored), c.decision)
            << c.title.toStdString() << " / " << c.message.toStdString();
    }
}

TEST(VersionDecision, SkippedVersionTable)
{
    // The first three fields go into the decision, the last three are what must come out.
    struct Case {
        std::optional<QString> skipped;
        bool allowSkip, silent;
        bool show, remove, skippedResult;
    };
    const QString newest = "2.1.0";
    const Case cases[] = {
        {std::nullopt, false, true, true, false, false}, // nothing stored: shown, nothing to remove
        {std::nullopt, true, true, true, false, false},
        {"2.0.0", true, true, true, true, false}, // another version stored: removed, shown
        {"2.0.0", false, false, true, true, false},
        {"2.1.0", true, true, false, false, true},  // the skipped one, silently: held back
        {"2.1.0", true, false, true, false, false}, // the user asked: shown, the key stays
        {"2.1.0", false, true, true, true, false},  // this program's checks: shown, the key goes
        {"2.1.0", false, false, true, true, false},
        {"2.1.0-RC", true, true, true, true, false},
    };
    for (const Case& c : cases) {
        // The window is held back only when the stored version matches, skipping is allowed and
        // the check is silent. If one of the three is missing, the window shows.
        const auto o = VersionDecision::newerVersionDecision(newest, c.skipped, c.allowSkip, c.silent);
        const std::string label =
            c.skipped.value_or("(none)").toStdString() + (c.allowSkip ? " skip" : "") + (c.silent ? " silent" : "");
        EXPECT_EQ(o.showWindow, c.show) << label;
        EXPECT_EQ(o.removeSkipped, c.remove) << label;
        EXPECT_EQ(o.versionSkipped, c.skippedResult) << label;
    }
    // The comparison ignores letter case.
    EXPECT_FALSE(VersionDecision::newerVersionDecision("2.1.0B", QString("2.1.0b"), true, true).showWindow);
}
