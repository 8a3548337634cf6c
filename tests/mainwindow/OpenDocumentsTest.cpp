// Files and folders handed over by the desktop, the command line and later starts, through to converted files.
#include <QScopeGuard>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "intake/Intake.h"
#include "mainwindow/OpenDocuments.h"
#include "platform/RawPaths.h"
#include "run/RunTestSupport.h"

namespace {

bool existsRaw(const QByteArray& path)
{
    struct stat st {};
    return ::lstat(path.constData(), &st) == 0;
}

class OpenDocumentsTest : public RunFixture {
protected:
    void SetUp() override
    {
        RunFixture::SetUp();
        services.intake.setMaxParallel(4);
    }
    void TearDown() override
    {
        services.intake.cancelAll();
        TestSupport::removeContentsByBytes(QFile::encodeName(dir.path()));
        RunFixture::TearDown();
    }

    // A tone under a name given as bytes (made under a plain name, then renamed: the transcoder takes text).
    QByteArray rawTone(const QByteArray& path, double seconds = 0.5)
    {
        const QString made = dir.filePath(QStringLiteral("made-%1.wav").arg(++m_made));
        EXPECT_TRUE(TestSupport::makeTone(made, seconds));
        EXPECT_EQ(::rename(QFile::encodeName(made).constData(), path.constData()), 0) << path.constData();
        return path;
    }

    // Hands items over and waits until the intake has taken them in.
    void handOver(const QList<QByteArray>& items)
    {
        QSignalSpy done(&services.intake, &Intake::finished);
        services.openDocuments.openHandedOver(items);
        // Nothing reaches the intake when nothing was found (or the folder question was cancelled).
        if (services.intake.isRunning()) {
            ASSERT_TRUE(done.wait(60000));
        }
    }

    QStringList fileNames() const
    {
        QStringList names;
        for (int i = 0; i < services.queue.count(); ++i)
            names << services.queue.row(i)[colFileName];
        return names;
    }

    int m_made = 0;
};

const QString kCafe = QString::fromUtf8("caf\xC3\xA9");

} // namespace

TEST_F(OpenDocumentsTest, AFolderHandedOverIsWalkedLikeADrop)
{
    // An album folder with a disc subfolder, one name written on a Latin-1 system.
    const QByteArray album = QFile::encodeName(dir.filePath("Album"));
    QDir().mkpath(dir.filePath("Album/Disc 2"));
    tone("a.wav", 0.3, dir.filePath("Album"));
    tone("b.wav", 0.3, dir.filePath("Album/Disc 2"));
    rawTone(album + "/caf\xE9.wav", 0.3);

    handOver({album});
    QStringList names = fileNames();
    names.sort();
    EXPECT_EQ(names, (QStringList{"a.wav", "b.wav", kCafe + ".wav"}));
    EXPECT_EQ(dialogs.countOf(Dialogs::Ask), 0);
    EXPECT_EQ(dialogs.countOf(Dialogs::Message), 0) << (dialogs.log.isEmpty() ? "" : dialogs.log[0].text.toStdString());

    // A folder of 27 entries asks first, as a dropped one does; Cancel takes nothing from it.
    const QString big = dir.filePath("Big");
    QDir().mkpath(big);
    for (int i = 0; i < 27; ++i)
        QFile(QStringLiteral("%1/%2.txt").arg(big).arg(i)).open(QIODevice::WriteOnly);
    dialogs.askAnswers = {1};
    model().clear();
    handOver({QFile::encodeName(big)});
    ASSERT_EQ(dialogs.countOf(Dialogs::Ask), 1);
    EXPECT_EQ(dialogs.log.last().text, "The folder contains 27 files.");
    EXPECT_EQ(model().count(), 0);
}

// Files named on the command line that cannot be taken are all named, in one message for the whole hand-over.
TEST_F(OpenDocumentsTest, EveryFileFromTheCommandLineThatIsNotTakenIsNamedInOneMessage)
{
    const QString good = tone("good.wav", 0.3);
    ASSERT_TRUE(QFile::link(dir.filePath("loop2.mp3"), dir.filePath("loop1.mp3")));
    ASSERT_TRUE(QFile::link(dir.filePath("loop1.mp3"), dir.filePath("loop2.mp3")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("pipe.flac")).constData(), 0600), 0);
    QList<QByteArray> items;
    for (int i = 1; i <= 5; ++i)
        items << QFile::encodeName(dir.filePath(QStringLiteral("missing%1.mp3").arg(i)));
    items.insert(2, QFile::encodeName(good));
    items << QFile::encodeName(dir.filePath("loop1.mp3")) << QFile::encodeName(dir.filePath("pipe.flac"));

    handOver(items);
    EXPECT_EQ(fileNames(), QStringList{"good.wav"});
    ASSERT_EQ(dialogs.countOf(Dialogs::Message), 1);
    EXPECT_EQ(dialogs.log.last().text, "7 files were not added.");
    const QStringList lines = dialogs.log.last().informative.split('\n');
    EXPECT_EQ(lines, (QStringList{"missing1.mp3: not found", "missing2.mp3: not found", "missing3.mp3: not found",
                                  "missing4.mp3: not found", "missing5.mp3: not found", "loop1.mp3: not found",
                                  "pipe.flac: not a regular file"}));
}

TEST_F(OpenDocumentsTest, Latin1NamesFromTheCommandLineAndAFolderAreConvertedBesideTheirSources)
{
    pref.setChecked(QStringLiteral("PrefSameFolder"), true);
    pref.setChecked(QStringLiteral("PrefRemoveSourceFile"), true);
    codec.page = 0; // MP3

    // One file named on the command line, one found in a folder whose own name is Latin-1 too.
    const QByteArray base = QFile::encodeName(dir.path());
    const QByteArray single = rawTone(base + "/caf\xE9.wav");
    ASSERT_EQ(::mkdir((base
                       + "/Chanson fran\xE7"
                         "aise")
                          .constData(),
                      0755),
              0);
    const QByteArray inFolder = rawTone(base
                                        + "/Chanson fran\xE7"
                                          "aise/\xE9t\xE9.wav");

    handOver({single, base
                          + "/Chanson fran\xE7"
                            "aise"});
    ASSERT_EQ(model().count(), 2) << (dialogs.log.isEmpty() ? "" : dialogs.log[0].informative.toStdString());
    EXPECT_EQ(fileNames(), (QStringList{kCafe + ".wav", QString::fromUtf8("\xC3\xA9t\xC3\xA9.wav")}));

    ASSERT_TRUE(convert());
    EXPECT_EQ(dialogs.countOf(Dialogs::Message), 0) << run().lastReport().toStdString();

    // The outputs lie beside the real sources, under names that are valid UTF-8.
    const QByteArray outputs[] = {base + "/caf\xC3\xA9-1.mp3", base
                                                                   + "/Chanson fran\xE7"
                                                                     "aise/\xC3\xA9t\xC3\xA9-1.mp3"};
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(model().row(i)[colConverted], QStringLiteral("1"));
        EXPECT_TRUE(existsRaw(outputs[i])) << outputs[i].constData();
        EXPECT_EQ(TestSupport::probeValue(model().row(i)[colOutputPath], QStringLiteral("codec_name")), "mp3");
        EXPECT_EQ(RawPaths::realPath(model().row(i)[colOutputPath]), outputs[i]);
    }
    // The Trash step took the real sources, not their stand-ins.
    EXPECT_FALSE(existsRaw(single));
    EXPECT_FALSE(existsRaw(inFolder));
    EXPECT_EQ(actions.trashed.size(), 2);
}

TEST_F(OpenDocumentsTest, AFileHandedOverDuringARunWaitsUntilTheRunHasEnded)
{
    const QString first = tone(QStringLiteral("first.wav"), 0.5);
    const QString later = tone(QStringLiteral("later.wav"), 0.5);
    // The real transcoder, slowed down while it writes an MP3, so the run is still going when the file comes.
    useFakeTranscoder(
        QStringLiteral("case \"$out\" in *.mp3) sleep 2;; esac\nexec '%1' \"$@\"\n").arg(TestSupport::transcoder()));
    addRow(first, QStringLiteral("MP3"), 0.5);

    QSignalSpy ended(&run(), &ConversionRun::batchFinished);
    run().startConverting();
    ASSERT_TRUE(run().isActive());
    services.openDocuments.openHandedOver({QFile::encodeName(later)});
    // Not in the queue while the run goes on, so the run cannot take it.
    EXPECT_EQ(services.openDocuments.waiting(), QStringList{later});
    EXPECT_FALSE(services.intake.isRunning());
    EXPECT_EQ(model().count(), 1);

    QSignalSpy taken(&services.intake, &Intake::finished);
    ASSERT_TRUE(ended.wait(60000));
    EXPECT_EQ(run().checkedRowCount(), 1);
    EXPECT_EQ(run().dispatchedRowCount(), 1);
    // The counter never went past the rows the run started with.
    EXPECT_EQ(QSet<QString>(statusLines.begin(), statusLines.end()), QSet<QString>{"Converting File 1 of 1"});

    // Taken in once the run has ended: a waiting row, not converted.
    ASSERT_TRUE(taken.wait(60000));
    ASSERT_EQ(model().count(), 2);
    EXPECT_TRUE(services.openDocuments.waiting().isEmpty());
    EXPECT_EQ(model().row(0)[colConverted], QStringLiteral("1"));
    EXPECT_EQ(model().row(1).sourcePath, later);
    EXPECT_EQ(model().row(1)[colConverted], QStringLiteral("0"));
    EXPECT_FALSE(QFile::exists(output + QStringLiteral("/later.mp3")));
}
