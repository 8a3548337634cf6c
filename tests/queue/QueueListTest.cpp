/*
 * Checks the helper functions behind the queue list, the rules for removing rows, and the way
 * dropped folders become a list of files. The QueueList tests pass coordinates, rows or a small
 * QueueModel straight in and compare what comes back, so nothing has to be painted. The DropWalk
 * tests build real folders under a QTemporaryDir and compare the paths found there. Where a
 * function may ask or tell the user something it is given a ScriptedDialogs, whose answers are set
 * before the call and whose log is read after it.
 */
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include "app/globalProperties.h"
#include "mainwindow/DropWalk.h"
#include "queue/QueueList.h"
#include "queue/QueueModel.h"
#include "platform/Dialogs.h"
#include "platform/RawPaths.h"
#include "TestSupport.h"

using QueueList::Zone;

namespace {
// Only the file name is filled in; the other columns keep what QueueRow::blank() gives them, so a
// test sets just the columns it is about.
QueueRow row(const QString& name)
{
    QueueRow r = QueueRow::blank();
    r[colFileName] = name;
    return r;
}

// Lists the names in model order, so one comparison checks both which rows are left and how they
// are ordered.
QStringList names(const QueueModel& m)
{
    QStringList out;
    for (int i = 0; i < m.count(); ++i)
        out << m.cell(i, colFileName);
    return out;
}

// Returns void because ASSERT_TRUE needs it. A failed assertion leaves this helper only: the
// calling test is marked as failed but carries on.
void touch(const QString& path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}
} // namespace

// Each zone is tried at its outermost hits and one pixel beyond them. With realX 731 the
// right-hand zones cover x 707 to 730, so 706 and 731 are misses; the output zone covers y 60 to
// 72 and the codec zone y 9 to 18. The left-hand zones do not move with realX.
TEST(QueueList, HotZoneBoundariesAreStrict)
{
    const int realX = 731;
    struct Case {
        int x, y;
        Zone zone;
    };
    const Case cases[] = {
        {realX - 24, 60, Zone::RevealOutput},
        {realX - 1, 72, Zone::RevealOutput},
        {realX - 25, 65, Zone::None},
        {realX, 65, Zone::None},
        {realX - 10, 59, Zone::None},
        {realX - 10, 73, Zone::None},
        {realX - 24, 9, Zone::CodecPopup},
        {realX - 1, 18, Zone::CodecPopup},
        {realX - 10, 8, Zone::None},
        {realX - 10, 19, Zone::None},
        {13, 38, Zone::CheckBox},
        {21, 48, Zone::CheckBox},
        {12, 40, Zone::None},
        {22, 40, Zone::None},
        {13, 16, Zone::RevealSource},
        {22, 26, Zone::RevealSource},
        {23, 20, Zone::None},
        {12, 65, Zone::Preview},
        {22, 72, Zone::Preview},
        {11, 70, Zone::None},
        {17, 64, Zone::None},
        {17, 73, Zone::None},
        {300, 40, Zone::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QueueList::zoneAt(c.x, c.y, realX), c.zone) << c.x << "," << c.y;
    // Before the first paint realX is 0: the right-hand zones cannot be hit.
    for (int x = 0; x < 40; ++x)
        EXPECT_NE(QueueList::zoneAt(x, 65, 0), Zone::RevealOutput);
}

TEST(QueueList, CheckBoxCycle)
{
    QString v;
    QStringList seen;
    // Each result is fed back in: an empty value counts as unchecked and becomes "1", after which
    // the value alternates.
    for (int i = 0; i < 3; ++i)
        seen << (v = QueueList::toggledCheck(v));
    EXPECT_EQ(seen, (QStringList{"1", "0", "1"}));
}

// The override wins over the default codec, both in the text of the route and in the menu mark.
// Menu item 0 stands for no override, which is why it maps back to an empty string and is the
// marked item while colCodecOverride is empty.
TEST(QueueList, CodecRouteAndPopupMarks)
{
    QueueRow r = row("a.mp3");
    r[colSourceCodec] = "MP3";
    r[colDefaultCodec] = "AAC";
    EXPECT_EQ(QueueList::codecRoute(r), "MP3->AAC");
    EXPECT_EQ(QueueList::checkedCodecMenuItem(r), 0);
    r[colCodecOverride] = "FLAC";
    EXPECT_EQ(QueueList::codecRoute(r), "MP3->FLAC");
    r[colCodecOverride] = "WAVPACK";
    EXPECT_EQ(QueueList::codecMenuItems().at(QueueList::checkedCodecMenuItem(r)), "WAVPACK");
    EXPECT_EQ(QueueList::overrideForMenuItem(0), "");
    EXPECT_EQ(QueueList::overrideForMenuItem(5), "OGG");
    EXPECT_EQ(QueueList::codecMenuItems().size(), 13);
}

// The fill is a length from 0 to 31, cut to a whole number: 39.52 percent of 31 is 12.25 and gives
// 12. Values over 100 stop at 31. An empty text gives -1, which keeps "no bar" apart from a bar at
// 0.
TEST(QueueList, ProgressFill)
{
    EXPECT_EQ(QueueList::progressFill(""), -1);
    EXPECT_EQ(QueueList::progressFill("0"), 0);
    EXPECT_EQ(QueueList::progressFill("100"), 31);
    EXPECT_EQ(QueueList::progressFill("39.52380952"), 12);
    EXPECT_EQ(QueueList::progressFill("250"), 31);
}

// The bar's value as a screen reader hears it: the percent the bar shows, within 0 and 100; none without a bar.
TEST(QueueList, ProgressPercent)
{
    // Only the empty text means that there is no bar. Text that is not a usable number still
    // counts as a bar and reads as 0, and fractions are cut off, so 39.52 is 39.
    const struct {
        const char* text;
        int percent;
    } cases[] = {{"", -1}, {"0", 0}, {"39.52380952", 39}, {"100", 100}, {"250", 100}, {"-3", 0}, {"nan", 0}, {"x", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(QueueList::progressPercent(QString::fromLatin1(c.text)), c.percent) << c.text;
}

TEST(QueueList, OverallProgressAndBar)
{
    QueueModel m;
    for (int i = 0; i < 4; ++i)
        m.appendRow(row(QString::number(i)));
    // A finished row adds 100 to the sum even when it is no longer checked, as a converted row is.
    m.setCell(0, colChecked, "0");
    m.setCell(0, colDone, "1");
    EXPECT_EQ(QueueList::overallProgress(m), 100);
    EXPECT_EQ(QueueList::overallBarLength(100, 400, 300), 75);
    // The fraction is dropped before adding: 100 for the finished row plus 50 for this one makes
    // 150, where rounding would give 151. The bar is then the share of the total: 100 of 400 on a
    // width of 300 is 75.
    m.setCell(1, colProgress, "50.7");
    EXPECT_EQ(QueueList::overallProgress(m), 150);
    EXPECT_EQ(QueueList::overallBarLength(0, 400, 300), 0);
    EXPECT_EQ(QueueList::overallBarLength(10, 0, 300), 0); // no division by a zero total
    EXPECT_EQ(QueueList::overallBarLength(900, 400, 300), 300);
}

// Rows 0, 2 and 4 are selected and row 2 is playing. r0 and r4 go, r2 stays and moves up to index
// 1 with its playing mark, but loses its selection. The message is both returned and shown once.
TEST(QueueList, BackspaceKeepsPlayingRowsWithOneMessageEach)
{
    ScriptedDialogs dialogs;
    QueueModel m;
    for (const char* n : {"r0", "r1", "r2", "r3", "r4"})
        m.appendRow(row(n));
    for (int i : {0, 2, 4})
        m.setSelected(i, true);
    m.setCell(2, colPlaying, "1");
    const QStringList msgs = QueueList::removeSelectedKeepingPlaying(dialogs, m);
    ASSERT_EQ(msgs.size(), 1);
    EXPECT_EQ(msgs[0], QStringLiteral("\"r2\" cannot be removed!\rYou cannot remove a file while it is playing."));
    EXPECT_EQ(dialogs.countOf(Dialogs::Message), 1);
    EXPECT_EQ(names(m), (QStringList{"r1", "r2", "r3"}));
    EXPECT_EQ(m.cell(1, colPlaying), "1");
    EXPECT_FALSE(m.isSelected(1));
}

// The removal works from the last row to the first, so the message for r2 comes before the one for
// r0. Only r1, selected and not playing, goes.
TEST(QueueList, TwoPlayingRowsAreReportedFromTheBottomUp)
{
    ScriptedDialogs dialogs;
    QueueModel m;
    for (const char* n : {"r0", "r1", "r2"}) {
        m.appendRow(row(n));
    }
    m.selectAll();
    m.setCell(0, colPlaying, "1");
    m.setCell(2, colPlaying, "1");
    const QStringList msgs = QueueList::removeSelectedKeepingPlaying(dialogs, m);
    ASSERT_EQ(msgs.size(), 2);
    EXPECT_TRUE(msgs[0].startsWith("\"r2\""));
    EXPECT_TRUE(msgs[1].startsWith("\"r0\""));
    EXPECT_EQ(names(m), (QStringList{"r0", "r2"}));
}

TEST(QueueList, RemoveAllConvertedNeverRemovesAPlayingRow)
{
    QueueModel m;
    for (const char* n : {"r0", "r1", "r2", "r3", "r4"})
        m.appendRow(row(n));
    for (int i : {0, 2, 3})
        m.setCell(i, colConverted, "1");
    EXPECT_EQ(QueueList::removeAllConverted(m), 3);
    EXPECT_EQ(names(m), (QStringList{"r1", "r4"}));

    // A converted row that is playing stays, and is not counted in the returned number either.
    m.setCell(0, colConverted, "1");
    m.setCell(0, colPlaying, "1");
    EXPECT_EQ(QueueList::removeAllConverted(m), 0);
    EXPECT_EQ(m.count(), 2);
}

// The numbers fit rows 83 high: 249 / 83 is exactly 3, while 248 is still in row 2. The maximum
// fits one row more than the queue holds, 11 * 83 - 384 = 529. A position outside the range is
// held to the first or last row, and a list shorter than the view gives a maximum of 0.
TEST(QueueList, ScrollerRangeAndFirstRow)
{
    EXPECT_EQ(QueueList::scrollerMaximum(10, 384), 529);
    EXPECT_EQ(QueueList::firstVisibleRow(249, 10), 3);
    EXPECT_EQ(QueueList::firstVisibleRow(248, 10), 2);
    EXPECT_EQ(QueueList::firstVisibleRow(99999, 10), 9);
    EXPECT_EQ(QueueList::firstVisibleRow(-50, 10), 0);
    EXPECT_EQ(QueueList::scrollerMaximum(1, 384), 0);
}

TEST(DropWalk, WalkOrderIsLastEntryFirstWithSubfoldersExpanded)
{
    QTemporaryDir d;
    const QString top = d.filePath("top");
    QDir().mkpath(top + "/S");
    for (const char* f : {"a", "b", "c"})
        touch(top + "/" + f);
    touch(top + "/S/x");
    touch(top + "/S/y");
    // names order: S, a, b, c (upper case first) -> walked from c back to S
    QStringList got;
    for (const QString& p : DropWalk::walk(top))
        got << QDir(top).relativeFilePath(p);
    // The subfolder is expanded at its own place in the order, and its entries are reversed as
    // well: y before x.
    EXPECT_EQ(got, (QStringList{"c", "b", "a", "S/y", "S/x"}));
}

// A folder's entries come in the order of their readable names, compared as text, letter case and all: names
// that are not valid UTF-8 among them (read as Latin-1), digits compared one by one, accents and characters past
// U+FFFF (which sort by their UTF-16 units, so before U+FF41).
TEST(DropWalk, WalkOrderOfTrickyNames)
{
    QTemporaryDir d;
    const QByteArray top = QFile::encodeName(d.filePath("top"));
    ASSERT_TRUE(QDir().mkpath(d.filePath("top")));
    // Declared after d, so it runs before d's destructor removes the folder, and also when an
    // assertion leaves the test early.
    const auto cleanUp = qScopeGuard([&] { TestSupport::removeContentsByBytes(top); });
    // In the order the walk sorts them in.
    const QList<QByteArray> sorted{
        ".hidden.wav",
        "01.wav",
        "1.wav",
        "B.wav",
        "_under.wav",
        "a.wav",
        "a10.wav",
        "a9.wav",
        "b.wav",
        "cafe.wav",
        "cafz.wav",
        "caf\xE9.wav",      // Latin-1 é
        "caf\xC3\xA9s.wav", // UTF-8 é
        "zz\xFF.wav",       // Latin-1 ÿ
        "\xC3\x89t\xC3\xA9.wav",
        "\xEF\xBB\xBF_bom.wav", // a byte-order mark reads as its three bytes
        "\xE2\x82\xAC.wav",     // €
        "\xF0\x9F\x8E\xB5.wav", // U+1F3B5
        "\xEF\xBD\x81.wav",     // U+FF41
    };
    // Made in an order of their own, so that the folder's listing does not give the answer.
    for (qsizetype i = 0; i < sorted.size(); ++i) {
        // Stepping by 7 reaches every index once only while the number of names is no multiple of
        // 7. With the 19 names here the order is 0, 7, 14, 2, 9 and so on; with 21 it would only
        // ever be 0, 7 and 14.
        const QByteArray& name = sorted.at((i * 7) % sorted.size());
        // The system call takes the name as plain bytes. A QString path could not carry the names
        // that are not valid UTF-8.
        const int fd = ::open((top + '/' + name).constData(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0) << name.toHex().constData();
        ::close(fd);
    }
    QList<QByteArray> walked;
    for (const QString& p : DropWalk::walk(d.filePath("top"))) {
        const QByteArray real = RawPaths::realPath(p);
        // The walk delivers the last entry first, so putting each name in front restores the
        // ascending order of the table. The name is cut from the real bytes of the path, not from
        // its readable form.
        walked.prepend(real.mid(real.lastIndexOf('/') + 1));
    }
    EXPECT_EQ(walked, sorted);
}

// Neither kind of link is followed: b_link points to a file and d_dirlink to a folder whose
// content must not turn up. The entries on both sides of b_link are still delivered.
TEST(DropWalk, SymlinkIsSkippedAloneAndTheFolderGoesOn)
{
    QTemporaryDir d;
    const QString top = d.filePath("top");
    QDir().mkpath(top);
    touch(top + "/a");
    ASSERT_TRUE(QFile::link(top + "/a", top + "/b_link"));
    touch(top + "/c");
    QDir().mkpath(d.filePath("elsewhere"));
    touch(d.filePath("elsewhere/secret"));
    ASSERT_TRUE(QFile::link(d.filePath("elsewhere"), top + "/d_dirlink"));
    QStringList got;
    for (const QString& p : DropWalk::walk(top))
        got << QDir(top).relativeFilePath(p);
    EXPECT_EQ(got, (QStringList{"c", "a"}));
}

// 26 files are taken without a question and 27 are the first number that asks. Answer 1 is
// "Cancel" and answer 0 "Continue", by their place in the list of buttons; Escape counts as a
// refusal. A refused drop yields no files at all, not a part of them.
TEST(DropWalk, LargeFolderAsksFirst)
{
    QTemporaryDir d;
    const QString top = d.filePath("big");
    QDir().mkpath(top);
    // Numbers are padded to two digits, f00 to f25, so f26 below is a new file.
    for (int i = 0; i < 26; ++i)
        touch(QStringLiteral("%1/f%2.mp3").arg(top).arg(i, 2, 10, QLatin1Char('0')));
    {
        ScriptedDialogs dialogs;
        EXPECT_EQ(DropWalk::filesForDrop(dialogs, {top}).size(), 26);
        EXPECT_EQ(dialogs.countOf(Dialogs::Ask), 0);
    }
    touch(top + "/f26.mp3");
    {
        ScriptedDialogs dialogs;
        dialogs.askAnswers = {1};
        bool cancelled = false;
        EXPECT_TRUE(DropWalk::filesForDrop(dialogs, {top}, &cancelled).isEmpty());
        EXPECT_TRUE(cancelled);
        ASSERT_EQ(dialogs.log.size(), 1);
        EXPECT_EQ(dialogs.log[0].text, "The folder contains 27 files.");
        EXPECT_EQ(dialogs.log[0].informative, "Do you want to continue?");
        EXPECT_EQ(dialogs.log[0].buttons, (QStringList{"Continue", "Cancel"}));
        EXPECT_EQ(dialogs.log[0].icon, Dialogs::Caution);
    }
    {
        ScriptedDialogs dialogs;
        dialogs.askAnswers = {0};
        EXPECT_EQ(DropWalk::filesForDrop(dialogs, {top}).size(), 27);
    }
    {
        ScriptedDialogs dialogs;
        dialogs.askAnswers = {ScriptedDialogs::Escape};
        EXPECT_TRUE(DropWalk::filesForDrop(dialogs, {top}).isEmpty());
    }
}

TEST(DropWalk, FolderFilesOfOtherTypesStayBehind)
{
    QTemporaryDir d;
    const QString top = d.filePath("album");
    QDir().mkpath(top + "/CD2");
    for (const char* f : {"01.flac", "cover.jpg", "notes.txt", "rip.log", "album.cue", "README", "02.MP3"})
        touch(top + "/" + f);
    touch(top + "/CD2/01.wav");
    touch(top + "/CD2/desktop.ini");
    ScriptedDialogs dialogs;
    QStringList got;
    for (const QString& p : DropWalk::filesForDrop(dialogs, {top}))
        got << QDir(top).relativeFilePath(p);
    // CD2 sorts after the names that begin with a digit, so walking backwards reaches its file
    // first. "02.MP3" shows that the case of the extension does not matter.
    EXPECT_EQ(got, (QStringList{"CD2/01.wav", "02.MP3", "01.flac"}));
}

// When the first dropped item is a file, the list comes back unchanged: the folder behind it is
// neither expanded nor asked about.
TEST(DropWalk, FilesFirstAreTakenAsTheyAre)
{
    QTemporaryDir d;
    touch(d.filePath("one.mp3"));
    QDir().mkpath(d.filePath("folder"));
    const QStringList dropped{d.filePath("one.mp3"), d.filePath("folder")};
    ScriptedDialogs dialogs;
    EXPECT_EQ(DropWalk::filesForDrop(dialogs, dropped), dropped);
    EXPECT_TRUE(dialogs.log.isEmpty());
}
