#pragma once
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

} // namespace SpecialFolders
