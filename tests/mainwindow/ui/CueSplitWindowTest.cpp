// An album image with a CUE sheet written on Windows, as a user meets it: dropped on the window, split into its
// tracks at the question, seen in the list and the metadata sheet, converted with the toolbar's Convert.
#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUrl>
#include <string>
#include <gtest/gtest.h>

#include "CueSheetFiles.h"
#include "TestSupport.h"
#include "convert/ConversionRun.h"
#include "intake/Intake.h"
#include "mainwindow/ui/ListboxCanvas.h"
#include "mainwindow/ui/MainWindow.h"
#include "metadata/ui/sheetMetaData.h"
#include "queue/QueueModel.h"
#include "settings/Preferences.h"
#include "settings/ui/Prefwindow.h"
#include "toolbar/ui/NSToolbarButtons.h"
#include "toolbar/ui/NSToolbarMain.h"
#include "toolbar/ui/NSToolbarSegments.h"
#include "ui/TestQuavero.h"

namespace {

// A text as failure messages print it (a QString comparison prints its characters' bytes).
std::string u8(const QString& text) { return text.toStdString(); }

void click(QWidget* button)
{
    ASSERT_TRUE(button->isVisible() && button->isEnabled()) << button->objectName().toStdString();
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

// Every name under folder, relative to it, sorted, one a line.
std::string namesUnder(const QString& folder)
{
    QStringList names;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        names << QDir(folder).relativeFilePath(it.next());
    names.sort();
    return u8(names.join(QLatin1Char('\n')));
}

class CueSplitWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        app.services().queue.clear();
    }
    void TearDown() override
    {
        if (sheetMetaData* sheet = sheetMetaData::existing())
            sheet->close();
        app.services().intake.cancelAll();
        app.services().queue.clear();
        Prefwindow::instance()->OutputPath()->clear();
        QFile::remove(Preferences::settingsFilePath());
        Preferences::resetRemembered();
    }

    TestQuavero app;
    QTemporaryDir dir;
};

} // namespace

// "©" and "®" of a Windows-1252 sheet are letters in the Central European ISO page ("Š", "Ž"): the album and the
// title must keep their signs wherever the user sees them and in everything the conversion writes.
TEST_F(CueSplitWindow, ASheetWithSignsKeepsThemFromTheDropToTheOutputs)
{
    const QString album = QString::fromUtf8("Trans Europa Express ©");
    const QStringList titles{QStringLiteral("Europe Endless"), QString::fromUtf8("Showroom Dummies ®")};
    const QStringList files{QStringLiteral("Kraftwerk/") + album + QStringLiteral("/1-Europe Endless.mp3"),
                            QStringLiteral("Kraftwerk/") + album + QString::fromUtf8("/2-Showroom Dummies ®.mp3")};
    const QString sources = dir.filePath("rips");
    const QString out = dir.filePath("out");
    QDir().mkpath(sources);
    const QString image = sources + QStringLiteral("/Trans Europa Express.flac");
    ASSERT_TRUE(TestSupport::makeTone(image, 12, {"-c:a", "flac"}, 8000, 1));
    QFile sheetFile(sources + QStringLiteral("/Trans Europa Express.cue"));
    ASSERT_TRUE(sheetFile.open(QIODevice::WriteOnly));
    sheetFile.write(CueSheetFiles::encoded(CueSheetFiles::kSignInAlbum, "windows-1252"));
    sheetFile.close();

    MainWindow& w = app.window();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    Prefwindow::instance()->OutputPath()->setText(out);
    ScriptedDialogs& dialogs = app.freshDialogs();
    dialogs.askAnswers = {0}; // "Split Audio Tracks"

    // The image dragged from a file manager onto the drop view: the canvas under the pointer takes no drops, so the
    // events go up to the window, as they do from the window system.
    QMimeData dragged;
    dragged.setUrls({QUrl::fromLocalFile(image)});
    QWidget* dropView = w.CoverPanel()->currentWidget();
    ASSERT_EQ(dropView, w.PageDrop());
    const QPoint at = dropView->rect().center();
    QWidget* under = dropView->childAt(at) ? dropView->childAt(at) : dropView;
    const QPoint inUnder = under->mapFrom(dropView, at);
    QSignalSpy taken(&app.services().intake, &Intake::finished);
    QDragEnterEvent enter(inUnder, Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(under, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(inUnder), Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(under, &drop);
    ASSERT_TRUE(drop.isAccepted());
    ASSERT_TRUE(taken.wait(120000));

    ASSERT_EQ(dialogs.countOf(Dialogs::Ask), 1);
    EXPECT_EQ(dialogs.log.first().text, "This .flac file has a .cue file.");
    EXPECT_EQ(dialogs.countOf(Dialogs::Message), 0);
    QueueModel& queue = app.services().queue;
    ASSERT_EQ(queue.count(), 2);

    // The list, shown with the display switch, says what each row holds.
    click(w.MainToolbar()->BtDisplay()->segmentButton(0));
    ASSERT_EQ(w.CoverPanel()->currentIndex(), MainWindow::PageListIndex);
    ListboxCanvas* list = w.ListboxCanvas();
    QAccessibleInterface* shown = QAccessible::queryAccessibleInterface(list);
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(shown->childCount(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(u8(shown->child(i)->text(QAccessible::Name)),
                  u8(QStringLiteral("Trans Europa Express.flac. Artist: Kraftwerk, Album: ") + album
                     + QStringLiteral(", Title: ") + titles[i] + QStringLiteral(". FLAC to MP3. Checked.")));
    }

    // The first row clicked, then both selected from the keyboard: the metadata sheet shows the album they share.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(300, 40));
    ASSERT_EQ(list->currentRow(), 0);
    QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
    ASSERT_EQ(queue.selectedCount(), 2);
    click(w.MainToolbar()->BtMetaData());
    sheetMetaData* sheet = sheetMetaData::existing();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(u8(sheet->sheetmetadataAlbum()->text()), u8(album));
    EXPECT_EQ(sheet->sheetmetadataArtist()->text(), "Kraftwerk");
    click(sheet->PushButton3()); // Cancel
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(sheetMetaData::existing(), nullptr);

    QSignalSpy converted(&app.services().conversion, &ConversionRun::batchFinished);
    click(w.MainToolbar()->BtPlay()->segmentButton(0));
    ASSERT_TRUE(converted.wait(180000));

    // Each track in the album's folder under the artist's, named after its title, tagged from the sheet; nothing
    // else written.
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(titles[i].toStdString());
        ASSERT_EQ(queue.cell(i, colConverted), "1");
        const QString made = queue.cell(i, colOutputPath);
        EXPECT_EQ(u8(made), u8(out + QLatin1Char('/') + files[i]));
        EXPECT_EQ(u8(TestSupport::probeValue(made, QStringLiteral("TAG:album"))), u8(album));
        EXPECT_EQ(u8(TestSupport::probeValue(made, QStringLiteral("TAG:title"))), u8(titles[i]));
        EXPECT_EQ(TestSupport::probeValue(made, QStringLiteral("TAG:artist")), "Kraftwerk");
        EXPECT_EQ(TestSupport::probeValue(made, QStringLiteral("TAG:date")), "1977");
        EXPECT_EQ(TestSupport::probeValue(made, QStringLiteral("TAG:genre")), "Electronic");
        EXPECT_NEAR(TestSupport::probeValue(made, QStringLiteral("duration")).toDouble(), 6, 0.15);
    }
    EXPECT_EQ(namesUnder(out),
              u8(QStringList({QStringLiteral("Kraftwerk"), QStringLiteral("Kraftwerk/") + album, files[0], files[1]})
                     .join(QLatin1Char('\n'))));
    EXPECT_TRUE(QFile::exists(image));
    EXPECT_TRUE(QFile::exists(sheetFile.fileName()));
}
