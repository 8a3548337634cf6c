#include "updater/ui/SparkPlugDialog.h"

#include <QFrame>
#include <algorithm>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPushButton>

#include "app/Translations.h"
#include "platform/IoSignal.h"
#include "updater/NetworkReplies.h"
#include "updater/SparkPlug.h"
#include "updater/UpdaterSystem.h"
#include "updater/ui/SparkPlugProgress.h"

namespace {

constexpr int kWidth = 586;
constexpr int kHeight = 369;
constexpr qint64 kMaxReleaseNotesBytes = 4 * 1024 * 1024;
constexpr int kReleaseNotesTimeoutMs = 30000;

QPointer<SparkPlugDialog>& openWindow()
{
    static QPointer<SparkPlugDialog> w;
    return w;
}

// A caption compared the way the buttons decide what they do (letter case ignored, mnemonic marks dropped).
bool captionIs(const QPushButton* button, const QString& text)
{
    QString caption = button->text();
    caption.remove(QLatin1Char('&'));
    return caption.compare(text, Qt::CaseInsensitive) == 0;
}

QFrame* separator(QWidget* parent, const char* name, QFrame::Shape shape)
{
    auto* f = new QFrame(parent);
    f->setObjectName(QString::fromLatin1(name));
    f->setFrameShape(shape);
    f->setFrameShadow(QFrame::Plain);
    f->setLineWidth(1);
    return f;
}

} // namespace

QVariant ReleaseNotesViewer::loadResource(int, const QUrl&) { return {}; }

SparkPlugDialog* SparkPlugDialog::instance()
{
    if (!openWindow())
        openWindow() = new SparkPlugDialog;
    return openWindow();
}

SparkPlugDialog* SparkPlugDialog::current() { return openWindow(); }

void SparkPlugDialog::closeIfOpen()
{
    if (SparkPlugDialog* w = openWindow())
        w->closeWindow();
}

SparkPlugDialog::SparkPlugDialog()
    : UpdaterWindow(Qt::WindowMinMaxButtonsHint), m_network(new QNetworkAccessManager(this))
{
    setWindowTitle(kTitle());
    setMinimumSize(kWidth, kHeight);
    resize(kWidth, kHeight);

    m_icon = new QLabel(this);
    m_icon->setObjectName(QStringLiteral("cvApplicationIcon"));
    m_icon->setFocusPolicy(Qt::NoFocus);

    m_subtitle = new QLabel(this);
    m_subtitle->setObjectName(QStringLiteral("lblSubtitle"));
    // The layout's points are logical pixels here, for places and text sizes alike, so the texts fit their places.
    QFont bold13 = m_subtitle->font();
    bold13.setBold(true);
    bold13.setPixelSize(13);
    m_subtitle->setFont(bold13);

    m_description = new QLabel(this);
    m_description->setObjectName(QStringLiteral("lblDescription"));
    m_description->setWordWrap(true);
    m_description->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont plain11 = m_description->font();
    plain11.setPixelSize(11);
    m_description->setFont(plain11);

    m_releaseNotesLabel = new QLabel(kReleaseNotes(), this);
    m_releaseNotesLabel->setObjectName(QStringLiteral("lblReleasenotes"));
    QFont bold11 = plain11;
    bold11.setBold(true);
    m_releaseNotesLabel->setFont(bold11);

    m_viewer = new ReleaseNotesViewer(this);
    m_viewer->setObjectName(QStringLiteral("hvReleasenotes"));
    m_viewer->setFrameShape(QFrame::NoFrame);
    m_viewer->setOpenLinks(false);
    m_viewer->setOpenExternalLinks(false);
    connect(m_viewer, &QTextBrowser::anchorClicked, this, &SparkPlugDialog::hvReleasenotes_CancelLoad);

    m_sepLeft = separator(this, "sepLeft", QFrame::VLine);
    m_sepBottom = separator(this, "sepBottom", QFrame::HLine);
    m_sepRight = separator(this, "sepRight", QFrame::VLine);
    m_sepTop = separator(this, "sepTop", QFrame::HLine);

    m_install = new QPushButton(this);
    m_install->setObjectName(QStringLiteral("pbInstallUpdate"));
    m_install->setDefault(true);
    connect(m_install, &QPushButton::clicked, this, &SparkPlugDialog::pbInstallUpdate_Action);

    m_remind = new QPushButton(kRemindMeLaterCaption(), this);
    m_remind->setObjectName(QStringLiteral("pbRemindMeLater"));
    m_remind->setAutoDefault(false);
    connect(m_remind, &QPushButton::clicked, this, &SparkPlugDialog::pbRemindMeLater_Action);

    m_skip = new QPushButton(kSkipThisVersionCaption(), this);
    m_skip->setObjectName(QStringLiteral("pbSkipThisVersion"));
    m_skip->setAutoDefault(false);
    connect(m_skip, &QPushButton::clicked, this, &SparkPlugDialog::pbSkipThisVersion_Action);

    // Tab order: the viewer, then the right, middle and left buttons.
    setTabOrder(m_viewer, m_install);
    setTabOrder(m_install, m_remind);
    setTabOrder(m_remind, m_skip);
    centre();
}

void SparkPlugDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    relayout();
}

void SparkPlugDialog::relayout()
{
    // Positions of the 586 x 369 layout; each control keeps its distance to the edges it is locked to.
    const int w = width();
    const int h = height();
    const int right = kWidth - 565;   // margin right of the labels and the viewer
    const int bottom = kHeight - 312; // margin below the viewer
    m_icon->setGeometry(21, 20, 64, 64);
    m_subtitle->setGeometry(108, 14, w - 108 - right, 20);
    // The description takes the lines its text needs (a longer version name or another language may need a
    // third); what lies below it moves down by as much.
    const int textWidth = w - 108 - right;
    const int descriptionHeight = std::max(29, m_description->heightForWidth(textWidth));
    const int down = descriptionHeight - 29;
    m_description->setGeometry(108, 40, textWidth, descriptionHeight);
    m_releaseNotesLabel->setGeometry(108, 80 + down, textWidth, 17);
    const int viewerTop = 102 + down;
    const int viewerHeight = std::max(0, h - viewerTop - bottom);
    m_viewer->setGeometry(109, viewerTop, w - 109 - right, viewerHeight);
    m_sepLeft->setGeometry(108, viewerTop, 1, viewerHeight);
    m_sepBottom->setGeometry(108, h - bottom, w - 108 - (kWidth - 566), 1);
    m_sepRight->setGeometry(w - right, viewerTop, 1, viewerHeight);
    m_sepTop->setGeometry(108, viewerTop - 1, w - 108 - (kWidth - 566), 1);
    m_install->setGeometry(w - (kWidth - 439), h - (kHeight - 329), 127, 20);
    m_remind->setGeometry(w - (kWidth - 281), h - (kHeight - 329), 146, 20);
    m_skip->setGeometry(108, h - (kHeight - 329), 146, 20);
}

void SparkPlugDialog::ShowFromObject(const QSharedPointer<SparkPlug>& checker)
{
    if (!checker)
        return;
    m_calledFrom = checker;
    const UpdateFeed::Record& info = checker->ApplicationInfo;
    const QString name = info.value(QStringLiteral("Name"));
    m_icon->setPixmap(QPixmap::fromImage(checker->ApplicationIcon));
    m_subtitle->setText(kSubtitlePart1() + QLatin1Char(' ') + name + QLatin1Char(' ') + kSubtitlePart2());
    m_description->setText(name + QLatin1Char(' ') + info.value(QStringLiteral("NewestVersion")) + QLatin1Char(' ')
                           + kDescriptionPart1() + QLatin1Char(' ') + info.value(QStringLiteral("CurrentVersion"))
                           + QStringLiteral(". ") + kDescriptionPart2());
    relayout();
    m_releaseNotesAddress = QUrl(info.value(QStringLiteral("ReleasenotesURL")));
    load(m_releaseNotesAddress);
    m_skip->setVisible(checker->AllowVersionSkip);
    m_remind->setText(checker->RequireUpdateInstall ? kQuitCaption() : kRemindMeLaterCaption());
    m_install->setText(checker->AllowUpdateInstall ? kInstallUpdateCaption() : kMoreInformationCaption());
    showInFront();
}

void SparkPlugDialog::load(const QUrl& address)
{
    abandonReply(m_loading, this);
    // Only web pages: an address from the feed must not make the viewer read local files.
    const QString scheme = address.scheme().toLower();
    if (!address.isValid() || (scheme != QLatin1String("https") && scheme != QLatin1String("http")))
        return;
    QNetworkRequest request(address);
    request.setTransferTimeout(kReleaseNotesTimeoutMs);
    QNetworkReply* reply = m_network->get(request);
    m_loading = reply;
    IoSignal::connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received) {
        if (received > kMaxReleaseNotesBytes)
            reply->abort();
    });
    IoSignal::connect(reply, &QNetworkReply::finished, this, [this, reply] {
        reply->deleteLater();
        if (m_loading == reply)
            m_loading = nullptr;
        const bool answered = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
        if (answered && reply->error() != QNetworkReply::OperationCanceledError)
            m_viewer->setHtml(QString::fromUtf8(reply->readAll()));
        hvReleasenotes_DocumentComplete();
    });
}

void SparkPlugDialog::hvReleasenotes_DocumentComplete() { m_initialReleasenotesLoaded = true; }

void SparkPlugDialog::hvReleasenotes_CancelLoad(const QUrl& address)
{
    const QUrl resolved = m_releaseNotesAddress.resolved(address);
    if (m_initialReleasenotesLoaded) {
        if (m_calledFrom)
            m_calledFrom->seams().system.openAddress(resolved.toString());
    } else {
        load(resolved);
    }
}

void SparkPlugDialog::pbInstallUpdate_Action()
{
    const QSharedPointer<SparkPlug> checker = m_calledFrom;
    const bool install = captionIs(m_install, kInstallUpdateCaption());
    const bool moreInformation = captionIs(m_install, kMoreInformationCaption());
    closeWindow();
    if (!checker)
        return;
    if (install) {
        SparkPlugProgress::instance()->ShowWithMode(SparkPlug::UpdaterModeDownloading, checker);
        checker->InstallUpdateButtonClickedMethod();
    } else if (moreInformation) {
        checker->seams().system.openAddress(checker->ApplicationInfo.value(QStringLiteral("WebpageURL")));
        checker->MoreInformationButtonClickedMethod();
    }
}

void SparkPlugDialog::pbRemindMeLater_Action()
{
    const QSharedPointer<SparkPlug> checker = m_calledFrom;
    const bool remind = captionIs(m_remind, kRemindMeLaterCaption());
    closeWindow();
    if (!checker)
        return;
    if (remind)
        checker->RemindMeLaterButtonClickedMethod();
    else
        checker->QuitButtonClickedMethod();
}

void SparkPlugDialog::pbSkipThisVersion_Action()
{
    const QSharedPointer<SparkPlug> checker = m_calledFrom;
    if (checker)
        checker->SkipVersionButtonClickedMethod();
    closeWindow();
}

void SparkPlugDialog::aboutToClose()
{
    if (openWindow() == this)
        openWindow() = nullptr;
    abandonReply(m_loading, this);
}

#define SPARKPLUGDIALOG_TEXT(name, english) \
    QString SparkPlugDialog::name() { return Translations::localized("SparkPlugDialog." #name, english); }

SPARKPLUGDIALOG_TEXT(kTitle, "Software Update")
SPARKPLUGDIALOG_TEXT(kSubtitlePart1, "A new version of")
SPARKPLUGDIALOG_TEXT(kSubtitlePart2, "is available!")
SPARKPLUGDIALOG_TEXT(kDescriptionPart1, "is now available--you have version")
SPARKPLUGDIALOG_TEXT(kDescriptionPart2, "Would you like to download it now?")
SPARKPLUGDIALOG_TEXT(kReleaseNotes, "Release Notes:")
SPARKPLUGDIALOG_TEXT(kInstallUpdateCaption, "Install Update")
SPARKPLUGDIALOG_TEXT(kMoreInformationCaption, "More information")
SPARKPLUGDIALOG_TEXT(kRemindMeLaterCaption, "Remind Me Later")
SPARKPLUGDIALOG_TEXT(kQuitCaption, "Quit")
SPARKPLUGDIALOG_TEXT(kSkipThisVersionCaption, "Skip This Version")

#undef SPARKPLUGDIALOG_TEXT
