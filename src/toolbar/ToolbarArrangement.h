#pragma once
#include <QString>
#include <QStringList>
#include <optional>

// The user's arrangement of a toolbar: its item identifiers from left to right, kept under the toolbar's
// identifier in an INI file of the preferences folder (the desktop has no toolbar store of its own).
namespace ToolbarArrangement {

// The standard identifiers of a fixed space and of a flexible space.
QString spaceItemIdentifier();         // "NSToolbarSpaceItem"
QString flexibleSpaceItemIdentifier(); // "NSToolbarFlexibleSpaceItem"
bool isSpace(const QString& identifier);

// The file that holds the arrangements: "<preferences>/quavero-toolbars.ini".
QString filePath();

// The saved arrangement of a toolbar; none when the user never arranged it (an arrangement may be empty).
std::optional<QStringList> load(const QString& toolbarIdentifier);
// Saves the arrangement; false when the file could not be written.
bool save(const QString& toolbarIdentifier, const QStringList& identifiers);
// Forgets the arrangement, so the toolbar shows its default again.
void forget(const QString& toolbarIdentifier);

} // namespace ToolbarArrangement
