#pragma once
#include <QString>
#include <QStringList>

// The checks and installs the program makes when it starts, kept apart from any window so tests can call them.
namespace Launch {

// The system version check: false when the system is too old to run on ("Quavero only works with OS X 10.6 or
// later"). A failed version query refuses nothing.
bool systemVersionAccepted();
constexpr const char* kTooOldMessage = "Quavero only works with OS X 10.6 or later";

// True when the system is newer than 10.7.0: the queue list then uses the custom overlay scroller.
bool isOSLion();

// The file manager's "Open with Quavero" entry: a desktop entry in the user's applications folder.
enum class EntryResult { AlreadyInstalled, Installed, Failed };
QString desktopEntryPath();
// Installs the entry for the given program when it is missing; an installed entry is never replaced.
// The applications folder is created first when it does not exist.
EntryResult installDesktopEntry(const QString& programPath);
// The entry's text for a program at programPath.
QByteArray desktopEntryText(const QString& programPath);
// A path quoted for the Exec key of a desktop entry.
QString desktopExecQuote(const QString& path);

// The files named on the command line (argv[1..]), as absolute paths, in their order, each once.
QStringList documentsFromArguments(const QStringList& arguments, const QString& workingFolder);

} // namespace Launch
