// The whole audio CD import against a stand-in drive and a small CD track database server on 127.0.0.1:
// refusal, no disc, the rows of an earlier disc, one match, several matches with the chooser, no connection,
// no match, a track that cannot be read, two discs.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrlQuery>

#include "QueueNames.h"
#include "TestServices.h"
#include "TestSupport.h"
#include "app/globalProperties.h"
#include "cdimport/CdImport.h"
#include "cdimport/CddbLookup.h"
#include "cdimport/ui/sheetSelectingCD.h"
#include "convert/ConvertBatch.h"
#include "convert/ConvertFixtures.h"
#include "intake/MediaProbe.h"
#include "mainwindow/ui/MainWindow.h"
#include "queue/QueueModel.h"
#include "platform/Dialogs.h"
#include "platform/NetworkState.h"
#include "platform/ToolPaths.h"
#include "platform/ToolProcess.h"

// Runs a complete CD import in-process and judges it by the traces it leaves. Each test puts discs
// into the fake drive and replies into the HTTP server, starts the import and lets the event loop
// carry it to its finished signal. It then compares the drive's log, the requests, the recorded
// dialogs, the overlay events and the queue rows with what it expects. The server address, the
// probe time-out and the globalProperties values are shared by the whole process, so the fixture
// sets what a test needs beforehand and puts the server address and time-out back afterwards.
// PrintTo makes gtest show a QString as readable text when a comparison fails.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Answers CDDB read requests with a canned reply per category (401 for the others) and records what it was
// asked. Like the service, it answers in UTF-8 to protocol level 6 and up and in ISO 8859-1 below (characters
// outside it become "?"). A silent server accepts connections and never answers; with holdUntil set, no request
// is answered before that many have arrived.
class CddbTestServer : public QObject {
public:
    // A category without an entry here is answered with 401, so a test lists only the categories
    // that matter to it.
    QMap<QString, QByteArray> replies; // category -> body, written as UTF-8
    QStringList requests;              // request targets, in order
    // Requests to a silent server are still recorded, so a test can count them although no reply
    // comes.
    bool silent = false;
    // With 0 each request is answered as soon as it is complete.
    int holdUntil = 0;

    CddbTestServer()
    {
        // Port 0 lets the system pick a free port, so address() gives a usable value only after
        // this call.
        server.listen(QHostAddress::LocalHost, 0);
        connect(&server, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal can stand for several waiting sockets, so the queue is
            // drained each time.
            while (QTcpSocket* socket = server.nextPendingConnection()) {
                // Qt makes the socket a child of the QTcpServer; here this object takes it over.
                // No socket is deleted earlier, which keeps the raw pointers in pending and held
                // valid while requests are being held back.
                socket->setParent(this);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onData(socket); });
            }
        });
    }
    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(server.serverPort()); }

    // The categories asked, in the order the requests arrived.
    QStringList categories() const
    {
        QStringList c;
        // A target holds cmd=cddb+read+rock+18021c03. QUrlQuery leaves the plus signs alone, so
        // splitting on them gives cddb, read, rock and the disc ID, and index 2 is the category.
        for (const QString& target : requests)
            c << QUrlQuery(QUrl(target).query()).queryItemValue("cmd").split('+').value(2);
        return c;
    }

private:
    void onData(QTcpSocket* socket)
    {
        // The buffer belongs to one socket and is not emptied after a request. That fits one
        // request per connection, which the reply's Connection: close asks for.
        QByteArray& buffer = pending[socket];
        buffer += socket->readAll();
        // TCP may deliver the header in pieces; the blank line marks its end, and until then the
        // bytes just collect.
        if (!buffer.contains("\r\n\r\n"))
            return;
        // The request line has the form "GET target HTTP/1.1", so the second word is the target.
        const QString target = QString::fromLatin1(buffer.left(buffer.indexOf("\r\n")).split(' ').value(1));
        requests << target;
        if (silent)
            return;
        held.append({socket, target});
        // The count covers all requests since the server was made. With holdUntil 10, the tenth
        // request releases all ten held ones, and an eleventh would be answered at once.
        if (requests.size() < holdUntil)
            return;
        // The exchange empties the list before the first answer goes out, so no held request is
        // answered twice.
        for (const auto& [s, t] : std::exchange(held, {}))
            answer(s, t);
    }

    void answer(QTcpSocket* socket, const QString& target)
    {
        const QUrlQuery query(QUrl(target).query());
        const QString category = query.queryItemValue("cmd").split('+').value(2);
        // The stored reply is decoded to text first, because its encoding on the wire depends on
        // the protocol level of this request.
        const QString text = QString::fromUtf8(
            replies.value(category, "401 " + category.toLatin1() + " 00000000 No such CD entry in database.\r\n"));
        // A request without a proto value counts as level 0 and so gets ISO 8859-1.
        const bool utf8 = query.queryItemValue("proto").toInt() >= 6;
        QByteArray body;
        if (utf8) {
            body = text.toUtf8();
        } else {
            // Code points below 256 equal their ISO 8859-1 byte: é (U+00E9) becomes the single
            // byte E9, while К (U+041A) becomes a question mark.
            for (const QChar c : text)
                body += c.unicode() < 256 ? char(c.unicode()) : '?';
        }
        // The length is taken from the encoded body, not from the text: é counts two bytes in
        // UTF-8 and one in ISO 8859-1.
        socket->write(
            "HTTP/1.1 200 OK\r\nContent-Type: text/plain; charset=" + QByteArray(utf8 ? "UTF-8" : "ISO-8859-1")
            + "\r\nConnection: close\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
        // Qt closes the connection only after the written bytes have gone out, so the reply is not
        // cut short.
        socket->disconnectFromHost();
    }

    QTcpServer server;
    // Bytes received so far, per connection.
    QMap<QTcpSocket*, QByteArray> pending;
    // Complete requests that wait for an answer, with their targets, in order of arrival.
    QList<std::pair<QTcpSocket*, QString>> held;
};

// Builds a successful reply in the xmcd format. The disc ID in it is fixed and does not follow the
// disc under test: OneMatchNamesTheTracks uses it for a disc whose ID is 18021c03.
QByteArray entry(const QString& category, const QString& discTitle, const QStringList& titles,
                 const QString& year = "1999", const QString& genre = "Rock")
{
    QStringList lines{"210 " + category + " 14032003 CD database entry follows (until terminating `.')",
                      "# xmcd",
                      "DISCID=14032003",
                      "DTITLE=" + discTitle,
                      "DYEAR=" + year,
                      "DGENRE=" + genre};
    // Database titles count from 0, so TTITLE0 belongs to track 1.
    for (int i = 0; i < titles.size(); ++i)
        lines << QStringLiteral("TTITLE%1=%2").arg(i).arg(titles.at(i));
    lines << "EXTD="
          << "PLAYORDER="
          << ".";
    // The join puts line ends only between lines; the terminating dot needs its own, added here.
    return (lines.join("\r\n") + "\r\n").toUtf8();
}

// A drive with discs given by the test; a track is "read" by copying a tone made at test time.
class FakeDrive : public CdDrive {
public:
    // The order matters: WithTwoDiscsTheLaterDriveIsImported relies on it to tell the earlier
    // drive from the later one.
    QStringList deviceList;
    // Device to disc; a device that is missing here reports that it holds no disc.
    QMap<QString, Disc> discs;
    // Tracks count from 1, so 0 means that every track can be read.
    int failingTrack = 0; // the track number that cannot be read
    QString tone;
    // Each call in order, as readable text, so that a test can prove which tracks were read and
    // that nothing followed.
    QStringList log;

    QStringList devices() override { return deviceList; }
    // Reports through a zero timer, so the callback comes from the event loop and not from within
    // this call, as with a real tool that runs for a while. The returned stop function does
    // nothing: a result already on its way still arrives after a stop, and the import has to cope
    // with it.
    StopRead readDisc(const QString& device, DiscDone done) override
    {
        log << "readDisc " + device;
        // Looking the device up with value() alone would give an empty Disc for an unknown device,
        // which could not be told from a real disc without tracks.
        const std::optional<Disc> disc =
            discs.contains(device) ? std::optional<Disc>(discs.value(device)) : std::nullopt;
        QTimer::singleShot(0, [done, disc] { done(disc, QString()); });
        return [] {};
    }
    StopRead extractTrack(const QString& device, const Track& track, const QString& wavPath, ReadProgress,
                          ReadDone done) override
    {
        log << QStringLiteral("extract %1 %2 %3").arg(device).arg(track.number).arg(QFileInfo(wavPath).fileName());
        // The failure and the tone path are fixed when the call is made and copied into the
        // callback, which runs after this method has returned.
        const bool fail = track.number == failingTrack;
        const QString source = tone;
        QTimer::singleShot(0, [done, fail, source, wavPath] {
            if (fail) {
                done(false, QStringLiteral("The tool \"cdparanoia\" failed: Uncorrectable error"));
                return;
            }
            QFile::copy(source, wavPath);
            done(true, QString());
        });
        return [] {};
    }
};

// A disc of n audio tracks, 3 minutes each, after the two-second lead-in.
CdDrive::Disc disc(const QString& device, int n)
{
    CdDrive::Disc d;
    d.device = device;
    // The TOC text is the track count, the start of each track and the lead-out. For n = 2 it
    // reads "2 150 13650 27150".
    QStringList toc{QString::number(n)};
    for (int i = 0; i < n; ++i) {
        // A CD has 75 sectors a second, so 180 s are 13500 sectors. Starts here count from 0,
        // whereas the TOC text adds the 150 sectors of the lead-in.
        d.audioTracks << CdDrive::Track{i + 1, qint64(i) * 13500, 13500};
        toc << QString::number(150 + i * 13500);
    }
    toc << QString::number(150 + n * 13500);
    d.tocText = toc.join(' ');
    return d;
}

// A queue row that stands for a file without creating one. Kind "cd" marks it as a row of an
// earlier CD, which the next import removes.
QueueRow fileRow(const QString& name, const QString& kind = QString())
{
    QueueRow r = QueueRow::blank();
    r[colFileName] = name;
    r[colSourceKind] = kind;
    r.sourcePath = "/music/" + name;
    return r;
}

class CdImportFlow : public ::testing::Test {
protected:
    TestServices services{drive};

    // Leaves an empty, idle queue, points the lookup at the local server and records the import's
    // signals. The server address must be set before an import starts, or the lookup would ask
    // elsewhere.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        drive.tone = dir.filePath("tone.wav");
        // One second long, which is the duration the probe later reports for every track.
        ASSERT_TRUE(TestSupport::makeTone(drive.tone, 1.0));
        drive.deviceList = {"/dev/sr0"};

        services.queue.clear();
        services.scheduler.setConverting(false);
        globalProperties::userchoose = 0;
        globalProperties::activeView = 2;

        CddbServer s;
        s.host = server.address();
        CddbLookup::setServer(s);

        // What the window shows of the import, through its signals.
        CdImportRun* run = &services.cdImport;
        // "show: " and "text: " are both six characters long; statusTexts() cuts off exactly that
        // many.
        QObject::connect(run, &CdImportRun::overlayShown, &scope, [this](const QString& t) { events << "show: " + t; });
        QObject::connect(run, &CdImportRun::overlayTextChanged, &scope,
                         [this](const QString& t) { events << "text: " + t; });
        QObject::connect(run, &CdImportRun::overlayHidden, &scope, [this] { events << "hide"; });
        // Counted apart from the events, so that tests can compare the event list exactly without
        // knowing how often the count is refreshed.
        QObject::connect(run, &CdImportRun::countChanged, &scope, [this] { ++countUpdates; });
        QObject::connect(run, &CdImportRun::listRepaintNeeded, &scope, [this] { events << "repaint list"; });
        QObject::connect(run, &CdImportRun::mainPanelRequested, &scope,
                         [this](int page) { events << QStringLiteral("page %1").arg(page); });
        // Answers in place of the sheet: it stores the index in userchoose, then calls
        // matchChosen(). The call is put off to the next turn of the event loop, so the import is
        // not re-entered while it is still emitting this signal. The connection is kept so that a
        // test can replace this answer.
        chooser = QObject::connect(run, &CdImportRun::matchChoiceNeeded, &scope, [this](const QStringList& titles) {
            offered = titles;
            events << "chooser";
            globalProperties::userchoose = choice;
            QTimer::singleShot(0, [this] { services.cdImport.matchChosen(); });
        });
    }

    // Tool overrides, probe time-out and lookup server outlive the fixture; left as they are, they
    // would reach into the next test.
    void TearDown() override
    {
        ToolPaths::clearToolOverrides();
        MediaProbe::setTimeoutMs(25000);
        CddbLookup::setServer(CddbServer());
        services.queue.clear();
        services.scheduler.setConverting(false);
    }

    // The chooser is the real sheet, to be answered as a user would.
    void useTheRealChooser()
    {
        // Without this the automatic answer would also run and choose before the sheet is clicked.
        QObject::disconnect(chooser);
        chooser = QObject::connect(
            &services.cdImport, &CdImportRun::matchChoiceNeeded, &scope, [this](const QStringList& titles) {
                sheetSelectingCD::chooseAmong(nullptr, titles, [this] { services.cdImport.matchChosen(); });
            });
    }

    // Runs one import to its end.
    void import()
    {
        // The spy exists before the start, so the signal cannot be missed. The start itself only
        // sets the import going, as the two checks after it show; the work happens while wait()
        // runs the event loop.
        QSignalSpy done(&services.cdImport, &CdImportRun::finished);
        globalFunctions::Process_AudioCD(services.cdImport);
        ASSERT_TRUE(services.cdImport.isRunning());
        ASSERT_TRUE(services.scheduler.isConverting());
        ASSERT_TRUE(done.wait(60000));
        EXPECT_FALSE(services.cdImport.isRunning());
        EXPECT_FALSE(services.scheduler.isConverting());
    }

    // The overlay's texts in order. In a run with a disc, index 0 is the TOC message and index 1
    // usually tells how the lookup went, which is why tests look at value(1).
    QStringList statusTexts() const
    {
        QStringList t;
        for (const QString& e : events) {
            if (e.startsWith("show: ") || e.startsWith("text: "))
                t << e.mid(6);
        }
        return t;
    }

    QTemporaryDir dir;
    FakeDrive drive;
    CddbTestServer server;
    // Short names for parts of services, which must therefore be declared above them.
    ScriptedDialogs& dialogs = services.dialogs;
    FixedNetworkState& network = services.networkState;
    // Index from 0 into the offered titles: 1 takes the second match.
    int choice = 0;
    QStringList offered;
    QStringList events;
    int countUpdates = 0;
    // Receiver of the test's connections to the import (which outlives the test): they end with the test.
    QObject scope;
    QMetaObject::Connection chooser;
};

TEST_F(CdImportFlow, RefusedWhileABatchRuns)
{
    services.queue.appendRow(fileRow("a.mp3"));
    services.queue.appendRow(fileRow("Track 01.wav", "cd"));
    // The flag alone stands for a running batch; no conversion is started. The refused import must
    // neither clear the flag nor remove the old CD row.
    services.scheduler.setConverting(true);
    globalFunctions::Process_AudioCD(services.cdImport);
    EXPECT_FALSE(services.cdImport.isRunning());
    EXPECT_TRUE(services.scheduler.isConverting());
    EXPECT_TRUE(drive.log.isEmpty());
    EXPECT_TRUE(dialogs.log.isEmpty());
    EXPECT_EQ(queueFileNames(services.queue), (QStringList{"a.mp3", "Track 01.wav"}));
}

TEST_F(CdImportFlow, NoAudioCdRemovesTheRowsOfAnEarlierCd)
{
    drive.deviceList = {"/dev/sr0", "/dev/sr1"};
    // The c.ogg row has a source kind too, but not "cd", so it must survive: only the two Track
    // rows go.
    for (const auto& [name, kind] : QList<std::pair<QString, QString>>{
             {"a.mp3", ""}, {"Track 01.wav", "cd"}, {"b.flac", ""}, {"Track 02.wav", "cd"}, {"c.ogg", "flac"}})
        services.queue.appendRow(fileRow(name, kind));

    import();
    EXPECT_EQ(drive.log, (QStringList{"readDisc /dev/sr0", "readDisc /dev/sr1"}));
    ASSERT_EQ(dialogs.log.size(), 1);
    EXPECT_EQ(dialogs.log.first().text, "No audio CD found.");
    // It warns with the caution sign, as the other failures do.
    EXPECT_EQ(dialogs.log.first().icon, Dialogs::Caution);
    EXPECT_EQ(queueFileNames(services.queue), (QStringList{"a.mp3", "b.flac", "c.ogg"}));
    EXPECT_GE(countUpdates, 1);
    // No overlay, no page change; nothing asked of the database.
    EXPECT_EQ(events, QStringList{"hide"});
    EXPECT_TRUE(server.requests.isEmpty());
}

TEST_F(CdImportFlow, OneMatchNamesTheTracks)
{
    drive.discs["/dev/sr0"] = disc("/dev/sr0", 3);
    // 3 tracks of 180 s from block 150: seconds 2, 182, 362 (sums 2, 11, 11 = 24 = 0x18); 542 - 2 = 540 = 0x21c.
    const QString discId = "18021c03";
    server.replies["rock"] = entry("rock", "The Artist / The Album", {"One", "Two / Too", "Three"});
    // The same disc filed again under misc is no second match.
    server.replies["misc"] = entry("misc", "The Artist / The Album", {"x", "y", "z"});
    services.queue.appendRow(fileRow("a.mp3"));
    services.queue.appendRow(fileRow("Track 09.wav", "cd"));

    import();
    EXPECT_TRUE(dialogs.log.isEmpty());
    EXPECT_EQ(services.cdImport.discId(), discId);

    // Ten requests, one per category, all for this disc.
    QStringList asked = server.categories();
    // The requests arrive in no fixed order, so both lists are sorted before they are compared.
    asked.sort();
    QStringList all = CddbReply::categories();
    all.sort();
    EXPECT_EQ(asked, all);
    for (const QString& target : server.requests)
        EXPECT_TRUE(target.startsWith("/~cddb/cddb.cgi?cmd=cddb+read+")
                    && target.contains("+" + discId + "&hello=quavero+localhost+xmcd+2.1&proto=6"))
            << target.toStdString();
    EXPECT_TRUE(offered.isEmpty());

    EXPECT_EQ(statusTexts(), (QStringList{"Reading CD TOC...", "Found CDDB data and importing..",
                                          "Initialising Track 1", "Initialising Track 2", "Initialising Track 3"}));
    // Only the end is pinned: the list is repainted and the page changed before the overlay goes.
    EXPECT_EQ(events.mid(events.size() - 3), (QStringList{"repaint list", "page 2", "hide"}));

    // The earlier CD's row went before the new ones came; the other row keeps its place.
    EXPECT_EQ(queueFileNames(services.queue), (QStringList{"a.mp3", "Track 01.wav", "Track 02.wav", "Track 03.wav"}));
    const QueueModel& model = services.queue;
    // The title cell drops the slash of "Two / Too" and keeps both spaces around it; the grid item
    // further down still has the full title.
    const QStringList titles{"One", "Two  Too", "Three"};
    for (int i = 1; i <= 3; ++i) {
        const QueueRow& r = model.row(i);
        EXPECT_EQ(r[colSourceKind], "cd");
        EXPECT_EQ(r[colArtist], "The Artist");
        EXPECT_EQ(r[colEditedAlbum], "The Album");
        EXPECT_EQ(r[colTitle], titles.at(i - 1));
        EXPECT_EQ(r[colYear], "1999");
        EXPECT_EQ(r[colGenre], "Rock");
        EXPECT_EQ(r[colTrackNumber], QString::number(i));
        EXPECT_EQ(r[colTrackTotal], "3");
        // The probe of the track file read from the disc.
        EXPECT_EQ(r[colSourceCodec], "PCM");
        // This is the length of the copied tone, not the 180 s of the TOC, which shows that the
        // value comes from the extracted file.
        EXPECT_EQ(r[colDuration], "00:00:01");
        EXPECT_EQ(r[colDurationSeconds], "1");
        EXPECT_TRUE(QFileInfo::exists(r.sourcePath)) << r.sourcePath.toStdString();
        EXPECT_EQ(r[colSourceFolder], QFileInfo(r.sourcePath).absolutePath());
        EXPECT_FALSE(r[colSize].isEmpty());
        EXPECT_EQ(model.batchPath(i), r.sourcePath);
    }
    EXPECT_EQ(model.row(2).gridItem.title, "Two / Too");
    // The first log entry is the reading of the disc; the rest must be the tracks in order.
    EXPECT_EQ(drive.log.mid(1), (QStringList{"extract /dev/sr0 1 Track 01.wav", "extract /dev/sr0 2 Track 02.wav",
                                             "extract /dev/sr0 3 Track 03.wav"}));
}

TEST_F(CdImportFlow, ATrackRowConvertsLikeAnyFile)
{
    drive.discs["/dev/sr0"] = disc("/dev/sr0", 2);
    server.replies["rock"] = entry("rock", "The Artist / The Album", {"One", "Two"});
    import();
    ASSERT_EQ(services.queue.count(), 2);

    QTemporaryDir out;
    ConvertSettings settings = ConvertFixtures::defaultSettings(0);
    settings.temporaryFolder = dir.path();
    ConvertBatch batch;
    // Row 1 is the second track, hence the title "Two" and track number 2 below.
    const BranchResult res = CodecArguments::buildBranch(services.queue.row(1), settings, out.path(), batch);
    ASSERT_EQ(res.outcome, BranchResult::Ready);
    const ToolProcess::Result run = TestSupport::runTool(res.job.program, res.job.arguments(), 60000);
    ASSERT_TRUE(run.ok()) << run.output.toStdString();
    EXPECT_EQ(TestSupport::probeValue(res.job.outputPath, "codec_name"), "mp3");
    EXPECT_EQ(TestSupport::probeValue(res.job.outputPath, "TAG:title"), "Two");
    EXPECT_EQ(TestSupport::probeValue(res.job.outputPath, "TAG:artist"), "The Artist");
    EXPECT_EQ(TestSupport::probeValue(res.job.outputPath, "TAG:album"), "The Album");
    // Accepts a plain "2" as well as a form with the total, such as "2/2".
    EXPECT_TRUE(TestSupport::probeValue(res.job.outputPath, "TAG:track").startsWith("2"));
}

TEST_F(CdImportFlow, ASecondImportReplacesTheFirstOnesRowsAndFiles)
{
    drive.discs["/dev/sr0"] = disc("/dev/sr0", 2);
    import();
    ASSERT_EQ(services.queue.count(), 2);
    const QString firstFile = services.queue.row(0).sourcePath;
    ASSERT_TRUE(QFileInfo::exists(firstFile));

    // Queued behind the first CD's rows. Once those are gone it stands first, and the new track is
    // appended after it.
    services.queue.appendRow(fileRow("later.mp3"));
    drive.discs["/dev/sr0"] = disc("/dev/sr0", 1);
    import();
    EXPECT_EQ(queueFileNames(services.queue), (QStringList{"later.mp3", "Track 01.wav"}));
    // Both imports have a Track 01.wav. That the first is gone while the new one exists shows that
    // they lay at different paths.
    EXPECT_FALSE(QFileInfo::exists(firstFile));
    EXPECT_TRUE(QFileInfo::exists(services.queue.row(1).sourcePath));
}

TEST_F(CdImportFlow, SeveralMatchesAreOfferedAndTheChoiceIsUsed)
{
    drive.discs["/dev/sr0"] = disc("/dev/sr0", 2);
    server.replies["rock"] = entry("rock", "First / Disc", {"a1", "a2"});
    server.replies["jazz"] = entry("jazz", "Second / Disc", {"b1", "b2"}, "2001", "Jazz");
    server.replies["folk"] = entry("folk", "First / Disc Deluxe", {"c1", "c2"});
    // The second title offered, which is the jazz entry; its year and genre differ from the
    // others, so a mix-up would show.
    choice = 1;

    import();
    EXPECT_EQ(offered, (QStringList{"First / Disc", "Second / Disc", "First / Disc Deluxe"}));
    EXPECT_EQ(statusTexts().value(1), "Found CDDB data and importing..");
    const QueueRow& r = services.queue.row(1);
    EXPECT_EQ(r[colArtist], "Second");
    EXPECT_EQ(r[colTitle], "b2");
    EXPECT_EQ(r[colYear], "2001");
    EXPECT_EQ(r[colEditedGenre], "Jazz");
}

TEST_F(CdImportFlow, NoneInTheSheetImportsUntitledTracks)
{
    drive.discs["/dev/sr0"] = disc("/dev/sr0", 2);
    server.replies["rock"] = entry("rock", "First / Disc", {"a1", "a2"});
    server.replies["misc"] = entry("misc", "Second / Disc", {"b1", "b2"});

    // The real sheet, answered as a user would.
    useTheRealChooser();
    // import() would wait for the end without anyone clicking the sheet, so the run is started by
    // hand here.
    QSignalSpy done(&services.cdImport, &CdImportRun::finished);
    globalFunctions::Process_AudioCD(services.cdImport);
    ASSERT_TRUE(QTest::qWaitFor(
        [] { return sheetSelectingCD::existing() && sheetSelectingCD::existing()->isVisible(); }, 30000));
    sheetSelectingCD* sheet = sheetSelectingCD::existing();
    EXPECT_EQ(sheet->RadioButton1(1)->text(), "Second / Disc");
    EXPECT_TRUE(sheet->RadioButton1(1)->isVisible());
    // Two matches fill buttons 0 and 1; the unused third one must stay hidden.
    EXPECT_FALSE(sheet->RadioButton1(2)->isVisibleTo(sheet));

    // This button declines all matches, which the import sees as userchoose -1.
    QTest::mouseClick(sheet->PushButton2(), Qt::LeftButton);
    ASSERT_TRUE(done.wait(60000));
    EXPECT_EQ(globalProperties::userchoose, -1);
    // None keeps the overlay's text until the tracks are read.
    EXPECT_EQ(statusTexts().mid(0, 2), (QStringList{"Reading CD TOC...", "Initialising Track 1"}));
    ASSERT_EQ(services.queue.count(), 2);
    for (int i = 0; i < 2; ++i) {
        const QueueRow& r = services.queue.row(i);
        EXPECT_TRUE(r[colArtist].isEmpty());
        EXPECT_TRUE(r[colTitle].isEmpty());
        EXPECT_TRUE(r[colEditedAlbum].isEmpty());
        EXPECT_EQ(r[colTrackNumber], QString::number(i + 1));
    }
}

TEST_F(CdImportFlow, ImportCdGivenAgainWithdrawsTheChooserAndEndsTheImport)
{
    drive.discs["/dev/sr0"] = disc("/dev/sr0", 2);
    server.replies["rock"] = entry("rock", "First / Disc", {"a1", "a2"});
    server.replies["misc"] = entry("misc", "Second / Disc", {"b1", "b2"});
    services.queue.appendRow(fileRow("a.mp3"));
    // The window offers the matches in its sheet and withdraws it.
    QObject::disconnect(chooser);
    MainWindow window(services.refs());
    window.show();
    const auto openSheet = [] { return sheetSelectingCD::existing() && sheetSelectingCD::existing()->isVisible(); };
    QSignalSpy done(&services.cdImport, &CdImportRun::finished);
    globalFunctions::Process_AudioCD(services.cdImport);
    ASSERT_TRUE(QTest::qWaitFor(openSheet, 30000));
    // Taken while the sheet is open; an equal log afterwards proves that no track was read after
    // the stop.
    const QStringList driveLog = drive.log;

    // The command given again stops the import where it is: the sheet goes unanswered, no track is read.
    globalFunctions::Process_AudioCD(services.cdImport);
    // The signal may already have come during the second command. wait() only notices signals
    // emitted after it is called, so the count is checked first.
    ASSERT_TRUE(done.size() == 1 || done.wait(5000));
    EXPECT_FALSE(openSheet());
    EXPECT_FALSE(services.cdImport.isRunning());
    EXPECT_FALSE(services.scheduler.isConverting());
    EXPECT_EQ(drive.log, driveLog);
    EXPECT_EQ(queueFileNames(services.queue), QStringList{"a.mp3"});
    ASSERT_FALSE(events.isEmpty());
    EXPECT_EQ(events.last(), "hide");
    // Gives callbacks that are still queued time to run; none of them may bring the stopped import
    // back to life.
    QTest::qWait(50);
    EXPECT_FALSE(services.cdImport.isRunning());

    // The next import offers the matches afresh and runs to its end.
    globalFunctions::Process_AudioCD(services.cdImport);
    ASSERT_TRUE(QTest::qWaitFor(openSheet, 30000));
    // Accepts the sheet without touching a radio button, so the first match is taken and track 1
    // is called "a1".
    QTest::mouseClick(sheetSelectingCD::existing()->PushButton1(), Qt::LeftButton);
    ASSERT_TRUE(done.wait(30000));
    EXPECT_EQ(queueFileNames(services.queue), (QStringList{"a.mp3", "Track 01.wav", "Track 02.wav"}));
    EXPECT_EQ(services.queue.row(1)[colTitle], "a1");
}

TEST_F(CdImportFlow, NotConnectedTellsTheUserAndImportsUntitled)
{
    // The rock entry below would match, so untitled rows and an empty request list prove that the
    // database was not asked.
    network.online = false;
    drive.discs["/dev/sr0"] = disc("/dev/sr0", 2);
    server.replies["rock"] = entry("rock", "First / Disc", {"a1", "a2"});

    import();
    ASSERT_EQ(dialogs.log.size(), 1);
    EXPECT_EQ(dialogs.log.first().text, "You are not connected to the internet. Cannot retrieve Metadata!\r"
                                        "Network Diagnostics can help you solve network connection problems.");
    EXPECT_TRUE(server.requests.isEmpty());
    EXPECT_EQ(statusTexts().value(1), "No CDDB data found on line.");
    ASSERT_EQ(services.queue.count(), 2);
    EXPECT_TRUE(services.queue.row(0)[colTitle].isEmpty());
}

TEST_F(CdImportFlow, NoMatchImportsUntitled)
{
    drive.discs["/dev/sr0"] = disc("/dev/sr0", 1);
    // An error reply other than the 401 of the remaining nine categories; it must count as no
    // match and raise no dialog.
    server.replies["rock"] = "403 Database entry is corrupt.\r\n";
    import();
    EXPECT_EQ(server.requests.size(), 10);
    EXPECT_TRUE(dialogs.log.isEmpty());
    EXPECT_EQ(statusTexts().value(1), "No CDDB data found on line.");
    ASSERT_EQ(services.queue.count(), 1);
    EXPECT_TRUE(services.queue.row(0)[colAlbum].isEmpty());
}

TEST_F(CdImportFlow, AServerThatDoesNotAnswerCostsOnlyTheTimeOut)
{
    server.silent = true;
    // Starts from the current settings so that the test server's address is kept and only the
    // time-out changes.
    CddbServer s = CddbLookup::server();
    // Short enough to keep the test quick, since every request has to run into it.
    s.timeoutMs = 1000;
    CddbLookup::setServer(s);
    drive.discs["/dev/sr0"] = disc("/dev/sr0", 1);
    import();
    EXPECT_EQ(server.requests.size(), 10);
    EXPECT_EQ(statusTexts().value(1), "No CDDB data found on line.");
    EXPECT_EQ(services.queue.count(), 1);
}

TEST_F(CdImportFlow, TheTenCategoriesAreAskedTogether)
{
    // No answer comes before all ten questions are in: asked one after the other, the first would wait out the
    // time-out and the lookup would find nothing.
    server.holdUntil = 10;
    CddbServer s = CddbLookup::server();
    s.timeoutMs = 5000;
    CddbLookup::setServer(s);
    server.replies["misc"] = entry("misc", "First / Disc", {"a1"});
    server.replies["soundtrack"] = entry("soundtrack", "Second / Disc", {"b1"});
    // Picks the soundtrack entry, so the title "b1" shows that the index still fits the list after
    // the answers are put in order.
    choice = 1;
    drive.discs["/dev/sr0"] = disc("/dev/sr0", 1);
    import();
    EXPECT_EQ(server.requests.size(), 10);
    // Both matches are offered in category order, whatever order the answers came in.
    EXPECT_EQ(offered, (QStringList{"First / Disc", "Second / Disc"}));
    ASSERT_EQ(services.queue.count(), 1);
    EXPECT_EQ(services.queue.row(0)[colTitle], "b1");
}

TEST_F(CdImportFlow, TitlesInAnyScriptArriveWhole)
{
    drive.discs["/dev/sr0"] = disc("/dev/sr0", 3);
    // These titles survive only because the lookup asks at protocol level 6; below it the server
    // would turn each of these letters into a question mark.
    server.replies["rock"] =
        entry("rock", "Кино / Группа крови", {"Звезда по имени Солнце", "東京の夜", "Ελλάδα"}, "1988", "Рок");
    import();
    const QStringList titles{"Звезда по имени Солнце", "東京の夜", "Ελλάδα"};
    ASSERT_EQ(services.queue.count(), 3);
    for (int i = 0; i < 3; ++i) {
        const QueueRow& r = services.queue.row(i);
        EXPECT_EQ(r[colArtist], "Кино");
        EXPECT_EQ(r[colEditedAlbum], "Группа крови");
        EXPECT_EQ(r[colTitle], titles.at(i));
        EXPECT_EQ(r[colGenre], "Рок");
    }
}

TEST_F(CdImportFlow, ATrackThatCannotBeReadEndsTheImport)
{
    drive.discs["/dev/sr0"] = disc("/dev/sr0", 5);
    drive.failingTrack = 3;
    server.replies["rock"] = entry("rock", "The Artist / The Album", {"1", "2", "3", "4", "5"});
    for (const QString& name : QStringList{"a.mp3", "b.mp3"})
        services.queue.appendRow(fileRow(name));
    // The import starts with a queued file selected; cleaning up after the failure must not take
    // that row along.
    services.queue.setSelected(1, true);

    import();
    ASSERT_EQ(dialogs.log.size(), 1);
    EXPECT_EQ(dialogs.log.first().text, "Could not read cd.\rMaybe a corrupted Audio CD");
    EXPECT_EQ(dialogs.log.first().icon, Dialogs::Caution);
    EXPECT_TRUE(dialogs.log.first().informative.contains("Uncorrectable error"));
    // Tracks 4 and 5 are not read; the disc's rows go, the rows queued before stay.
    ASSERT_FALSE(drive.log.isEmpty());
    EXPECT_EQ(drive.log.last(), "extract /dev/sr0 3 Track 03.wav");
    EXPECT_EQ(queueFileNames(services.queue), (QStringList{"a.mp3", "b.mp3"}));
    // The folder itself may stay behind, but no track file may remain in it.
    EXPECT_FALSE(QDir(CdImportRun::trackFolder(1)).exists() && !QDir(CdImportRun::trackFolder(1)).isEmpty());
    // The overlay goes; the page stays as it was.
    EXPECT_TRUE(events.contains("hide"));
    EXPECT_FALSE(events.contains("page 2"));

    // A new import can start.
    drive.failingTrack = 0;
    import();
    // The two files queued before plus all five tracks, the third now being readable.
    EXPECT_EQ(services.queue.count(), 7);
}

TEST_F(CdImportFlow, ATrackWhoseProbeIsGivenUpEndsTheImport)
{
    drive.discs["/dev/sr0"] = disc("/dev/sr0", 2);
    services.queue.appendRow(fileRow("a.mp3"));
    // A probe that cannot finish in its time: it gives up.
    MediaProbe::setTimeoutMs(0);
    import();
    MediaProbe::setTimeoutMs(25000);

    ASSERT_EQ(dialogs.log.size(), 1);
    EXPECT_EQ(dialogs.log.first().text, "Could not read cd.\rMaybe a corrupted Audio CD");
    // The first track's probe failed: the second is never read.
    ASSERT_FALSE(drive.log.isEmpty());
    // The track was extracted without error, so it is the probe of its file that ends the import.
    EXPECT_EQ(drive.log.last(), "extract /dev/sr0 1 Track 01.wav");
    EXPECT_EQ(queueFileNames(services.queue), QStringList{"a.mp3"});
}

TEST_F(CdImportFlow, WithTwoDiscsTheLaterDriveIsImported)
{
    // The last drive is empty, so the import must take the last drive that holds a disc, not
    // simply the last in the list.
    drive.deviceList = {"/dev/sr0", "/dev/sr1", "/dev/sr2"};
    drive.discs["/dev/sr0"] = disc("/dev/sr0", 4);
    drive.discs["/dev/sr1"] = disc("/dev/sr1", 2);
    import();
    EXPECT_EQ(services.queue.count(), 2);
    EXPECT_TRUE(drive.log.contains("extract /dev/sr1 1 Track 01.wav"));
    // A disc ID ends in the track count as two hex digits: 02 for this disc, while the four-track
    // disc in the first drive would give 04.
    EXPECT_TRUE(services.cdImport.discId().endsWith("02"));
}

TEST_F(CdImportFlow, ADiscWithoutAudioTracksEndsNormallyWithNoRow)
{
    // The TOC still lists one track, but none of them is audio, as on a pure data disc. Unlike an
    // empty drive, this raises no dialog and the page changes as after any finished import.
    CdDrive::Disc d = disc("/dev/sr0", 1);
    d.audioTracks.clear();
    drive.discs["/dev/sr0"] = d;
    import();
    EXPECT_EQ(services.queue.count(), 0);
    EXPECT_TRUE(dialogs.log.isEmpty());
    EXPECT_TRUE(events.contains("page 2"));
}

} // namespace
