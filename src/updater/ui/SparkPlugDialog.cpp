/*
 * Shows the window that announces a newer version, with its release notes and up to three answers.
 * ShowFromObject() fills it from a SparkPlug, which the window then holds through a shared pointer
 * so that the button handlers can report the answer to it. Texts, button captions and visibility
 * are set first, because growToTexts() measures them to size the window and place its controls.
 * The notes arrive asynchronously through load(), with at most one reply tracked in m_loading. The
 * install and remind buttons act according to their current caption, so caption and action change
 * together.
 */
#include "updater/ui/SparkPlugDialog.h"

#include <QFrame>
#include <algorithm>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPushButton>
#include <QResizeEvent>

#include "app/Translations.h"
#include "platform/IoSignal.h"
#include "platform/ui/ScreenFit.h"
#include "platform/ui/TextRoom.h"
#include "updater/NetworkReplies.h"
#include "updater/SparkPlug.h"
#include "updater/UpdaterSystem.h"
#include "updater/ui/SparkPlugProgress.h"

namespace {

// The size in which the rectangles of arrangeControls() are measured and from which growToTexts()
// starts; change it together with them.
constexpr int kWidth = 586;
constexpr int kHeight = 369;
// 4 MiB, that is 4194304 bytes; load() aborts a reply once it has received more than this.
constexpr qint64 kMaxReleaseNotesBytes = 4 * 1024 * 1024;
constexpr int kReleaseNotesTimeoutMs = 30000;

// The slot for the one open window. A QPointer turns null when its object is destroyed, so the
// slot cannot be left pointing at a deleted window.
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

// Answers each request with an empty value, so the viewer itself supplies no image or style sheet
// that the notes refer to.
QVariant ReleaseNotesViewer::loadResource(int, const QUrl&) { return {}; }

SparkPlugDialog* SparkPlugDialog::instance()
{
    if (!openWindow())
        openWindow() = new SparkPlugDialog;
    return openWindow();
}

// Null when no window is open; unlike instance(), this does not create one.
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

    m_icon = new QLabel(this);
    m_icon->setObjectName(QStringLiteral("cvApplicationIcon"));
    m_icon->setFocusPolicy(Qt::NoFocus);
    m_icon->setFixedSize(64, 64);
    m_icon->setScaledContents(true);

    m_subtitle = new QLabel(this);
    m_subtitle->setObjectName(QStringLiteral("lblSubtitle"));
    // The texts follow the desktop's font: the subtitle in bold, the description and the notes' title smaller.
    QFont bold = m_subtitle->font();
    bold.setBold(true);
    m_subtitle->setFont(bold);
    m_subtitle->setWordWrap(true);

    m_description = new QLabel(this);
    m_description->setObjectName(QStringLiteral("lblDescription"));
    m_description->setWordWrap(true);
    m_description->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont small = m_description->font();
    // Scales in proportion to the desktop's font: 13 points become 11, and 26 become 22.
    small.setPointSizeF(small.pointSizeF() * 11 / 13);
    m_description->setFont(small);

    m_releaseNotesLabel = new QLabel(kReleaseNotes(), this);
    m_releaseNotesLabel->setObjectName(QStringLiteral("lblReleasenotes"));
    QFont smallBold = small;
    smallBold.setBold(true);
    m_releaseNotesLabel->setFont(smallBold);

    m_viewer = new ReleaseNotesViewer(this);
    m_viewer->setObjectName(QStringLiteral("hvReleasenotes"));
    m_viewer->setFrameShape(QFrame::NoFrame);
    // With both settings off a click does not navigate by itself; it only emits anchorClicked, and
    // hvReleasenotes_CancelLoad() decides where the link goes.
    m_viewer->setOpenLinks(false);
    m_viewer->setOpenExternalLinks(false);
    connect(m_viewer, &QTextBrowser::anchorClicked, this, &SparkPlugDialog::hvReleasenotes_CancelLoad);
    // Named as its title above it names it to the eye, without the title's colon.
    QString notesName = kReleaseNotes().trimmed();
    if (notesName.endsWith(QLatin1Char(':')))
        notesName.chop(1);
    m_viewer->setAccessibleName(notesName.trimmed());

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
    // An auto-default button takes over the default role when it gets the focus; with this off,
    // the install button keeps it.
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
    resize(kWidth, kHeight);
    // Needs all the controls created above, since it stores pointers to them and measures their
    // texts. Centring comes last, when the size is settled.
    arrangeControls();
    centre();
}

// The icon at the top left; at its right the subtitle, the description, the release notes in a thin frame, and the
// buttons under them: Skip This Version at the left, Remind Me Later and Install Update at the right. Enlarging the
// window widens the texts, the notes and their frame, makes the notes taller and keeps the buttons at the bottom.
void SparkPlugDialog::arrangeControls()
{
    using namespace Placement;
    const int top = LockLeft | LockTop;
    const int across = LockLeft | LockTop | LockRight;
    // Each rectangle is x, y, width and height. The four separators enclose the viewer: it covers
    // x 109 to 564 and y 102 to 311, so the lines stand at x 108 and 565 and at y 101 and 312.
    // Move or resize them together, and keep their locks matched, or the frame comes apart when
    // the window is enlarged.
    m_places = {
        {m_icon, {21, 20, 64, 64}, top},
        {m_subtitle, {108, 14, 457, 20}, across},
        {m_description, {108, 40, 457, 29}, across},
        {m_releaseNotesLabel, {108, 80, 457, 17}, across},
        {m_viewer, {109, 102, 456, 210}, across | LockBottom},
        {m_sepLeft, {108, 102, 1, 210}, LockLeft | LockTop | LockBottom},
        {m_sepBottom, {108, 312, 458, 1}, LockLeft | LockRight | LockBottom},
        {m_sepRight, {565, 102, 1, 210}, LockTop | LockRight | LockBottom},
        {m_sepTop, {108, 101, 458, 1}, across},
        {m_install, {439, 329, 127, 20}, LockRight | LockBottom},
        {m_remind, {281, 329, 146, 20}, LockRight | LockBottom},
        {m_skip, {108, 329, 146, 20}, LockLeft | LockBottom},
    };
    growToTexts();
}

// Rebuilds the measurements from the current texts. Call it after any change of a caption, text or
// visibility; ShowFromObject() does so once everything is set.
void SparkPlugDialog::growToTexts()
{
    m_items.clear();
    for (const Place& p : std::as_const(m_places)) {
        Placement::Item item;
        item.place = p.place;
        item.locks = p.locks;
        item.need = TextRoom::needed(p.control);
        item.keepsSize = p.control == m_icon;
        // isVisibleTo() asks whether the control would show if the window did. isVisible() would
        // be false for every control before the window is first shown, and nothing would be
        // counted.
        item.shown = p.control->isVisibleTo(this);
        // A wrapped label has no single height: the narrower it is, the more lines it needs. The
        // layout therefore gets a function to ask, which holds the label's pointer; the labels are
        // children of this window and must outlive m_items' use of them.
        if (auto* label = qobject_cast<QLabel*>(p.control); label && label->wordWrap())
            item.heightForWidth = [label](int width) { return label->heightForWidth(width); };
        m_items << item;
    }
    // Growth starts from the base size each time, not from the last result, so shorter texts on a
    // later call can give a smaller minimum again.
    m_grown = Placement::grow(QSize(kWidth, kHeight), m_items);
    // Must come before the resizing below, which reads the minimum size set here.
    fitToRoom();
    // A window not yet shown opens at that size; one on the screen keeps the size the user gave it, where it can.
    if (!isVisible())
        resize(minimumSize());
    else if (width() < minimumWidth() || height() < minimumHeight())
        resize(size().expandedTo(minimumSize()));
    // Called directly because a resize to the same size sends no resize event, while the needs of
    // the controls may have changed.
    placeControls();
}

void SparkPlugDialog::fitToRoom()
{
    // The window cannot be made smaller than its controls need, unless the screen is smaller.
    const QRect room = ScreenFit::room(this);
    // Width and height are limited separately: a need of 700 by 420 in a room of 640 by 500 gives
    // a minimum of 640 by 420. An empty room sets no limit.
    setMinimumSize(room.isEmpty() ? m_grown.size : m_grown.size.boundedTo(room.size()));
}

void SparkPlugDialog::placeControls()
{
    const QList<QRect> places = Placement::placesAt(m_grown, m_items, size());
    // Entries match by index, because growToTexts() appends one item for each place in the same
    // order. Stopping at the shorter list keeps the access in range if their lengths differ.
    for (qsizetype i = 0; i < m_places.size() && i < places.size(); ++i)
        m_places.at(i).control->setGeometry(places.at(i));
}

void SparkPlugDialog::resizeEvent(QResizeEvent* event)
{
    UpdaterWindow::resizeEvent(event);
    placeControls();
}

void SparkPlugDialog::ShowFromObject(const QSharedPointer<SparkPlug>& checker)
{
    if (!checker)
        return;
    // A null checker has already returned, leaving an open window as it was. From here the shared
    // pointer keeps this checker alive until it is replaced or the window is destroyed.
    m_calledFrom = checker;
    const UpdateFeed::Record& info = checker->ApplicationInfo;
    const QString name = info.value(QStringLiteral("Name"));
    m_icon->setPixmap(QPixmap::fromImage(checker->ApplicationIcon));
    m_subtitle->setText(kSubtitlePart1() + QLatin1Char(' ') + name + QLatin1Char(' ') + kSubtitlePart2());
    m_description->setText(name + QLatin1Char(' ') + info.value(QStringLiteral("NewestVersion")) + QLatin1Char(' ')
                           + kDescriptionPart1() + QLatin1Char(' ') + info.value(QStringLiteral("CurrentVersion"))
                           + QStringLiteral(". ") + kDescriptionPart2());
    // Kept as the base against which hvReleasenotes_CancelLoad() resolves relative links.
    m_releaseNotesAddress = QUrl(info.value(QStringLiteral("ReleasenotesURL")));
    load(m_releaseNotesAddress);
    m_skip->setVisible(checker->AllowVersionSkip);
    // These captions also select the action: the handlers compare them with the same text
    // functions, so a new caption needs a matching branch there.
    m_remind->setText(checker->RequireUpdateInstall ? kQuitCaption() : kRemindMeLaterCaption());
    m_install->setText(checker->AllowUpdateInstall ? kInstallUpdateCaption() : kMoreInformationCaption());
    // The window grows where the new texts need more room.
    growToTexts();
    // The keyboard starts on the window's answer, the default button, not in the notes above it (Tab reaches them
    // from there).
    m_install->setFocus(Qt::OtherFocusReason);
    showInFront();
}

void SparkPlugDialog::load(const QUrl& address)
{
    // Comes before the address check, so the earlier load is given up even if the new address is
    // then refused. A refused address starts no request and does not reach
    // hvReleasenotes_DocumentComplete().
    abandonReply(m_loading, this);
    // Only web pages: an address from the feed must not make the viewer read local files.
    const QString scheme = address.scheme().toLower();
    if (!address.isValid() || (scheme != QLatin1String("https") && scheme != QLatin1String("http")))
        return;
    QNetworkRequest request(address);
    // The limit applies to time without any data moving, not to the whole download; a slow page
    // that keeps arriving may take longer than 30 seconds.
    request.setTransferTimeout(kReleaseNotesTimeoutMs);
    QNetworkReply* reply = m_network->get(request);
    m_loading = reply;
    // The reply is also the context object, so this connection ends with it. Calling abort() makes
    // the reply emit finished, so the cleanup below runs for oversized pages too.
    IoSignal::connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received) {
        if (received > kMaxReleaseNotesBytes)
            reply->abort();
    });
    IoSignal::connect(reply, &QNetworkReply::finished, this, [this, reply] {
        // The reply is still emitting its signal here, so it may only be deleted later, from the
        // event loop.
        reply->deleteLater();
        // Clears the pointer only if it still means this reply; a newer load may have put its own
        // there.
        if (m_loading == reply)
            m_loading = nullptr;
        // A status code exists only if an HTTP server answered. A 404 page is therefore shown in
        // the viewer, while a failed connection leaves the viewer unchanged. An aborted reply may
        // have a status but only part of its page, so cancelled ones are excluded too.
        const bool answered = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
        if (answered && reply->error() != QNetworkReply::OperationCanceledError)
            m_viewer->setHtml(QString::fromUtf8(reply->readAll()));
        // Runs after failures as well, so from then on links go to the desktop rather than into
        // the viewer.
        hvReleasenotes_DocumentComplete();
    });
}

void SparkPlugDialog::hvReleasenotes_DocumentComplete() { m_initialReleasenotesLoaded = true; }

void SparkPlugDialog::hvReleasenotes_CancelLoad(const QUrl& address)
{
    // A link to "b.html" in notes loaded from "notes/a.html" becomes "notes/b.html"; an absolute
    // link stays as it is. Before the first load has finished the result is loaded in the viewer,
    // afterwards it goes to the desktop.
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
    // The checker and both captions are copied before closeWindow(), so nothing after it uses this
    // window's members, even if closing destroys the window. The local pointer also keeps the
    // checker alive through the calls below.
    const QSharedPointer<SparkPlug> checker = m_calledFrom;
    const bool install = captionIs(m_install, kInstallUpdateCaption());
    const bool moreInformation = captionIs(m_install, kMoreInformationCaption());
    closeWindow();
    if (!checker)
        return;
    if (install) {
        // The progress window is opened in downloading mode before the checker is told to install,
        // so it is there when that work begins.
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
    // Read before closing, as in pbInstallUpdate_Action(). Any caption other than the reminder's
    // counts as Quit.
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
    // Here the checker is told first and the window closed last; the local pointer holds the
    // checker for the length of the call.
    if (checker)
        checker->SkipVersionButtonClickedMethod();
    closeWindow();
}

void SparkPlugDialog::aboutToClose()
{
    // Emptying the slot makes the next instance() build a new window instead of returning this
    // closing one. The comparison protects a newer window that may already occupy it.
    if (openWindow() == this)
        openWindow() = nullptr;
    abandonReply(m_loading, this);
}

// Defines one text function per use. The translation key comes from the function's name, as in
// "SparkPlugDialog.kTitle", so renaming a function also changes the key its translations are
// looked up by.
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
