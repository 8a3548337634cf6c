/*
 * Builds a cell's menu and maps the chosen entry back to an action by its text alone. choose()
 * therefore needs the playText that build() was given, or the play entry is no longer recognised.
 */
#include "grid/GridClickMenu.h"

#include "app/Translations.h"
#include "queue/QueueList.h"
#include "queue/QueueRow.h"

namespace GridClickMenu {

Menu build(const QueueRow& row, const QString& playText)
{
    Menu m;
    m.entries = {Translations::_RevealinFinder(), playText, QStringLiteral("-"), kEncodeTo};
    m.encodeTo = QueueList::codecMenuItems();
    m.checked = QueueList::checkedCodecMenuItem(row);
    return m;
}

Choice choose(const QString& entryText, const QString& playText)
{
    if (entryText.isEmpty())
        return {};
    if (entryText == Translations::_RevealinFinder())
        return {Action::Reveal, {}};
    if (entryText == playText)
        return {Action::Play, {}};
    const QStringList codecs = QueueList::codecMenuItems();
    const int i = codecs.indexOf(entryText);
    if (i >= 0)
        return {Action::SetCodec, QueueList::overrideForMenuItem(i)};
    // The separator and the submenu's title match nothing above and end here, as no action.
    return {};
}

} // namespace GridClickMenu
