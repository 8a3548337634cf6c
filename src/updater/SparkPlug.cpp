/*
 * Takes one update check from the feed request to its result, then serves as the hub that the
 * windows and install stages report to. CheckForUpdates() sends the request; the answer passes
 * through onFeedFinished(), PageReceived() and ContinueCheck() to
 * CompareVersionsAndDisplayResult(), while a failure on the way leaves through
 * CheckFailedMethod(). ApplicationInfo carries the feed's data from step to step, and later
 * callbacks still read the newest version from it. m_reply marks the request that counts, and
 * m_self keeps the checker alive while it waits, so both must be let go together. Message boxes
 * and system actions go through m_seams, and what happened is also announced by signals.
 */
#include "updater/SparkPlug.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPixmap>
#include <QUrl>

#include "app/Resources.h"
#include "app/Translations.h"
#include "platform/Dialogs.h"
#include "platform/IoSignal.h"
#include "updater/NetworkReplies.h"
#include "updater/SparkPlugPreferencesFile.h"
#include "updater/UpdaterSystem.h"

namespace {

// A bare carriage return, the same line break the longer texts at the end of the file contain. Two
// in a row stand between the title and the body of a message.
const QString kCR = QStringLiteral("\r");

QString key(const char* k) { return QString::fromLatin1(k); }

// Shared ending of the two details below, whose own sentences therefore end in a space.
const QString kPlainHttpRisk = QStringLiteral("Over plain HTTP the feed and the digest of the update in it could be "
                                              "changed on the way, so nothing is taken from it.");

QString untrustedFeedDetail(const QString& address)
{
    // The address is filled in before the ending is added, and by a single arg(), so a percent
    // sequence such as "%20" in it is left as it is.
    return QStringLiteral("The update feed address %1 does not use HTTPS. ").arg(address) + kPlainHttpRisk;
}

// The feed's own address was trusted; the one it sent the check on to is named, since that is the one refused.
QString redirectedFeedDetail(const QUrl& target)
{
    // toDisplayString() leaves out a password, so one contained in the redirect target does not
    // appear in the message box.
    return QStringLiteral("The update feed sent the check on to %1, which does not use HTTPS. ")
               .arg(target.toDisplayString())
           + kPlainHttpRisk;
}

QString signatureDetail(const QString& computed, const QString& expected)
{
    // An empty computed digest means that there was nothing valid to compare with, so the text
    // blames the feed rather than the archive. The feed's unusable value is quoted, or "none" when
    // it is empty.
    if (computed.isEmpty())
        return QStringLiteral(
                   "The update feed gives no valid MD5 digest for the update (%1), so it was not downloaded.")
            .arg(expected.isEmpty() ? QStringLiteral("none") : expected);
    // The two-argument arg() fills both places in one pass, so text from the first value cannot be
    // taken for the marker of the second.
    return QStringLiteral("The downloaded archive's MD5 digest is %1, but the update feed gives %2: the archive was "
                          "damaged or changed on the way, and it was removed.")
        .arg(computed, expected);
}

QImage applicationIcon()
{
    QImage icon;
    // The cast matters because a pixmap needs a GUI application: under a plain QCoreApplication
    // this step is passed over and the built-in picture is used.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) && !QGuiApplication::windowIcon().isNull())
        icon = QGuiApplication::windowIcon().pixmap(64, 64).toImage();
    if (icon.isNull())
        icon = Resources::NewOndrel();
    // The picture is fitted into 64 x 64 without distortion: 32 x 32 grows to 64 x 64, but 128 x
    // 64 becomes 64 x 32, so the result need not be square. A null image is left null.
    if (!icon.isNull() && icon.size() != QSize(64, 64))
        icon = icon.scaled(64, 64, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return icon;
}

} // namespace

// ---- Construction ----

SparkPlug::SparkPlug(const UpdaterSeams& seams) : m_seams(seams), m_network(new QNetworkAccessManager(this))
{
    // The preferences must be read here, since forCheck() asks for the feed address as soon as the
    // checker exists.
    LoadSparkPlugPreferences();
    ApplicationIcon = applicationIcon();
}

SparkPlug::~SparkPlug()
{
    // The connections are cut before abort(), which emits finished() at once and would otherwise
    // call into an object that is being destroyed.
    if (m_reply) {
        disconnect(m_reply, nullptr, this, nullptr);
        m_reply->abort();
    }
}

QSharedPointer<SparkPlug> SparkPlug::create(const UpdaterSeams& seams)
{
    // Deleted later rather than at once: the last holder may let go inside one of the checker's own calls.
    return QSharedPointer<SparkPlug>(new SparkPlug(seams), &QObject::deleteLater);
}

QSharedPointer<SparkPlug> SparkPlug::forCheck(const UpdaterSeams& seams, bool userAsked)
{
    QSharedPointer<SparkPlug> checker = create(seams);
    checker->AllowVersionSkip = false;
    checker->RequireUpdateInstall = true;
    // Copied once, so a later change of the preference does not move this checker's feed, while a
    // caller can still set another AppCastURL before starting the check.
    checker->AppCastURL = checker->feedAddress();
    checker->SilentMode = !userAsked;
    return checker;
}

QString SparkPlug::feedAddress() const
{
    // Trimming makes a preference of nothing but spaces count as unset, so the built-in address is
    // used.
    const QString own = SparkPlugPreferences.value(key(SparkPlugPreferencesFile::kFeedAddress)).trimmed();
    return own.isEmpty() ? key(kDefaultFeedAddress) : own;
}

QString SparkPlug::applicationName() { return UpdateFeed::applicationName(QCoreApplication::applicationName()); }

// ---- The check ----

void SparkPlug::CheckForUpdates()
{
    // The window is asked for before the address is tested, so even a check refused at once has
    // its progress display closed again by CheckFailedMethod().
    if (!SilentMode) {
        Q_EMIT progressWindowWanted(UpdaterModeChecking);
    }
    // Starting again drops a request still under way, so at most one reply can deliver a result.
    endRequest();
    const QUrl url(AppCastURL);
    Q_EMIT CheckStarted();
    // The feed names the archive and its digest: it is taken only from where nobody on the way can change it.
    if (!UpdateFeed::isTrustedAddress(url)) {
        // No request exists yet, so nothing has to be ended here. A listener still hears
        // CheckStarted first and then CheckFailed.
        CheckFailedMethod(key(UpdateFeed::kUntrustedFeed), untrustedFeedDetail(AppCastURL));
        return;
    }
    QNetworkRequest request(url);
    request.setTransferTimeout(TransferTimeoutMs);
    // sharedFromThis() works only for a checker held by a QSharedPointer. The hold begins once the
    // address is accepted and ends with a refused redirect, an answer or a cancellation; a new way
    // of ending the request must clear it too, or the checker would keep itself alive for good.
    m_self = sharedFromThis();
    m_reply = getFollowingTrustedRedirects(m_network, request, this, [this](const QUrl& target) {
        // The waiting reply is ended before the failure is reported, so isChecking() is already
        // false when the message box opens. The local pointer then keeps the checker until the
        // report is done.
        endRequest();
        const QSharedPointer<SparkPlug> keep = m_self;
        m_self.clear();
        CheckFailedMethod(key(UpdateFeed::kUntrustedFeed), redirectedFeedDetail(target));
    });
    // The answer is read from the event loop once the reply's signal has returned: it may end in a message box.
    IoSignal::handOn(m_reply.data(), &QNetworkReply::finished, this, [this, reply = m_reply] {
        // The call arrives later than the signal, and by then the request may have been cancelled
        // or replaced. Comparing with the reply captured at the start lets only the current one
        // through.
        if (reply && reply == m_reply)
            onFeedFinished();
    });
}

// Does nothing when no request is running, so callers need not test first.
void SparkPlug::endRequest() { abandonReply(m_reply, this); }

void SparkPlug::onFeedFinished()
{
    QNetworkReply* reply = m_reply;
    if (!reply)
        return;
    // Forgetting the reply first makes isChecking() false and keeps endRequest() away from it.
    // deleteLater() leaves it readable for the rest of this method.
    m_reply = nullptr;
    reply->deleteLater();
    // From here on the check is held only by this call (and by any window that takes it).
    const QSharedPointer<SparkPlug> keep = m_self;
    m_self.clear();

    // An HTTP answer, whatever its status, is read as a feed; only a failed connection is a socket error.
    const bool answered = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    // A refused connection has no HTTP status and gives "Socket error code 1." as the reason, with
    // friendlier words for the box. A 404 has a status, so its page goes on to PageReceived() and
    // fails there if it holds no block for this application.
    if (reply->error() != QNetworkReply::NoError && !answered) {
        CheckFailedMethod(QStringLiteral("Socket error code %1.").arg(int(reply->error())),
                          networkErrorText(reply->error(), reply->errorString()));
        return;
    }
    PageReceived(UpdateFeed::decode(reply->readAll()));
}

void SparkPlug::PageReceived(const QString& body)
{
    const UpdateFeed::Reading reading = UpdateFeed::find(body, applicationName());
    if (!reading.found) {
        CheckFailedMethod(reading.failure);
        return;
    }
    // This is still the block as found in the feed; ContinueCheck() needs it in that form to
    // choose the platform.
    ApplicationInfo = reading.block;
    ContinueCheck();
}

void SparkPlug::ContinueCheck()
{
    const QString platform = VersionDecision::choosePlatform(ApplicationInfo);
    if (platform == QLatin1String(VersionDecision::kNoPlatform)) {
        const QString detail = VersionDecision::missingPlatformDetail(ApplicationInfo);
        // The signal's reason carries the fixed text and the detail together, while the box shows
        // only the detail below its own heading.
        CheckFailedMethod(key(VersionDecision::kNoPlatformData) + QLatin1Char(' ') + detail, detail);
        return;
    }
    // The block for all platforms is replaced by the one for the chosen platform. newest() and the
    // comparison read the result, so they must not run before this.
    ApplicationInfo =
        VersionDecision::applicationInfo(ApplicationInfo, platform, VersionDecision::versionText(CurrentVersion));
    CompareVersionsAndDisplayResult();
}

// Besides comparing, this closes the progress window of a check the user asked for. It therefore
// has to run before a result is shown, whichever way the comparison goes.
bool SparkPlug::UpdateIsAvailable()
{
    const bool newer = VersionDecision::isNewer(newest(), CurrentVersion);
    if (!SilentMode) {
        Q_EMIT progressWindowDone();
    }
    return newer;
}

void SparkPlug::CompareVersionsAndDisplayResult()
{
    const QString ignoredKey = key(SparkPlugPreferencesFile::kIgnoredNotificationSignature);
    const QString skippedKey = key(SparkPlugPreferencesFile::kSkippedVersion);

    // Feed notifications appear only in silent checks, and before the version result, so one can
    // be shown even when there is no update.
    if (SilentMode && CheckForNotificationsInSilentMode) {
        const QString title = ApplicationInfo.value(QStringLiteral("NotificationTitle"));
        const QString message = ApplicationInfo.value(QStringLiteral("NotificationMessage"));
        const QString address = ApplicationInfo.value(QStringLiteral("NotificationURL"));
        // An absent entry is passed as nullopt, which keeps "never dismissed" apart from a stored
        // but empty signature. The skipped version below is read the same way.
        const std::optional<QString> stored = SparkPlugPreferences.contains(ignoredKey)
                                                  ? std::optional(SparkPlugPreferences.value(ignoredKey))
                                                  : std::nullopt;
        switch (VersionDecision::notificationDecision(title, message, stored)) {
        case VersionDecision::Notification::Hidden:
            break;
        case VersionDecision::Notification::ClearStoredAndShow:
            // The old dismissal is deleted and saved before the box opens, so it stays forgotten
            // even if the user just presses OK this time.
            SparkPlugPreferences.remove(ignoredKey);
            SaveSparkPlugPreferences();
            [[fallthrough]];
        case VersionDecision::Notification::Show:
            DisplayNotification(title, message, address);
            break;
        }
    }

    const QString current = ApplicationInfo.value(QStringLiteral("CurrentVersion"));
    const QString newestVersion = newest();
    const std::optional<QString> skipped = SparkPlugPreferences.contains(skippedKey)
                                               ? std::optional(SparkPlugPreferences.value(skippedKey))
                                               : std::nullopt;
    if (UpdateIsAvailable()) {
        const VersionDecision::NewerOutcome o =
            VersionDecision::newerVersionDecision(newestVersion, skipped, AllowVersionSkip, SilentMode);
        // Forgetting the skipped version and showing the window are separate answers of the
        // decision: either can apply without the other.
        if (o.removeSkipped) {
            SparkPlugPreferences.remove(skippedKey);
            SaveSparkPlugPreferences();
        }
        if (o.showWindow) {
            Q_EMIT updateWindowWanted();
        }
        // Sent even when no window was wanted; the last argument tells a listener whether the
        // newer version had been skipped.
        Q_EMIT CheckCompleted(true, current, newestVersion, o.versionSkipped);
        return;
    }
    if (!SilentMode) {
        // With the name "App" and version "1.2" the second part reads "App 1.2 is currently the
        // newest version available." A silent check reports this result by the signal alone.
        m_seams.dialogs.message(kNoUpdateAvailableDialogTitle() + kCR + kCR
                                    + ApplicationInfo.value(QStringLiteral("Name")) + QLatin1Char(' ') + current
                                    + QLatin1Char(' ') + kNoUpdateAvailableDialogMessage(),
                                {}, Dialogs::Information);
    }
    Q_EMIT CheckCompleted(false, current, newestVersion, false);
}

void SparkPlug::CheckFailedMethod(const QString& reason, const QString& detail)
{
    // A silent check shows nothing, so the signal below is then the only report. The box prefers
    // the detail and falls back on the reason, while the signal carries the reason in both cases.
    if (!SilentMode) {
        Q_EMIT progressWindowDone();
        // The updater's error text, and below it what went wrong.
        m_seams.dialogs.message(kErrorTitle() + kCR + kCR + kCheckErrorMessage(), detail.isEmpty() ? reason : detail,
                                Dialogs::Caution);
    }
    Q_EMIT CheckFailed(reason);
}

void SparkPlug::DisplayNotification(const QString& title, const QString& message, const QString& address)
{
    // The order of the buttons fixes the answers tested below: 0 is OK, 1 is "Don't Show Again"
    // and 2 is "More information". The last must stay at the end because it is left out when there
    // is no address.
    QStringList buttons{kOKCaption(), kDontShowAgainCaption()};
    if (!address.isEmpty())
        buttons << kMoreInformationCaption();
    // OK is the default; Escape or closing the box counts as OK.
    const int answer = m_seams.dialogs.ask(title, message, buttons, 0, 0);
    if (answer == 1) {
        // The signature is made from title and message, the same two texts the next silent check
        // passes with this entry to notificationDecision().
        SparkPlugPreferences.insert(key(SparkPlugPreferencesFile::kIgnoredNotificationSignature),
                                    VersionDecision::notificationSignature(title, message));
        SaveSparkPlugPreferences();
    } else if (answer == 2) {
        m_seams.system.openAddress(address);
    }
}

// ---- Callbacks ----

void SparkPlug::CheckCancelledMethod()
{
    // The request goes first, so an answer already on its way can no longer report a result after
    // the cancellation.
    endRequest();
    const QSharedPointer<SparkPlug> keep = m_self;
    m_self.clear();
    Q_EMIT CheckCancelled();
}

void SparkPlug::DownloadCancelledMethod() { Q_EMIT DownloadCancelled(); }

void SparkPlug::SkipVersionButtonClickedMethod()
{
    // Stored and saved at once under the key that CompareVersionsAndDisplayResult() looks up. It
    // takes effect only through newerVersionDecision(), which is also told whether skipping is
    // allowed.
    SparkPlugPreferences.insert(key(SparkPlugPreferencesFile::kSkippedVersion), newest());
    SaveSparkPlugPreferences();
    Q_EMIT SkipVersionButtonClicked(newest());
}

void SparkPlug::RemindMeLaterButtonClickedMethod() { Q_EMIT RemindMeLaterButtonClicked(newest()); }

void SparkPlug::InstallUpdateButtonClickedMethod() { Q_EMIT InstallUpdateButtonClicked(newest()); }

void SparkPlug::MoreInformationButtonClickedMethod() { Q_EMIT MoreInformationButtonClicked(newest()); }

void SparkPlug::DownloadStartedMethod() { Q_EMIT DownloadStarted(); }

// Common part of the failures after the check. Unlike CheckFailedMethod() it does not look at
// SilentMode, so a failed download or installation is shown even if the check itself began
// silently.
void SparkPlug::stageFailure(const QString& message, const QString& reason)
{
    Q_EMIT progressWindowDone();
    // The updater's error text, and below it what went wrong.
    m_seams.dialogs.message(kErrorTitle() + kCR + kCR + message, reason, Dialogs::Caution);
}

void SparkPlug::DownloadFailedMethod(const QString& reason)
{
    stageFailure(kDownloadErrorMessage(), reason);
    Q_EMIT DownloadFailed(reason);
}

void SparkPlug::DownloadCompleteMethod() { Q_EMIT DownloadComplete(); }

void SparkPlug::InstallationFailedMethod(const QString& reason)
{
    stageFailure(kInstallErrorMessage(), reason);
    Q_EMIT InstallationFailed(reason);
}

void SparkPlug::InstallationStartedMethod() { Q_EMIT InstallationStarted(); }

void SparkPlug::InstallationCompleteMethod(const QString& program)
{
    // The window is closed and listeners are told before the relaunch is requested, because that
    // request leads to the end of this process.
    Q_EMIT progressWindowDone();
    Q_EMIT InstallationComplete(newest());
    // Only this copy ends; the new program starts once it has.
    m_seams.system.relaunch(program);
}

void SparkPlug::ExtractStartedMethod() { Q_EMIT ExtractStarted(); }

void SparkPlug::ExtractCompleteMethod() { Q_EMIT ExtractComplete(); }

void SparkPlug::ExtractFailedMethod(const QString& reason)
{
    stageFailure(kExtractErrorMessage(), reason);
    Q_EMIT ExtractFailed(reason);
}

void SparkPlug::InvalidSignatureMethod(const QString& computed, const QString& expected)
{
    // An empty computed digest is allowed here and selects the text for a feed without a valid
    // digest.
    stageFailure(kInvalidSignatureErrorMessage(), signatureDetail(computed, expected));
    Q_EMIT InvalidSignature(computed, expected);
}

void SparkPlug::InstallationCancelledMethod(const QString& programFolder, const QString& keptFolder,
                                            UpdateInstaller::KeepReason reason)
{
    Q_EMIT progressWindowDone();
    m_seams.dialogs.message(
        kInstallCancelledTitle() + kCR + kCR
        + keptForUserMessage(reason, programFolder, keptFolder, ApplicationInfo.value(QStringLiteral("Name"))));
    Q_EMIT InstallationCancelled();
}

QString SparkPlug::keptForUserMessage(UpdateInstaller::KeepReason reason, const QString& programFolder,
                                      const QString& keptFolder, const QString& applicationName)
{
    // Without a default branch a compiler can warn when a new reason is added. None shares the
    // general text about missing rights with FolderNotWritable.
    switch (reason) {
    case UpdateInstaller::KeepReason::OtherName:
        // All three values go into one arg() call, so a folder name containing "%2" or "%3" is not
        // mistaken for a marker. The name is needed only in this text.
        return kInstallManuallyOtherNameMessage().arg(programFolder, keptFolder, applicationName);
    case UpdateInstaller::KeepReason::ParentNotWritable:
        return kInstallManuallyParentMessage().arg(programFolder, keptFolder);
    case UpdateInstaller::KeepReason::FolderNotWritable:
    case UpdateInstaller::KeepReason::None:
        break;
    }
    return kInstallManuallyMessage().arg(programFolder, keptFolder);
}

void SparkPlug::QuitButtonClickedMethod()
{
    // Listeners hear of the click before the program is asked to quit.
    Q_EMIT QuitButtonClicked(newest());
    m_seams.system.quit();
}

// ---- Preferences ----

void SparkPlug::LoadSparkPlugPreferences()
{
    // Replaces the whole record, so changes not yet saved are lost. A file that is missing or
    // cannot be opened leaves it empty, and the built-in feed address then applies.
    SparkPlugPreferences = SparkPlugPreferencesFile::load(SparkPlugPreferencesFile::path());
}

void SparkPlug::SaveSparkPlugPreferences()
{
    // The whole record is written, including entries this class does not use itself. Code that
    // changes an entry must call this for the change to outlast the program.
    SparkPlugPreferencesFile::save(SparkPlugPreferencesFile::path(), SparkPlugPreferences);
}

// ---- Texts ----

#define SPARKPLUG_TEXT(name, english) \
    QString SparkPlug::name() { return Translations::localized("SparkPlug." #name, english); }

// Each line defines a static getter that looks its text up at every call: kOKCaption() asks for
// "SparkPlug.kOKCaption" and passes the English text along. Renaming a getter thus changes its
// translation key, and the markers %1 to %3 must survive translation.
SPARKPLUG_TEXT(kNoUpdateAvailableDialogTitle, "You're up-to-date!")
SPARKPLUG_TEXT(kNoUpdateAvailableDialogMessage, "is currently the newest version available.")
SPARKPLUG_TEXT(kErrorTitle, "An error occurred")
SPARKPLUG_TEXT(kCheckErrorMessage,
               "An error occurred while checking for updates.\rPlease contact the developer. Thank you.")
SPARKPLUG_TEXT(kDownloadErrorMessage,
               "An error occurred while downloading the update.\rPlease contact the developer. Thank you.")
SPARKPLUG_TEXT(kExtractErrorMessage,
               "An error occurred while extracting the update.\rPlease contact the developer. Thank you.")
SPARKPLUG_TEXT(kInstallErrorMessage,
               "An error occurred while installing the update.\rPlease contact the developer. Thank you.")
SPARKPLUG_TEXT(kInvalidSignatureErrorMessage,
               "An error occurred while extracting the update. The calculated signature and the expected signature "
               "differ.\rPlease contact the developer. Thank you.")
SPARKPLUG_TEXT(kInstallCancelledMessage,
               "The installation of the update has been cancelled because you did not identify yourself as a user "
               "with administrator rights.")
SPARKPLUG_TEXT(kInstallCancelledTitle, "Installation cancelled")
SPARKPLUG_TEXT(kDontShowAgainCaption, "Don't Show Again")
SPARKPLUG_TEXT(kOKCaption, "OK")
SPARKPLUG_TEXT(kMoreInformationCaption, "More information")
SPARKPLUG_TEXT(kInstallManuallyMessage,
               "The program folder %1 cannot be replaced with your rights. The new version has been downloaded and "
               "verified; it is in %2. Put it in place of the program folder to finish the update.")
SPARKPLUG_TEXT(kInstallManuallyParentMessage,
               "The program folder %1 cannot be replaced: the folder that holds it cannot be changed with your "
               "rights. The new version has been downloaded and verified; it is in %2. Put it in place of the "
               "program folder to finish the update.")
SPARKPLUG_TEXT(kInstallManuallyOtherNameMessage,
               "The program runs from %1, a folder not named \"%3\" (such as a build folder), and the updater replaces "
               "only a folder of that name. The new version has been downloaded and verified; it is in %2. Put it in "
               "place of the program folder to finish the update.")

#undef SPARKPLUG_TEXT
