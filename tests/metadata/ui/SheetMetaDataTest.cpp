#include <QAccessible>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkReply>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <functional>
#include <optional>

#include "metadata/MetadataFixture.h"
#include "TestServices.h"
#include "TestSupport.h"
#include "app/Resources.h"
#include "intake/Intake.h"
#include "metadata/ui/CoverWell.h"
#include "metadata/ui/ProgressWheel.h"
#include "metadata/ui/sheetMetaData.h"
#include "platform/NetworkState.h"
#include "platform/Dialogs.h"
#include "platform/SpecialFolders.h"

using namespace MetadataTest;

namespace {

class SheetTest : public QueueTest {
protected:
    void TearDown() override
    {
        if (sheetMetaData* s = sheetMetaData::existing())
            s->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ReleaseDatabaseSettings::setOverride(std::nullopt);
        QueueTest::TearDown();
    }

    sheetMetaData* open()
    {
        sheetMetaData::openOnSelection(queue(), dialogs, network);
        return sheetMetaData::existing();
    }
    void closeAndFree() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    QString writeJpeg(const QString& name, QSize size)
    {
        QImage i(size, QImage::Format_RGB32);
        i.fill(qRgb(250, 10, 10));
        const QString path = dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(jpegBytes(i));
        return path;
    }

    // The online search asks server, and the computer counts as connected.
    void searchOnline(const LocalHttpServer& server, int timeoutMs)
    {
        ReleaseDatabaseSettings settings;
        settings.apiBase = server.base();
        settings.imageBase = server.base();
        settings.timeoutMs = timeoutMs;
        ReleaseDatabaseSettings::setOverride(settings);
        network.online = true;
    }

    // The release database finds picture for any artist: search, resource and image requests.
    static void serveCover(LocalHttpServer& server, const QImage& picture,
                           const QString& release = QStringLiteral("ACDC Live"))
    {
        server.replyPrefix("/database/search?artist=",
                           {200, QStringLiteral("{\"results\": [{\"thumb\": \"t\", \"title\": "
                                                "\"X - %2\", \"resource_url\": \"%1/r\"}]}")
                                     .arg(server.base(), release)
                                     .toUtf8()});
        server.reply(
            "/r", {200, gzip(QStringLiteral("{\"images\": [{\"uri\": \"%1/i.jpg\"}]}").arg(server.base()).toUtf8())});
        server.reply("/i.jpg", {200, jpegBytes(picture), "image/jpeg"});
    }
    static QImage bluePicture()
    {
        QImage picture(300, 300, QImage::Format_RGB32);
        picture.fill(qRgb(0, 0, 250));
        return picture;
    }
    // Where the search for "AC/DC: Live" keeps its cover.
    static QString foundFile() { return QDir(SpecialFolders::temporary()).filePath(QStringLiteral("ACDC Live.jpg")); }

    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    FixedNetworkState network;
};

} // namespace

TEST_F(SheetTest, ANewSheetBeforeAnyLoad)
{
    sheetMetaData* s = sheetMetaData::instance(queue(), dialogs, network);
    EXPECT_EQ(sheetMetaData::instance(queue(), dialogs, network), s); // one sheet
    // At the usual font about 460 x 544, laid out in rows: the cover at the top, then the fields from Artist down
    // to Comment, their left edges in one column right of their labels, and the buttons along the bottom.
    EXPECT_NEAR(s->width(), 460, 46);
    EXPECT_NEAR(s->height(), 544, 54);
    EXPECT_EQ(s->minimumSize(), s->maximumSize());
    const QList<QWidget*> rows = {
        s->sheetmetadataCover(),     s->sheetmetadataArtist(),         s->sheetmetadataAlbum(),
        s->sheetmetadataTitle(),     s->sheetmetadataAlbumPerformer(), s->sheetmetadataComposer(),
        s->sheetmetadataNumber(),    s->sheetmetadataYear(),           s->sheetmetadataGenre(),
        s->sheetmetadataCopyright(), s->sheetmetadataComments(),       s->PushButton1()};
    for (qsizetype i = 1; i < rows.size(); ++i) {
        EXPECT_LE(rows[i - 1]->geometry().bottom(), rows[i]->geometry().top()) << rows[i]->objectName().toStdString();
        if (i < rows.size() - 1) {
            EXPECT_EQ(rows[i]->x(), s->sheetmetadataArtist()->x()) << rows[i]->objectName().toStdString();
        }
    }
    EXPECT_LT(s->ArtistLabel()->geometry().right(), s->sheetmetadataArtist()->x());
    // The sheet's designed places let the track number's last column and the centred "of" share one column.
    EXPECT_LE(s->sheetmetadataNumber()->geometry().right(), s->OfLabel()->x());
    EXPECT_LT(s->OfLabel()->geometry().right(), s->sheetmetadataNumberTotal()->x());
    const QList<QPushButton*> buttons = {s->pushbuttonPrev(), s->pushbuttonnext(), s->PushButton3(), s->PushButton1()};
    for (qsizetype i = 1; i < buttons.size(); ++i) {
        EXPECT_LT(buttons[i - 1]->geometry().right(), buttons[i]->x());
        EXPECT_EQ(buttons[i - 1]->y(), buttons[i]->y());
    }
    EXPECT_EQ(s->windowTitle(), QStringLiteral("Metadata"));
    for (const auto& f : MetadataEditor::tagFields()) {
        QWidget* w = s->findChild<QWidget*>(QString::fromLatin1(f.control));
        ASSERT_NE(w, nullptr) << f.control;
        ASSERT_NE(s->findChild<QLabel*>(QString::fromLatin1(f.label)), nullptr) << f.label;
    }
    EXPECT_EQ(s->sheetmetadataArtist()->text(), QString());
    EXPECT_EQ(s->sheetmetadataGenre()->currentText(), QStringLiteral("Alternative"));
    EXPECT_EQ(s->sheetmetadataGenre()->count(), 24);
    EXPECT_EQ(s->sheetmetadataGenre()->itemText(3), QStringLiteral("Children\u2019s Music"));
    EXPECT_TRUE(s->sheetmetadataCover()->Backdrop().isNull());
    EXPECT_TRUE(s->pushbuttonPrev()->isEnabled());
    EXPECT_TRUE(s->pushbuttonnext()->isEnabled());
    EXPECT_TRUE(s->PushButton1()->isDefault());
    EXPECT_EQ(s->PushButton1()->text(), QStringLiteral("OK"));
    EXPECT_EQ(s->PushButton3()->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(s->MetaCoverButton()->text(), QStringLiteral("Load Picture"));
    EXPECT_EQ(s->CopyrightLabel()->text(), QStringLiteral("Copyright:"));
    EXPECT_EQ(s->sheetmetadataCover()->size(), QSize(128, 128));
    s->Show();
    EXPECT_FALSE(s->MetaCoverButton1()->isVisible());
    EXPECT_FALSE(s->ProgressWheel1()->isVisible());
    EXPECT_EQ(s->selectedRow, 0);
    EXPECT_TRUE(s->coverHolder.isNull());
}

TEST_F(SheetTest, OkRecordsAndCommitsTheShownRowThenCloses)
{
    fill(3);
    select({1});
    globalProperties::coverartIsChanged = true;
    sheetMetaData* s = open();
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(globalProperties::coverartIsChanged);
    EXPECT_EQ(s->sheetmetadataArtist()->text(), QStringLiteral("Artist 1"));
    EXPECT_EQ(s->originalArtist, QStringLiteral("Artist 1"));
    EXPECT_EQ(s->selectedRow, 1);
    EXPECT_EQ(s->sheetmetadataCover()->Backdrop(), queue().ThumbNailCache(1));

    s->sheetmetadataArtist()->setText(QStringLiteral("AC/DC"));
    s->sheetmetadataTitle()->clear();
    s->sheetmetadataComposer()->setText(QStringLiteral("Young"));
    QTest::keyClick(s->sheetmetadataAlbum(), Qt::Key_Return); // the default button

    EXPECT_EQ(sheetMetaData::existing(), nullptr);
    EXPECT_EQ(queue().cell(1, colEditedArtist), QStringLiteral("ACDC"));
    EXPECT_EQ(queue().cell(1, colArtist), QStringLiteral("ACDC"));
    EXPECT_EQ(queue().row(1).gridItem.artist, QStringLiteral("ACDC"));
    EXPECT_EQ(queue().cell(1, colEditedTitle), ClearedFieldMarker);
    EXPECT_EQ(queue().cell(1, colTitle), QString());
    EXPECT_EQ(queue().row(1).gridItem.title, QString());
    EXPECT_EQ(queue().cell(1, colEditedComposer), QStringLiteral("Young"));
    EXPECT_EQ(queue().cell(1, colComposer), QString());
    EXPECT_EQ(queue().cell(1, colEditedAlbum), QString());
    EXPECT_EQ(queue().cell(0, colArtist), QStringLiteral("Artist 0"));

    // A new opening builds a new sheet showing what was recorded.
    closeAndFree();
    sheetMetaData* again = open();
    EXPECT_EQ(again->sheetmetadataArtist()->text(), QStringLiteral("ACDC"));
    EXPECT_EQ(again->sheetmetadataComposer()->text(), QStringLiteral("Young"));
    EXPECT_TRUE(again->coverHolder.isNull());
}

TEST_F(SheetTest, CancelAndEscapeStoreNothing)
{
    fill(2);
    select({0});
    sheetMetaData* s = open();
    s->sheetmetadataArtist()->setText(QStringLiteral("Changed"));
    QTest::keyClick(s, Qt::Key_Escape);
    EXPECT_EQ(sheetMetaData::existing(), s);
    s->PushButton3()->click();
    EXPECT_EQ(sheetMetaData::existing(), nullptr);
    EXPECT_EQ(queue().cell(0, colEditedArtist), QString());
    EXPECT_EQ(queue().cell(0, colArtist), QStringLiteral("Artist 0"));
}

TEST_F(SheetTest, NextAndPreviousCommitMoveAndReload)
{
    fill(3);
    select({1});
    sheetMetaData* s = open();
    s->sheetmetadataAlbum()->setText(QStringLiteral("New Album"));
    s->pushbuttonnext()->click();
    EXPECT_EQ(sheetMetaData::existing(), s);
    EXPECT_EQ(queue().cell(1, colEditedAlbum), QStringLiteral("New Album"));
    EXPECT_EQ(queue().cell(1, colAlbum), QStringLiteral("New Album"));
    EXPECT_EQ(queue().row(1).gridItem.album, QStringLiteral("New Album"));
    EXPECT_EQ(queue().selectedRows(), QList<int>{2});
    EXPECT_EQ(s->selectedRow, 2);
    EXPECT_EQ(s->sheetmetadataAlbum()->text(), QStringLiteral("Album 2"));

    // On the last row Next does nothing: the typed text stays in the form, unrecorded.
    s->sheetmetadataTitle()->setText(QStringLiteral("Typed"));
    s->pushbuttonnext()->click();
    EXPECT_EQ(queue().selectedRows(), QList<int>{2});
    EXPECT_EQ(queue().cell(2, colEditedTitle), QString());
    EXPECT_EQ(s->sheetmetadataTitle()->text(), QStringLiteral("Typed"));

    s->pushbuttonPrev()->click();
    s->pushbuttonPrev()->click();
    EXPECT_EQ(queue().selectedRows(), QList<int>{0});
    EXPECT_EQ(queue().cell(2, colEditedTitle), QStringLiteral("Typed"));
    s->pushbuttonPrev()->click(); // row 0: nothing
    EXPECT_EQ(queue().selectedRows(), QList<int>{0});

    // Cancel keeps what Next and Previous stored.
    s->PushButton3()->click();
    EXPECT_EQ(queue().cell(2, colTitle), QStringLiteral("Typed"));
}

TEST_F(SheetTest, LoadPictureMakesAPendingCoverForTheRow)
{
    fill(3);
    select({2});
    sheetMetaData* s = open();
    const QString file = writeJpeg(QStringLiteral("cover.jpg"), QSize(600, 400));
    const QImage oldThumb = queue().ThumbNailCache(2);

    dialogs.openFilesAnswers << QStringList{};
    s->MetaCoverButton()->click(); // cancelled: nothing changes
    EXPECT_TRUE(s->coverHolder.isNull());
    EXPECT_FALSE(globalProperties::coverartIsChanged);

    dialogs.openFilesAnswers << QStringList{file};
    QSignalSpy loaded(s, &sheetMetaData::coverLoaded);
    s->MetaCoverButton()->click();
    ASSERT_TRUE(loaded.wait(10000));
    EXPECT_TRUE(loaded.first().first().toBool());
    EXPECT_EQ(s->coverHolder.size(), QSize(600, 400));
    EXPECT_EQ(s->sheetmetadataCover()->Backdrop().size(), QSize(128, 128));
    EXPECT_TRUE(globalProperties::coverartIsChanged);
    EXPECT_EQ(queue().cell(2, colCoverFile), file);
    EXPECT_EQ(queue().cell(1, colCoverFile), QString());
    EXPECT_EQ(queue().ThumbNailCache(2), oldThumb); // not before the commit

    s->PushButton1()->click();
    const QImage thumb = queue().ThumbNailCache(2);
    EXPECT_EQ(thumb.size(), QSize(128, 128));
    EXPECT_GT(qRed(thumb.pixel(64, 64)), 200); // the stretched new cover
    EXPECT_EQ(queue().row(2).gridItem.cover.size(), QSize(600, 400));
    EXPECT_EQ(queue().cell(2, colCoverFile), file);
}

TEST_F(SheetTest, CancelAfterACoverKeepsOnlyTheCoverFile)
{
    fill(2);
    select({0});
    sheetMetaData* s = open();
    const QImage oldThumb = queue().ThumbNailCache(0);
    const QString file = writeJpeg(QStringLiteral("a.jpeg"), QSize(50, 50));
    QSignalSpy loaded(s, &sheetMetaData::coverLoaded);
    s->sheetmetadataCover_DropObject(file);
    ASSERT_TRUE(loaded.wait(10000));
    s->PushButton3()->click();
    EXPECT_EQ(queue().cell(0, colCoverFile), file);
    EXPECT_EQ(queue().ThumbNailCache(0), oldThumb);
    EXPECT_EQ(queue().row(0).gridItem.cover, oldThumb);
    EXPECT_TRUE(globalProperties::coverartIsChanged);
}

// Pictures are read off the main thread: the picture asked for last is the one taken, whichever is read first.
TEST_F(SheetTest, ALaterPictureWinsOverAnEarlierOneStillLoading)
{
    fill(1);
    select({0});
    sheetMetaData* s = open();
    const QString large = writeJpeg(QStringLiteral("large.jpg"), QSize(5000, 4000));
    const QString small = writeJpeg(QStringLiteral("small.jpg"), QSize(40, 30));
    QSignalSpy loaded(s, &sheetMetaData::coverLoaded);
    s->sheetmetadataCover_DropObject(large);
    s->sheetmetadataCover_DropObject(small);
    ASSERT_TRUE(loaded.wait(20000));
    EXPECT_FALSE(loaded.wait(1500)); // the large picture's late result is dropped
    EXPECT_EQ(loaded.size(), 1);
    EXPECT_EQ(s->coverHolder.size(), QSize(40, 30));
    EXPECT_EQ(s->sheetmetadataCover()->Backdrop().size(), QSize(128, 128));
    EXPECT_EQ(queue().cell(0, colCoverFile), small);
}

TEST_F(SheetTest, AFileThatIsNoJpegIsRefusedWithAMessage)
{
    fill(1);
    select({0});
    sheetMetaData* s = open();
    const QString text = dir.filePath(QStringLiteral("notes.jpg"));
    QFile f(text);
    f.open(QIODevice::WriteOnly);
    f.write("just text");
    f.close();
    QSignalSpy loaded(s, &sheetMetaData::coverLoaded);
    s->sheetmetadataCover_DropObject(text);
    ASSERT_TRUE(loaded.wait(10000));
    EXPECT_FALSE(loaded.first().first().toBool());
    ASSERT_EQ(dialogs.countOf(Dialogs::Message), 1);
    EXPECT_EQ(dialogs.log.last().text, "\"notes.jpg\" could not be read as a JPEG picture.");
    EXPECT_EQ(dialogs.log.last().icon, Dialogs::Caution);
    EXPECT_TRUE(s->coverHolder.isNull());
    EXPECT_FALSE(globalProperties::coverartIsChanged);
    EXPECT_EQ(queue().cell(0, colCoverFile), QString());
}

TEST_F(SheetTest, TheWellTakesTheFirstDroppedJpegFile)
{
    sheetMetaData* s = sheetMetaData::instance(queue(), dialogs, network);
    const QString a = writeJpeg(QStringLiteral("first.jpg"), QSize(10, 10));
    const QString b = writeJpeg(QStringLiteral("second.jpg"), QSize(10, 10));
    const QString noExtension = writeJpeg(QStringLiteral("picture"), QSize(10, 10));
    const QString text = dir.filePath(QStringLiteral("readme.txt"));
    QFile(text).open(QIODevice::WriteOnly);
    CoverWell* well = s->sheetmetadataCover();
    EXPECT_TRUE(well->acceptDrops());
    EXPECT_EQ(well->acceptedFile({QUrl::fromLocalFile(a), QUrl::fromLocalFile(b)}), a);
    EXPECT_EQ(well->acceptedFile({QUrl::fromLocalFile(noExtension)}), noExtension);
    EXPECT_EQ(well->acceptedFile({QUrl::fromLocalFile(text), QUrl::fromLocalFile(a)}), QString());
    EXPECT_EQ(well->acceptedFile({QUrl(QStringLiteral("http://example/a.jpg"))}), QString());
}

TEST_F(SheetTest, SeveralRowsShowTheirCommonValuesAndOkTouchesNothingUnchanged)
{
    fill(4);
    for (int i : {0, 2})
        queue().setCell(i, colGenre, QStringLiteral("Rock"));
    select({0, 2});
    sheetMetaData* s = open();
    EXPECT_FALSE(s->pushbuttonPrev()->isEnabled());
    EXPECT_FALSE(s->pushbuttonnext()->isEnabled());
    EXPECT_EQ(s->sheetmetadataGenre()->currentText(), QStringLiteral("Rock"));
    EXPECT_EQ(s->sheetmetadataArtist()->text(), QString());
    EXPECT_EQ(s->sheetmetadataCover()->Backdrop(), Resources::noimageavailable());
    EXPECT_EQ(s->selectedRow, 0);

    s->sheetmetadataYear()->setText(QStringLiteral("1977"));
    s->PushButton1()->click();
    for (int i = 0; i < 4; ++i) {
        const bool selected = i == 0 || i == 2;
        EXPECT_EQ(queue().cell(i, colEditedYear), selected ? QStringLiteral("1977") : QString()) << i;
        EXPECT_EQ(queue().cell(i, colEditedArtist), QString()) << i;
        EXPECT_EQ(queue().cell(i, colEditedGenre), QString()) << i;
        EXPECT_EQ(queue().cell(i, colArtist), QStringLiteral("Artist %1").arg(i)) << i;
    }
}

TEST_F(SheetTest, DownloadPictureRefusals)
{
    fill(1);
    select({0});
    sheetMetaData* s = open();
    network.online = false;

    s->sheetmetadataArtist()->clear();
    s->MetaCoverButton1_Action();
    s->sheetmetadataArtist()->setText(QStringLiteral("A"));
    s->sheetmetadataAlbum()->clear();
    s->sheetmetadataTitle()->clear();
    s->MetaCoverButton1_Action();
    s->sheetmetadataAlbum()->setText(QStringLiteral("B"));
    s->MetaCoverButton1_Action();

    ASSERT_EQ(dialogs.log.size(), 3);
    const QChar cr(13);
    EXPECT_EQ(dialogs.log[0].text, QStringLiteral("The Artist field is empty.") + cr
                                       + "Please enter a artist name in the artist field." + cr
                                       + "This is needed to search online for cover art.");
    EXPECT_EQ(dialogs.log[1].text, QStringLiteral("The Album field is empty.") + cr
                                       + "Please enter album name or track title." + cr
                                       + "This is needed to search online for cover art.");
    EXPECT_EQ(dialogs.log[2].text, QStringLiteral("You are not connected to the internet. Cannot retrieve Metadata!")
                                       + cr + cr
                                       + "Network Diagnostics can help you solve network connection problems.");
    EXPECT_EQ(s->coverSearch(), nullptr);
    EXPECT_FALSE(s->ProgressWheel1()->isVisible());
    EXPECT_EQ(s->MetaCoverButton1()->text(), QStringLiteral("Download Picture"));
}

TEST_F(SheetTest, DownloadPictureFindsACoverForEverySelectedRow)
{
    LocalHttpServer server;
    searchOnline(server, 20000);
    serveCover(server, bluePicture());

    fill(3);
    select({0, 2});
    sheetMetaData* s = open();
    s->sheetmetadataArtist()->setText(QStringLiteral("X"));
    s->sheetmetadataAlbum()->setText(QStringLiteral("AC/DC: Live"));
    // An older file of the same name goes first.
    const QString expectedFile = foundFile();
    QFile old(expectedFile);
    old.open(QIODevice::WriteOnly);
    old.write("old");
    old.close();

    QSignalSpy done(s, &sheetMetaData::coverSearchFinished);
    s->MetaCoverButton1_Action();
    EXPECT_TRUE(s->ProgressWheel1()->isVisibleTo(s));
    EXPECT_EQ(s->MetaCoverButton1()->text(), QStringLiteral("Please wait.."));
    ASSERT_TRUE(done.wait(20000));
    EXPECT_TRUE(done.first().first().toBool());

    EXPECT_EQ(s->coverHolder.size(), QSize(300, 300));
    EXPECT_EQ(s->sheetmetadataCover()->Backdrop().size(), QSize(128, 128));
    EXPECT_TRUE(globalProperties::coverartIsChanged);
    EXPECT_EQ(queue().cell(0, colCoverFile), expectedFile);
    EXPECT_EQ(queue().cell(2, colCoverFile), expectedFile);
    EXPECT_EQ(queue().cell(1, colCoverFile), QString());
    EXPECT_EQ(QImage(expectedFile).size(), QSize(300, 300));
    EXPECT_EQ(s->sheetmetadataAlbum()->text(), QStringLiteral("AC/DC: Live"));
    EXPECT_FALSE(s->ProgressWheel1()->isVisibleTo(s));
    EXPECT_EQ(s->MetaCoverButton1()->text(), QStringLiteral("Download Picture"));
    EXPECT_EQ(dialogs.log.size(), 0);
}

TEST_F(SheetTest, DownloadPictureNotFoundSaysSo)
{
    LocalHttpServer server;
    searchOnline(server, 20000);
    fill(1);
    select({0});
    sheetMetaData* s = open();
    s->sheetmetadataArtist()->setText(QStringLiteral("Nobody"));
    s->sheetmetadataAlbum()->setText(QStringLiteral("X")); // one character: the title is the term
    s->sheetmetadataTitle()->setText(QStringLiteral("Song"));
    QSignalSpy done(s, &sheetMetaData::coverSearchFinished);
    s->MetaCoverButton1_Action();
    ASSERT_TRUE(done.wait(20000));
    ASSERT_EQ(dialogs.log.size(), 1);
    EXPECT_EQ(dialogs.log[0].text, QStringLiteral("No cover art was found for artist \"Nobody\" and album \"Song\"."));
    EXPECT_EQ(dialogs.log[0].icon, Dialogs::Information); // it tells how the search came out
    EXPECT_FALSE(globalProperties::coverartIsChanged);
    EXPECT_EQ(queue().cell(0, colCoverFile), QString());
    EXPECT_EQ(server.requests().size(), 4);
}

TEST_F(SheetTest, ClosingTheSheetWhileASearchWaitsEndsTheSearchQuietly)
{
    LocalHttpServer server;
    searchOnline(server, 60000);
    server.silent("/database/search?artist=A&type=master&+format:%22CD%22");
    fill(1);
    select({0});
    sheetMetaData* s = open();
    s->sheetmetadataArtist()->setText(QStringLiteral("A"));
    s->sheetmetadataAlbum()->setText(QStringLiteral("Album"));
    s->MetaCoverButton1_Action();
    QPointer<OnlineCoverSearch> search = s->coverSearch();
    ASSERT_TRUE(search);
    EXPECT_TRUE(search->isRunning());
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requests().size() == 1; }, 5000));
    s->MetaCoverButton1_Action(); // a second press while it waits starts nothing
    s->PushButton3()->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(search);
    QTest::qWait(50);
    EXPECT_EQ(dialogs.log.size(), 0);
    EXPECT_EQ(server.requests().size(), 1);
    EXPECT_FALSE(globalProperties::coverartIsChanged);
}

TEST_F(SheetTest, AResultArrivingAfterNextGoesToTheRowItWasFor)
{
    LocalHttpServer server;
    searchOnline(server, 20000);
    serveCover(server, bluePicture());
    server.hold("/i.jpg");
    fill(3);
    select({0});
    sheetMetaData* s = open();
    const QImage secondCover = queue().ThumbNailCache(1);
    s->sheetmetadataArtist()->setText(QStringLiteral("X"));
    s->sheetmetadataAlbum()->setText(QStringLiteral("AC/DC: Live"));
    QSignalSpy done(s, &sheetMetaData::coverSearchFinished);
    s->MetaCoverButton1_Action(); // the button itself stays hidden
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requests().contains("/i.jpg"); }, 20000));

    // The user goes on to the next row while the picture is on its way.
    QTest::mouseClick(s->pushbuttonnext(), Qt::LeftButton);
    ASSERT_EQ(s->selectedRow, 1);
    server.release();
    ASSERT_TRUE(done.wait(20000));
    EXPECT_TRUE(done.first().first().toBool());

    // The first row has the cover, its file and picture together; the row on show keeps its own.
    EXPECT_EQ(queue().cell(0, colCoverFile), foundFile());
    EXPECT_EQ(queue().ThumbNailCache(0).size(), QSize(128, 128));
    EXPECT_EQ(queue().ThumbNailCache(0).pixel(64, 64), qRgb(0, 0, 250));
    EXPECT_EQ(queue().row(0).gridItem.cover.size(), QSize(300, 300));
    EXPECT_EQ(queue().cell(1, colCoverFile), QString());
    EXPECT_EQ(s->sheetmetadataCover()->Backdrop(), secondCover);
    EXPECT_FALSE(globalProperties::coverartIsChanged);

    // OK stores the row on show with its own cover.
    QTest::mouseClick(s->PushButton1(), Qt::LeftButton);
    EXPECT_EQ(queue().ThumbNailCache(1), secondCover);
    EXPECT_EQ(queue().cell(1, colCoverFile), QString());
    EXPECT_EQ(queue().cell(0, colCoverFile), foundFile());
    EXPECT_EQ(dialogs.log.size(), 0);
}

TEST_F(SheetTest, AFoundCoverThatCannotBeSavedChangesNothing)
{
    LocalHttpServer server;
    searchOnline(server, 20000);
    serveCover(server, bluePicture());
    fill(1);
    select({0});
    const QString earlier = writeJpeg(QStringLiteral("earlier.jpg"), QSize(40, 40));
    queue().setCell(0, colCoverFile, earlier);
    const QImage ownCover = queue().ThumbNailCache(0);
    // A folder stands where the found cover would be written (a cover an earlier search left there goes first).
    QFile::remove(foundFile());
    ASSERT_TRUE(QDir().mkpath(foundFile()));

    sheetMetaData* s = open();
    s->sheetmetadataArtist()->setText(QStringLiteral("X"));
    s->sheetmetadataAlbum()->setText(QStringLiteral("AC/DC: Live"));
    QSignalSpy done(s, &sheetMetaData::coverSearchFinished);
    s->MetaCoverButton1_Action(); // the button itself stays hidden
    ASSERT_TRUE(done.wait(20000));
    QDir(foundFile()).removeRecursively();

    // The user is told; the row's file and the picture on show stay the earlier ones, together.
    ASSERT_EQ(dialogs.log.size(), 1);
    EXPECT_TRUE(dialogs.log.first().text.startsWith("The cover that was found could not be saved as \"" + foundFile()))
        << dialogs.log.first().text.toStdString();
    EXPECT_EQ(queue().cell(0, colCoverFile), earlier);
    EXPECT_EQ(s->sheetmetadataCover()->Backdrop(), ownCover);
    EXPECT_FALSE(globalProperties::coverartIsChanged);
    QTest::mouseClick(s->PushButton1(), Qt::LeftButton);
    EXPECT_EQ(queue().ThumbNailCache(0), ownCover);
    EXPECT_EQ(queue().cell(0, colCoverFile), earlier);
}

// A large found picture holds the window only for moments: it is decoded, written and scaled on workers, and each
// result comes back through the event loop after the handler that started the work has returned.
TEST_F(SheetTest, ALargeFoundCoverIsDecodedSavedAndScaledOffTheMainThread)
{
    LocalHttpServer server;
    searchOnline(server, 30000);
    QImage large(5000, 5000, QImage::Format_RGB32); // under the reader's 128 MB allocation limit
    large.fill(qRgb(0, 200, 0));
    serveCover(server, large);
    server.hold("/i.jpg");
    fill(1);
    select({0});
    sheetMetaData* s = open();
    s->sheetmetadataArtist()->setText(QStringLiteral("X"));
    s->sheetmetadataAlbum()->setText(QStringLiteral("AC/DC: Live"));
    QFile::remove(foundFile());
    QSignalSpy done(s, &sheetMetaData::coverSearchFinished);
    s->MetaCoverButton1_Action();
    QPointer<OnlineCoverSearch> search = s->coverSearch();
    ASSERT_TRUE(search);
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requests().contains("/i.jpg"); }, 20000));

    // The picture's download: once it has been handled, the search has not reported yet (the picture is still
    // being decoded).
    QList<QNetworkReply*> replies;
    for (QNetworkReply* r : search->findChildren<QNetworkReply*>()) {
        if (!r->isFinished())
            replies << r;
    }
    ASSERT_EQ(replies.size(), 1);
    bool downloaded = false;
    bool reported = false;
    QObject::connect(replies.first(), &QNetworkReply::finished, s, [&] {
        downloaded = true;
        EXPECT_FALSE(reported) << "the picture was decoded while its download was handled";
    });
    // Once the sheet has handled the search's picture, nothing of it is taken yet (it is being written and scaled).
    QObject::connect(search, &OnlineCoverSearch::finished, s, [&](const QImage& picture) {
        reported = true;
        EXPECT_EQ(picture.size(), QSize(5000, 5000));
        EXPECT_TRUE(done.isEmpty());
        EXPECT_TRUE(s->coverHolder.isNull());
        EXPECT_EQ(queue().cell(0, colCoverFile), QString());
        EXPECT_FALSE(QFile::exists(foundFile()));
    });
    server.release();

    ASSERT_TRUE(done.wait(60000));
    EXPECT_TRUE(downloaded);
    EXPECT_TRUE(reported);
    EXPECT_TRUE(done.first().first().toBool());
    // Then the row's file and the picture on show change together.
    EXPECT_EQ(s->coverHolder.size(), QSize(5000, 5000));
    EXPECT_EQ(s->sheetmetadataCover()->Backdrop().size(), QSize(128, 128));
    const QRgb middle = s->sheetmetadataCover()->Backdrop().pixel(64, 64);
    EXPECT_TRUE(qGreen(middle) > 180 && qRed(middle) < 30 && qBlue(middle) < 30) << std::hex << middle;
    EXPECT_EQ(queue().cell(0, colCoverFile), foundFile());
    EXPECT_EQ(QImageReader(foundFile()).size(), QSize(5000, 5000));
    EXPECT_TRUE(globalProperties::coverartIsChanged);
    EXPECT_EQ(dialogs.log.size(), 0);
}

// The "Download Picture" button is never shown: a screen reader does not meet it in the sheet, and a press that
// reaches it all the same starts no search.
TEST_F(SheetTest, TheHiddenDownloadButtonIsNotInTheAccessibleTree)
{
    LocalHttpServer server; // a search that did start would ask this server, never the internet
    searchOnline(server, 20000);
    fill(1);
    select({0});
    sheetMetaData* s = open();
    QPushButton* hidden = s->MetaCoverButton1();
    ASSERT_FALSE(hidden->isVisible());

    // Every control a reader can reach from the sheet, and the ones it could press.
    QList<QObject*> reached;
    QStringList pressableHidden;
    std::function<void(QAccessibleInterface*, int)> walk = [&](QAccessibleInterface* node, int depth) {
        if (!node || depth > 30)
            return;
        if (QObject* o = node->object()) {
            reached << o;
            auto* w = qobject_cast<QWidget*>(o);
            QAccessibleActionInterface* actions = node->actionInterface();
            if (w && !w->isVisible() && actions
                && actions->actionNames().contains(QAccessibleActionInterface::pressAction()))
                pressableHidden << w->objectName();
        }
        for (int i = 0; i < node->childCount(); ++i)
            walk(node->child(i), depth + 1);
    };
    walk(QAccessible::queryAccessibleInterface(s), 0);
    EXPECT_TRUE(reached.contains(s->MetaCoverButton())); // the shown cover button is there
    EXPECT_FALSE(reached.contains(hidden));
    EXPECT_TRUE(pressableHidden.isEmpty()) << pressableHidden.join(", ").toStdString();

    // A press through the button's own interface does nothing: not even the message that asks for an artist.
    QAccessibleInterface* button = QAccessible::queryAccessibleInterface(hidden);
    ASSERT_NE(button, nullptr);
    ASSERT_NE(button->actionInterface(), nullptr);
    button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTest::qWait(300);
    EXPECT_EQ(hidden->text(), QStringLiteral("Download Picture"));
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_EQ(dialogs.log.size(), 0);
}

namespace {

// Rows taken in by the real intake, from files made here that carry the same picture: they share one cover file.
class SharedCoverSheet : public SheetTest {
protected:
    void TearDown() override
    {
        services.intake.cancelAll();
        services.queue.clear();
        SheetTest::TearDown();
    }

    // Two half-second MP3s with the same red picture embedded, taken in.
    void takeTwoWithOnePicture()
    {
        QImage red(300, 200, QImage::Format_RGB32);
        red.fill(qRgb(250, 0, 0));
        const QString jpg = dir.filePath(QStringLiteral("red.jpg"));
        ASSERT_TRUE(red.save(jpg));
        QStringList files;
        for (const char* name : {"one.mp3", "two.mp3"}) {
            files << dir.filePath(QLatin1String(name));
            ASSERT_TRUE(TestSupport::makeTone(
                files.last(), 0.5,
                {"-i", jpg, "-map", "0:a", "-map", "1:v", "-c:v", "copy", "-disposition:v", "attached_pic"}));
        }
        QSignalSpy done(&services.intake, &Intake::finished);
        services.intake.take(files);
        ASSERT_TRUE(done.wait(120000));
        ASSERT_EQ(services.queue.count(), 2);
    }

    // Searches the cover of row of rows only, with album as the search term, waits for the result and presses OK.
    void searchCoverOf(QueueModel& rows, int row, const QString& album)
    {
        rows.clearSelection();
        rows.setSelected(row, true);
        sheetMetaData::openOnSelection(rows, dialogs, network);
        sheetMetaData* s = sheetMetaData::existing();
        ASSERT_NE(s, nullptr);
        s->sheetmetadataArtist()->setText(QStringLiteral("X"));
        s->sheetmetadataAlbum()->setText(album);
        QSignalSpy done(s, &sheetMetaData::coverSearchFinished);
        s->MetaCoverButton1_Action();
        ASSERT_TRUE(done.wait(20000));
        ASSERT_TRUE(done.first().first().toBool());
        s->PushButton1_Action(); // OK
    }

    static bool isRed(const QString& file)
    {
        const QImage i(file);
        return i.size() == QSize(300, 200) && qRed(i.pixel(150, 100)) > 200 && qBlue(i.pixel(150, 100)) < 50;
    }
    static bool isBlue(const QString& file)
    {
        const QImage i(file);
        return i.size() == QSize(300, 300) && qBlue(i.pixel(150, 150)) > 200 && qRed(i.pixel(150, 150)) < 50;
    }

    TestServices services;
};

} // namespace

// A search term that gives the name of the rows' shared cover file: the found cover goes to a file of its own, and
// the other row (and the searched row's own cover as taken in) keep their picture until their rows go.
TEST_F(SharedCoverSheet, AFoundCoverNamedLikeASharedCoverChangesNoOtherRow)
{
    takeTwoWithOnePicture();
    const QString shared = services.queue.row(0).coverArtFile;
    ASSERT_FALSE(shared.isEmpty());
    ASSERT_EQ(services.queue.row(1).coverArtFile, shared);
    ASSERT_TRUE(isRed(shared));

    LocalHttpServer server;
    searchOnline(server, 20000);
    serveCover(server, bluePicture(), QFileInfo(shared).completeBaseName());
    searchCoverOf(services.queue, 0, QFileInfo(shared).completeBaseName());

    const QString found = services.queue.cell(0, colCoverFile);
    EXPECT_NE(found, shared);
    EXPECT_TRUE(isBlue(found));
    EXPECT_EQ(services.queue.cell(1, colCoverFile), QString());
    EXPECT_EQ(services.queue.row(1).coverArtFile, shared);
    EXPECT_TRUE(isRed(shared));
    EXPECT_EQ(dialogs.log.size(), 0);

    // The shared file goes with the last row that shows it; the found cover is no row's shared file.
    services.queue.removeRowAt(1);
    EXPECT_TRUE(isRed(shared));
    services.queue.removeRowAt(0);
    EXPECT_FALSE(QFile::exists(shared));
    EXPECT_TRUE(isBlue(found));
}

// A found cover kept under a name the intake would give its next cover file: the intake writes its cover elsewhere
// and leaves the found one as it is.
TEST_F(SharedCoverSheet, AnIntakeAfterASearchLeavesTheFoundCoverAlone)
{
    fill(1);
    // The name the next cover file of the intake would get.
    const QString probe = SpecialFolders::uniqueTemporaryFile(QStringLiteral("cover"), QStringLiteral(".jpg"));
    const qulonglong next = QFileInfo(probe).completeBaseName().section(QLatin1Char('-'), 1).toULongLong() + 1;
    const QString name = QStringLiteral("cover-%1").arg(next);
    LocalHttpServer server;
    searchOnline(server, 20000);
    serveCover(server, bluePicture(), name);
    searchCoverOf(queue(), 0, name);
    const QString found = queue().cell(0, colCoverFile);
    ASSERT_EQ(QFileInfo(found).completeBaseName(), name);
    ASSERT_TRUE(isBlue(found));

    takeTwoWithOnePicture();
    const QString shared = services.queue.row(0).coverArtFile;
    EXPECT_FALSE(shared.isEmpty());
    EXPECT_NE(shared, found);
    EXPECT_EQ(services.queue.row(1).coverArtFile, shared);
    EXPECT_TRUE(isRed(shared));
    EXPECT_TRUE(isBlue(found));
}
