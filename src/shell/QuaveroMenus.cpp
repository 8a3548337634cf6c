// The application's menu commands.
#include <QAction>

#include "app/Resources.h"
#include "app/globalProperties.h"
#include "mainwindow/ui/MainMenu.h"
#include "shell/Quavero.h"
#include "cdimport/CdImport.h"
#include "intake/Intake.h"
#include "queue/QueueList.h"
#include "queue/QueueModel.h"
#include "mainwindow/ui/MainWindow.h"
#include "mainwindow/ui/WindowTimer.h"
#include "metadata/ui/sheetMetaData.h"
#include "settings/ui/SettingsWindows.h"
#include "app/globalFunctions.h"
#include "platform/Dialogs.h"
#include "updater/UpdaterSystem.h"

bool Quavero::_Preferences_Action() { return SettingsWindows::showPreferences(&window()); }

bool Quavero::_About_Action()
{
    m_core.seams.dialogs.about(
        QStringLiteral("About Quavero"), QStringLiteral("<b>Quavero</b>"),
        QStringLiteral("An audio converter for the desktop.<br><br>"
                       "This program uses libraries of the libavcodec project under the LGPL version 2.1."),
        Resources::NewOndrel());
    return false;
}

bool Quavero::_FileAdd_Action()
{
    if (m_core.scheduler.isConverting())
        return false;
    globalFunctions::AddFiles(m_core.intake);
    return true;
}

// Refused only when something converts and it is not the CD import: a file conversion alone
// returns false, while a running import or an idle program gets as far as the timer.
bool Quavero::_ToolsImportCD_Action()
{
    // Given again while an import runs, the command stops it.
    if (m_core.scheduler.isConverting() && !m_core.cdImport.isRunning())
        return false;
    window().startCDProcessTimer()->setMode(WindowTimer::ModeSingle);
    return true;
}

bool Quavero::_ToolsEditMetadata_Action()
{
    if (m_core.scheduler.isConverting())
        return false;
    // Has to pass before the sheet is fetched, so a refused selection neither creates the sheet
    // nor reloads an existing one.
    if (!QueueList::confirmMetadataSelection(m_core.seams.dialogs, m_core.queue))
        return false;
    sheetMetaData* sheet =
        sheetMetaData::instance(m_core.queue, m_core.seams.dialogs, m_core.seams.networkState, &window());
    sheet->loadMetaData();
    // Cleared after loading and before showing, so the sheet opens with no cover change recorded,
    // whatever an earlier use left behind.
    globalProperties::coverartIsChanged = false;
    sheet->Show();
    return true;
}

bool Quavero::_CheckUpdate_Action()
{
    globalFunctions::CheckUpdate(updaterSeams(), true);
    return true;
}

// Pairs item names with member functions in one table, so a further command of this kind needs
// only its handler and a row.
void Quavero::bindMenu(MainMenu& menu)
{
    const struct {
        const char* item;
        bool (Quavero::*handler)();
    } bindings[] = {
        {"Preferences", &Quavero::_Preferences_Action},
        {"About", &Quavero::_About_Action},
        {"FileAdd", &Quavero::_FileAdd_Action},
        {"ToolsImportCD", &Quavero::_ToolsImportCD_Action},
        {"ToolsEditMetadata", &Quavero::_ToolsEditMetadata_Action},
        {"CheckUpdate", &Quavero::_CheckUpdate_Action},
    };
    for (const auto& b : bindings) {
        if (QAction* a = menu.item(QString::fromLatin1(b.item))) {
            // Copied because the table is local to this call, while the lambda runs later, when
            // the action is triggered. The handler's bool result is dropped there.
            const auto handler = b.handler;
            QObject::connect(a, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
        }
    }
    // Kept out of the table because it closes the window and has no handler in this class.
    if (QAction* quit = menu.item(QStringLiteral("FileQuit")))
        QObject::connect(quit, &QAction::triggered, this, [this] { window().close(); });
}
