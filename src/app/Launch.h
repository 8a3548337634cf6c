#pragma once
#include <QString>
#include <QList>
#include <QStringList>

// The checks and installs the program makes when it starts, kept apart from any window so tests can call them.
namespace Launch {

// The system version check: false when the system is too old to run on ("Quavero only works with OS X 10.6 or
// later"). A failed version query refuses nothing.
bool systemVersionAccepted();
constexpr const char* kTooOldMessage = "Quavero only works with OS X 10.6 or later";

// True when the system is newer than 10.7.0: the queue list then uses the custom overlay scroller.
bool isOSLion();

// The file manager's "Open with Quavero" entry: a desktop entry in the user's applications folder. Its name
// (without ".desktop") is also the program's desktop file name, so the desktop shows the entry's icon for the
// window and its notifications.
constexpr const char* kDesktopEntryName = "Open with Quavero";
// The application's name; Qt also names the class of the program's windows (WM_CLASS) after it.
constexpr const char* kApplicationName = "Quavero";
enum class EntryResult { AlreadyInstalled, Installed, Replaced, Failed };
QString desktopEntryPath();
// Installs the entry for the given program when it is missing, and writes it anew when its Exec no longer runs
// this program (the program moved or was built elsewhere). An entry whose Exec runs this program is left as it
// is, with any edit the user made. The applications folder is created first when it does not exist.
EntryResult installDesktopEntry(const QString& programPath);
// The program an entry's text runs: the first word of its Exec value, unquoted; empty when it has none.
QString desktopEntryProgram(const QByteArray& entryText);
// The entry's text for a program at programPath.
QByteArray desktopEntryText(const QString& programPath);
// A path quoted for the Exec key of a desktop entry.
QString desktopExecQuote(const QString& path);
// The command of the Exec key that runs the program at programPath (the files, "%F", follow it).
QString desktopExecCommand(const QString& programPath);

// The files named on the command line (argv[1..]), as absolute paths, in their order, each once. They stay
// bytes, as the system gave them: a name need not be valid UTF-8.
QList<QByteArray> documentsFromArguments(const QList<QByteArray>& arguments, const QByteArray& workingFolder);

// What one word of the command line is. The program reads its command line before the toolkit does and hands
// the toolkit only its options, so a file whose name looks like one ("-style=x.mp3", "-qwindowtitle") is opened
// like any other file.
enum class Argument {
    Name,          // a file or folder to open
    ToolkitOption, // an option of the toolkit or of the window system, or the value such an option takes
    EndOfOptions,  // "--": every word after it is a name
};
// Each word of arguments (argv[1..]) read in turn: a word that names an existing file or folder (relative to
// workingFolder, or absolute; a link counts, whatever it points at) is always a name, as is every word after
// "--". Any other word that begins with "-" is a toolkit option; one that takes a value ("-style fusion") takes
// the next word with it, unless that word is an existing file or "--". The remaining words are names (a file
// that is not there is reported as such when it is opened).
QList<Argument> readArguments(const QList<QByteArray>& arguments, const QByteArray& workingFolder);

} // namespace Launch
