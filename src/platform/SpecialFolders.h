#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

// The folders the program uses, in their Linux (XDG) form.
namespace SpecialFolders {

QString preferences(); // the XDG config folder (settings files)
QString music();       // the user's Music folder
QString desktop();
QString home();
// The first of folders that exists; the home folder when none does. Dialogs start there: a folder that is not
// there (a Desktop the desktop never made) would have the user name a file where none can be written.
QString firstExisting(const QStringList& folders);
QString applications(); // XDG data home / applications (desktop entries)
// This run's private temporary folder (created on first use, removed when the program ends). Empty when it could
// not be created: then no temporary path is handed out at all.
QString temporary();
// A new unique file path in the private temporary folder, ending in suffix (such as ".jpg"); empty when there is
// no private temporary folder.
QString uniqueTemporaryFile(const QString& stem, const QString& suffix);
// True for an existing file that really lies inside the private temporary folder (a link there to a file
// elsewhere does not count): one of the program's own files.
bool isTemporary(const QString& path);
// Tests: temporary() answers as if the private folder could not be created (true) or as it is (false).
void refuseTemporaryForTests(bool refused);

// Who owns a private temporary folder: a process, told apart from a later one that got its id by the machine's
// boot and the time the process started.
struct Owner {
    qint64 pid = 0;
    QByteArray boot;  // the kernel's id of this boot
    QByteArray start; // the process's start, in clock ticks since the boot
};
// This process.
Owner thisProcess();
// Whether owner still runs: the same boot, and a process of that id that started at that time.
bool isRunning(const Owner& owner);
// The note a private temporary folder carries (its file kOwnerNote): the owner's id, boot and start, one a line.
constexpr const char* kOwnerNote = ".owner";
QByteArray ownerNote(const Owner& owner);
// The owner a note names; pid 0 when the text is no such note.
Owner ownerFromNote(const QByteArray& note);

// Removes the private temporary folders, in parent (the system's temporary folder), of the program's runs that
// are gone (ended by kill -9, a crash, a power cut): a folder "quavero-" and six letters or digits, a real folder
// of this user, whose note names an owner that no longer runs. A folder without a note (of a run that is just
// making it, or of an older version) is left alone unless it last changed before the machine started; the folder
// of a run that lives is never touched, nor any link or other entry. Links inside a removed folder are removed,
// never followed. Returns the folders removed.
QStringList sweepGoneRuns(const QString& parent);

} // namespace SpecialFolders
