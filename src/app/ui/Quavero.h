#pragma once
#include <QByteArray>
#include <QObject>
#include <QString>
#include <memory>

class CdDrive;
class Dialogs;
class DriveCommands;
class MainMenu;
class QWidget;
class SystemActions;
class UpdaterSystem;

// The application object: answers the program's Open and open-document events, and owns the platform services
// the program runs with.
class Quavero : public QObject {
    Q_OBJECT
public:
    // The platform services: the desktop's own (the program: real dialogs, system actions, the drive tools, the
    // updater's quit and relaunch), or none, so that each seam's stand-in answers unless a test installs its own.
    enum class Services { Desktop, StandIns };

    explicit Quavero(Services services = Services::StandIns, QObject* parent = nullptr);
    ~Quavero() override;

    // The one application object (App in the rest of the program).
    static Quavero* App();

    // Runs once after start-up: system check, scroll-bar style, notifications, update check, file-manager entry.
    // Returns false when the program must quit (the system is too old).
    bool Event_Open();
    // A file or folder handed over by the desktop, the command line or a later start (its path as the system
    // spells it): taken in like a drop.
    void Event_OpenDocument(const QByteArray& item);

    // The menu commands. Each returns true when it handled the command. All but About and Check for update do
    // nothing while a batch runs.
    bool _Preferences_Action();
    bool _About_Action();
    bool _FileAdd_Action();
    bool _ToolsImportCD_Action();
    bool _ToolsEditMetadata_Action();
    bool _CheckUpdate_Action();
    // Binds the commands to the menu bar's items by item name (the application object handles them; Quit closes
    // the main window, which refuses while a batch runs).
    static void bindMenu(MainMenu& menu);

    // Whether desktop notifications can be posted (the notification centre of the main window).
    bool notificationsAvailable() const { return m_notifications; }

private:
    bool m_notifications = false;
    // The desktop services, installed while this object lives.
    std::unique_ptr<Dialogs> m_dialogs;
    std::unique_ptr<SystemActions> m_systemActions;
    std::unique_ptr<DriveCommands> m_driveCommands;
    std::unique_ptr<CdDrive> m_cdDrive;
    std::unique_ptr<UpdaterSystem> m_updaterSystem;
};
