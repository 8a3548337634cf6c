#pragma once
#include <QSharedPointer>

class SparkPlug;

// The updater's two windows as the checker sees them: the progress window (SparkPlugProgress) and the
// update-available window (SparkPlugDialog). The program installs the real windows; tests may install their own.
class SparkPlugWindows {
public:
    // The progress window's display modes.
    enum Mode {
        UpdaterModeChecking = 0,
        UpdaterModeDownloading = 1,
        UpdaterModeExtracting = 2,
        UpdaterModeReady = 3,
        UpdaterModeInstalling = 4
    };

    virtual ~SparkPlugWindows() = default;

    // SparkPlugProgress.ShowWithMode: shows the progress window in a mode for a checker (and starts the
    // mode's stage).
    virtual void showProgress(int mode, const QSharedPointer<SparkPlug>& checker) = 0;
    // Closes the progress window when it is open.
    virtual void closeProgress() = 0;
    // SparkPlugDialog.ShowFromObject: announces the checker's newer version.
    virtual void showUpdateAvailable(const QSharedPointer<SparkPlug>& checker) = 0;

    // The installed windows, or none.
    static SparkPlugWindows* instance();
    static SparkPlugWindows* install(SparkPlugWindows* windows);
};
