/*
 * Keeps each toolbar's arrangement as one group of a shared INI file: a flag plus an array of
 * identifiers. Saving replaces the whole group, loading reads it back, and forgetting removes it,
 * so that a later load finds none. Each call opens the file afresh, so no state is held between
 * calls.
 */
#include "toolbar/ToolbarArrangement.h"

#include <QDir>
#include <QSettings>

#include "platform/SpecialFolders.h"

namespace ToolbarArrangement {

namespace {
const QString kSaved = QStringLiteral("saved");
const QString kItems = QStringLiteral("itemIdentifiers");
} // namespace

QString spaceItemIdentifier() { return QStringLiteral("NSToolbarSpaceItem"); }
QString flexibleSpaceItemIdentifier() { return QStringLiteral("NSToolbarFlexibleSpaceItem"); }

bool isSpace(const QString& identifier)
{
    return identifier == spaceItemIdentifier() || identifier == flexibleSpaceItemIdentifier();
}

QString filePath() { return QDir(SpecialFolders::preferences()).filePath(QStringLiteral("quavero-toolbars.ini")); }

std::optional<QStringList> load(const QString& toolbarIdentifier)
{
    // With an empty folder the file name would be relative and land in the working directory.
    if (SpecialFolders::preferences().isEmpty())
        return std::nullopt;
    QSettings file(filePath(), QSettings::IniFormat);
    file.beginGroup(toolbarIdentifier);
    // "saved" tells an empty arrangement (the user took every item away) from none at all.
    if (!file.value(kSaved).toBool())
        return std::nullopt;
    QStringList items;
    // A missing array gives 0, so a saved empty arrangement comes back as an empty list, not as
    // none.
    const int n = file.beginReadArray(kItems);
    for (int i = 0; i < n; ++i) {
        file.setArrayIndex(i);
        const QString id = file.value(QStringLiteral("identifier")).toString();
        if (!id.isEmpty())
            items << id;
    }
    file.endArray();
    return items;
}

bool save(const QString& toolbarIdentifier, const QStringList& identifiers)
{
    if (SpecialFolders::preferences().isEmpty())
        return false;
    QDir().mkpath(SpecialFolders::preferences());
    QSettings file(filePath(), QSettings::IniFormat);
    file.beginGroup(toolbarIdentifier);
    // Without this, saving 3 items over 5 would leave the entries of the last two in the file.
    file.remove(QString()); // the group's old entries
    file.setValue(kSaved, true);
    file.beginWriteArray(kItems, int(identifiers.size()));
    for (int i = 0; i < identifiers.size(); ++i) {
        file.setArrayIndex(i);
        file.setValue(QStringLiteral("identifier"), identifiers.at(i));
    }
    file.endArray();
    file.endGroup();
    // Writes now, so that the status below tells how the write went.
    file.sync();
    return file.status() == QSettings::NoError;
}

void forget(const QString& toolbarIdentifier)
{
    if (SpecialFolders::preferences().isEmpty())
        return;
    QSettings file(filePath(), QSettings::IniFormat);
    file.remove(toolbarIdentifier);
    file.sync();
}

} // namespace ToolbarArrangement
