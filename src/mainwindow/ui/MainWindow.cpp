#include "mainwindow/ui/MainWindow.h"

#include <utility>

#include "app/FileTypes1.h"

#include <QApplication>
#include <algorithm>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QKeyEvent>
#include <QLayout>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QWindow>
#include <QSlider>
#include <QStackedWidget>
#include <QToolBar>
#include <QTimer>
#include <QToolButton>

#include "app/Resources.h"
#include "app/Translations.h"
#include "app/ViewColours.h"
#include "app/globalProperties.h"
#include "mainwindow/ui/MainMenu.h"
#include "cdimport/CdImport.h"
#include "cdimport/ui/sheetSelectingCD.h"
#include "codecs/ui/CodecPanel.h"
#include "convert/ConversionRun.h"
#include "convert/JobScheduler.h"
#include "merge/MergeRun.h"
#include "codecs/ui/CodecPanelSlide.h"
#include "codecs/ui/NSToolbarOptionPopup.h"
#include "grid/ui/FGThumbnailCanvas.h"
#include "grid/ui/GridHandlers.h"
#include "intake/Intake.h"
#include "mainwindow/DropWalk.h"
#include "mainwindow/OutputFolder.h"
#include "queue/QueueList.h"
#include "queue/QueueModel.h"
#include "queue/TemporaryCovers.h"
#include "mainwindow/ui/Anchors.h"
#include "mainwindow/ui/ListboxCanvas.h"
#include "mainwindow/ui/MainWindowFunctions.h"
#include "mainwindow/ui/ProgressOverlay.h"
#include "metadata/ui/ProgressWheel.h"
#include "mainwindow/ui/WindowCanvas.h"
#include "mainwindow/ui/WindowTimer.h"
#include "platform/Dialogs.h"
#include "platform/RawPaths.h"
#include "platform/SpecialFolders.h"
#include "platform/ui/AccessibleNames.h"
#include "platform/ui/ScreenFit.h"
#include "settings/Preferences.h"
#include "settings/ui/Prefwindow.h"
#include "settings/ui/SettingsWindows.h"
#include "metadata/ui/sheetMetaData.h"
#include "toolbar/ui/NSToolbarButtons.h"
#include "animation/ui/FadeTransition.h"
#include "toolbar/ui/NSToolbarMain.h"
#include "toolbar/ui/NSToolbarSegments.h"

namespace {

constexpr int kContentWidth = 898;
constexpr int kContentHeight = 445;
// The content's least size, where the screen has the room.
constexpr QSize kLeastContent(650, 350);
constexpr int kBottomBarHeight = 27;

using L = Anchors::Lock;

// The windows made, oldest first; a window that has gone leaves a null entry, which is dropped.
QList<QPointer<MainWindow>>& windows()
{
    static QList<QPointer<MainWindow>> made;
    return made;
}

MainWindow* theWindow()
{
    QList<QPointer<MainWindow>>& made = windows();
    made.removeAll(nullptr);
    return made.isEmpty() ? nullptr : made.last().data();
}

// The window's content area: the system background with the bottom bar along its lower edge.
class MainContent : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().window());
        const QRect bar(0, height() - kBottomBarHeight, width(), kBottomBarHeight);
        QLinearGradient g(bar.topLeft(), bar.bottomLeft());
        // Shades of the theme's window colour, so the bar sits with the window under a light or a dark theme.
        const QColor window = palette().color(QPalette::Window);
        g.setColorAt(0.0, window.lighter(104));
        g.setColorAt(1.0, window.darker(112));
        p.fillRect(bar, g);
        p.setPen(window.darker(135));
        p.drawLine(bar.topLeft(), bar.topRight());
    }
};

// How long the progress overlay shows its full bar after a batch has done all its work.
constexpr int kFullBarShownMs = 700;

} // namespace

MainWindow* MainWindow::instance() { return theWindow(); }

MainWindow::MainWindow(const CoreServices& services) : m_services(services)
{
    windows().append(this);
    setObjectName(QStringLiteral("MainWindow"));
    m_mainMenu = new MainMenu();
    setMenuBar(m_mainMenu);
    setWindowTitle(QStringLiteral("Quavero"));

    m_anchors = new Anchors(this);
    m_content = new MainContent(this);
    m_content->setObjectName(QStringLiteral("MainContent"));
    m_content->resize(kContentWidth, kContentHeight);
    m_content->setMinimumSize(kLeastContent);
    m_content->setMaximumSize(32000, 32000);
    // The content fills the window; on a screen smaller than its least size it scrolls (keepWithinScreen).
    m_contentScroll = new QScrollArea(this);
    m_contentScroll->setObjectName(QStringLiteral("MainContentScroll"));
    m_contentScroll->setFrameShape(QFrame::NoFrame);
    m_contentScroll->setWidgetResizable(true);
    m_contentScroll->setFocusPolicy(Qt::NoFocus);
    ScreenFit::nameScrollBars(m_contentScroll);
    m_contentScroll->setWidget(m_content);
    // The area took the content to its own (not yet laid out) size: the controls are placed on the content at the
    // window's size, which the area gives it again once the window shows.
    m_content->resize(kContentWidth, kContentHeight);
    m_contentScroll->setMinimumSize(m_content->minimumSize());
    setCentralWidget(m_contentScroll);

    _CreateControls0();
    createCodecPanel();
    _CreateControls4();
    _CreateControls5();
    m_gridHandlers = new GridHandlers(m_MyCanvas, m_MyScrollBar, m_ZoomSlider, m_services.preview, batchRunning(),
                                      m_services.seams.dialogs, m_services.seams.systemActions, this);
    connect(m_gridHandlers, &GridHandlers::countChanged, this, [this] { globalFunctions::updateCountCanvas(*this); });
    connect(m_gridHandlers, &GridHandlers::rowsRemoved, this,
            [this] { globalFunctions::changeViewtoDragndrop(*this); });
    connect(m_gridHandlers, &GridHandlers::metadataSheetRequested, this, [this] {
        sheetMetaData::openOnSelection(m_services.queue, m_services.seams.dialogs, m_services.seams.networkState, this);
    });
    m_codecPanelSlide =
        new CodecPanelSlide({m_TopBar, m_CoverPanel, m_CodecPanel, m_ToolbarButtonUtils, m_buttonSider}, this);
    connectSettings();
    connectIntake();
    connectConversionRun();
    connectCdImport();

    resize(kContentWidth, kContentHeight + (menuBar()->isNativeMenuBar() ? 0 : menuBar()->sizeHint().height()));
    // Once shown and framed by the window manager (only then is its frame known), the window is checked against
    // the screen again, and whenever it moves to another screen or the screen's free area changes.
    ScreenFit::keepWithin(this, [this] { keepWithinScreen(); });
}

MainWindow::~MainWindow() = default;

void MainWindow::_CreateControls0()
{
    const QSize window(kContentWidth, kContentHeight);
    QWidget* c = m_content;

    m_ZoomSlider = new QSlider(Qt::Horizontal, c);
    m_ZoomSlider->setObjectName(QStringLiteral("ZoomSlider"));
    m_ZoomSlider->setRange(135, 300);
    m_ZoomSlider->setValue(150);
    m_ZoomSlider->setSingleStep(1);
    m_ZoomSlider->setPageStep(20);
    m_ZoomSlider->setAccessibleName(QStringLiteral("Cover Size"));
    m_ZoomSlider->setToolTip(QStringLiteral("Cover Size"));
    m_ZoomSlider->setTracking(true);
    m_ZoomSlider->setTickPosition(QSlider::NoTicks);
    m_anchors->place(m_ZoomSlider, QRect(730, 429, 125, 16), L::Right | L::Bottom, window);

    m_ClearFocusTimer = new WindowTimer(QStringLiteral("ClearFocusTimer"), WindowTimer::ModeSingle, 1, this);
    connect(m_ClearFocusTimer, &QTimer::timeout, this, &MainWindow::ClearFocusTimer_Action);
    // A key or a click that takes the keyboard elsewhere in this window is the user's own choice, kept from then on.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && now != m_placedFocus && now->window() == this)
            m_placedFocus = nullptr;
    });

    m_CoverPanel = new QStackedWidget(c);
    m_CoverPanel->setObjectName(QStringLiteral("CoverPanel"));
    m_anchors->place(m_CoverPanel, QRect(169, 36, 729, 384), L::Left | L::Top | L::Right | L::Bottom, window);
    const QSize page(729, 384);
    const auto makePage = [this](const char* name) {
        auto* p = new QWidget();
        p->setObjectName(QString::fromLatin1(name));
        m_CoverPanel->addWidget(p);
        p->resize(729, 384);
        return p;
    };
    m_PageDrop = makePage("PageDrop");
    m_PageGrid = makePage("PageGrid");
    m_PageList = makePage("PageList");
    m_CoverPanel->setCurrentIndex(PageDropIndex);

    // The cover grid page: the grid, and the strip at its right edge that carries its scroll bar.
    m_RightBackgroundFix = new WindowCanvas(QStringLiteral("RightBackgroundFix"), m_PageGrid);
    m_RightBackgroundFix->paintHandler = [this](QPainter& g) { RightBackgroundFix_Paint(g); };
    m_anchors->place(m_RightBackgroundFix, QRect(709, 0, 22, 384), L::Top | L::Right | L::Bottom, page);
    m_MyScrollBar = new QScrollBar(Qt::Vertical, m_RightBackgroundFix);
    m_MyScrollBar->setObjectName(QStringLiteral("MyScrollBar"));
    m_MyScrollBar->setRange(0, 100);
    m_MyScrollBar->setValue(0);
    m_MyScrollBar->setSingleStep(1);
    m_MyScrollBar->setPageStep(20);
    m_MyScrollBar->setTracking(true);
    // A click gives it the keys; Tab passes it by: the grid beside it scrolls with its own keys, and a page switch
    // that moves the keyboard to the grid's page finds the grid, not its scroll bar.
    m_MyScrollBar->setFocusPolicy(Qt::ClickFocus);
    m_MyScrollBar->setAccessibleName(QStringLiteral("Cover Grid Scroll Bar"));
    m_anchors->place(m_MyScrollBar, QRect(5, 0, 15, 384), L::Top | L::Right | L::Bottom, QSize(22, 384));
    m_MyCanvas = new FGThumbnailCanvas(m_PageGrid, &m_services.queue, batchRunning());
    m_MyCanvas->setObjectName(QStringLiteral("MyCanvas"));
    m_MyCanvas->setCellSize(150);
    m_MyCanvas->setAccessibleName(QStringLiteral("Cover Grid"));
    m_anchors->place(m_MyCanvas, QRect(0, 0, 714, 384), L::Left | L::Top | L::Right | L::Bottom, page);
    m_RightBackgroundFix->raise();

    // The drop view.
    m_DragCanvas = new WindowCanvas(QStringLiteral("DragCanvas"), m_PageDrop);
    m_DragCanvas->paintHandler = [this](QPainter& g) { DragCanvas_Paint(g); };
    m_DragCanvas->setAccessibleName(Translations::_dropmediahere());
    m_anchors->place(m_DragCanvas, QRect(0, 0, 729, 384), L::Left | L::Top | L::Right | L::Bottom, page);

    // The queue list starts two points left of the page panel and carries its overlay scroller.
    m_ListboxCanvas = new ::ListboxCanvas(m_PageList, m_services.queue, m_services.preview, m_services.scheduler,
                                          m_services.seams.dialogs, m_services.seams.systemActions);
    connect(m_ListboxCanvas, &::ListboxCanvas::ListboxCanvas_Change, this, &MainWindow::ListboxCanvas_Change);
    connect(m_ListboxCanvas, &::ListboxCanvas::rowsRemovedByKey, this,
            [this] { globalFunctions::changeViewtoDragndrop(*this); });
    m_anchors->place(m_ListboxCanvas, QRect(-2, 0, 731, 384), L::Left | L::Top | L::Right | L::Bottom, page);

    m_ProgressCanvas = new ProgressOverlay(ProgressOverlay::Kind::Conversion, c);
    m_anchors->place(m_ProgressCanvas, QRect(33, 615, 350, 80), L::Left | L::Top, window);
    m_ProgressCanvas->hide();

    m_CanvasProgressTimer = new WindowTimer(QStringLiteral("CanvasProgressTimer"), WindowTimer::ModeOff, 500, this);
    connect(m_CanvasProgressTimer, &QTimer::timeout, this, &MainWindow::CanvasProgressTimer_Action);

    m_TopBar = new WindowCanvas(QStringLiteral("TopBar"), c);
    m_TopBar->paintHandler = [this](QPainter& g) { TopBar_Paint(g); };
    m_anchors->place(m_TopBar, QRect(169, 0, 729, 37), L::Left | L::Top | L::Right, window);

    m_filecountLabel = new QLabel(Translations::_nofiles(), m_TopBar);
    m_filecountLabel->setObjectName(QStringLiteral("filecountLabel"));
    m_filecountLabel->setAlignment(Qt::AlignCenter);
    QPalette labelPalette = m_filecountLabel->palette();
    labelPalette.setColor(QPalette::WindowText, ViewColours::forPalette(labelPalette).countText);
    m_filecountLabel->setPalette(labelPalette);
    // As tall as its text at the desktop's font, in the middle of the bar.
    const int countHeight = std::min(37, std::max(20, m_filecountLabel->sizeHint().height()));
    m_anchors->place(m_filecountLabel, QRect(13, std::min(7, (37 - countHeight) / 2), 688, countHeight),
                     L::Top | L::Right, QSize(729, 37));

    // The codec panel's toggle: its picture and its release are the panel slide's.
    auto* sider = new QToolButton(c);
    sider->setObjectName(QStringLiteral("buttonSider"));
    sider->setAutoRaise(true);
    // Tab reaches it; Space shows or hides the panel.
    sider->setFocusPolicy(Qt::TabFocus);
    sider->setIconSize(QSize(18, 15));
    sider->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0px; background: transparent; }"));
    sider->setAccessibleName(QStringLiteral("Show or Hide Codec Panel"));
    sider->setToolTip(QStringLiteral("Show or Hide Codec Panel"));
    m_buttonSider = sider;
    m_anchors->place(m_buttonSider, QRect(19, 425, 18, 15), L::Left | L::Bottom, window);

    m_Canvas9 = new WindowCanvas(QStringLiteral("Canvas9"), c);
    m_Canvas9->setBackdrop(Resources::size_small());
    m_anchors->place(m_Canvas9, QRect(712, 430, 14, 16), L::Right | L::Bottom, window);

    m_Canvas10 = new WindowCanvas(QStringLiteral("Canvas10"), c);
    m_Canvas10->setBackdrop(Resources::size_big());
    m_anchors->place(m_Canvas10, QRect(861, 428, 19, 16), L::Right | L::Bottom, window);

    m_startconvertTimer = new WindowTimer(QStringLiteral("startconvertTimer"), WindowTimer::ModeOff, 10, this);
    connect(m_startconvertTimer, &QTimer::timeout, this, &MainWindow::startconvertTimer_Action);
}

// The codec side panel along the left edge, with its twelve codec pages.
void MainWindow::createCodecPanel()
{
    m_CodecPanel = new ::CodecPanel(m_content);
    m_CodecPanel->setObjectName(QStringLiteral("CodecPanel"));
    m_anchors->place(m_CodecPanel, QRect(0, 0, 170, 421), L::Left | L::Top | L::Bottom,
                     QSize(kContentWidth, kContentHeight));
}

// The bottom bar's line and utility button.
void MainWindow::_CreateControls4()
{
    const QSize window(kContentWidth, kContentHeight);
    m_Separator2 = new QFrame(m_content);
    m_Separator2->setObjectName(QStringLiteral("Separator2"));
    m_Separator2->setFrameShape(QFrame::HLine);
    m_Separator2->setFrameShadow(QFrame::Sunken);
    m_anchors->place(m_Separator2, QRect(0, 419, 950, 4), L::Left | L::Right | L::Bottom, window);

    m_ToolbarButtonUtils = new WindowCanvas(QStringLiteral("ToolbarButtonUtils"), m_content);
    m_ToolbarButtonUtils->setBackdrop(Resources::bottom_action());
    m_ToolbarButtonUtils->setAccessibleName(QStringLiteral("Selection Actions"));
    m_ToolbarButtonUtils->setToolTip(QStringLiteral("Selection Actions"));
    m_ToolbarButtonUtils->mouseDownHandler = [this](int x, int y) { return ToolbarButtonUtils_MouseDown(x, y); };
    // Tab reaches it, and a screen reader hears it as the menu button it is.
    m_ToolbarButtonUtils->setFocusPolicy(Qt::TabFocus);
    m_ToolbarButtonUtils->keyDownHandler = [this](QKeyEvent* event) { return ToolbarButtonUtils_KeyDown(event); };
    AccessibleNames::setRole(m_ToolbarButtonUtils, QAccessible::ButtonMenu);
    m_anchors->place(m_ToolbarButtonUtils, QRect(176, 426, 25, 16), L::Left | L::Bottom, window);
}

void MainWindow::_CreateControls5()
{
    const QSize window(kContentWidth, kContentHeight);
    m_startCDProcessTimer = new WindowTimer(QStringLiteral("startCDProcessTimer"), WindowTimer::ModeOff, 10, this);
    connect(m_startCDProcessTimer, &QTimer::timeout, this, &MainWindow::startCDProcessTimer_Action);

    m_progressCanvasCD = new ProgressOverlay(ProgressOverlay::Kind::CdImport, m_content);
    m_anchors->place(m_progressCanvasCD, QRect(33, 524, 350, 50), L::Left | L::Top, window);
    m_progressCanvasCD->hide();

    m_timerCDReader = new WindowTimer(QStringLiteral("timerCDReader"), WindowTimer::ModeOff, 25000, this);

    m_spinner = new ProgressWheel(m_content);
    m_spinner->setObjectName(QStringLiteral("spinner"));
    m_anchors->place(m_spinner, QRect(597, 479, 32, 32), L::Left | L::Top, window);
    m_spinner->hide();
}

// What the window shows of files being taken in: the status line while they come, the list scroller and the
// view switch as rows arrive, and the active view once they are in.
void MainWindow::connectIntake()
{
    Intake& intake = m_services.intake;
    connect(&intake, &Intake::statusChanged, this, [this] { globalFunctions::updateCountCanvas(*this); });
    connect(&intake, &Intake::filesAdded, this, [this] { m_showQueueAfterIntake = true; });
    connect(&intake, &Intake::finished, this, [this] {
        m_spinner->hide();
        const bool added = std::exchange(m_showQueueAfterIntake, false);
        if (added || !m_services.queue.isEmpty())
            ChangeMainPanel(globalProperties::activeView);
        globalFunctions::updateCountCanvas(*this);
        // After the open dialog the keyboard goes on in the queue the rows went to, not where the dialog was
        // called from (the menu bar).
        if (added && m_CoverPanel->currentIndex() == PageListIndex)
            m_ListboxCanvas->setFocus(Qt::OtherFocusReason);
        else if (added && m_CoverPanel->currentIndex() == PageGridIndex)
            m_MyCanvas->setFocus(Qt::OtherFocusReason);
    });
    connect(&m_services.queue, &QAbstractItemModel::rowsInserted, this, [this] { m_ListboxCanvas->flashScroller(); });
}

// What the toolbar's items ask of the window, the codec item's label from the settings file, and the display item
// following the queue: enabled while it has rows.
void MainWindow::connectToolbar()
{
    NSToolbarMain* toolbar = m_MainToolbar;
    connect(toolbar->BtPlay(), &NSToolbarPlayButton::convertRequested, this,
            [this] { m_startconvertTimer->setMode(WindowTimer::ModeSingle); });
    // The count label's line tells of merge mode too, where the pointer rests on it.
    connect(toolbar->BtPlay(), &NSToolbarPlayButton::mergeModeShown, m_filecountLabel, [this](bool on) {
        m_filecountLabel->setToolTip(
            on ? QStringLiteral("Merge mode is on: Convert joins the checked files into one file") : QString());
    });
    connect(toolbar->BtCD(), &NSToolbarCDButton::importRequested, this,
            [this] { m_startCDProcessTimer->setMode(WindowTimer::ModeSingle); });
    connect(toolbar->BtMetaData(), &NSToolbarMetaDataButton::metadataSheetRequested, this, [this] {
        sheetMetaData::openOnSelection(m_services.queue, m_services.seams.dialogs, m_services.seams.networkState, this);
    });
    // The switch fades the window itself; the keyboard goes with the queue to the view it shows.
    connect(toolbar->BtDisplay(), &NSToolbarDisplaySegment::pageRequested, this, &MainWindow::showPage);
    const auto rowsRemoved = [this] { globalFunctions::changeViewtoDragndrop(*this); };
    connect(toolbar->BtRemoveAll(), &NSToolbarRemoveAll::rowsRemoved, this, rowsRemoved);
    connect(toolbar->BtEjectCD(), &NSToolbarEjectCD::rowsRemoved, this, rowsRemoved);
    connect(&m_services.seams.settingsLoader, &SettingsLoader::codecItemLabelLoaded, toolbar->BtOptionItem(),
            &NSToolbarItem::setLabel);

    const QueueModel* queue = &m_services.queue;
    const auto followRows = [toolbar, queue] { toolbar->BtDisplayItem()->setEnabled(!queue->isEmpty()); };
    connect(queue, &QAbstractItemModel::rowsInserted, toolbar, followRows);
    connect(queue, &QAbstractItemModel::rowsRemoved, toolbar, followRows);
    connect(queue, &QAbstractItemModel::modelReset, toolbar, followRows);
    followRows();
}

// What the batches of the job scheduler (a conversion, a merge) show in the window: the status line, the
// progress overlay and its timer, the play button, the notifications and the user's attention.
void MainWindow::connectConversionRun()
{
    JobScheduler& scheduler = m_services.scheduler;
    connect(&scheduler, &JobScheduler::statusChanged, this, [this] { globalFunctions::updateCountCanvas(*this); });
    connect(&scheduler, &JobScheduler::totalProgressChanged, this, [this](int value) {
        totalprogressvalue = value;
        m_ProgressCanvas->setProgress(m_services.scheduler.canvasFileProgress(), value);
    });
    connect(&scheduler, &JobScheduler::progressDisplayRunning, this,
            [this](bool on) { m_CanvasProgressTimer->setMode(on ? WindowTimer::ModeMultiple : WindowTimer::ModeOff); });
    m_progressCanvasHold = new QTimer(this);
    m_progressCanvasHold->setSingleShot(true);
    m_progressCanvasHold->setInterval(kFullBarShownMs);
    connect(m_progressCanvasHold, &QTimer::timeout, m_ProgressCanvas, &QWidget::hide);
    connect(&scheduler, &JobScheduler::overlayShown, this, [this](const QString& text) {
        m_progressCanvasHold->stop();
        ProgressCanvasText = text;
        m_ProgressCanvas->setText(text);
        centreProgressCanvas();
        m_ProgressCanvas->show();
        m_ProgressCanvas->raise();
    });
    // A batch that has done all its work leaves the full bar in sight for a moment; a stopped one goes at once.
    connect(&scheduler, &JobScheduler::overlayHidden, this, [this] {
        if (m_ProgressCanvas->isVisible() && m_ProgressCanvas->percent() >= 100)
            m_progressCanvasHold->start();
        else
            m_ProgressCanvas->hide();
    });
    connect(&scheduler, &JobScheduler::attentionRequested, this, [this] { QApplication::alert(this); });
    // The merge moves the overall progress itself: the overlay and the list repaint with it.
    connect(&scheduler, &JobScheduler::overallProgressChanged, this, [this](int value) {
        m_ProgressCanvas->setProgress(value, totalprogressvalue);
        m_ListboxCanvas->viewport()->update();
    });
    // The play button shows the stop picture while a batch is active.
    connect(&scheduler, &JobScheduler::runActiveChanged, this, [this](bool active) {
        if (m_MainToolbar)
            m_MainToolbar->BtPlay()->showRunActive(active, globalProperties::mergeMode
                                                               ? NSToolbarPlayButton::Run::Merge
                                                               : NSToolbarPlayButton::Run::Conversion);
    });
}

// What the audio CD import shows in the window: its overlay and status line, the list, the active view, and the
// chooser among several database matches.
void MainWindow::connectCdImport()
{
    CdImportRun& import = m_services.cdImport;
    connect(&import, &CdImportRun::overlayShown, this, [this](const QString& text) {
        ProgressCanvasText = text;
        m_progressCanvasCD->setText(text);
        const QRect cp = m_CoverPanel->geometry();
        const int top = int(cp.top() + cp.height() / 2.0 - 30);
        const int left = int(cp.left() + cp.width() / 2.0 - m_progressCanvasCD->width() / 2.0);
        setControlGeometry(m_progressCanvasCD, QRect(QPoint(left, top), m_progressCanvasCD->size()));
        m_progressCanvasCD->show();
        m_progressCanvasCD->raise();
    });
    connect(&import, &CdImportRun::overlayTextChanged, this, [this](const QString& text) {
        ProgressCanvasText = text;
        m_progressCanvasCD->setText(text);
        m_progressCanvasCD->repaint();
    });
    connect(&import, &CdImportRun::overlayHidden, this, [this] { m_progressCanvasCD->hide(); });
    connect(&import, &CdImportRun::countChanged, this, [this] { globalFunctions::updateCountCanvas(*this); });
    connect(&import, &CdImportRun::listRepaintNeeded, this, [this] { m_ListboxCanvas->viewport()->update(); });
    connect(&import, &CdImportRun::mainPanelRequested, this, [this](int page) { ChangeMainPanel(page); });
    connect(&import, &CdImportRun::matchChoiceNeeded, this, [this](const QStringList& titles) {
        sheetSelectingCD::chooseAmong(this, titles, [this] { m_services.cdImport.matchChosen(); });
    });
    connect(&import, &CdImportRun::matchChoiceWithdrawn, this, [] {
        if (sheetSelectingCD* sheet = sheetSelectingCD::existing())
            sheet->close();
    });
    // The convert control is the import's stop while it runs.
    connect(&import, &CdImportRun::started, this, [this] {
        if (m_MainToolbar)
            m_MainToolbar->BtPlay()->showRunActive(true, NSToolbarPlayButton::Run::CdImport);
    });
    connect(&import, &CdImportRun::finished, this, [this] {
        if (m_MainToolbar)
            m_MainToolbar->BtPlay()->showRunActive(false, NSToolbarPlayButton::Run::CdImport);
        // A question about stopping the import that is still open has nothing left to ask about.
        delete m_stopImportQuestion.data();
        // The user chose to stop the import and close: the window closes now that it has ended.
        if (std::exchange(m_closeWhenImportEnds, false))
            QTimer::singleShot(0, this, &QWidget::close);
    });
}

// Closing the window while an audio CD is imported asks first, without waiting for the answer: the import goes on
// meanwhile. Stop ends the import and then closes the window; the other answer keeps both. An import that ends
// before the answer withdraws the question.
void MainWindow::askToStopImportAndClose()
{
    if (m_stopImportQuestion)
        return;
    m_stopImportQuestion = new QObject(this);
    m_services.seams.dialogs.askLater(
        m_stopImportQuestion, QStringLiteral("An audio CD is being imported."),
        QStringLiteral("Do you want to stop the import and quit? The track being read is not kept."),
        {QStringLiteral("Stop Import and Quit"), QStringLiteral("Keep Importing")}, 0, 1, Dialogs::Caution,
        [this](int answer) {
            // Gone once the answer has been taken: the end of the import that this answer may bring finds no
            // question open.
            std::exchange(m_stopImportQuestion, nullptr)->deleteLater();
            if (answer != 0)
                return;
            if (m_services.cdImport.isRunning()) {
                m_closeWhenImportEnds = true;
                m_services.cdImport.stop();
            } else {
                QTimer::singleShot(0, this, &QWidget::close);
            }
        });
}

QComboBox* MainWindow::AnimMethodMenu() const { return m_codecPanelSlide->AnimMethodMenu(); }

QTimer* MainWindow::AnimationPauzeTimer() const { return &m_codecPanelSlide->AnimationPauzeTimer(); }

// The settings file reads the program's window frame (MainWindow::instance()) when it is written; loading it
// sets this window's frame and codec panel (the toolbar's codec label: connectToolbar).
void MainWindow::connectSettings()
{
    Preferences::setFrameProvider([] {
        MainWindow* self = MainWindow::instance();
        WindowFrame f;
        if (self) {
            f.width = self->contentAreaSize().width();
            f.height = self->contentAreaSize().height();
            f.left = self->x();
            f.top = self->y();
        }
        return f;
    });
    SettingsLoader& loader = m_services.seams.settingsLoader;
    connect(&loader, &SettingsLoader::frameLoaded, this, [this](const WindowFrame& f) {
        // A stored frame may come from a larger screen, or be damaged: the window stays on the screen it opens on.
        QScreen* screen = QGuiApplication::screenAt(QPoint(f.left, f.top));
        placeWithinScreen(f, screen ? screen : QGuiApplication::primaryScreen());
    });
    connect(&loader, &SettingsLoader::codecLoaded, m_CodecPanel, &::CodecPanel::apply);
}

QSize MainWindow::chrome() const
{
    int height = menuBar() && !menuBar()->isNativeMenuBar() ? menuBar()->sizeHint().height() : 0;
    if (m_MainToolbar && !m_MainToolbar->isHidden())
        height += m_MainToolbar->sizeHint().height();
    return {0, height};
}

QSize MainWindow::contentAreaSize() const
{
    // Until the window is shown and laid out, the content's own size is the one the area will take.
    return isVisible() ? m_contentScroll->size() : m_content->size();
}

void MainWindow::placeWithinScreen(const WindowFrame& wanted, QScreen* screen)
{
    if (!screen) {
        move(wanted.left, wanted.top);
        resize(QSize(wanted.width, wanted.height) + chrome());
        return;
    }
    // Around the content: the menu bar and the toolbar, and with the window's borders the whole window.
    const QMargins frame = ScreenFit::frameOf(this);
    const QSize outside = chrome() + QSize(frame.left() + frame.right(), frame.top() + frame.bottom());
    const WindowFrame fit = SettingsFile::fitFrameToScreen(wanted, screen->availableGeometry(), outside);
    // A screen smaller than the content's least size: the window takes what there is. A screen too narrow for it
    // narrows the content to the window's width (beside the vertical scroll bar where the screen is also too low),
    // so that nothing at its right edge is cut off; a screen too low scrolls it.
    const QSize fitted(fit.width, fit.height);
    const int bar = fitted.height() < kLeastContent.height()
                        ? m_contentScroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_contentScroll)
                        : 0;
    m_content->setMinimumSize(std::min(kLeastContent.width(), fitted.width() - bar), kLeastContent.height());
    m_contentScroll->setMinimumSize(kLeastContent.boundedTo(fitted));
    // The window's own least size follows at once, so the resize below is not held to the former one.
    layout()->activate();
    // A window left where it is keeps its place to the window manager's choosing.
    if (QPoint(fit.left, fit.top) != pos())
        move(fit.left, fit.top);
    if (QSize(fit.width, fit.height) != contentAreaSize())
        resize(QSize(fit.width, fit.height) + chrome());
}

void MainWindow::keepWithinScreen()
{
    QScreen* screen = ScreenFit::screenOf(this);
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // A window's place is its frame's (pos()); its size is its own area's.
    const QRect outer(pos(), size().grownBy(ScreenFit::frameOf(this)));
    const QSize content = contentAreaSize();
    WindowFrame here;
    here.width = content.width();
    here.height = content.height();
    here.left = outer.left();
    here.top = outer.top();
    if (!isVisible() && !area.contains(outer)) {
        // Not shown yet, and not within the area where it would open: it opens in the middle of the area, as large
        // as fits.
        here.left = area.left() + std::max(0, (area.width() - outer.width()) / 2);
        here.top = area.top() + std::max(0, (area.height() - outer.height()) / 2);
    }
    placeWithinScreen(here, screen);
}

NSScrollerCanvas* MainWindow::scrollercanvas1() const { return m_ListboxCanvas->scrollercanvas1(); }

QTimer* MainWindow::TimerScrollbar() const { return m_ListboxCanvas->TimerScrollbar(); }

int MainWindow::realX() const { return m_ListboxCanvas->realX(); }

QAction* MainWindow::menuItem(const char* name) const
{
    QMenuBar* bar = menuWidget() ? qobject_cast<QMenuBar*>(menuWidget()) : nullptr;
    if (!bar)
        return nullptr;
    const QString wanted = QString::fromLatin1(name);
    for (QAction* a : bar->findChildren<QAction*>()) {
        if (a->objectName() == wanted)
            return a;
    }
    return nullptr;
}

QAction* MainWindow::ToolsMenu() const { return menuItem("ToolsMenu"); }
QAction* MainWindow::ToolsEditMetadata() const { return menuItem("ToolsEditMetadata"); }
QAction* MainWindow::UntitledItem1() const { return menuItem("UntitledItem1"); }
QAction* MainWindow::ToolsImportCD() const { return menuItem("ToolsImportCD"); }
QAction* MainWindow::EditMenu() const { return menuItem("EditMenu"); }
QAction* MainWindow::EditSelectAll() const { return menuItem("EditSelectAll"); }
QAction* MainWindow::EditDelete() const { return menuItem("EditDelete"); }
QAction* MainWindow::EditPaste() const { return menuItem("EditPaste"); }
QAction* MainWindow::EditCopy() const { return menuItem("EditCopy"); }
QAction* MainWindow::EditCut() const { return menuItem("EditCut"); }
QAction* MainWindow::UntitledSeparator() const { return menuItem("UntitledSeparator"); }
QAction* MainWindow::EditUno() const { return menuItem("EditUno"); }
QAction* MainWindow::FileMenu() const { return menuItem("FileMenu"); }
QAction* MainWindow::FileAdd() const { return menuItem("FileAdd"); }
QAction* MainWindow::Preferences() const { return menuItem("Preferences"); }
QAction* MainWindow::UntitledSeparator0() const { return menuItem("UntitledSeparator0"); }
QAction* MainWindow::CheckUpdate() const { return menuItem("CheckUpdate"); }
QAction* MainWindow::UntitledSeparator1() const { return menuItem("UntitledSeparator1"); }
QAction* MainWindow::About() const { return menuItem("About"); }
QAction* MainWindow::FileQuit() const { return menuItem("FileQuit"); }

void MainWindow::Event_Open()
{
    if (m_opened)
        return;
    m_opened = true;

    // Drops: the intake decides which files it can take.
    setAcceptDrops(true);

    // The toolbar, before the settings: loading them relabels its codec item.
    m_MainToolbar = new NSToolbarMain(m_services.queue, m_services.intake, m_services.scheduler, m_services.cdImport,
                                      m_services.seams.driveCommands, m_services.seams.dialogs, this);
    m_MainToolbar->setOptionPopup(
        new NSToolbarOptionPopup(m_CodecPanel, m_codecPanelSlide, &m_services.queue, batchRunning(), m_MainToolbar));
    connectToolbar();
    addToolBar(Qt::TopToolBarArea, m_MainToolbar);
    m_MainToolbar->setVisible(true);
    // The toolbar sits above the content area, which keeps its size as far as the screen allows; the window is
    // wide enough for every caption of the toolbar at the desktop's font, where the screen has the room.
    if (!m_MainToolbar->isHidden()) {
        const int captions = m_MainToolbar->sizeHint().width();
        if (!isVisible() && captions > m_content->width())
            m_content->resize(captions, m_content->height());
        resize(std::max(width(), captions), height() + m_MainToolbar->sizeHint().height());
    }
    keepWithinScreen();

    // Defaults the settings file may override.
    globalProperties::activeView = 2;
    globalProperties::showCodecPanel = true;
    m_CodecPanel->setCurrentIndex(0);

    // The settings windows take the loaded values; they exist (hidden) from now on.
    SettingsWindows::install(batchRunning(), m_services.seams.dialogs, m_services.seams.systemActions,
                             m_services.seams.settingsLoader);
    globalFunctions::Preferences_Load(m_services.seams.settingsLoader);

    // The view switch shows the view the queue will use; the window itself stays on the drop view.
    if (m_MainToolbar)
        m_MainToolbar->BtDisplay()->setSelectedSegment(globalProperties::activeView == 1 ? 1 : 0);

    m_ZoomSlider->setValue(160);
    m_MyCanvas->setCellSize(160);
    globalProperties::textPlay = Translations::_Play();
    // The queue is empty when the window opens: there are no source paths to forget.
    m_ClearFocusTimer->setEnabled(true);
    chooseOutputFolder();
    buildUtilityMenu();
    centreProgressCanvas();
    centreSpinner();
    if (!globalProperties::showCodecPanel)
        collapseCodecPanel();
}

BatchRunning MainWindow::batchRunning() const
{
    // The settings windows outlive this window: they ask the scheduler only while it exists.
    return BatchRunning([scheduler = QPointer<const JobScheduler>(&m_services.scheduler)] {
        return scheduler && scheduler->isConverting();
    });
}

void MainWindow::Event_DropObject(const QStringList& paths)
{
    if (paths.isEmpty() || m_services.scheduler.isConverting())
        return;
    raise();
    activateWindow();
    centreSpinner();
    m_spinner->show();
    // A folder dropped first is walked (asking first when it is large); otherwise the items go as they are.
    const QStringList files = DropWalk::filesForDrop(m_services.seams.dialogs, paths);
    if (files.isEmpty()) {
        m_spinner->hide();
        return;
    }
    // The intake hides the spinner when it has taken them in.
    globalFunctions::parseDroppedFiles(m_services.intake, files);
}

namespace {
QStringList localPaths(const QMimeData* data)
{
    QStringList paths;
    if (!data)
        return paths;
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile())
            continue;
        // The URL keeps a name's bytes percent-encoded; a name that is not valid UTF-8 is reached through a
        // stand-in.
        const QString path =
            RawPaths::usablePath(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()));
        // The window takes the accepted media types and folders only.
        if (FileTypes1::accepts(path))
            paths << path;
    }
    return paths;
}
} // namespace

void MainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    if (!m_services.scheduler.isConverting() && !localPaths(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event)
{
    const QStringList paths = localPaths(event->mimeData());
    if (paths.isEmpty())
        return;
    event->acceptProposedAction();
    Event_DropObject(paths);
}

void MainWindow::chooseOutputFolder()
{
    QLineEdit* field = Prefwindow::instance()->OutputPath();
    const OutputFolderChoice c = OutputFolder::choose(field->text(), SpecialFolders::music());
    m_services.scheduler.setTargetFolder(c.folder);
    if (field->text() != c.fieldText)
        field->setText(c.fieldText);
    if (!c.error.isEmpty())
        m_services.seams.dialogs.message(QStringLiteral("The output folder is not available."),
                                         c.error + QStringLiteral(" Choose another output folder in the Preferences."),
                                         Dialogs::Caution);
}

void MainWindow::buildUtilityMenu()
{
    m_MyMenu2 = new QMenu(this);
    m_MyMenu2->setObjectName(QStringLiteral("MyMenu2"));
    const auto add = [this](UtilityEntry entry, const QString& text, const char* name) {
        QAction* a = m_MyMenu2->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        a->setData(int(entry));
        return a;
    };
    QAction* selectAll = add(UtilityEntry::SelectAll, Translations::_menuSelectAll(), "MyMenu2SelectAll");
    selectAll->setShortcut(QKeySequence(QStringLiteral("Ctrl+A")));
    // The key itself belongs to the queue's views; the menu only shows it.
    selectAll->setShortcutContext(Qt::WidgetShortcut);
    add(UtilityEntry::UnselectAll, Translations::_menuUnselectall(), "MyMenu2UnselectAll");
    m_MyMenu2->addSeparator();
    add(UtilityEntry::CheckAll, Translations::_menuCheckAll(), "MyMenu2CheckAll");
    add(UtilityEntry::UncheckAll, Translations::_menuUncheckAll(), "MyMenu2UncheckAll");
    m_MyMenu2->addSeparator();
    add(UtilityEntry::RemoveAllConverted, Translations::_menuRemoveAllConverted(), "MyMenu2RemoveAllConverted");
}

QAction* MainWindow::utilityEntry(UtilityEntry entry) const
{
    if (!m_MyMenu2)
        return nullptr;
    for (QAction* a : m_MyMenu2->actions())
        if (!a->isSeparator() && a->data().toInt() == int(entry))
            return a;
    return nullptr;
}

// The hidden codec panel's end position: the panel off the left edge, the page panel and the top bar from the
// left edge, the utility button moved left.
void MainWindow::collapseCodecPanel()
{
    m_codecPanelSlide->putHidden();
    for (QWidget* moved : {static_cast<QWidget*>(m_CodecPanel), static_cast<QWidget*>(m_CoverPanel),
                           static_cast<QWidget*>(m_TopBar), static_cast<QWidget*>(m_ToolbarButtonUtils)})
        m_anchors->rebase(moved);
}

void MainWindow::setControlGeometry(QWidget* control, const QRect& rect)
{
    control->setGeometry(rect);
    m_anchors->rebase(control);
}

void MainWindow::centreProgressCanvas()
{
    const QRect cp = m_CoverPanel->geometry();
    const int top = int(cp.top() + cp.height() / 2.0 - 40);
    const int left = int(cp.left() + cp.width() / 2.0 - m_ProgressCanvas->width() / 2.0);
    setControlGeometry(m_ProgressCanvas, QRect(QPoint(left, top), m_ProgressCanvas->size()));
}

void MainWindow::centreProgressCanvasCD()
{
    const QRect cp = m_CoverPanel->geometry();
    const int top = int(cp.top() + cp.height() / 2.0 - 40);
    const int left = int(cp.left() + cp.width() / 2.0 - m_progressCanvasCD->width() / 2.0);
    setControlGeometry(m_progressCanvasCD, QRect(QPoint(left, top), m_progressCanvasCD->size()));
}

void MainWindow::centreSpinner()
{
    const QRect cp = m_CoverPanel->geometry();
    const int top = int(cp.top() + cp.height() / 2.0 - 50);
    const int left = int(cp.left() + cp.width() / 2.0 - 16);
    setControlGeometry(m_spinner, QRect(QPoint(left, top), m_spinner->size()));
}

bool MainWindow::Event_CancelClose(bool)
{
    if (m_services.cdImport.isRunning()) {
        askToStopImportAndClose();
        return true;
    }
    if (m_services.scheduler.isConverting()) {
        refuseCloseDuringBatch();
        return true;
    }
    globalFunctions::removeJPGS();
    globalFunctions::Preferences_Save(m_services.seams.dialogs);
    return false;
}

// The box waits until the close that asked for it has returned: shown inside the close, its own event loop would
// take a second close (the title bar's, while the box is open) as one already under way and let the window go.
// A close while the box is due or open is refused without another box.
void MainWindow::refuseCloseDuringBatch()
{
    if (std::exchange(m_closeRefusalShown, true))
        return;
    QTimer::singleShot(0, this, [this] {
        const QPointer<MainWindow> self(this);
        m_services.seams.dialogs.message(
            QStringLiteral("Quavero cannot close while files are being converted, merged or imported."),
            QStringLiteral("Stop the batch first, or wait until it has finished, and close again."));
        if (self)
            m_closeRefusalShown = false;
    });
}

void MainWindow::Event_Close() { Q_EMIT windowClosed(); }

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (Event_CancelClose(false)) {
        event->ignore();
        return;
    }
    event->accept();
    Event_Close();
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    if (m_opened)
        Event_Resizing();
}

void MainWindow::Event_Resizing()
{
    const int rows = m_services.queue.count();
    scrollercanvas1()->setMaxValue((rows + 1) * 83 - m_ListboxCanvas->height());
    if (m_services.scheduler.isConverting()) {
        centreProgressCanvas();
        centreProgressCanvasCD();
    }
    if (m_spinner->isVisible())
        centreSpinner();
    Event_Resized();
}

void MainWindow::Event_Resized() { m_ListboxCanvas->flashScroller(); }

void MainWindow::ChangeMainPanel(int page)
{
    if (m_CoverPanel->currentIndex() == page)
        return;
    fadeToPage(page, 0.5);
}

void MainWindow::fadeToPage(int page, double seconds)
{
    auto* fade = new FadeTransition(this);
    showPage(page);
    fade->Perform(seconds);
}

void MainWindow::showPage(int page)
{
    // The keyboard that was on the page going away stays with the queue: its view on the new page, or the
    // toolbar's Add when the queue has emptied, not the page itself or the first control it happens to hold (the
    // grid's scroll bar). So does the keyboard still on Add where the window put it on opening, when files handed
    // over after that bring the list or the grid: Down then moves in the queue, not along the toolbar.
    QWidget* focus = QApplication::focusWidget();
    const bool keyboardOnPage = focus && m_CoverPanel->isAncestorOf(focus);
    const bool keyboardLeftAtStart = m_placedFocus && focusWidget() == m_placedFocus && page != PageDropIndex;
    m_CoverPanel->setCurrentIndex(page);
    if (keyboardOnPage || keyboardLeftAtStart)
        placeKeyboard(firstFocus());
}

void MainWindow::placeKeyboard(QWidget* target)
{
    m_placedFocus = target;
    if (!target)
        return;
    // The control shows its focus mark, as when Tab brought the keyboard there: the window put it there for the
    // keyboard's sake.
    setAttribute(Qt::WA_KeyboardFocusChange);
    target->setFocus(Qt::OtherFocusReason);
}

QList<QWidget*> MainWindow::tabStops() const
{
    enum Part { Toolbar, Codecs, Queue, BottomBar };
    struct Stop {
        QWidget* widget;
        Part part;
        int order; // the focus chain's order, which each part keeps but the toolbar and the bottom bar
        QPoint at;
    };
    QList<Stop> stops;
    int order = 0;
    auto* self = const_cast<MainWindow*>(this);
    for (QWidget* w = self->nextInFocusChain(); w && w != self; w = w->nextInFocusChain()) {
        ++order;
        if ((w->focusPolicy() & Qt::TabFocus) != Qt::TabFocus || w->focusProxy() || !w->isEnabled()
            || !w->isVisibleTo(self) || w->window() != self)
            continue;
        const Part part = m_MainToolbar && m_MainToolbar->isAncestorOf(w) ? Toolbar
                          : m_CodecPanel->isAncestorOf(w)                 ? Codecs
                          : m_CoverPanel->isAncestorOf(w)                 ? Queue
                                                                          : BottomBar;
        stops.append({w, part, order, w->mapTo(self, QPoint())});
    }
    std::stable_sort(stops.begin(), stops.end(), [](const Stop& a, const Stop& b) {
        if (a.part != b.part)
            return a.part < b.part;
        if (a.part == Toolbar || a.part == BottomBar)
            return a.at.x() != b.at.x() ? a.at.x() < b.at.x() : a.at.y() < b.at.y();
        return a.order < b.order;
    });
    QList<QWidget*> out;
    for (const Stop& s : std::as_const(stops))
        out << s.widget;
    return out;
}

bool MainWindow::focusNextPrevChild(bool next)
{
    const QList<QWidget*> stops = tabStops();
    const qsizetype at = stops.indexOf(focusWidget());
    if (at < 0 || stops.size() < 2)
        return QMainWindow::focusNextPrevChild(next);
    QWidget* target = stops.at((at + (next ? 1 : stops.size() - 1)) % stops.size());
    target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

UserNotification MainWindow::Create(const QString& subtitle, const QString& informativeText)
{
    UserNotification n;
    n.Title = QStringLiteral("Quavero");
    n.informativeText = informativeText;
    n.subtitle = subtitle;
    return n;
}

void MainWindow::ClearFocusTimer_Action()
{
    // The keyboard starts on the queue: the list or the grid that shows it, or, while it is empty, the toolbar's
    // first command (Add, where the toolbar has it), never on whichever control happens to come first in the
    // window.
    QWidget* target = firstFocus();
    placeKeyboard(target);
    if (!target)
        if (QWidget* f = focusWidget())
            f->clearFocus();
}

QWidget* MainWindow::firstFocus() const
{
    if (m_CoverPanel->currentIndex() == PageListIndex)
        return m_ListboxCanvas;
    if (m_CoverPanel->currentIndex() == PageGridIndex)
        return m_MyCanvas;
    if (!m_MainToolbar)
        return nullptr;
    const auto takesTab = [this](QWidget* w) {
        return w && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(this);
    };
    if (QWidget* add = m_MainToolbar->BtAdd(); takesTab(add))
        return add;
    // Else the leftmost control of the toolbar that takes the keyboard.
    const auto left = [this](QWidget* w) { return w->mapTo(m_MainToolbar, QPoint()).x(); };
    QWidget* first = nullptr;
    for (QWidget* w : m_MainToolbar->findChildren<QWidget*>()) {
        if (takesTab(w) && (!first || left(w) < left(first)))
            first = w;
    }
    return first;
}

void MainWindow::CanvasProgressTimer_Action()
{
    // The scheduler holds the batch's overall progress; its announcement moves the overlay and the list.
    m_services.scheduler.setOverallProgress(QueueList::overallProgress(m_services.queue));
}

void MainWindow::startconvertTimer_Action()
{
    m_startconvertTimer->setMode(WindowTimer::ModeOff);
    if (m_services.cdImport.isRunning()) {
        m_services.cdImport.stop();
        return;
    }
    if (globalProperties::mergeMode)
        globalFunctions::startMerging(m_services.merge);
    else
        globalFunctions::startConverting(m_services.conversion);
}

bool MainWindow::ToolbarButtonUtils_MouseDown(int, int)
{
    showUtilityMenu(QCursor::pos());
    return false;
}

bool MainWindow::ToolbarButtonUtils_KeyDown(QKeyEvent* event)
{
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Down:
    case Qt::Key_Menu:
        if (!plain || event->isAutoRepeat())
            return false;
        showUtilityMenu(m_ToolbarButtonUtils->mapToGlobal(QPoint(0, m_ToolbarButtonUtils->height())));
        return true;
    default:
        return false;
    }
}

void MainWindow::showUtilityMenu(const QPoint& globalPos)
{
    if (m_services.scheduler.isConverting() || !m_MyMenu2)
        return;
    m_ToolbarButtonUtils->setBackdrop(Resources::bottom_action_pushed());
    MyMenu2_Chosen(m_MyMenu2->exec(globalPos));
    m_ToolbarButtonUtils->setBackdrop(Resources::bottom_action());
}

void MainWindow::MyMenu2_Chosen(QAction* chosen)
{
    if (!chosen || chosen->isSeparator() || !m_MyMenu2 || !m_MyMenu2->actions().contains(chosen))
        return;
    QueueModel& queue = m_services.queue;
    switch (UtilityEntry(chosen->data().toInt())) {
    case UtilityEntry::SelectAll:
        selectAllRows();
        break;
    case UtilityEntry::UnselectAll:
        queue.clearSelection();
        globalFunctions::updateCountCanvas(*this);
        break;
    case UtilityEntry::CheckAll:
        QueueList::setAllChecked(queue, true);
        break;
    case UtilityEntry::UncheckAll:
        QueueList::setAllChecked(queue, false);
        break;
    case UtilityEntry::RemoveAllConverted:
        QueueList::removeAllConverted(queue);
        globalFunctions::changeViewtoDragndrop(*this);
        break;
    }
}

void MainWindow::selectAllRows()
{
    if (m_services.scheduler.isConverting())
        return;
    m_services.queue.selectAll();
    globalFunctions::updateCountCanvas(*this);
}

void MainWindow::removeSelectedRows()
{
    if (m_CoverPanel->currentIndex() == PageGridIndex)
        m_gridHandlers->removeSelection();
    else if (m_CoverPanel->currentIndex() == PageListIndex)
        m_ListboxCanvas->removeSelectedRows();
}

// The list and the grid share one selection; the label follows it while the list is shown.
void MainWindow::ListboxCanvas_Change()
{
    if (m_CoverPanel->currentIndex() != PageGridIndex)
        globalFunctions::updateCountCanvas(*this);
}

void MainWindow::startCDProcessTimer_Action()
{
    m_startCDProcessTimer->setMode(WindowTimer::ModeOff);
    globalFunctions::Process_AudioCD(m_services.cdImport);
}

void MainWindow::TopBar_Paint(QPainter& g)
{
    const int w = m_TopBar->width();
    const QImage strip = Resources::Topbar_color();
    if (!strip.isNull()) {
        g.drawImage(QRect(0, 0, 2 * w, 36), strip, QRect(0, 0, 2, 36));
        return;
    }
    QLinearGradient grad(0, 0, 0, 36);
    grad.setColorAt(0.0, ViewColours::kTopBarTop);
    grad.setColorAt(1.0, ViewColours::kTopBarBottom);
    g.fillRect(QRect(0, 0, w, 36), grad);
    g.setPen(QColor(0x5d, 0x5d, 0x5d));
    g.drawLine(0, 0, w, 0);
    g.setPen(QColor(0x2e, 0x2e, 0x2e));
    g.drawLine(0, 35, w, 35);
}

void MainWindow::DragCanvas_Paint(QPainter& g)
{
    const int w = m_DragCanvas->width();
    const int h = m_DragCanvas->height();
    const ViewColours::Scheme colours = ViewColours::forPalette(m_DragCanvas->palette());
    g.fillRect(QRect(0, 0, w, h), colours.surface);
    const QImage logo = Resources::dragdroplogo();
    if (!logo.isNull())
        g.drawImage(QPoint(w / 2 - 80, h / 2 - 115), logo);
    QFont f = g.font();
    f.setPixelSize(32);
    g.setFont(f);
    const QString text = Translations::_dropmediahere();
    const int x = int(w / 2.0 - g.fontMetrics().horizontalAdvance(text) / 2.0);
    g.setPen(colours.dropTextCopy);
    g.drawText(x, h / 2 + 92, text);
    g.setPen(colours.dropText);
    g.drawText(x, h / 2 + 91, text);
}

void MainWindow::RightBackgroundFix_Paint(QPainter& g)
{
    g.fillRect(m_RightBackgroundFix->rect(), ViewColours::forPalette(m_RightBackgroundFix->palette()).surface);
}
