/*
 * Carries an update through its stages inside one window. ShowWithMode() sets up the display for a
 * stage and then starts its work. The installer's signals, wired in makeInstaller(), either move
 * the window on (download to extracting, extracting to ready) or report a failure to the checker
 * in m_calledFrom. The button cancels a check or download, or starts the installation. Closing the
 * window abandons whatever the installer holds.
 */
#include "updater/ui/SparkPlugProgress.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <utility>

#include "app/Translations.h"
#include "platform/Placement.h"
#include "platform/ui/TextRoom.h"
#include "updater/SparkPlug.h"

namespace {

// The guarded pointer shared by the static methods and aboutToClose(). It turns null by itself
// when the window is destroyed, so a stale address is never handed out.
QPointer<SparkPlugProgress>& openWindow()
{
    static QPointer<SparkPlugProgress> w;
    return w;
}

} // namespace

SparkPlugProgress* SparkPlugProgress::instance()
{
    // aboutToClose() has already cleared the pointer of a closing window, so a fresh window is
    // made even while the old one still waits for its deferred deletion.
    if (!openWindow())
        openWindow() = new SparkPlugProgress;
    return openWindow();
}

SparkPlugProgress* SparkPlugProgress::current() { return openWindow(); }

void SparkPlugProgress::closeIfOpen()
{
    // The local pointer is needed because closeWindow() clears the shared one through
    // aboutToClose() while it is still running.
    if (SparkPlugProgress* w = openWindow())
        w->closeWindow();
}

bool SparkPlugProgress::showUpdateUnderWay()
{
    SparkPlugProgress* w = openWindow();
    // A window without a checker has no stage yet, and one that is only checking has no update to
    // lose, so both let a new check go ahead.
    if (!w || w->isClosed() || !w->m_calledFrom || w->m_displayMode == SparkPlug::UpdaterModeChecking)
        return false;
    w->showInFront();
    return true;
}

SparkPlugProgress::SparkPlugProgress() : UpdaterWindow({})
{
    m_icon = new QLabel(this);
    m_icon->setObjectName(QStringLiteral("cvApplicationIcon"));
    m_icon->setFixedSize(64, 64);
    m_icon->setScaledContents(true);
    m_icon->setFocusPolicy(Qt::NoFocus);

    m_subtitle = new QLabel(this);
    m_subtitle->setObjectName(QStringLiteral("lblSubtitle"));
    QFont bold = m_subtitle->font();
    bold.setBold(true);
    m_subtitle->setFont(bold);

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("pbProgress"));
    m_progress->setTextVisible(false);
    // A range of 0 to 0 makes the bar a busy indicator, for stages without a measurable length.
    m_progress->setRange(0, 0);

    m_cancel = new QPushButton(this);
    m_cancel->setObjectName(QStringLiteral("pbCancel"));
    // Buttons in a QDialog are auto-default otherwise, and Enter would then press Cancel. The
    // ready display makes this button the default explicitly.
    m_cancel->setAutoDefault(false);
    connect(m_cancel, &QPushButton::clicked, this, &SparkPlugProgress::pbCancel_Action);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("lblStatus"));

    // All controls must exist by now, since placeControls() measures each of them. Centring comes
    // last because it uses the window's size, which placeControls() sets.
    placeControls();
    makeInstaller();
    centre();
}

// Starts from fixed places in a 384 by 107 window, lets Placement enlarge them by the room each
// text needs, and applies the result. It must run again whenever a text, the mode or a control's
// visibility changes.
void SparkPlugProgress::placeControls()
{
    const bool ready = m_displayMode == SparkPlug::UpdaterModeReady;
    // The button ends at 364 as the bar does; "Install and Relaunch" is wider than "Cancel".
    const QList<std::pair<QWidget*, QRect>> places = {
        {m_icon, {21, 14, 64, 64}},       {m_subtitle, {108, 14, 256, 20}},
        {m_progress, {108, 39, 256, 20}}, {m_cancel, ready ? QRect(214, 67, 150, 20) : QRect(281, 67, 83, 20)},
        {m_status, {108, 67, 161, 20}},
    };
    QList<Placement::Item> items;
    for (const auto& [control, place] : places) {
        Placement::Item item;
        item.place = place;
        item.need = TextRoom::needed(control);
        item.keepsSize = control == m_icon;
        // isVisibleTo() tells whether the control would show if the window did. isVisible() would
        // be false for every control before the window first appears.
        item.shown = control->isVisibleTo(this);
        items << item;
    }
    // The grown places are matched to the controls by index, so items must keep the order of the
    // list above.
    const Placement::Grown grown = Placement::grow(QSize(384, 107), items);
    for (qsizetype i = 0; i < places.size(); ++i)
        places.at(i).first->setGeometry(grown.places.at(i));
    setFixedSize(grown.size);
}

// Gives the window a fresh installer. The old one's connections end with it, so no late signal
// from an earlier update reaches the new checker. The handlers read m_calledFrom when a signal
// arrives and hold a copy, which keeps the checker alive during the call even if the member
// changes.
void SparkPlugProgress::makeInstaller()
{
    delete m_installer; // stops whatever it was doing and removes its archive
    m_installer = new UpdateInstaller(this);
    connect(m_installer, &UpdateInstaller::downloadProgress, this, [this](qint64 received, qint64 total) {
        m_status->setText(UpdateInstaller::progressText(received, total, kMBSeparator()));
        // The progress text changes width as the numbers grow, so the controls are placed anew for
        // each report.
        placeControls();
        // The bar counts in kilobytes so that archives beyond 2 GB still fit its range.
        m_progress->setRange(0, int(total / 1024));
        // For example, 3 GB is 3,221,225,472 bytes, too many for an int, but 3,145,728 kilobytes.
        // A total from -1 to 1023 divides to 0, which keeps the bar busy instead of measured.
        m_progress->setValue(int(received / 1024));
    });
    connect(m_installer, &UpdateInstaller::downloadFailed, this, [this](const QString& reason) {
        if (const QSharedPointer<SparkPlug> c = m_calledFrom)
            c->DownloadFailedMethod(reason);
    });
    connect(m_installer, &UpdateInstaller::downloadComplete, this, [this] {
        if (const QSharedPointer<SparkPlug> c = m_calledFrom) {
            c->DownloadCompleteMethod();
            ShowWithMode(SparkPlug::UpdaterModeExtracting, c);
        }
    });
    connect(m_installer, &UpdateInstaller::invalidSignature, this,
            [this](const QString& computed, const QString& expected) {
                if (const QSharedPointer<SparkPlug> c = m_calledFrom)
                    c->InvalidSignatureMethod(computed, expected);
            });
    connect(m_installer, &UpdateInstaller::extractFailed, this, [this](const QString& reason) {
        if (const QSharedPointer<SparkPlug> c = m_calledFrom)
            c->ExtractFailedMethod(reason);
    });
    // The checker is not told here, because the ready branch of ShowWithMode() calls
    // ExtractCompleteMethod().
    connect(m_installer, &UpdateInstaller::extractComplete, this, [this] {
        if (const QSharedPointer<SparkPlug> c = m_calledFrom)
            ShowWithMode(SparkPlug::UpdaterModeReady, c);
    });
}

// Sets mode, checker, texts and bar before the switch starts the stage, because a stage may report
// back through the installer's signals before its start method returns, and those handlers rely on
// m_calledFrom and the display.
void SparkPlugProgress::ShowWithMode(int mode, const QSharedPointer<SparkPlug>& checker)
{
    if (!checker)
        return;
    // The same checker keeps its installer from stage to stage, since extracting and installing
    // continue with what that installer downloaded.
    if (m_calledFrom && m_calledFrom != checker)
        makeInstaller();
    m_displayMode = mode;
    m_calledFrom = checker;

    m_icon->setPixmap(QPixmap::fromImage(checker->ApplicationIcon));
    // The title names the application, after the word a translation may put before it.
    setWindowTitle(QStringList{kTitle(), SparkPlug::applicationName()}.join(QLatin1Char(' ')).trimmed());
    // Drops the previous stage's text, such as the amount downloaded.
    m_status->setText(QString());

    if (mode == SparkPlug::UpdaterModeReady) {
        // Value 1 in a range of 0 to 1 shows a full bar.
        m_progress->setRange(0, 1);
        m_progress->setValue(1);
        m_cancel->setText(kInstallAndRelaunchCaption());
        m_cancel->setEnabled(true);
        m_cancel->setDefault(true);
    } else {
        m_progress->setRange(0, 0);
        m_progress->setValue(0);
        m_cancel->setText(kCancelCaption());
        m_cancel->setEnabled(true);
        // Going from ready to installing must take the default role back from the button.
        m_cancel->setDefault(false);
    }

    switch (mode) {
    case SparkPlug::UpdaterModeChecking:
        m_subtitle->setText(kCheckingForUpdates());
        break;
    case SparkPlug::UpdaterModeDownloading:
        m_subtitle->setText(kDownloadingUpdate());
        StartDownload();
        break;
    case SparkPlug::UpdaterModeExtracting:
        m_subtitle->setText(kExtractingUpdate());
        m_cancel->setEnabled(false);
        StartExtract();
        break;
    case SparkPlug::UpdaterModeReady:
        // The wide button starts at 214 and would cover the status label, which spans 108 to 269.
        // Hiding it also makes placeControls() pass it as not shown.
        m_status->setVisible(false);
        m_subtitle->setText(kReadyToInstall());
        checker->ExtractCompleteMethod();
        break;
    case SparkPlug::UpdaterModeInstalling:
        m_subtitle->setText(kInstallingUpdate());
        m_cancel->setEnabled(false);
        // The installation runs inside this call without returning to the event loop, so the new
        // text has to be painted now or it would not appear until the work is over.
        if (isVisible())
            repaint();
        StartInstall();
        break;
    default:
        break;
    }

    // The window takes the size its new texts need at once.
    placeControls();
    // A stage that failed at once has closed the window behind its message: it stays closed.
    if (!isClosed())
        showInFront();
}

void SparkPlugProgress::pbCancel_Action()
{
    // The copy keeps the checker alive while its methods run and the window closes. Those methods
    // may close the window themselves; the closeWindow() calls below then return at once.
    const QSharedPointer<SparkPlug> checker = m_calledFrom;
    if (!checker)
        return;
    switch (m_displayMode) {
    case SparkPlug::UpdaterModeChecking:
        checker->CheckCancelledMethod();
        closeWindow();
        break;
    case SparkPlug::UpdaterModeDownloading:
        // The transfer is stopped before the checker hears of the cancellation, so the checker is
        // not told while data still arrives.
        m_installer->cancelDownload();
        checker->DownloadCancelledMethod();
        closeWindow();
        break;
    case SparkPlug::UpdaterModeReady:
        ShowWithMode(SparkPlug::UpdaterModeInstalling, checker);
        break;
    default:
        break; // the button is disabled in the other displays
    }
}

void SparkPlugProgress::StartDownload()
{
    const QSharedPointer<SparkPlug> checker = m_calledFrom;
    // The start is announced before the installer runs, so a failure raised straight away still
    // reaches the checker after it. The installer must know the update before startDownload().
    checker->DownloadStartedMethod();
    m_installer->setUpdate(checker->ApplicationInfo);
    m_installer->startDownload();
}

void SparkPlugProgress::StartExtract()
{
    m_calledFrom->ExtractStartedMethod();
    m_installer->startExtract();
}

// Runs the installation to its end and passes the outcome to the checker through one method per
// kind. An update kept for the user counts as cancelled, and the checker then gets the program
// folder, the kept path and the reason.
void SparkPlugProgress::StartInstall()
{
    const QSharedPointer<SparkPlug> checker = m_calledFrom;
    checker->InstallationStartedMethod();
    const UpdateInstaller::InstallOutcome outcome = m_installer->install(checker->seams().actions);
    switch (outcome.kind) {
    case UpdateInstaller::InstallOutcome::Installed:
        checker->InstallationCompleteMethod(outcome.path);
        break;
    case UpdateInstaller::InstallOutcome::KeptForUser:
        checker->InstallationCancelledMethod(m_installer->programFolder(), outcome.path, outcome.keptBecause);
        break;
    case UpdateInstaller::InstallOutcome::Failed:
        checker->InstallationFailedMethod(outcome.reason);
        break;
    }
}

void SparkPlugProgress::aboutToClose()
{
    // Deletion comes later, so the pointer is cleared now; otherwise instance() could return a
    // window that is closing. The comparison leaves a newer window's entry alone.
    if (openWindow() == this)
        openWindow() = nullptr;
    // Nothing of the update stays behind the window: no download, no unzip, no files.
    m_installer->abandon();
}

// The method's name also becomes the lookup key: kCancelCaption asks for
// "SparkPlugProgress.kCancelCaption" and passes "Cancel" as its English text. The lookup happens
// at each call, not once at start-up.
#define SPARKPLUGPROGRESS_TEXT(name, english) \
    QString SparkPlugProgress::name() { return Translations::localized("SparkPlugProgress." #name, english); }

SPARKPLUGPROGRESS_TEXT(kCancelCaption, "Cancel")
SPARKPLUGPROGRESS_TEXT(kTitle, "")
SPARKPLUGPROGRESS_TEXT(kCheckingForUpdates, "Checking for updates...")
SPARKPLUGPROGRESS_TEXT(kDownloadingUpdate, "Downloading update...")
SPARKPLUGPROGRESS_TEXT(kMBSeparator, "of")
SPARKPLUGPROGRESS_TEXT(kInstallingUpdate, "Installing update...")
SPARKPLUGPROGRESS_TEXT(kInstallAndRelaunchCaption, "Install and Relaunch")
SPARKPLUGPROGRESS_TEXT(kReadyToInstall, "Ready to Install")
SPARKPLUGPROGRESS_TEXT(kExtractingUpdate, "Extracting update...")

#undef SPARKPLUGPROGRESS_TEXT
