/*
 * Runs a table of field texts through OutputFolder::choose with a Music folder inside a temporary
 * directory, and compares the folder, the field text and the presence of an error. Where a row
 * expects success, the folder must also exist on disk afterwards.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "mainwindow/OutputFolder.h"

TEST(OutputFolder, ChoiceFromTheFieldText)
{
    QTemporaryDir dir;
    const QString music = dir.filePath("Music");
    // Not created here, so the first row passes only if choose() makes the folder itself.
    const QString fallback = music + "/Quavero";
    const QString existing = dir.filePath("Existing");
    QDir().mkpath(existing);
    const QString gone = dir.filePath("Gone/Deeper");
    // A plain file cannot contain a folder, so "blocker/out" cannot be created; the expected
    // result keeps the refused path instead of switching to the default.
    QFile blocker(dir.filePath("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    struct Case {
        QString text, folder, fieldText;
        bool ok;
    };
    const Case cases[] = {
        {"", fallback, fallback, true},              // no choice yet: the default, created
        {existing, existing, existing, true},        // a folder that is there
        {gone, gone, gone, true},                    // deleted since: made again, text unchanged
        {"relative/path", fallback, fallback, true}, // not a path: the default
        {dir.filePath("blocker/out"), dir.filePath("blocker/out"), dir.filePath("blocker/out"), false},
        {dir.filePath("blocker"), dir.filePath("blocker"), dir.filePath("blocker"), false}, // a file, not a folder
    };
    for (const Case& c : cases) {
        const OutputFolderChoice got = OutputFolder::choose(c.text, music);
        EXPECT_EQ(got.folder, c.folder) << c.text.toStdString();
        EXPECT_EQ(got.fieldText, c.fieldText) << c.text.toStdString();
        EXPECT_EQ(got.error.isEmpty(), c.ok) << c.text.toStdString();
        if (c.ok) {
            EXPECT_TRUE(QFileInfo(got.folder).isDir()) << c.text.toStdString();
        }
    }
}
