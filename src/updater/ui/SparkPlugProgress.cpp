#include "updater/ui/SparkPlugProgress.h"

#include <QFontMetrics>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>

#include "app/Translations.h"
#include "updater/SparkPlug.h"

namespace {

QPointer<SparkPlugProgress>& openWindow()
{
    static QPointer<SparkPlugProgress> w;
    return w;
}

} // namespace

SparkPlugProgress* SparkPlugProgress::instance()
{
    if (!openWindow())
        openWindow() = new SparkPlugProgress;
    return openWindow();
}

SparkPlugProgress* SparkPlugProgress::current() { return openWindow(); }

void SparkPlugProgress::closeIfOpen()
{
    if (SparkPlugProgress* w = openWindow())
        w->closeWindow();
}

bool SparkPlugProgress::showUpdateUnderWay()
{
    SparkPlugProgress* w = openWindow();
    if (!w || w->isClosed() || !w->m_calledFrom || w->m_displayMode == SparkPlug::UpdaterModeChecking)
        return false;
    w->showInFront();
    return true;
}

SparkPlugProgress::SparkPlugProgress() : UpdaterWindow({})
{
    setFixedSize(384, 107);

    m_icon = new QLabel(this);
    m_icon->setObjectName(QStringLiteral("cvApplicationIcon"));
    m_icon->setGeometry(21, 14, 64, 64);
    m_icon->setFocusPolicy(Qt::NoFocus);

    m_subtitle = new QLabel(this);
    m_subtitle->setObjectName(QStringLiteral("lblSubtitle"));
    m_subtitle->setGeometry(108, 14, 256, 20);
    QFont bold = m_subtitle->font();
    bold.setBold(true);
    bold.setPointSize(13);
    m_subtitle->setFont(bold);

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("pbProgress"));
    m_progress->setGeometry(108, 39, 256, 20);
    m_progress->setTextVisible(false);
    m_progress->setRange(0, 0);

    m_cancel = new QPushButton(this);
    m_cancel->setObjectName(QStringLiteral("pbCancel"));
    m_cancel->setGeometry(281, 67, 83, 20);
    m_cancel->setAutoDefault(false);
    connect(m_cancel, &QPushButton::clicked, this, &SparkPlugProgress::pbCancel_Action);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("lblStatus"));
    m_status->setGeometry(108, 67, 161, 20);
    QFont plain = m_status->font();
    plain.setPointSizeF(kStatusPointSize);
    m_status->setFont(plain);

    makeInstaller();
    centre();
}

void SparkPlugProgress::makeInstaller()
{
    delete m_installer; // stops whatever it was doing and removes its archive
    m_installer = new UpdateInstaller(this);
    connect(m_installer, &UpdateInstaller::downloadProgress, this, [this](qint64 received, qint64 total) {
        showStatus(UpdateInstaller::progressText(received, total, kMBSeparator()));
        // The bar counts in kilobytes so that archives beyond 2 GB still fit its range.
        m_progress->setRange(0, int(total / 1024));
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
    connect(m_installer, &UpdateInstaller::extractComplete, this, [this] {
        if (const QSharedPointer<SparkPlug> c = m_calledFrom)
            ShowWithMode(SparkPlug::UpdaterModeReady, c);
    });
}

void SparkPlugProgress::showStatus(const QString& text)
{
    // The byte counts take the room left of the Cancel button, in a smaller type where the full size would not
    // show them whole.
    const int left = m_status->x();
    m_status->setGeometry(left, m_status->y(), std::max(0, m_cancel->x() - kStatusGap - left), m_status->height());
    QFont font = m_status->font();
    font.setPointSizeF(kStatusPointSize);
    while (font.pointSizeF() > kStatusLeastPointSize
           && QFontMetrics(font).horizontalAdvance(text) > m_status->contentsRect().width())
        font.setPointSizeF(font.pointSizeF() - 0.5);
    m_status->setFont(font);
    m_status->setText(text);
}

void SparkPlugProgress::ShowWithMode(int mode, const QSharedPointer<SparkPlug>& checker)
{
    if (!checker)
        return;
    if (m_calledFrom && m_calledFrom != checker)
        makeInstaller();
    m_displayMode = mode;
    m_calledFrom = checker;

    m_icon->setPixmap(QPixmap::fromImage(checker->ApplicationIcon));
    setWindowTitle(kTitle() + QLatin1Char(' ') + SparkPlug::applicationName());
    m_status->setText(QString());

    if (mode == SparkPlug::UpdaterModeReady) {
        m_progress->setRange(0, 1);
        m_progress->setValue(1);
        m_cancel->setText(kInstallAndRelaunchCaption());
        m_cancel->setGeometry(214, 67, 150, 20);
        m_cancel->setEnabled(true);
        m_cancel->setDefault(true);
    } else {
        m_progress->setRange(0, 0);
        m_progress->setValue(0);
        m_cancel->setText(kCancelCaption());
        m_cancel->setGeometry(281, 67, 83, 20);
        m_cancel->setEnabled(true);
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
        m_status->setVisible(false);
        m_subtitle->setText(kReadyToInstall());
        checker->ExtractCompleteMethod();
        break;
    case SparkPlug::UpdaterModeInstalling:
        m_subtitle->setText(kInstallingUpdate());
        m_cancel->setEnabled(false);
        if (isVisible())
            repaint();
        StartInstall();
        break;
    default:
        break;
    }

    // A stage that failed at once has closed the window behind its message: it stays closed.
    if (!isClosed())
        showInFront();
}

void SparkPlugProgress::pbCancel_Action()
{
    const QSharedPointer<SparkPlug> checker = m_calledFrom;
    if (!checker)
        return;
    switch (m_displayMode) {
    case SparkPlug::UpdaterModeChecking:
        checker->CheckCancelledMethod();
        closeWindow();
        break;
    case SparkPlug::UpdaterModeDownloading:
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
    checker->DownloadStartedMethod();
    m_installer->setUpdate(checker->ApplicationInfo);
    m_installer->startDownload();
}

void SparkPlugProgress::StartExtract()
{
    m_calledFrom->ExtractStartedMethod();
    m_installer->startExtract();
}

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
    if (openWindow() == this)
        openWindow() = nullptr;
    // Nothing of the update stays behind the window: no download, no unzip, no files.
    m_installer->abandon();
}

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
