/*
 * Runs the update installer against a local HTTP server with archives built in memory, and judges
 * it by its signals and by the files left on disk. An update record supplies the address and the
 * digest; the download comes first, then the digest check and the unzip, and last the install,
 * which replaces the program folder or keeps the new version for the user. The stages report
 * through signals, which a log collects in order, so one comparison covers both what happened and
 * what did not. Downloading and unzipping need the Qt event loop, hence the bounded waits.
 * Cancelling and abandoning are checked for silence as well as for removed files.
 */
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "UpdaterFixtures.h"
#include "platform/SpecialFolders.h"
#include "platform/SystemActions.h"
#include "platform/ToolPaths.h"
#include "updater/UpdateInstaller.h"

using namespace UpdaterFixtures;

namespace {

// The two versions come back in folder names further down: the newest one in "Quavero 2.1.0" for a
// kept copy, the current one in "Quavero (1.0.0)" for the replaced folder.
UpdateFeed::Record info(const QString& download, const QString& signature)
{
    return {{"Name", "Quavero"},
            {"NewestVersion", "2.1.0"},
            {"CurrentVersion", "1.0.0"},
            {"DownloadURL", download},
            {"Signature", signature}};
}

// Every file below the private temporary folder whose name matches.

QByteArray readAll(const QString& path)
{
    QFile f(path);
    // The marker text keeps a file that cannot be opened apart from one that is empty.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

// All signals share one list, so a comparison with the expected list also fails on an extra,
// repeated or misplaced signal.
struct StageLog {
    QStringList events; // in order: "complete", "failed:<reason>", "signature:<computed>|<expected>", …
};

// Connects every ending signal of the installer to a log.
void record(UpdateInstaller& installer, StageLog& run)
{
    QObject::connect(&installer, &UpdateInstaller::downloadComplete, [&run] { run.events << "downloaded"; });
    QObject::connect(&installer, &UpdateInstaller::downloadFailed,
                     [&run](const QString& r) { run.events << "download failed:" + r; });
    // The computed digest comes first, then the expected one. When the update is refused before
    // any download there is nothing to compute, and the entry reads "signature:|abc".
    QObject::connect(&installer, &UpdateInstaller::invalidSignature,
                     [&run](const QString& c, const QString& e) { run.events << "signature:" + c + "|" + e; });
    QObject::connect(&installer, &UpdateInstaller::extractFailed,
                     [&run](const QString& r) { run.events << "extract failed:" + r; });
    QObject::connect(&installer, &UpdateInstaller::extractComplete, [&run] { run.events << "extracted"; });
}

// Downloads, and when that worked, verifies and unzips. Returns the log.
StageLog downloadAndExtract(UpdateInstaller& installer)
{
    StageLog run;
    // The log must be connected before the start, because some refusals are signalled while
    // startDownload() is still running and would otherwise be lost.
    record(installer, run);
    // Extraction looks for an executable file of this name in the unpacked folder, so it has to be
    // set before startExtract().
    installer.setExecutableName("quavero");
    installer.startDownload();
    (void)QTest::qWaitFor([&] { return !run.events.isEmpty(); }, 15000);
    // Unzipping follows only a lone "downloaded"; a failure stays the single entry. The result of
    // the waits is ignored because a time-out shows up as a missing event when the caller compares
    // the log.
    if (run.events == QStringList{"downloaded"}) {
        installer.startExtract();
        (void)QTest::qWaitFor([&] { return run.events.size() > 1; }, 15000);
    }
    return run;
}

} // namespace

TEST(UpdateInstaller, DownloadsVerifiesAndUnzipsAGoodArchive)
{
    TestHttpServer server;
    const QByteArray zip = programArchive();
    server.route("/files/Quavero-2.1.0.zip", zip);

    UpdateInstaller installer;
    // The digest may be written in either letter case.
    installer.setUpdate(info(server.url("/files/Quavero-2.1.0.zip"), md5(zip).toUpper()));
    // The spy is attached before the download starts so that no progress report is missed.
    QSignalSpy progress(&installer, &UpdateInstaller::downloadProgress);
    const StageLog run = downloadAndExtract(installer);

    EXPECT_EQ(run.events, (QStringList{"downloaded", "extracted"}));
    ASSERT_FALSE(progress.isEmpty());
    // The last report must give the full size twice, once as bytes received and once as the total,
    // so a progress display ends at its full length.
    EXPECT_EQ(progress.last().at(0).toLongLong(), zip.size());
    EXPECT_EQ(progress.last().at(1).toLongLong(), zip.size());
    const QString folder = QDir(installer.extractFolder()).filePath("Quavero");
    EXPECT_TRUE(QFileInfo(folder + "/quavero").isExecutable());
    EXPECT_EQ(readAll(folder + "/Resources/readme.txt"), "new version\n");
    // The added slash keeps a sibling folder whose name merely begins with the same characters
    // from passing.
    EXPECT_TRUE(installer.extractFolder().startsWith(SpecialFolders::temporary() + "/"));
    // The archive is gone once unzipped.
    EXPECT_TRUE(installer.archivePath().isEmpty());
    EXPECT_TRUE(temporaryFiles("update*.zip").isEmpty());
}

TEST(UpdateInstaller, ADigestMismatchRefusesAndRemovesTheDownload)
{
    TestHttpServer server;
    const QByteArray zip = programArchive();
    server.route("/q.zip", zip);
    const QString wrong = md5("something else");

    UpdateInstaller installer;
    installer.setUpdate(info(server.url("/q.zip"), wrong));
    const StageLog run = downloadAndExtract(installer);

    // The digest is compared in the extraction stage, not at the end of the download. That is why
    // "downloaded" comes first and the mismatch second, with the digest of the received bytes
    // before the expected one.
    EXPECT_EQ(run.events, (QStringList{"downloaded", "signature:" + md5(zip) + "|" + wrong}));
    EXPECT_TRUE(temporaryFiles("update*.zip").isEmpty());
    EXPECT_TRUE(installer.extractFolder().isEmpty()); // unzip never ran
}

TEST(UpdateInstaller, AMissingOrMalformedDigestRefusesBeforeDownloading)
{
    // An MD5 digest has 32 hex digits. Tried here are none, three, a correct digest with a space
    // after it, and 33 digits; the space shows that the value is not trimmed into shape.
    for (const QString& signature : {QString(), QString("abc"), QString(md5("x") + " "), QString(33, 'a')}) {
        TestHttpServer server;
        server.route("/q.zip", programArchive());
        UpdateInstaller installer;
        installer.setUpdate(info(server.url("/q.zip"), signature));
        StageLog run;
        record(installer, run);
        installer.startDownload();
        // No event loop has run since the start, so the refusal must come from within
        // startDownload() itself.
        EXPECT_EQ(run.events, QStringList{"signature:|" + signature}) << signature.toStdString();
        // A request sent by mistake would reach the server only through the event loop; the short
        // wait gives it time to show up in the list.
        QTest::qWait(50);
        EXPECT_TRUE(server.requests.isEmpty()) << signature.toStdString();
    }
}

TEST(UpdateInstaller, UnusableAddressesFailAtOnce)
{
    struct Case {
        QString address;
        QString reason;
    };
    const QString invalid = UpdateInstaller::kInvalidDownloadURL;
    const QString untrusted = QString(UpdateInstaller::kUntrustedDownload) + " Its address is ";
    // The first four are no complete HTTP or HTTPS address and share one fixed reason. The others
    // are well formed but use plain HTTP to another host. The last of them begins like a loopback
    // address, yet the whole host is an ordinary name.
    const Case cases[] = {
        {"", invalid},
        {"ftp://127.0.0.1/q.zip", invalid},
        {"file:///etc/passwd", invalid},
        {"q.zip", invalid},
        // Plain HTTP only from this computer: anywhere else the archive could be swapped on the way. The reason
        // names the address.
        {"http://192.0.2.7/q.zip", untrusted + "http://192.0.2.7/q.zip."},
        {"http://updates.quavero.example/q.zip", untrusted + "http://updates.quavero.example/q.zip."},
        {"http://127.0.0.1.example/q.zip", untrusted + "http://127.0.0.1.example/q.zip."},
    };
    for (const Case& c : cases) {
        UpdateInstaller installer;
        installer.setUpdate(info(c.address, md5("x")));
        StageLog run;
        record(installer, run);
        installer.startDownload();
        // The log is read straight after the start, without waiting, so a refused address has to
        // be reported within the call.
        EXPECT_EQ(run.events, QStringList{"download failed:" + c.reason}) << c.address.toStdString();
        EXPECT_FALSE(installer.downloading());
        EXPECT_TRUE(temporaryFiles("update*.zip").isEmpty());
    }
}

TEST(UpdateInstaller, TrustedAddresses)
{
    // HTTPS passes with any host and port, but not with an empty host. Plain HTTP passes only for
    // a loopback address or exactly "localhost"; a name that merely starts with it does not. Other
    // schemes fail even on this computer.
    const struct {
        const char* address;
        bool trusted;
    } cases[] = {
        {"https://updates.quavero.example/q.zip", true},
        {"https://192.0.2.7:8443/q.zip", true},
        {"http://127.0.0.1:8080/q.zip", true},
        {"http://127.3.4.5/q.zip", true},
        {"http://[::1]:8080/q.zip", true},
        {"http://localhost/q.zip", true},
        {"http://updates.quavero.example/q.zip", false},
        {"http://192.0.2.7/q.zip", false},
        {"http://localhost.example/q.zip", false},
        {"ftp://127.0.0.1/q.zip", false},
        {"https:///q.zip", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UpdateFeed::isTrustedAddress(QUrl(QString::fromLatin1(c.address))), c.trusted) << c.address;
}

TEST(UpdateInstaller, ARedirectToAPlainAddressElsewhereIsRefused)
{
    TestHttpServer server;
    // The local server's own address is accepted, so the refusal can only come from checking the
    // redirect target as well as the first address.
    server.route("/latest", TestHttpServer::Answer{302, "moved", {{"Location", "http://192.0.2.7/q.zip"}}});
    UpdateInstaller installer;
    installer.setUpdate(info(server.url("/latest"), md5("x")));
    const StageLog run = downloadAndExtract(installer);
    // The reason names where the download was sent, not the trusted address it began at.
    EXPECT_EQ(run.events, QStringList{"download failed:" + QString(UpdateInstaller::kUntrustedDownload)
                                      + " The download was sent on to http://192.0.2.7/q.zip."});
    EXPECT_EQ(server.requests, QStringList{"/latest"});
    EXPECT_TRUE(temporaryFiles("update*.zip").isEmpty());
}

TEST(UpdateInstaller, ServerFailuresEndTheDownloadAndLeaveNoFile)
{
    TestHttpServer server;
    server.route("/gone.zip", TestHttpServer::Answer{404, "<html>Not Found</html>", {}});
    server.route("/hang.zip", TestHttpServer::Answer{200, {}, {}, true});
    // The location is a bare path, so it is resolved against the address that was asked and leads
    // back to the same route.
    server.route("/loop", TestHttpServer::Answer{302, {}, {{"Location", "/loop"}}});
    // A trusted redirect whose target refuses: the reason names the target that answered.
    server.route("/moved.zip", TestHttpServer::Answer{302, {}, {{"Location", "/gone.zip"}}});

    struct Case {
        const char* path;
        QString reasonStart;
        QString says; // in plain words, further on
    };
    // The direct and the redirected request expect the very same text, since a redirect must not
    // hide which address gave the 404.
    const QString gone = "The server answered with HTTP status 404 (Not Found) for " + server.url("/gone.zip")
                         + ", not with the update archive.";
    const Case cases[] = {
        {"/gone.zip", gone, ""},
        {"/moved.zip", gone, ""},
        {"/hang.zip", "Socket error code ", "The server did not answer in time."}, // time-out
        {"/loop", "The server answered with HTTP status ", ""}, // a redirect loop ends without the archive
    };
    for (const Case& c : cases) {
        UpdateInstaller installer;
        // Only the hanging server should meet the short time-out; the others get time to answer on a busy machine.
        installer.setTransferTimeout(QByteArray(c.path) == "/hang.zip" ? 300 : 15000);
        installer.setUpdate(info(server.url(c.path), md5("x")));
        const StageLog run = downloadAndExtract(installer);
        // A single event means that the unzip never began. Stopping here also keeps first() from
        // being called on an empty list.
        ASSERT_EQ(run.events.size(), 1) << c.path << " " << run.events.join("|").toStdString();
        EXPECT_TRUE(run.events.first().startsWith("download failed:" + c.reasonStart))
            << run.events.first().toStdString();
        // Every text contains the empty string, so a case with an empty "says" asks for nothing
        // more than the start of the reason.
        EXPECT_TRUE(run.events.first().contains(c.says)) << run.events.first().toStdString();
        EXPECT_TRUE(temporaryFiles("update*.zip").isEmpty()) << c.path;
    }
}

TEST(UpdateInstaller, FollowsARedirectIntoTheSameFile)
{
    TestHttpServer server;
    const QByteArray zip = programArchive();
    server.route("/latest", TestHttpServer::Answer{302, "moved", {{"Location", server.url("/files/q.zip").toUtf8()}}});
    server.route("/files/q.zip", zip);
    UpdateInstaller installer;
    // The digest belongs to the archive behind the redirect. If the body "moved" of the first
    // answer got into the file, the digest would differ and "extracted" would not follow.
    installer.setUpdate(info(server.url("/latest"), md5(zip)));
    const StageLog run = downloadAndExtract(installer);
    EXPECT_EQ(run.events, (QStringList{"downloaded", "extracted"}));
    EXPECT_EQ(server.requests, (QStringList{"/latest", "/files/q.zip"}));
}

TEST(UpdateInstaller, CancelStopsTheDownloadAndRemovesThePartialArchive)
{
    TestHttpServer server;
    server.route("/q.zip", TestHttpServer::Answer{200, QByteArray(200000, 'z'), {}, false, true});
    UpdateInstaller installer;
    // This digest does not fit the body, which is of no consequence: the download is cancelled
    // before the digest would be compared.
    installer.setUpdate(info(server.url("/q.zip"), md5("x")));
    StageLog run;
    record(installer, run);
    installer.startDownload();
    // Half the archive has arrived.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(installer.archivePath()).size() > 0; }, 10000));
    // Seeing the one partial file now is what gives the empty list after the cancel its meaning.
    EXPECT_EQ(temporaryFiles("update*.zip").size(), 1);
    installer.cancelDownload();
    // Signals still queued from the stopped transfer get a chance to arrive. None may be logged,
    // because a cancel by the user is not a failure to report.
    QTest::qWait(50);
    EXPECT_TRUE(run.events.isEmpty());
    EXPECT_FALSE(installer.downloading());
    EXPECT_TRUE(temporaryFiles("update*.zip").isEmpty());
}

TEST(UpdateInstaller, UnsafeOrIncompleteArchivesAreRefused)
{
    const QByteArray program = "#!/bin/sh\n";
    struct Case {
        const char* label;
        QByteArray zip;
        QString reasonStart;
    };
    // The third argument of add() is a Unix file mode in octal: 0100755 is an executable file,
    // 0100644 one without execute rights, and 0120777 a symbolic link whose content is its target.
    // The layout must be exactly one "Quavero" folder at the top with the executable program
    // directly inside.
    const Case cases[] = {
        {"dot-dot entry", ZipBuilder().add("../evil", "x").add("Quavero/quavero", program, 0100755).bytes(),
         "The update archive holds an entry outside its folder: ../evil"},
        {"dot-dot inside", ZipBuilder().add("Quavero/quavero", program, 0100755).add("Quavero/../../evil", "x").bytes(),
         "The update archive holds an entry outside its folder: Quavero/../../evil"},
        {"absolute entry", ZipBuilder().add("Quavero/quavero", program, 0100755).add("/tmp/quavero-evil", "x").bytes(),
         "The update archive holds an entry outside its folder: /tmp/quavero-evil"},
        {"link outside",
         ZipBuilder().add("Quavero/quavero", program, 0100755).add("Quavero/keys", "/etc", 0120777).bytes(),
         "The update holds a link that points outside its folder: keys"},
        {"no program folder", ZipBuilder().add("Other/quavero", program, 0100755).bytes(),
         UpdateInstaller::kMissingExtracted},
        {"folder inside a folder", ZipBuilder().add("dist/Quavero/quavero", program, 0100755).bytes(),
         UpdateInstaller::kMissingExtracted},
        {"no program in the folder", ZipBuilder().add("Quavero/readme.txt", "x").bytes(),
         UpdateInstaller::kMissingExtracted},
        {"program not executable", ZipBuilder().add("Quavero/quavero", program, 0100644).bytes(),
         UpdateInstaller::kMissingExtracted},
        {"not a zip", QByteArray("this is not an archive"), "The update archive could not be read."},
    };
    for (const Case& c : cases) {
        TestHttpServer server;
        server.route("/q.zip", c.zip);
        UpdateInstaller installer;
        // The digest is taken from the faulty archive itself, so each case passes the digest check
        // and is refused by the extraction alone.
        installer.setUpdate(info(server.url("/q.zip"), md5(c.zip)));
        const StageLog run = downloadAndExtract(installer);
        // Exactly two events are needed: "downloaded", then the failure that at(1) reads below.
        ASSERT_EQ(run.events.size(), 2) << c.label;
        EXPECT_TRUE(run.events.at(1).startsWith("extract failed:" + c.reasonStart))
            << c.label << ": " << run.events.at(1).toStdString();
        EXPECT_TRUE(temporaryFiles("update*.zip").isEmpty()) << c.label;
        EXPECT_TRUE(temporaryFiles("evil").isEmpty()) << c.label;
        // Whatever unzip wrote is gone with the failure, not at the program's end.
        EXPECT_TRUE(installer.extractFolder().isEmpty()) << c.label;
        EXPECT_TRUE(QDir(SpecialFolders::temporary()).entryList({"update-*"}, QDir::Dirs | QDir::Hidden).isEmpty())
            << c.label;
        // The entries that point upwards or start at the root would land outside the temporary
        // folder, where the search above may not see them, so those two places are looked at
        // directly.
        EXPECT_FALSE(QFileInfo::exists(QDir(SpecialFolders::temporary()).filePath("../evil"))) << c.label;
        EXPECT_FALSE(QFileInfo::exists("/tmp/quavero-evil")) << c.label;
    }
}

TEST(UpdateInstaller, ListingCheck)
{
    struct Case {
        QStringList listing;
        QString unsafe;
    };
    // The result is the offending entry just as it was listed, or an empty string when there is
    // none. Two dots count only as a whole path part, so "a..b.png" passes. Backslashes separate
    // parts like slashes, a trailing carriage return does no harm, and a listing without entries
    // is itself refused.
    const Case cases[] = {
        {{"Quavero/", "Quavero/quavero", "Quavero/Resources/a..b.png"}, ""},
        {{"Quavero/quavero\r"}, ""},
        {{"Quavero/", "../x"}, "../x"},
        {{"a/b/../../../x"}, "a/b/../../../x"},
        {{"Quavero\\..\\..\\x"}, "Quavero\\..\\..\\x"},
        {{"/etc/x"}, "/etc/x"},
        {{"..\\x"}, "..\\x"},
        {{".."}, ".."},
        {{}, "(empty)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UpdateInstaller::unsafeEntry(c.listing), c.unsafe) << c.listing.join(",").toStdString();
}

TEST(UpdateInstaller, ProgressText)
{
    // One MB is 1048576 bytes here: 11010048 / 1048576 gives 10.5, and 1258291 gives 1.2 after
    // rounding to one decimal.
    EXPECT_EQ(UpdateInstaller::progressText(1258291, 11010048, "of"), "1.2 MB of 10.5 MB");
    EXPECT_EQ(UpdateInstaller::progressText(0, 0, "of"), "0.0 MB of 0.0 MB");
    // Qt reports -1 when the total size is unknown; it is shown as 0.0 instead of a negative
    // number.
    EXPECT_EQ(UpdateInstaller::progressText(524288, -1, "von"), "0.5 MB von 0.0 MB");
    // The LL suffix makes the product 64 bits wide, since 5 GB does not fit into a 32-bit int.
    // Sizes do not switch to a larger unit: 5 * 1024 gives 5120.0 MB.
    EXPECT_EQ(UpdateInstaller::progressText(5LL * 1024 * 1024 * 1024, 5LL * 1024 * 1024 * 1024, "of"),
              "5120.0 MB of 5120.0 MB");
}

namespace {

// An "installed" program folder: <dir>/<name>/quavero and a file of the old version.
QString makeInstalledFolder(const QTemporaryDir& dir, const QString& name)
{
    const QString folder = dir.filePath(name);
    QDir().mkpath(folder + "/Resources");
    QFile exe(folder + "/quavero");
    exe.open(QIODevice::WriteOnly);
    // The old program prints "old" and the archive's prints "new", so reading the file tells which
    // version is in place.
    exe.write("#!/bin/sh\necho old\n");
    exe.close();
    // The existing rights are kept and execution by the owner is added, as a newly written file is
    // not executable.
    exe.setPermissions(exe.permissions() | QFileDevice::ExeOwner);
    QFile old(folder + "/Resources/old-only.txt");
    // Opening for writing is enough to create the file, which stays empty; only its presence
    // matters later.
    old.open(QIODevice::WriteOnly);
    return folder;
}

// An installer that has downloaded and unzipped the standard archive.
bool prepare(UpdateInstaller& installer, TestHttpServer& server)
{
    const QByteArray zip = programArchive();
    server.route("/q.zip", zip);
    installer.setUpdate(info(server.url("/q.zip"), md5(zip)));
    installer.setExecutableName("quavero");
    // The result is returned, not asserted, because the ASSERT macros of GoogleTest work only in
    // functions returning void. Callers wrap the call in ASSERT_TRUE.
    return downloadAndExtract(installer).events == QStringList{"downloaded", "extracted"};
}

} // namespace

TEST(UpdateInstaller, InstallReplacesAWritableProgramFolder)
{
    RecordingSystemActions system;
    QTemporaryDir dir;
    const QString folder = makeInstalledFolder(dir, "Quavero");
    TestHttpServer server;
    UpdateInstaller installer;
    ASSERT_TRUE(prepare(installer, server));
    // The folder to replace must be known before install(); downloading and unzipping do not need
    // it.
    installer.setProgramFolder(folder);

    const UpdateInstaller::InstallOutcome out = installer.install(system);
    ASSERT_EQ(out.kind, UpdateInstaller::InstallOutcome::Installed) << out.reason.toStdString();
    // After a replacement the path names the program file, ready to be started. For a kept copy,
    // in the next test, it names the folder.
    EXPECT_EQ(out.path, folder + "/quavero");
    EXPECT_EQ(readAll(folder + "/quavero"), "#!/bin/sh\necho new\n");
    EXPECT_TRUE(QFileInfo(folder + "/quavero").isExecutable());
    EXPECT_EQ(readAll(folder + "/Resources/readme.txt"), "new version\n");
    EXPECT_FALSE(QFileInfo::exists(folder + "/Resources/old-only.txt")); // the old folder is replaced, not merged
    // The old version went to the Trash under a name that tells its version.
    EXPECT_EQ(system.trashed, QStringList{dir.filePath("Quavero (1.0.0)")});
    // Nothing else is left beside the program folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"Quavero"});
}

TEST(UpdateInstaller, AFolderThatCannotBeReplacedKeepsTheVerifiedUpdateForTheUser)
{
    RecordingSystemActions system;
    // Two separate folders keep the running program's surroundings apart from the place where the
    // new version is put.
    QTemporaryDir dir, keep;
    // A program run from a folder that is not an installed copy (a build folder) is never replaced.
    const QString folder = makeInstalledFolder(dir, "build");
    TestHttpServer server;
    UpdateInstaller installer;
    ASSERT_TRUE(prepare(installer, server));
    installer.setProgramFolder(folder);
    installer.setKeepFolder(keep.path());

    const UpdateInstaller::InstallOutcome out = installer.install(system);
    ASSERT_EQ(out.kind, UpdateInstaller::InstallOutcome::KeptForUser);
    EXPECT_EQ(out.keptBecause, UpdateInstaller::KeepReason::OtherName);
    EXPECT_EQ(out.path, keep.filePath("Quavero 2.1.0"));
    // Nothing of it is left in the private temporary folder.
    EXPECT_TRUE(installer.extractFolder().isEmpty());
    EXPECT_TRUE(QDir(SpecialFolders::temporary()).entryList({"update-*"}, QDir::Dirs | QDir::Hidden).isEmpty());
    EXPECT_EQ(readAll(out.path + "/quavero"), "#!/bin/sh\necho new\n");
    EXPECT_TRUE(QFileInfo(out.path + "/quavero").isExecutable());
    EXPECT_EQ(readAll(folder + "/quavero"), "#!/bin/sh\necho old\n");
    // The running version must stay fully usable, so nothing of it may go to the Trash when the
    // update is only kept.
    EXPECT_TRUE(system.trashed.isEmpty());

    // A second kept copy of the same version gets a name of its own.
    UpdateInstaller again;
    // The first installer has given up its extracted folder, so the second one goes through its
    // own download and unzip.
    ASSERT_TRUE(prepare(again, server));
    again.setProgramFolder(folder);
    again.setKeepFolder(keep.path());
    EXPECT_EQ(again.install(system).path, keep.filePath("Quavero 2.1.0 (2)"));
}

TEST(UpdateInstaller, InstallWithoutAnExtractedUpdateFails)
{
    QTemporaryDir dir;
    RecordingSystemActions system;
    UpdateInstaller installer;
    // An update is set but nothing was downloaded or unzipped, so install() has no folder to work
    // with and the address is not contacted.
    installer.setUpdate(info("https://x/q.zip", md5("x")));
    installer.setProgramFolder(makeInstalledFolder(dir, "Quavero"));
    const UpdateInstaller::InstallOutcome out = installer.install(system);
    EXPECT_EQ(out.kind, UpdateInstaller::InstallOutcome::Failed);
    EXPECT_EQ(out.reason, UpdateInstaller::kMissingForInstall);
    // The missing update has to be noticed before the installed folder is touched; otherwise the
    // user would be left without a program.
    EXPECT_EQ(readAll(dir.filePath("Quavero/quavero")), "#!/bin/sh\necho old\n");
}

TEST(UpdateInstaller, WhyAProgramFolderIsNotReplaced)
{
    using R = UpdateInstaller::KeepReason;
    // The checks run in the order name, folder, parent, and the first that fails gives the reason.
    // Letter case in the name is ignored. The parent counts too, because moving a folder away and
    // putting another in its place changes the directory that holds it.
    const struct {
        const char* folder;
        bool folderWritable, parentWritable;
        R reason;
    } cases[] = {
        {"Quavero", true, true, R::None},
        {"quavero", true, true, R::None},
        {"build", true, true, R::OtherName},
        {"build", false, false, R::OtherName}, // the name decides first: rights would not help
        {"Quavero", false, true, R::FolderNotWritable},
        {"Quavero", false, false, R::FolderNotWritable},
        {"Quavero", true, false, R::ParentNotWritable},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UpdateInstaller::keepReason(c.folder, "Quavero", c.folderWritable, c.parentWritable), c.reason)
            << c.folder << c.folderWritable << c.parentWritable;
}

TEST(UpdateInstaller, AbandonStopsTheUnzipAndRemovesEverything)
{
    TestHttpServer server;
    const QByteArray zip = programArchive();
    server.route("/q.zip", zip);
    UpdateInstaller installer;
    installer.setUpdate(info(server.url("/q.zip"), md5(zip)));
    installer.setExecutableName("quavero");
    StageLog run;
    record(installer, run);
    installer.startDownload();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !run.events.isEmpty(); }, 15000));
    ASSERT_EQ(run.events, QStringList{"downloaded"});
    // An unzip that takes its time: it is still running when the update is abandoned.
    QTemporaryDir tools;
    const QString slowUnzip = tools.filePath("unzip");
    QFile script(slowUnzip);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // A call with -Z1, which only lists the archive, goes on to the real unzip so that the check
    // of the entries passes. Any other call writes its process number and then sleeps; exec keeps
    // that number, so it still names the running process.
    script.write("#!/bin/sh\ncase \"$1\" in -Z1) exec /usr/bin/unzip \"$@\";; esac\n"
                 "echo $$ > \"$(dirname \"$0\")/pid\"\nexec sleep 30\n");
    // Closing writes the script out, and Linux refuses to run a file that is still open for
    // writing.
    script.close();
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The override is set only now because the download does not need the tool, and it must be in
    // place before the extraction starts.
    ToolPaths::setToolOverride("unzip", slowUnzip);
    installer.startExtract();
    // The pid file appears only in the unpacking call, so from here on the listing is over and the
    // slow process is running.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(tools.filePath("pid")); }, 15000));
    // The path is remembered now, as the installer may no longer name the folder once the update
    // has been abandoned.
    const QString folder = installer.extractFolder();
    ASSERT_TRUE(QFileInfo(folder).isDir());

    installer.abandon();
    // The override is not tied to this installer, so it is taken back before other tests need the
    // real unzip.
    ToolPaths::clearToolOverrides();
    QTest::qWait(100);
    EXPECT_EQ(run.events, QStringList{"downloaded"}); // no stage result follows
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_TRUE(temporaryFiles("update*.zip").isEmpty());
    QFile pidFile(tools.filePath("pid"));
    ASSERT_TRUE(pidFile.open(QIODevice::ReadOnly));
    // echo ends the number with a line break, which would spoil the path below.
    const QByteArray pid = pidFile.readAll().trimmed();
    // Linux keeps this directory until the process has ended and its parent has collected its exit
    // status, so the check covers both.
    EXPECT_FALSE(QFileInfo::exists("/proc/" + QString::fromLatin1(pid))) << "the unzip still runs";
}
