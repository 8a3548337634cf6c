#pragma once
#include <QPointer>
#include <QSharedPointer>

#include "updater/SparkPlug.h"
#include "updater/UpdateInstaller.h"
#include "updater/ui/UpdaterWindow.h"

class QLabel;
class QProgressBar;
class QPushButton;

// The updater's progress window: checking the feed, downloading the update, verifying and unzipping it, ready
// to install, installing. One window at most; it is modeless and has no close box. Its one button is "Cancel"
// (checking, downloading; disabled while extracting and installing) or "Install and Relaunch" (ready).
class SparkPlugProgress : public UpdaterWindow {
    Q_OBJECT
public:
    // The open window, or a new one.
    static SparkPlugProgress* instance();
    // The open window, or none.
    static SparkPlugProgress* current();
    // Closes the open window, if any.
    static void closeIfOpen();
    // When the open window works on an update (downloading, extracting, ready or installing), brings it to the
    // front and returns true: a new check must not take that update's place.
    static bool showUpdateUnderWay();

    // Sets a display for a checker, starts the display's stage and shows the window. A different checker takes
    // the window over; whatever stage ran for the earlier one stops.
    void ShowWithMode(int mode, const QSharedPointer<SparkPlug>& checker);
    int DisplayMode() const { return m_displayMode; }
    QSharedPointer<SparkPlug> CalledFrom() const { return m_calledFrom; }

    // The button's action.
    void pbCancel_Action();

    QLabel* cvApplicationIcon() const { return m_icon; }
    QLabel* lblSubtitle() const { return m_subtitle; }
    QProgressBar* pbProgress() const { return m_progress; }
    QPushButton* pbCancel() const { return m_cancel; }
    QLabel* lblStatus() const { return m_status; }
    // The download, verification and install stages of this window.
    UpdateInstaller* installer() const { return m_installer; }

    static QString kCancelCaption();
    static QString kTitle();
    static QString kCheckingForUpdates();
    static QString kDownloadingUpdate();
    static QString kMBSeparator();
    static QString kInstallingUpdate();
    static QString kInstallAndRelaunchCaption();
    static QString kReadyToInstall();
    static QString kExtractingUpdate();

protected:
    void aboutToClose() override;

private:
    SparkPlugProgress();
    // Places the controls for the display, grown where their texts need more room, and sizes the window to them.
    void placeControls();
    void makeInstaller();
    void StartDownload();
    void StartExtract();
    void StartInstall();

    QLabel* m_icon = nullptr;
    QLabel* m_subtitle = nullptr;
    QProgressBar* m_progress = nullptr;
    QPushButton* m_cancel = nullptr;
    QLabel* m_status = nullptr;
    UpdateInstaller* m_installer = nullptr;

    QSharedPointer<SparkPlug> m_calledFrom;
    int m_displayMode = 0;
};
