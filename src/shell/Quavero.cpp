#include "shell/Quavero.h"

#include <QApplication>

#include "app/globalFunctions.h"
#include "app/globalProperties.h"
#include "app/Launch.h"
#include "cdimport/CdDrive.h"
#include "mainwindow/ui/MainMenu.h"
#include "mainwindow/ui/ListboxCanvas.h"
#include "mainwindow/ui/MainWindow.h"
#include "platform/Dialogs.h"
#include "platform/SystemActions.h"
#include "platform/ui/WidgetDialogs.h"
#include "toolbar/DriveCommands.h"
#include "updater/UpdaterSystem.h"

Quavero::Quavero(Services services, QObject* parent) : QObject(parent)
{
    if (services == Services::Desktop) {
        // A message or question belongs to this object's main window when no other window is active, so nothing
        // (a hand-over from another start among them) can raise the window over it.
        m_dialogs = std::make_unique<WidgetDialogs>([this]() -> QWidget* { return m_window.get(); });
        m_systemActions = std::make_unique<SystemActions>();
        m_driveCommands = std::make_unique<ProcessDriveCommands>();
        m_cdDrive = std::make_unique<ProcessCdDrive>();
        m_updaterSystem = std::make_unique<UpdaterSystem>();
        Dialogs::install(m_dialogs.get());
        SystemActions::install(m_systemActions.get());
        DriveCommands::install(m_driveCommands.get());
        CdDrive::install(m_cdDrive.get());
        UpdaterSystem::install(m_updaterSystem.get());
    }
}

Quavero::~Quavero()
{
    m_window.reset();
    if (m_dialogs) {
        Dialogs::install(nullptr);
        SystemActions::install(nullptr);
        DriveCommands::install(nullptr);
        CdDrive::install(nullptr);
        UpdaterSystem::install(nullptr);
    }
}

CoreServices Quavero::services() { return m_core.refs(); }

MainWindow& Quavero::window()
{
    if (!m_window) {
        m_window = std::make_unique<MainWindow>(services());
        bindMenu(*m_window->mainMenu());
        m_window->Event_Open();
    }
    return *m_window;
}

bool Quavero::Event_Open()
{
    // Support files need no hiding here: the tools live in the program's own Resources folder.
    if (!Launch::systemVersionAccepted()) {
        Dialogs::instance().message(QString::fromLatin1(Launch::kTooOldMessage));
        return false;
    }
    globalProperties::IsOSLion = Launch::isOSLion();
    if (!globalProperties::IsOSLion)
        window().ListboxCanvas()->useStandardScrollBar();
    globalFunctions::CheckUpdate(false);
    Launch::installDesktopEntry(QCoreApplication::applicationFilePath());
    return true;
}

void Quavero::Event_OpenDocument(const QByteArray& item)
{
    // Taken in like a drop (a folder is walked); while a batch runs it waits until the batch has ended.
    m_core.openDocuments.openHandedOver({item});
}
