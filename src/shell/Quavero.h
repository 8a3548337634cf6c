#pragma once
#include <QByteArray>
#include <QObject>
#include <QString>
#include <memory>

#include "mainwindow/CoreServiceSet.h"
#include "mainwindow/CoreServices.h"

class CdDrive;
class Dialogs;
class DriveCommands;
class MainMenu;
class MainWindow;
class QWidget;
class SettingsLoader;
class SystemActions;
class UpdaterSystem;
struct UpdaterSeams;

// The application object, the one place that builds the program: it owns the platform services the program runs
// with, the core services (the queue, the scheduler and its three runs, the intake, the open-document hand-over,
// the preview player) and the main window, and hands each user the services it works with. It answers the
// program's Open and open-document events and the menu commands.
class Quavero : public QObject {
    Q_OBJECT
public:
    // Over the desktop's own platform services (the program: real dialogs, system actions, the drive tools, the
    // updater's quit and relaunch), owned by this object.
    explicit Quavero(QObject* parent = nullptr);
    // Over platform seams the caller owns (a test's stand-ins), which outlive this object.
    explicit Quavero(const PlatformSeams& seams, QObject* parent = nullptr);
    ~Quavero() override;

    // The core services, by reference, as their users are handed them.
    CoreServices services();
    // The main window, made over the services (its Open event run and its menu bound to this object) on first
    // use.
    MainWindow& window();

    // Runs once after start-up, before the window is painted: system check, scroll-bar style.
    // Returns false when the program must quit (the system is too old).
    bool Event_Open();
    // Runs once the window has been painted: the update check and the file-manager entry, which the window need not
    // wait for.
    void Event_Shown();
    // A file or folder handed over by the desktop, the command line or a later start (its path as the system
    // spells it): taken in like a drop.
    void Event_OpenDocument(const QByteArray& item);
    // The program is about to end (the application's quit, however it came): a batch or an audio CD import that
    // still runs is stopped as the user's Stop stops it (our own processes end and their partial outputs go; an
    // unfinished job never moves its source to the Trash), and this waits until it has ended, or until its
    // stubborn jobs have been killed.
    void Event_Quitting();

    // The menu commands. Each returns true when it handled the command. All but About and Check for update do
    // nothing while a batch runs.
    bool _Preferences_Action();
    bool _About_Action();
    bool _FileAdd_Action();
    bool _ToolsImportCD_Action();
    bool _ToolsEditMetadata_Action();
    bool _CheckUpdate_Action();
    // Binds the commands to the menu bar's items by item name (this object handles them; Quit closes the main
    // window, which refuses while a batch runs).
    void bindMenu(MainMenu& menu);

private:
    struct DesktopSeams;
    // What the update checks work with.
    UpdaterSeams updaterSeams() const;
    Quavero(std::unique_ptr<DesktopSeams> desktop, const PlatformSeams* seams, QObject* parent);
    static std::unique_ptr<DesktopSeams> desktopSeams(Quavero* app);

    // The desktop services when this object owns them; they go after everything that was handed them.
    std::unique_ptr<DesktopSeams> m_desktop;
    // The core services, built in the order they depend on each other.
    CoreServiceSet m_core;

    // Made by window(); it goes before the services it was handed.
    std::unique_ptr<MainWindow> m_window;
};
