/*
 * Turns feed texts and stored preferences into the choices an update check acts on. The functions
 * save nothing themselves: flags such as removeSkipped tell the caller what to change in the
 * preferences. Versions pass through parseVersion() and become numbers before isNewer() compares
 * them, whereas newerVersionDecision() compares a skipped version as plain text. A platform name
 * like the one choosePlatform() returns is the key prefix by which applicationInfo() reads the
 * block.
 */
#include "updater/VersionDecision.h"

#include <limits>

#include <QCryptographicHash>
#include <QStringList>

#ifndef QUAVERO_VERSION
// Used when the build defines no version; any feed version above 0.0.0 then counts as newer.
#define QUAVERO_VERSION "0.0.0"
#endif

namespace VersionDecision {

QString versionText(const AppVersion& v) { return QStringLiteral("%1.%2.%3").arg(v.major).arg(v.minor).arg(v.bug); }

AppVersion parseVersion(const QString& text)
{
    const QStringList f = text.split(QLatin1Char('.'));
    // value() yields an empty string past the end of the list, so "2.1" becomes 2, 1, 0, and a
    // fourth field is ignored.
    return {numericField(f.value(0)), numericField(f.value(1)), numericField(f.value(2))};
}

AppVersion builtVersion() { return parseVersion(QStringLiteral(QUAVERO_VERSION)); }

int numericField(const QString& field)
{
    qsizetype i = 0;
    while (i < field.size() && (field.at(i) == QLatin1Char(' ') || field.at(i) == QLatin1Char('\t')))
        ++i;
    bool negative = false;
    if (i < field.size() && (field.at(i) == QLatin1Char('-') || field.at(i) == QLatin1Char('+'))) {
        negative = field.at(i) == QLatin1Char('-');
        ++i;
    }
    qint64 value = 0;
    // isDigit() also accepts digits of other scripts; the limit of 128 keeps to ASCII, where
    // subtracting '0' gives the digit's value.
    for (; i < field.size() && field.at(i).isDigit() && field.at(i).unicode() < 128; ++i) {
        value = value * 10 + (field.at(i).unicode() - '0');
        // The cap is one above the largest int, so that after negation it is exactly the smallest
        // int. "-9999999999" is held at 2147483648 and returns -2147483648; without the minus sign
        // the clamp below returns 2147483647.
        if (value > std::numeric_limits<int>::max())
            value = qint64(std::numeric_limits<int>::max()) + 1; // keep it from growing; clamped below
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return int(value);
}

bool isNewer(const QString& newest, const AppVersion& current)
{
    // The fields are compared as numbers from left to right, and a later one counts only when
    // those before it are equal. "2.10.0" is newer than 2.9.5 because 10 exceeds 9, though as text
    // it would sort lower.
    const AppVersion n = parseVersion(newest);
    if (current.major < n.major)
        return true;
    if (n.major == current.major && current.minor < n.minor)
        return true;
    return n.major == current.major && n.minor == current.minor && current.bug < n.bug;
}

QString choosePlatform(const UpdateFeed::Record& block)
{
    if (!block.value(QStringLiteral("LinuxVersion")).isEmpty())
        return QStringLiteral("Linux");
    return QString::fromLatin1(kNoPlatform);
}

QString missingPlatformDetail(const UpdateFeed::Record& block)
{
    // The other systems' version tags, as the feed spells them.
    static const struct {
        const char* key;
        const char* tag;
    } others[] = {{"UBVersion", "<ub_version>"}, {"IntelVersion", "<intel_version>"}, {"PPCVersion", "<ppc_version>"}};
    QStringList offered;
    for (const auto& o : others) {
        if (!block.value(QLatin1String(o.key)).isEmpty())
            offered << QString::fromLatin1(o.tag);
    }
    const QString name = block.value(QStringLiteral("Name"));
    QString text = QStringLiteral("The update feed's entry for %1 has no <linux_version>, so it offers no version for "
                                  "this system.")
                       .arg(name);
    if (!offered.isEmpty())
        text += QStringLiteral(" It offers only %1, which belong to builds for other systems.")
                    .arg(offered.join(QStringLiteral(", ")));
    return text;
}

UpdateFeed::Record applicationInfo(const UpdateFeed::Record& block, const QString& platform,
                                   const QString& currentVersion)
{
    UpdateFeed::Record r;
    // Builds the key from platform and name: "Linux" and "Version" read "LinuxVersion".
    auto field = [&](const char* name) { return block.value(platform + QLatin1String(name)); };
    r.insert(QStringLiteral("Name"), block.value(QStringLiteral("Name")));
    r.insert(QStringLiteral("NewestVersion"), field("Version"));
    r.insert(QStringLiteral("CurrentVersion"), currentVersion);
    r.insert(QStringLiteral("WebpageURL"), field("WebpageURL"));
    r.insert(QStringLiteral("ReleasenotesURL"), field("ReleasenotesURL"));
    r.insert(QStringLiteral("DownloadURL"), field("DownloadURL"));
    r.insert(QStringLiteral("Signature"), field("Signature"));
    r.insert(QStringLiteral("NotificationTitle"), field("NotificationTitle"));
    r.insert(QStringLiteral("NotificationMessage"), field("NotificationMessage"));
    r.insert(QStringLiteral("NotificationURL"), field("NotificationURL"));
    r.insert(QStringLiteral("Platform"), platform);
    return r;
}

QString notificationSignature(const QString& title, const QString& message)
{
    // The digest is taken over UTF-8 bytes; another encoding would change it for non-ASCII text,
    // and stored signatures would stop matching.
    return QString::fromLatin1(QCryptographicHash::hash((title + message).toUtf8(), QCryptographicHash::Md5).toHex());
}

Notification notificationDecision(const QString& title, const QString& message,
                                  const std::optional<QString>& storedSignature)
{
    if (title.isEmpty() || message.isEmpty())
        return Notification::Hidden;
    if (!storedSignature)
        return Notification::Show;
    // Letter case is ignored, so a signature stored in upper-case hex still matches.
    if (notificationSignature(title, message).compare(*storedSignature, Qt::CaseInsensitive) == 0)
        return Notification::Hidden;
    return Notification::ClearStoredAndShow;
}

NewerOutcome newerVersionDecision(const QString& newest, const std::optional<QString>& skipped, bool allowVersionSkip,
                                  bool silentMode)
{
    NewerOutcome o;
    // This is a text comparison: a stored "2.1" does not match "2.1.0", so the stored version is
    // dropped and the window shown.
    const bool isSkipped = newest.compare(skipped.value_or(QString()), Qt::CaseInsensitive) == 0;
    if (!isSkipped) {
        o.removeSkipped = skipped.has_value();
        return o;
    }
    if (!allowVersionSkip) {
        // The newest version can only equal a stored one here, so the key is present.
        o.removeSkipped = skipped.has_value();
        return o;
    }
    // Only a silent check holds the skipped version back; otherwise the window appears and the
    // stored version stays.
    if (silentMode) {
        o.showWindow = false;
        o.versionSkipped = true;
    }
    return o;
}

} // namespace VersionDecision
