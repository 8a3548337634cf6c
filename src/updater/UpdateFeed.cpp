/*
 * Turns the reply to an update check into a record for one application, by plain text search. The
 * bytes pass through decode; find then tests how the text begins, cuts it at the application tags
 * and reads the pieces in order until a name matches. One table of tags drives the reading of a
 * piece, so the records have the same keys whatever the feed holds. No state is kept between
 * calls. The address test at the end takes no part in the reading: callers ask it before they
 * fetch something.
 */
#include "updater/UpdateFeed.h"

#include <QHostAddress>
#include <QStringDecoder>

namespace UpdateFeed {

namespace {

// The tags are searched for with their exact letter case, so they must stand here as the feed
// writes them. The closing form is derived by closingTag and has no column of its own.
constexpr Tag kTags[] = {
    {"<name>", "Name"},
    {"<ub_version>", "UBVersion"},
    {"<intel_version>", "IntelVersion"},
    {"<ppc_version>", "PPCVersion"},
    {"<ub_webpage>", "UBWebpageURL"},
    {"<intel_webpage>", "IntelWebpageURL"},
    {"<ppc_webpage>", "PPCWebpageURL"},
    {"<ub_releasenote>", "UBReleasenotesURL"},
    {"<intel_releasenote>", "IntelReleasenotesURL"},
    {"<ppc_releasenote>", "PPCReleasenotesURL"},
    {"<ub_download>", "UBDownloadURL"},
    {"<intel_download>", "IntelDownloadURL"},
    {"<ppc_download>", "PPCDownloadURL"},
    {"<ub_signature>", "UBSignature"},
    {"<intel_signature>", "IntelSignature"},
    {"<ppc_signature>", "PPCSignature"},
    {"<ub_notification_title>", "UBNotificationTitle"},
    {"<ub_notification_message>", "UBNotificationMessage"},
    {"<ub_notification_url>", "UBNotificationURL"},
    {"<intel_notification_title>", "IntelNotificationTitle"},
    {"<intel_notification_message>", "IntelNotificationMessage"},
    {"<intel_notification_url>", "IntelNotificationURL"},
    {"<ppc_notification_title>", "PPCNotificationTitle"},
    {"<ppc_notification_message>", "PPCNotificationMessage"},
    {"<ppc_notification_url>", "PPCNotificationURL"},
    // This platform's entries, in the same form.
    {"<linux_version>", "LinuxVersion"},
    {"<linux_webpage>", "LinuxWebpageURL"},
    {"<linux_releasenote>", "LinuxReleasenotesURL"},
    {"<linux_download>", "LinuxDownloadURL"},
    {"<linux_signature>", "LinuxSignature"},
    {"<linux_notification_title>", "LinuxNotificationTitle"},
    {"<linux_notification_message>", "LinuxNotificationMessage"},
    {"<linux_notification_url>", "LinuxNotificationURL"},
};

// Compared without regard to letter case in isFeed, whereas the block start below is split on
// exactly as written.
const QString kFeedStart = QStringLiteral("<sparkplug>");
const QString kBlockStart = QStringLiteral("<application>");

} // namespace

std::span<const Tag> tags() { return kTags; }

QString closingTag(const QString& opening) { return opening.left(1) + QLatin1Char('/') + opening.mid(1); }

QString applicationName(const QString& executableDisplayName)
{
    QString name = executableDisplayName;
    // Each occurrence goes, not just one at the end: "Quavero.debug" gives "Quavero" and
    // "a.debug.b" gives "a.b".
    name.remove(QStringLiteral(".debug"), Qt::CaseInsensitive);
    return name;
}

QString decode(const QByteArray& body)
{
    // Without this flag the decoder would swallow a leading byte-order mark, and isFeed would then
    // accept the body.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return utf8(body);
}

bool isFeed(const QString& body)
{
    return body.size() >= kFeedStart.size()
           && QStringView(body).left(kFeedStart.size()).compare(kFeedStart, Qt::CaseInsensitive) == 0;
}

Record readBlock(const QString& block)
{
    Record record;
    for (const Tag& t : kTags) {
        const QString opening = QString::fromLatin1(t.opening);
        QString value;
        const qsizetype at = block.indexOf(opening);
        if (at >= 0) {
            const qsizetype from = at + opening.size();
            // For "<name>A<name>B</name>" the value starts at 6 and the second opening tag is at
            // 7, so the value is "A". Cutting there first keeps the closing tag of the second
            // value from ending the first one.
            const qsizetype again = block.indexOf(opening, from);
            value = block.mid(from, again < 0 ? -1 : again - from);
            const qsizetype close = value.indexOf(closingTag(opening));
            if (close >= 0)
                value.truncate(close);
        }
        // Inserted even when empty, so a missing tag and an empty value look the same to the
        // caller.
        record.insert(QString::fromLatin1(t.key), value);
    }
    return record;
}

Reading find(const QString& body, const QString& applicationName)
{
    Reading r;
    if (!isFeed(body)) {
        r.failure = QString::fromLatin1(kInvalidFeed);
        return r;
    }
    // Piece 0 is the text before the first block, hence the loop from 1. A feed without blocks
    // gives one piece and ends in kNoBlock.
    const QStringList fields = body.split(kBlockStart);
    for (qsizetype i = 1; i < fields.size(); ++i) {
        Record block = readBlock(fields.at(i));
        // A block without a name reads as an empty "Name", so it cannot match an application that
        // has one.
        if (block.value(QStringLiteral("Name")).compare(applicationName, Qt::CaseInsensitive) == 0) {
            r.found = true;
            r.block = std::move(block);
            return r;
        }
    }
    r.failure = QString::fromLatin1(kNoBlock);
    return r;
}

bool isTrustedAddress(const QUrl& url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    if (scheme != QLatin1String("http"))
        return false;
    const QString host = url.host();
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

} // namespace UpdateFeed
