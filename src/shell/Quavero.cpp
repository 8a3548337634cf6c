#include "shell/Quavero.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include "app/globalFunctions.h"
#include "app/globalProperties.h"
#include "app/Launch.h"
#include "cdimport/CdDrive.h"
#include "mainwindow/ui/MainMenu.h"
#include "mainwindow/ui/ListboxCanvas.h"
#include "mainwindow/ui/MainWindow.h"
#include "platform/Dialogs.h"
#include "platform/NetworkState.h"
#include "platform/SystemActions.h"
#include "platform/ui/WidgetDialogs.h"
#include "settings/Preferences.h"
#include "toolbar/DriveCommands.h"
#include "updater/UpdaterSystem.h"

// The desktop's own platform services.
struct Quavero::DesktopSeams {
    std::unique_ptr<Dialogs> dialogs;
    SystemActions systemActions;
    UpdaterSystem updaterSystem;
    ProcessCdDrive cdDrive;
    ProcessDriveCommands driveCommands;
    SettingsLoader settingsLoader;
    NetworkState networkState;

    PlatformSeams refs()
    {
        return {*dialogs, systemActions, updaterSystem, cdDrive, driveCommands, settingsLoader, networkState};
    }
};

std::unique_ptr<Quavero::DesktopSeams> Quavero::desktopSeams(Quavero* app)
{
    auto seams = std::make_unique<DesktopSeams>();
    // A message or question belongs to this object's main window when no other window is active, so nothing
    // (a hand-over from another start among them) can raise the window over it.
    seams->dialogs = std::make_unique<WidgetDialogs>([app]() -> QWidget* { return app->m_window.get(); });
    return seams;
}

Quavero::Quavero(QObject* parent) : Quavero(desktopSeams(this), nullptr, parent) {}

Quavero::Quavero(const PlatformSeams& seams, QObject* parent) : Quavero(nullptr, &seams, parent) {}

Quavero::Quavero(std::unique_ptr<DesktopSeams> desktop, const PlatformSeams* seams, QObject* parent)
    : QObject(parent), m_desktop(std::move(desktop)), m_core(m_desktop ? m_desktop->refs() : *seams)
{
    if (const QCoreApplication* core = QCoreApplication::instance())
        connect(core, &QCoreApplication::aboutToQuit, this, &Quavero::Event_Quitting);
}

Quavero::~Quavero() { m_window.reset(); }

UpdaterSeams Quavero::updaterSeams() const
{
    return {m_core.seams.dialogs, m_core.seams.systemActions, m_core.seams.updaterSystem};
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

void Quavero::Event_Quitting()
{
    // Long enough for the jobs that ignore the request to end to be killed, and for their ends to come in.
    constexpr int kLongestWaitMs = 10000;
    if (!m_core.scheduler.isActive() && !m_core.cdImport.isRunning())
        return;
    // The same stop as the user's: each run ends what it began. Nobody is there to read its report.
    m_core.scheduler.setProgramEnding();
    m_core.cdImport.stop();
    m_core.conversion.stop();
    m_core.merge.stop();
    m_core.scheduler.stop();
    if (!m_core.scheduler.isActive())
        return;
    QEventLoop ending;
    connect(&m_core.scheduler, &JobScheduler::batchFinished, &ending, &QEventLoop::quit);
    QTimer::singleShot(kLongestWaitMs, &ending, &QEventLoop::quit);
    ending.exec(QEventLoop::ExcludeUserInputEvents);
}

bool Quavero::Event_Open()
{
    // Support files need no hiding here: the tools live in the program's own Resources folder.
    if (!Launch::systemVersionAccepted()) {
        m_core.seams.dialogs.message(QString::fromLatin1(Launch::kTooOldMessage));
        return false;
    }
    globalProperties::IsOSLion = Launch::isOSLion();
    if (!globalProperties::IsOSLion)
        window().ListboxCanvas()->useStandardScrollBar();
    return true;
}

void Quavero::Event_Shown()
{
    globalFunctions::CheckUpdate(updaterSeams(), false);
    Launch::installDesktopEntry(QCoreApplication::applicationFilePath());
}

void Quavero::Event_OpenDocument(const QByteArray& item)
{
    // Taken in like a drop (a folder is walked); while a batch runs it waits until the batch has ended.
    m_core.openDocuments.openHandedOver({item});
}
