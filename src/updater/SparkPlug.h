#pragma once
#include <QEnableSharedFromThis>
#include <QImage>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QSharedPointer>
#include <QString>

#include "updater/UpdateFeed.h"
#include "updater/UpdateInstaller.h"
#include "updater/UpdaterSystem.h"
#include "updater/VersionDecision.h"

class QNetworkAccessManager;

// One update check: fetches the update feed, picks this application's block, decides whether a newer version
// exists and shows the result; when an update is offered, the same checker stays in charge of its download and
// installation, and the updater's windows call back into it. What the windows are to show the checker announces
// with its window signals, which the windows' side connects before the check starts.
//
// A checker is always held by a QSharedPointer (create()). While its feed request is under way it holds itself;
// the windows that call back into it hold it too, so it lives until the check has been answered and every such
// window has closed.
class SparkPlug : public QObject, public QEnableSharedFromThis<SparkPlug> {
    Q_OBJECT
public:
    // The progress window's display modes.
    enum Mode {
        UpdaterModeChecking = 0,
        UpdaterModeDownloading = 1,
        UpdaterModeExtracting = 2,
        UpdaterModeReady = 3,
        UpdaterModeInstalling = 4
    };

    // A new checker with the updater preferences read and the application icon set, working with seams.
    static QSharedPointer<SparkPlug> create(const UpdaterSeams& seams);
    ~SparkPlug() override;

    // globalFunctions::CheckUpdate: a checker set as every check of this program is (no version skipping, the
    // second button quits, the feed address from the updater preferences or the built-in one, silent unless
    // the user asked). CheckForUpdates() sends its request.
    static QSharedPointer<SparkPlug> forCheck(const UpdaterSeams& seams, bool userAsked);
    // What the checker and its windows work with.
    const UpdaterSeams& seams() const { return m_seams; }

    // The built-in feed address. The updater preferences' "appcast_url" replaces it.
    static constexpr const char* kDefaultFeedAddress = "https://updates.quavero.example/Quavero.appcast";
    // The feed address a check uses.
    QString feedAddress() const;

    // The application's name for the feed and the preferences file.
    static QString applicationName();

    // Settings of the check.
    QString AppCastURL;
    UpdateFeed::Record ApplicationInfo;
    bool SilentMode = false;
    QImage ApplicationIcon;
    bool AllowVersionSkip = true;
    bool AllowUpdateInstall = true;
    bool CheckForNotificationsInSilentMode = true;
    UpdateFeed::Record SparkPlugPreferences;
    bool RequireUpdateInstall = false;
    // The running program's version (read at each decision).
    VersionDecision::AppVersion CurrentVersion = VersionDecision::builtVersion();
    // No data for this long ends the feed request as a failure.
    int TransferTimeoutMs = 30000;

    // Sends the feed request and returns at once; shows the checking display unless silent.
    void CheckForUpdates();
    // True while the feed request is under way.
    bool isChecking() const { return m_reply != nullptr; }

    // Callbacks of the windows and the install stages.
    void CheckCancelledMethod();
    void DownloadCancelledMethod();
    void SkipVersionButtonClickedMethod();
    void RemindMeLaterButtonClickedMethod();
    void InstallUpdateButtonClickedMethod();
    void MoreInformationButtonClickedMethod();
    void DownloadStartedMethod();
    void DownloadFailedMethod(const QString& reason);
    void DownloadCompleteMethod();
    void InstallationFailedMethod(const QString& reason);
    void InstallationStartedMethod();
    // program: the newly installed executable, started once this copy has ended.
    void InstallationCompleteMethod(const QString& program);
    void ExtractStartedMethod();
    void ExtractCompleteMethod();
    void ExtractFailedMethod(const QString& reason);
    void InvalidSignatureMethod(const QString& computed, const QString& expected);
    // The program folder was not replaced, for the reason given: keptFolder holds the verified new version.
    void InstallationCancelledMethod(const QString& programFolder, const QString& keptFolder,
                                     UpdateInstaller::KeepReason reason);
    void LoadSparkPlugPreferences();
    void SaveSparkPlugPreferences();
    void QuitButtonClickedMethod();

    // The checker's texts.
    static QString kNoUpdateAvailableDialogTitle();
    static QString kNoUpdateAvailableDialogMessage();
    static QString kErrorTitle();
    static QString kCheckErrorMessage();
    static QString kDownloadErrorMessage();
    static QString kExtractErrorMessage();
    static QString kInstallErrorMessage();
    static QString kInvalidSignatureErrorMessage();
    static QString kInstallCancelledMessage();
    static QString kInstallCancelledTitle();
    static QString kDontShowAgainCaption();
    static QString kOKCaption();
    static QString kMoreInformationCaption();
    // "%1" the program folder, "%2" the folder that holds the verified new version; one text per reason the
    // program folder stayed (the user's rights on it, on the folder that holds it, or its name, "%3").
    static QString kInstallManuallyMessage();
    static QString kInstallManuallyParentMessage();
    static QString kInstallManuallyOtherNameMessage();
    // The text of the box that says where the verified update was left, and why.
    static QString keptForUserMessage(UpdateInstaller::KeepReason reason, const QString& programFolder,
                                      const QString& keptFolder, const QString& applicationName);

Q_SIGNALS:
    // The windows: the progress window in a mode for this checker (and the mode's stage started); the progress
    // window closed when it is open; the update-available window for this checker.
    void progressWindowWanted(int mode);
    void progressWindowDone();
    void updateWindowWanted();

    // Hooks for an owner of a checker; the program itself connects none of them.
    void CheckFailed(const QString& reason);
    void CheckCompleted(bool updateAvailable, const QString& currentVersion, const QString& newestVersion,
                        bool versionSkipped);
    void CheckCancelled();
    void DownloadCancelled();
    void DownloadComplete();
    void DownloadFailed(const QString& reason);
    void DownloadStarted();
    void CheckStarted();
    void InstallationStarted();
    void InstallationFailed(const QString& reason);
    void InstallationComplete(const QString& newestVersion);
    void SkipVersionButtonClicked(const QString& newestVersion);
    void RemindMeLaterButtonClicked(const QString& newestVersion);
    void MoreInformationButtonClicked(const QString& newestVersion);
    void InstallUpdateButtonClicked(const QString& newestVersion);
    void ExtractComplete();
    void ExtractStarted();
    void ExtractFailed(const QString& reason);
    void InvalidSignature(const QString& computed, const QString& expected);
    void InstallationCancelled();
    void QuitButtonClicked(const QString& newestVersion);

private:
    explicit SparkPlug(const UpdaterSeams& seams);
    UpdaterSeams m_seams;
    void onFeedFinished();
    void PageReceived(const QString& body);
    void ContinueCheck();
    bool UpdateIsAvailable();
    void CompareVersionsAndDisplayResult();
    // detail: words for the user on what went wrong, shown below the failure message; empty shows none.
    void CheckFailedMethod(const QString& reason, const QString& detail = {});
    void DisplayNotification(const QString& title, const QString& message, const QString& address);
    void stageFailure(const QString& message, const QString& reason);
    QString newest() const { return ApplicationInfo.value(QStringLiteral("NewestVersion")); }
    void endRequest();

    QNetworkAccessManager* m_network = nullptr;
    QPointer<QNetworkReply> m_reply;
    QSharedPointer<SparkPlug> m_self; // held while the request is under way
};
