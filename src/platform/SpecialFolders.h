#pragma once
#include <QString>

// The folders the program uses, in their Linux (XDG) form.
namespace SpecialFolders {

QString preferences();   // the XDG config folder (settings files)
QString music();         // the user's Music folder
QString desktop();
QString home();
QString applications();  // XDG data home / applications (desktop entries)
// This run's private temporary folder (created on first use, removed when the program ends).
QString temporary();
// A new unique file path in the private temporary folder, ending in suffix (such as ".jpg").
QString uniqueTemporaryFile(const QString& stem, const QString& suffix);

} // namespace SpecialFolders
