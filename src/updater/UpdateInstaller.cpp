/*
 * Takes an update from the feed's address to the exchanged program folder in three stages, which
 * the caller starts in turn: startDownload, startExtract after downloadComplete, and install after
 * extractComplete. The first two work through the event loop and report by signal, while install
 * blocks and returns its outcome. The stages hand over through two member paths, the archive and
 * the folder it was unpacked into; an empty path means there is none. failDownload and failExtract
 * clear up before they emit, so a receiver finds the archive path already reset.
 */
#include "updater/UpdateInstaller.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include "platform/IoSignal.h"
#include "platform/SpecialFolders.h"
#include "platform/SystemActions.h"
#include "platform/ToolPaths.h"
#include "platform/ToolProcess.h"
#include "updater/NetworkReplies.h"

namespace {

// Ten minutes, 600000 ms, counted from the start of the unpacking.
constexpr int kUnzipTimeLimitMs = 10 * 60 * 1000;

// A folder or file name taken from the feed: one plain path part.
bool isPlainName(const QString& name)
{
    // The name is joined to the extraction folder and used in folder names, so ".." or "a/b" would
    // lead to another place.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
           && !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

// path, or path with " (2)", " (3)" … when that is taken.
QString unusedPath(const QString& path)
{
    // exists() follows links and reports false for a link whose target is gone; the second test
    // makes such a link count as taken.
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        return path;
    for (int n = 2;; ++n) {
        const QString p = QStringLiteral("%1 (%2)").arg(path).arg(n);
        if (!QFileInfo::exists(p) && !QFileInfo(p).isSymLink())
            return p;
    }
}

// True when target lies inside folder (or is folder itself).
bool isInside(const QString& target, const QString& folder)
{
    const QString t = QDir::cleanPath(target);
    const QString f = QDir::cleanPath(folder);
    // The added slash makes the comparison end at a path part: "/a/bc" is not inside "/a/b".
    // cleanPath has already resolved "..", so "/a/b/../c" counts as "/a/c".
    return t == f || t.startsWith(f + QLatin1Char('/'));
}

// Copies a folder's content, files with their permissions, links as links (only links that stay inside were
// let through by the extraction check).
bool copyTree(const QString& from, const QString& to)
{
    if (!QDir().mkpath(to))
        return false;
    // Hidden is needed for dot files, which would otherwise be missing from the copy without an
    // error.
    const QFileInfoList entries =
        QDir(from).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& e : entries) {
        const QString target = QDir(to).filePath(e.fileName());
        // Links are tested first because isDir() follows them: a link to a folder would otherwise
        // be copied as a whole tree.
        if (e.isSymLink()) {
            // symLinkTarget() is absolute and points into the source tree. Made relative, the link
            // still fits after the copy: "/t/Q/lib/a.so" pointing to "/t/Q/lib/a.so.1" becomes a
            // link to "a.so.1".
            const QString relative = QDir(e.absolutePath()).relativeFilePath(e.symLinkTarget());
            if (!QFile::link(relative, target))
                return false;
        } else if (e.isDir()) {
            if (!copyTree(e.absoluteFilePath(), target))
                return false;
            // Set after the content is in place, since a folder without write permission would
            // refuse its own entries.
            QFile::setPermissions(target, e.permissions());
        } else {
            if (!QFile::copy(e.absoluteFilePath(), target))
                return false;
            QFile::setPermissions(target, e.permissions());
        }
    }
    return true;
}

// Moves a folder: a rename where possible, else a copy and the removal of the original.
bool moveFolder(const QString& from, const QString& to)
{
    // A rename does not work between file systems, for example from the temporary folder to
    // another disk; the copy below covers that case.
    if (QDir().rename(from, to))
        return true;
    if (!copyTree(from, to)) {
        // Drops a partial copy. The original is still whole, because it is removed only after a
        // complete copy.
        QDir(to).removeRecursively();
        return false;
    }
    // copyTree sets the permissions of the entries but not of the top folder, so that is done
    // here.
    QFile::setPermissions(to, QFileInfo(from).permissions());
    QDir(from).removeRecursively();
    return true;
}

// Only the characters a version text needs, so that it can stand in a folder name.
QString versionForName(const QString& version)
{
    QString v = version;
    // Dropping the slash keeps the text from adding a path level: "1.2 (b/3)" becomes "1.2b3".
    v.remove(QRegularExpression(QStringLiteral("[^0-9A-Za-z._+-]")));
    return v;
}

} // namespace

UpdateInstaller::UpdateInstaller(QObject* parent) : QObject(parent), m_network(new QNetworkAccessManager(this)) {}

UpdateInstaller::~UpdateInstaller() { abandon(); }

void UpdateInstaller::abandon()
{
    // The download and the unzip are stopped before their files are removed, so that neither goes
    // on writing to them. cancelDownload leaves a finished archive alone, which is why
    // removeArchive is called as well.
    cancelDownload();
    stopUnzip();
    removeArchive();
    removeExtractFolder();
}

void UpdateInstaller::stopUnzip()
{
    // m_unzip holds the listing process or the unpacking one, whichever was started last, so this
    // serves both steps. The guard is stopped too, or it could fire during a later run.
    if (m_unzipGuard)
        m_unzipGuard->stop();
    if (!m_unzip)
        return;
    // Its end no longer matters: no stage result may follow.
    m_unzip->disconnect(this);
    m_unzip->stop();
    // The disconnected handler would have deleted the process, so it has to be done here.
    m_unzip->deleteLater();
    m_unzip = nullptr;
}

QString UpdateInstaller::programFolder() const
{
    return m_programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : m_programFolder;
}

QString UpdateInstaller::executableName() const
{
    return m_executableName.isEmpty() ? QFileInfo(QCoreApplication::applicationFilePath()).fileName()
                                      : m_executableName;
}

QString UpdateInstaller::keepFolder() const
{
    if (!m_keepFolder.isEmpty())
        return m_keepFolder;
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    // Falls back to the home folder when the system names no Downloads folder.
    return downloads.isEmpty() ? SpecialFolders::home() : downloads;
}

// ---- Download ----

void UpdateInstaller::startDownload()
{
    // A download still under way must end first, because both would use the same m_file and
    // m_archive.
    cancelDownload();
    const QString address = value("DownloadURL");
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // Tested ahead of the address check so that the reasons stay apart: an "ftp" address is
    // reported as invalid, plain HTTP to another computer as not offered over HTTPS.
    const bool web = scheme == QLatin1String("https") || scheme == QLatin1String("http");
    if (address.isEmpty() || !url.isValid() || !web || url.host().isEmpty()) {
        Q_EMIT downloadFailed(QString::fromLatin1(kInvalidDownloadURL));
        return;
    }
    if (!UpdateFeed::isTrustedAddress(url)) {
        Q_EMIT downloadFailed(untrustedDownloadText(url, false));
        return;
    }
    // Without a digest to check it against, nothing is worth downloading.
    const QString expected = value("Signature");
    if (!isDigest(expected)) {
        Q_EMIT invalidSignature(QString(), expected);
        return;
    }

    // Our own name in our private folder: nothing in the address decides where the file goes.
    m_archive = SpecialFolders::uniqueTemporaryFile(QStringLiteral("update"), QStringLiteral(".zip"));
    m_file.setFileName(m_archive);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        // archivePath() must not name a file that was never opened, and startExtract takes an
        // empty path as no download.
        m_archive.clear();
        Q_EMIT downloadFailed(QStringLiteral("Could not create the download file: %1").arg(m_file.errorString()));
        return;
    }

    QNetworkRequest request(url);
    request.setMaximumRedirectsAllowed(10);
    request.setTransferTimeout(m_transferTimeoutMs);
    // A redirect is followed only to an address the archive may come from.
    m_reply = getFollowingTrustedRedirects(
        m_network, request, this, [this](const QUrl& target) { failDownload(untrustedDownloadText(target, true)); });
    // Data and the end are handled from the event loop, once the reply's signal has returned: either may end the
    // download with a failure, which the user is told in a message box.
    const auto forThisReply = [this, reply = QPointer<QNetworkReply>(m_reply)](void (UpdateInstaller::*handle)()) {
        return [this, reply, handle] {
            // The call arrives later through the event loop, when the download may have been
            // cancelled or started anew. Comparing with the current reply drops such a late call,
            // which would otherwise act on the new download.
            if (reply && reply == m_reply)
                (this->*handle)();
        };
    };
    IoSignal::handOn(m_reply.data(), &QNetworkReply::readyRead, this, forThisReply(&UpdateInstaller::onReadyRead));
    IoSignal::connect(m_reply.data(), &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
        // Qt gives -1 as the total when the length is unknown; receivers get 0 instead.
        Q_EMIT downloadProgress(received, total < 0 ? 0 : total);
    });
    IoSignal::handOn(m_reply.data(), &QNetworkReply::finished, this,
                     forThisReply(&UpdateInstaller::onDownloadFinished));
}

void UpdateInstaller::onReadyRead()
{
    if (!m_reply || !m_reply->isOpen())
        return;
    const QByteArray data = m_reply->readAll();
    // A short write, as on a full disk, ends the download at once instead of leaving a gap in the
    // archive.
    if (!data.isEmpty() && m_file.write(data) != data.size())
        failDownload(QStringLiteral("Could not write the download file: %1").arg(m_file.errorString()));
}

void UpdateInstaller::onDownloadFinished()
{
    if (!m_reply)
        return;
    // Data can still be waiting in the reply when it ends, so the rest is fetched before the file
    // is closed.
    onReadyRead();
    if (!m_reply)
        return; // a write failure ended it
    QNetworkReply* reply = m_reply;
    // Cleared before any signal goes out, so downloading() is already false for the receivers. The
    // local pointer stays valid, as deleteLater() acts only once control is back in the event
    // loop.
    m_reply = nullptr;
    reply->deleteLater();
    // Closing writes out what is still buffered; startExtract reads the file by its path and needs
    // it complete.
    m_file.close();
    // Only a successful answer is the archive: an error page, or a redirect that was not followed to its end, is not.
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const bool successful = status.isValid() && status.toInt() >= 200 && status.toInt() < 300;
    if (reply->error() != QNetworkReply::NoError) {
        // A 404 is reported with its HTTP status. A connection that fails has no status, or a 200
        // when it breaks off midway, and gets the error code and text instead.
        if (status.isValid() && status.toInt() >= 400)
            failDownload(httpStatusText(reply));
        else
            failDownload(QStringLiteral("Socket error code %1. %2")
                             .arg(int(reply->error()))
                             .arg(networkErrorText(reply->error(), reply->errorString())));
        return;
    }
    if (!successful) {
        failDownload(httpStatusText(reply));
        return;
    }
    Q_EMIT downloadComplete();
}

QString UpdateInstaller::untrustedDownloadText(const QUrl& address, bool redirected)
{
    const QString shown = address.toDisplayString();
    return redirected
               ? QStringLiteral("%1 The download was sent on to %2.").arg(QLatin1String(kUntrustedDownload), shown)
               : QStringLiteral("%1 Its address is %2.").arg(QLatin1String(kUntrustedDownload), shown);
}

QString UpdateInstaller::httpStatusText(const QNetworkReply* reply)
{
    // The address the answer came from: after a redirect, where the download was sent on to.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QString phrase = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString().trimmed();
    return QStringLiteral("The server answered with HTTP status %1%2 for %3, not with the update archive.")
        .arg(status)
        .arg(phrase.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(phrase))
        .arg(reply->url().toDisplayString());
}

void UpdateInstaller::failDownload(const QString& reason)
{
    abandonReply(m_reply, this);
    removeArchive();
    Q_EMIT downloadFailed(reason);
}

void UpdateInstaller::cancelDownload()
{
    // With no reply there is nothing to stop, and an archive already complete stays for
    // startExtract.
    if (!m_reply)
        return;
    abandonReply(m_reply, this);
    removeArchive();
}

void UpdateInstaller::removeArchive()
{
    if (m_file.isOpen())
        m_file.close();
    if (!m_archive.isEmpty())
        QFile::remove(m_archive);
    // The empty path makes a repeated call harmless, which matters because several endings come
    // through here twice.
    m_archive.clear();
}

// ---- Verification and unzip ----

void UpdateInstaller::startExtract()
{
    if (m_archive.isEmpty() || !QFileInfo(m_archive).isFile()) {
        failExtract(QString::fromLatin1(kMissingDownload));
        return;
    }
    const QString computed = md5OfFile(m_archive);
    const QString expected = value("Signature");
    // The digest's form is tested again because setUpdate may have replaced the record since the
    // download. Letter case is ignored: md5OfFile gives lower-case digits, the feed may use
    // capitals.
    if (!isDigest(expected) || computed.compare(expected, Qt::CaseInsensitive) != 0) {
        removeArchive();
        Q_EMIT invalidSignature(computed, expected);
        return;
    }

    auto* lister = new ToolProcess(this, lcUpdater);
    m_unzip = lister;
    connect(lister, &ToolProcess::finished, this, [this, lister](const ToolProcess::Result& r) {
        // Deletion is deferred because the process is still emitting this signal. onListed then
        // either fails the stage or puts the unpacking process into m_unzip.
        lister->deleteLater();
        const QString text = QString::fromUtf8(r.output);
        onListed(text.split(QLatin1Char('\n'), Qt::SkipEmptyParts), r.ok());
    });
    // With -Z1 unzip prints one entry name per line and unpacks nothing, so the names can be
    // judged before a file is written.
    lister->start(unzipProgram(), {QStringLiteral("-Z1"), m_archive});
}

void UpdateInstaller::onListed(const QStringList& listing, bool ok)
{
    if (!ok) {
        failExtract(QStringLiteral("The update archive could not be read."));
        return;
    }
    const QString unsafe = unsafeEntry(listing);
    if (!unsafe.isEmpty()) {
        failExtract(QStringLiteral("The update archive holds an entry outside its folder: %1").arg(unsafe));
        return;
    }

    // A fresh folder each time: nothing left from an earlier attempt can pass for this one.
    QTemporaryDir folder(QDir(SpecialFolders::temporary()).filePath(QStringLiteral("update-XXXXXX")));
    if (!folder.isValid()) {
        failExtract(QString::fromLatin1(kMissingExtracted));
        return;
    }
    // The folder must outlive this local object. From here on it belongs to m_extractFolder, and
    // removeExtractFolder deletes it.
    folder.setAutoRemove(false);
    m_extractFolder = folder.path();

    auto* unzip = new ToolProcess(this, lcUpdater);
    m_unzip = unzip;
    // Made once and used again. The handler looks at m_unzip when the time is up, so it acts on
    // the process then running.
    if (!m_unzipGuard) {
        m_unzipGuard = new QTimer(this);
        m_unzipGuard->setSingleShot(true);
        connect(m_unzipGuard, &QTimer::timeout, this, [this] {
            if (m_unzip)
                m_unzip->stop(); // its finished() then reports the failure
        });
    }
    m_unzipGuard->start(kUnzipTimeLimitMs);
    connect(unzip, &ToolProcess::finished, this, [this, unzip](const ToolProcess::Result& r) {
        unzip->deleteLater();
        m_unzipGuard->stop();
        // unzip exits with 1 for warnings only; whether the program folder is there decides.
        onUnzipped(r.started && !r.crashed && !r.timedOut && (r.exitCode == 0 || r.exitCode == 1));
    });
    // -o overwrites without asking. If two entries had the same name, unzip would otherwise wait
    // for an answer that nobody gives.
    unzip->start(unzipProgram(),
                 {QStringLiteral("-o"), QStringLiteral("-q"), m_archive, QStringLiteral("-d"), m_extractFolder});
}

void UpdateInstaller::onUnzipped(bool ok)
{
    removeArchive();
    if (!ok) {
        failExtract(QString::fromLatin1(kMissingExtracted));
        return;
    }
    // The exit code alone does not settle it, as a warning counts as success above; the stage
    // succeeds only if the expected folder and executable are there.
    const QString problem = checkExtracted();
    if (!problem.isEmpty()) {
        failExtract(problem);
        return;
    }
    Q_EMIT extractComplete();
}

void UpdateInstaller::failExtract(const QString& reason)
{
    removeArchive();
    // Whatever unzip wrote is no use now: it goes at once, not when the program ends.
    removeExtractFolder();
    Q_EMIT extractFailed(reason);
}

void UpdateInstaller::removeExtractFolder()
{
    if (!m_extractFolder.isEmpty())
        QDir(m_extractFolder).removeRecursively();
    m_extractFolder.clear();
}

QString UpdateInstaller::checkExtracted() const
{
    const QString name = value("Name");
    if (!isPlainName(name) || m_extractFolder.isEmpty())
        return QString::fromLatin1(kMissingExtracted);
    const QString folder = QDir(m_extractFolder).filePath(name);
    const QFileInfo f(folder);
    // isDir() follows links, so a link to a folder has to be turned away separately; the same goes
    // for the executable below.
    if (f.isSymLink() || !f.isDir())
        return QString::fromLatin1(kMissingExtracted);
    const QFileInfo exe(QDir(folder).filePath(executableName()));
    if (exe.isSymLink() || !exe.isFile() || !exe.isExecutable())
        return QString::fromLatin1(kMissingExtracted);
    // The iterator does not descend into linked folders, so the walk stays inside the folder and
    // each link is judged by its own target.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo e(it.next());
        // In "/t/Quavero/lib" a link to "../y" leads to "/t/Quavero/y" and passes, one to
        // "../../y" leads to "/t/y" and is refused. copyTree relies on this when it recreates
        // links.
        if (e.isSymLink() && !isInside(e.symLinkTarget(), folder))
            return QStringLiteral("The update holds a link that points outside its folder: %1").arg(e.fileName());
    }
    return {};
}

// ---- Installation ----

UpdateInstaller::InstallOutcome UpdateInstaller::install(SystemActions& actions)
{
    // The kind starts as Failed, so the early returns need to fill in only the reason.
    InstallOutcome out;
    const QString name = value("Name");
    // cleanPath drops a trailing slash. With "/opt/Quavero/" fileName() would be empty, and the
    // name comparison in keepReason would fail.
    const QString installed = QDir::cleanPath(programFolder());
    const QString fresh =
        isPlainName(name) && !m_extractFolder.isEmpty() ? QDir(m_extractFolder).filePath(name) : QString();
    const QFileInfo installedInfo(installed);
    if (fresh.isEmpty() || !QFileInfo(fresh).isDir() || !installedInfo.isDir()) {
        out.reason = QString::fromLatin1(kMissingForInstall);
        return out;
    }

    // The exchange renames entries of the parent folder, so the parent must be writable as well as
    // the program folder.
    const QFileInfo parent(installedInfo.absolutePath());
    const KeepReason blocker =
        keepReason(installedInfo.fileName(), name, installedInfo.isWritable(), parent.isDir() && parent.isWritable());
    if (blocker != KeepReason::None) {
        // Leave the verified update where the user can take it.
        const QString keep = keepFolder();
        QDir().mkpath(keep);
        // For "Quavero" and version "2.1" this gives "Quavero 2.1", or "Quavero 2.1 (2)" when that
        // is taken. trimmed() drops the space left at the end when the version is empty.
        const QString kept =
            unusedPath(QDir(keep).filePath(name + QLatin1Char(' ') + versionForName(value("NewestVersion"))).trimmed());
        if (!moveFolder(fresh, kept)) {
            out.reason = QString::fromLatin1(kInstallUnknown);
            return out;
        }
        out.kind = InstallOutcome::KeptForUser;
        out.path = kept;
        out.keptBecause = blocker;
        // The program folder has been moved out; this removes the folder that held it and clears
        // the path.
        removeExtractFolder();
        return out;
    }

    // Copy the new folder beside the old one first (the temporary folder may lie on another file system), then
    // exchange the two by renames, which either happen whole or not at all.
    QTemporaryDir staging(QDir(parent.absoluteFilePath()).filePath(QStringLiteral(".%1-update-XXXXXX").arg(name)));
    // Until automatic removal is switched off further down, each early return also deletes the
    // staging folder with its partial or unused copy.
    if (!staging.isValid() || !copyTree(fresh, staging.path())) {
        out.reason = QString::fromLatin1(kInstallUnknown);
        return out;
    }
    // QTemporaryDir creates its folder for the owner alone. Without the old folder's permissions,
    // other users of the computer could no longer start the program.
    QFile::setPermissions(staging.path(), installedInfo.permissions());
    // "Quavero" at version "1.0" is set aside as "Quavero (1.0)", in the same parent folder so
    // that a plain rename is enough.
    const QString backup = unusedPath(QDir(parent.absoluteFilePath())
                                          .filePath(QStringLiteral("%1 (%2)").arg(
                                              installedInfo.fileName(), versionForName(value("CurrentVersion")))));
    // If this fails, nothing has changed yet. Once it succeeds there is no program folder until
    // the next rename, so nothing slow belongs between the two.
    if (!QDir().rename(installed, backup)) {
        out.reason = QString::fromLatin1(kInstallUnknown);
        return out;
    }
    if (!QDir().rename(staging.path(), installed)) {
        // Puts the old version back under its own name, so that a failed exchange leaves the
        // program where it was.
        QDir().rename(backup, installed);
        out.reason = QString::fromLatin1(kInstallUnknown);
        return out;
    }
    // The staging folder is now the program folder, so the local object gives up its claim to
    // delete it.
    staging.setAutoRemove(false);
    // The old version goes to the Trash; where that is not possible it stays beside the new one.
    actions.moveToTrash(backup);
    removeExtractFolder();

    out.kind = InstallOutcome::Installed;
    out.path = QDir(installed).filePath(executableName());
    return out;
}

// ---- Helpers ----

UpdateInstaller::KeepReason UpdateInstaller::keepReason(const QString& folderName, const QString& applicationName,
                                                        bool folderWritable, bool parentWritable)
{
    // The order decides which reason the user is told: a folder "build" that is also not writable
    // gives OtherName. Letter case does not matter, so "quavero" counts as "Quavero".
    if (folderName.compare(applicationName, Qt::CaseInsensitive) != 0)
        return KeepReason::OtherName;
    if (!folderWritable)
        return KeepReason::FolderNotWritable;
    if (!parentWritable)
        return KeepReason::ParentNotWritable;
    return KeepReason::None;
}

QString UpdateInstaller::md5OfFile(const QString& path)
{
    QCryptographicHash hash(QCryptographicHash::Md5);
    QFile f(path);
    if (f.open(QIODevice::ReadOnly))
        hash.addData(&f);
    return QString::fromLatin1(hash.result().toHex());
}

bool UpdateInstaller::isDigest(const QString& text)
{
    static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]{32}$"));
    return hex.match(text).hasMatch();
}

QString UpdateInstaller::unsafeEntry(const QStringList& listing)
{
    if (listing.isEmpty())
        return QStringLiteral("(empty)");
    for (const QString& raw : listing) {
        QString entry = raw;
        // A listing with Windows line ends leaves a carriage return on each name, which would hide
        // a final ".." from the comparison below.
        if (entry.endsWith(QLatin1Char('\r')))
            entry.chop(1);
        if (entry.isEmpty())
            continue;
        if (entry.startsWith(QLatin1Char('/')) || entry.startsWith(QLatin1Char('\\')))
            return entry;
        // Backslashes separate parts too, so "a\..\b" is refused. Whole parts are compared, so a
        // name such as "a..b" passes.
        const QStringList parts = entry.split(QRegularExpression(QStringLiteral("[/\\\\]")));
        for (const QString& p : parts) {
            if (p == QLatin1String(".."))
                return entry;
        }
    }
    return {};
}

QString UpdateInstaller::progressText(qint64 received, qint64 total, const QString& separator)
{
    // One MB is 1024 * 1024 bytes here: 1572864 bytes give "1.5". An unknown total, passed as a
    // negative number, is shown as "0.0".
    auto mb = [](qint64 bytes) { return QString::number(double(bytes) / 1024.0 / 1024.0, 'f', 1); };
    return mb(received) + QStringLiteral(" MB ") + separator + QLatin1Char(' ') + mb(total < 0 ? 0 : total)
           + QStringLiteral(" MB");
}

QString UpdateInstaller::unzipProgram()
{
    const QString own = ToolPaths::tool(QStringLiteral("unzip"));
    if (QFileInfo(own).isExecutable())
        return own;
    const QString system = QStandardPaths::findExecutable(QStringLiteral("unzip"));
    // The last resort is returned without a test, so the result is never empty; if nothing is
    // there, the process run reports the failure.
    return system.isEmpty() ? QStringLiteral("/usr/bin/unzip") : system;
}
