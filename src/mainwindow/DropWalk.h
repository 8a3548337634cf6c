#pragma once
#include <QString>
#include <QStringList>

// Turns one drop into the list of files for intake.
class Dialogs;

namespace DropWalk {

constexpr int kQuestionThreshold = 26;

// Number of entries directly in a folder (files and subfolders alike), as the folder question shows it.
int folderEntryCount(const QString& folder);

// Walks a dropped folder with an explicit stack: a folder's entries are taken from its last to its first, and a
// subfolder is expanded where it is met (a folder with a, b, S, c where S holds x, y gives c, y, x, b, a).
// Symbolic links and unreadable entries are skipped one by one; the rest of their folder is still walked.
// Entries are read by their bytes: a name that is not valid UTF-8 comes back as a stand-in (RawPaths).
QStringList walk(const QString& folder);

// The question for a large folder: "The folder contains 27 files." / "Do you want to continue?".
QString questionText(int count);
QString questionInformative();

// Handles one drop of paths in drag order: a first item that is a folder is walked (the other items are
// ignored), asking first when it holds more than 26 entries, and the files of an accepted type (FileTypes1) found
// in it are taken; otherwise every item is taken as it is. Returns
// the files for intake (empty when the user cancelled or nothing was found). *cancelled tells a cancel apart.
QStringList filesForDrop(Dialogs& dialogs, const QStringList& dropped, bool* cancelled = nullptr);

} // namespace DropWalk
