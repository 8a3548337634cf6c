#pragma once
#include <QFile>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "updater/UpdateFeed.h"

class QNetworkAccessManager;
class QTimer;
class SystemActions;
class ToolProcess;

// The three working stages of an update: download the archive the feed names, verify its MD5 digest against
// the feed and unzip it, and put the new program folder in place of the running one.
//
// Nothing downloaded is unpacked before its digest matched, and a digest that is missing or malformed refuses
// the update before anything is downloaded. The archive comes over HTTPS only (or from this computer's loopback
// address), redirects included: see UpdateFeed::isTrustedAddress. The archive lives in the program's private temporary folder under
// a name of our own; its listing is checked before unzip runs, and entries with absolute paths or ".." refuse
// the whole archive. unzip extracts into a fresh private folder.
//
// The archive must hold one folder named like the application ("Name" of the feed) with the program's
// executable in it; that folder replaces the program folder (the folder of the running executable). The
// running folder is replaced only when it is named like the application and the user may write it and its
// parent; otherwise the verified folder is moved to a place the user can reach (the Downloads folder) and the
// caller tells the user where it is and why the program folder stayed.
//
// Whatever the installer leaves in the private temporary folder (the archive, the unzipped folder) goes as soon as
// a stage fails, and when the installer is abandoned or destroyed.
class UpdateInstaller : public QObject {
    Q_OBJECT
public:
    explicit UpdateInstaller(QObject* parent = nullptr);
    ~UpdateInstaller() override;

    // The application-info record of the update ("DownloadURL", "Signature", "Name", "CurrentVersion",
    // "NewestVersion").
    void setUpdate(const UpdateFeed::Record& applicationInfo) { m_info = applicationInfo; }
    // The time without any data after which the download gives up.
    void setTransferTimeout(int ms) { m_transferTimeoutMs = ms; }
    // The program folder to replace and the executable in it. Default: the running program's.
    void setProgramFolder(const QString& folder) { m_programFolder = folder; }
    void setExecutableName(const QString& name) { m_executableName = name; }
    // Where a verified update is kept when the program folder cannot be replaced. Default: the Downloads folder.
    void setKeepFolder(const QString& folder) { m_keepFolder = folder; }

    QString programFolder() const;
    QString executableName() const;
    QString keepFolder() const;

    // The downloaded archive (empty before a download and after the unzip) and the folder unzip wrote into.
    QString archivePath() const { return m_archive; }
    QString extractFolder() const { return m_extractFolder; }

    // Download: starts and returns at once. Ends in downloadComplete() or downloadFailed(). An empty or
    // unusable address fails at once; a missing or malformed digest refuses the update before any download
    // (invalidSignature with an empty computed digest).
    void startDownload();
    // Stops a download under way and removes the partial archive. No signal follows.
    void cancelDownload();
    // Stops whatever stage runs (the download, the unzip) and removes the archive and the unzipped folder. No
    // signal follows.
    void abandon();
    bool downloading() const { return m_reply != nullptr; }

    // Verification and unzip: starts and returns at once. Ends in extractComplete(), invalidSignature() or
    // extractFailed(). The archive is removed in every case.
    void startExtract();

    // Why the program folder is not replaced.
    enum class KeepReason {
        None,
        OtherName,         // the folder is not named like the application (a build folder, say)
        FolderNotWritable, // the user may not change the folder
        ParentNotWritable, // the user may not change the folder that holds it
    };
    // The first reason that keeps a program folder with this name, and these rights on it and its parent, from
    // being replaced by the application named applicationName; None when it can be replaced.
    static KeepReason keepReason(const QString& folderName, const QString& applicationName, bool folderWritable,
                                 bool parentWritable);

    struct InstallOutcome {
        enum Kind { Installed, KeptForUser, Failed } kind = Failed;
        QString path;   // Installed: the new executable; KeptForUser: the verified program folder
        QString reason; // Failed: why
        KeepReason keptBecause = KeepReason::None; // KeptForUser: why
    };
    // Installs synchronously (the caller shows its installing display first); the old version goes to actions'
    // Trash.
    InstallOutcome install(SystemActions& actions);

    // Helpers, public for tests.
    // The MD5 digest of a file as 32 lower-case hex digits; the digest of nothing when the file cannot be read.
    static QString md5OfFile(const QString& path);
    // True when the text is 32 hex digits.
    static bool isDigest(const QString& text);
    // The first entry of an unzip -Z1 listing that would land outside the target folder (absolute, or with a
    // ".." part); empty when every entry is safe. A listing without any entry is refused as "(empty)".
    static QString unsafeEntry(const QStringList& listing);
    // The status line of the download: "1.2 MB of 10.5 MB" (separator "of").
    static QString progressText(qint64 received, qint64 total, const QString& separator);
    // The unzip program: Debian's, unless a test points the tool "unzip" elsewhere.
    static QString unzipProgram();

    // The download's reason when the archive's address, or one a redirect sent the download on to, is not trusted:
    // it names that address.
    static QString untrustedDownloadText(const QUrl& address, bool redirected);
    // The download's reason when the server answered with a status other than success: the status, its phrase and
    // the address that answered.
    static QString httpStatusText(const QNetworkReply* reply);

    // Reasons the stages give.
    static constexpr const char* kInvalidDownloadURL = "Invalid download URL.";
    static constexpr const char* kUntrustedDownload = "The update archive is not offered over HTTPS.";
    static constexpr const char* kMissingDownload = "Could not find the downloaded update in the Temporary folder.";
    static constexpr const char* kMissingExtracted = "Could not find the extracted update in the Temporary folder.";
    static constexpr const char* kMissingForInstall =
        "Could not find the extracted update in the Temporary folder or could not find the application's original "
        "location.";
    static constexpr const char* kInstallUnknown = "Installation failed for an unknown reason.";

Q_SIGNALS:
    void downloadProgress(qint64 received, qint64 total);
    void downloadFailed(const QString& reason);
    void downloadComplete();
    void invalidSignature(const QString& computed, const QString& expected);
    void extractFailed(const QString& reason);
    void extractComplete();

private:
    void onReadyRead();
    void onDownloadFinished();
    void failDownload(const QString& reason);
    void onListed(const QStringList& listing, bool ok);
    void onUnzipped(bool ok);
    void failExtract(const QString& reason);
    void removeArchive();
    void removeExtractFolder();
    void stopUnzip();
    QString checkExtracted() const;
    QString value(const char* key) const { return m_info.value(QString::fromLatin1(key)); }

    UpdateFeed::Record m_info;
    int m_transferTimeoutMs = 60000;
    QString m_programFolder, m_executableName, m_keepFolder;

    QNetworkAccessManager* m_network = nullptr;
    QPointer<QNetworkReply> m_reply;
    QFile m_file;
    QString m_archive;
    QString m_extractFolder;
    QPointer<ToolProcess> m_unzip;
    QTimer* m_unzipGuard = nullptr;
};
