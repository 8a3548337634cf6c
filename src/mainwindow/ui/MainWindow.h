#pragma once
#include <QMainWindow>
#include <QPointer>

#include "app/BatchRunning.h"
#include "mainwindow/CoreServices.h"
#include "mainwindow/UserNotification.h"

class Anchors;
class CodecPanel;
class CodecPanelSlide;
class FGThumbnailCanvas;
class GridHandlers;
class ListboxCanvas;
class MainMenu;
class NSScrollerCanvas;
class NSToolbarMain;
class ProgressOverlay;
class ProgressWheel;
class QAbstractButton;
class QAction;
class QComboBox;
class QFrame;
struct WindowFrame;
class QKeyEvent;
class QLabel;
class QMenu;
class QScreen;
class QScrollArea;
class QScrollBar;
class QSlider;
class QStackedWidget;
class QTimer;
class WindowCanvas;
class WindowTimer;

// The program's one document window: the drop view, the queue list and the cover grid in the central page panel
// (CoverPanel), the codec side panel, the top bar with the file-count label, the bottom bar, the overlays and the
// window's timers. The application object makes it and hands it the core services; the parts of the program
// that have no window of their own reach it through MainWindow::instance() and its controls through the
// accessors named like the controls.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // Pages of CoverPanel.
    enum Page { PageDropIndex = 0, PageGridIndex = 1, PageListIndex = 2 };

    // Builds the window and its controls over the given services; the maker runs its Open event.
    explicit MainWindow(const CoreServices& services);
    ~MainWindow() override;

    // The program's main window (the one made last that still exists), or nullptr.
    static MainWindow* instance();

    // The services the window works with.
    const CoreServices& services() const { return m_services; }
    // The window's own menu bar.
    MainMenu* mainMenu() const { return m_mainMenu; }

    // Window properties shared with other parts of the program.
    int totalprogressvalue = 0; // the whole run's work (the overall progress bar's maximum)
    QString ProgressCanvasText; // the status line of the progress overlays
    NSToolbarMain* MainToolbar() const { return m_MainToolbar; }
    int realX() const;                           // width of the queue-list row painted last
    QMenu* MyMenu2() const { return m_MyMenu2; } // the bottom bar's utility menu, built by Event_Open

    // Controls, in creation order.
    QSlider* ZoomSlider() const { return m_ZoomSlider; }
    WindowTimer* ClearFocusTimer() const { return m_ClearFocusTimer; }
    QComboBox* AnimMethodMenu() const;
    QStackedWidget* CoverPanel() const { return m_CoverPanel; }
    QWidget* PageDrop() const { return m_PageDrop; }
    QWidget* PageGrid() const { return m_PageGrid; }
    QWidget* PageList() const { return m_PageList; }
    WindowCanvas* RightBackgroundFix() const { return m_RightBackgroundFix; }
    QScrollBar* MyScrollBar() const { return m_MyScrollBar; }
    FGThumbnailCanvas* MyCanvas() const { return m_MyCanvas; }
    WindowCanvas* DragCanvas() const { return m_DragCanvas; }
    ::ListboxCanvas* ListboxCanvas() const { return m_ListboxCanvas; }
    NSScrollerCanvas* scrollercanvas1() const;
    ProgressOverlay* ProgressCanvas() const { return m_ProgressCanvas; }
    WindowTimer* CanvasProgressTimer() const { return m_CanvasProgressTimer; }
    WindowCanvas* TopBar() const { return m_TopBar; }
    QLabel* filecountLabel() const { return m_filecountLabel; }
    QAbstractButton* buttonSider() const { return m_buttonSider; }
    WindowCanvas* Canvas9() const { return m_Canvas9; }
    WindowCanvas* Canvas10() const { return m_Canvas10; }
    WindowTimer* startconvertTimer() const { return m_startconvertTimer; }
    ::CodecPanel* CodecPanel() const { return m_CodecPanel; }
    // The codec panel's slide out of the window and back (the side-panel button, the codec pull-down).
    CodecPanelSlide* codecPanelSlide() const { return m_codecPanelSlide; }
    QFrame* Separator2() const { return m_Separator2; }
    WindowCanvas* ToolbarButtonUtils() const { return m_ToolbarButtonUtils; }
    WindowTimer* startCDProcessTimer() const { return m_startCDProcessTimer; }
    ProgressOverlay* progressCanvasCD() const { return m_progressCanvasCD; }
    WindowTimer* timerCDReader() const { return m_timerCDReader; }
    ProgressWheel* spinner() const { return m_spinner; }
    QTimer* AnimationPauzeTimer() const;
    QTimer* TimerScrollbar() const;

    // The items of the menu bar, by item name (nullptr when the menu bar lacks one).
    QAction* ToolsMenu() const;
    QAction* ToolsEditMetadata() const;
    QAction* UntitledItem1() const;
    QAction* ToolsImportCD() const;
    QAction* EditMenu() const;
    QAction* EditSelectAll() const;
    QAction* EditDelete() const;
    QAction* EditPaste() const;
    QAction* EditCopy() const;
    QAction* EditCut() const;
    QAction* UntitledSeparator() const;
    QAction* EditUno() const;
    QAction* FileMenu() const;
    QAction* FileAdd() const;
    QAction* Preferences() const;
    QAction* UntitledSeparator0() const;
    QAction* CheckUpdate() const;
    QAction* UntitledSeparator1() const;
    QAction* About() const;
    QAction* FileQuit() const;

    // The window's events. Open (once) builds the toolbar, reads the settings file into the windows, chooses the
    // output folder and builds the utility menu.
    void Event_Open();
    // Files and folders dropped on the window (local paths, in drag order): handed to the intake.
    void Event_DropObject(const QStringList& paths);
    // True keeps the window open: always while a batch runs (the user is told why); while an audio CD is
    // imported the user is asked whether to stop it and close. The box and the question are shown from the event
    // loop once the close has been refused, never inside it, one at a time. Otherwise the temporary covers are
    // deleted and the settings saved.
    bool Event_CancelClose(bool appQuitting);
    // Announces windowClosed.
    void Event_Close();
    void Event_Resizing();
    void Event_Resized();

    // Shows another page of CoverPanel under a 0.5 s cross-fade; nothing when that page is shown already.
    void ChangeMainPanel(int page);
    // Cross-fades the window to a page over the given duration value (the drop view's return uses 1.5).
    void fadeToPage(int page, double seconds);
    // Shows a page of CoverPanel at once; the keyboard on the page that goes goes on in the queue's view that
    // shows (firstFocus).
    void showPage(int page);
    // A notification titled "Quavero"; it is not delivered.
    static UserNotification Create(const QString& subtitle, const QString& informativeText);

    // Control handlers.
    void ClearFocusTimer_Action();
    // Where the keyboard starts when the window opens: the queue's view that shows, else the toolbar's first
    // command; none when the toolbar has no control that takes the keyboard.
    QWidget* firstFocus() const;
    void placeKeyboard(QWidget* target);
    void CanvasProgressTimer_Action();
    // Starts or stops a conversion or a merge; while an audio CD is imported, stops the import.
    void startconvertTimer_Action();
    // The entries of MyMenu2; each entry carries its own as data, so the choice never depends on its text.
    enum class UtilityEntry { SelectAll, UnselectAll, CheckAll, UncheckAll, RemoveAllConverted };
    // The entry of MyMenu2 for a command.
    QAction* utilityEntry(UtilityEntry entry) const;
    // The utility button: shows MyMenu2 and acts on the chosen entry; nothing while a batch runs.
    bool ToolbarButtonUtils_MouseDown(int x, int y);
    // The same from the keyboard (Space, Return, Enter, Down and the menu key on the focused button): the menu
    // opens below the button.
    bool ToolbarButtonUtils_KeyDown(QKeyEvent* event);
    // What choosing an entry of MyMenu2 does (none: the menu was dismissed).
    void MyMenu2_Chosen(QAction* chosen);

    // The queue's commands shared by the menus and the keys of the views. Select All selects every row and
    // refreshes the count label; Delete removes the selection by the rule of the view shown (the list keeps
    // the playing rows and removes the rest, the grid removes nothing while a selected row plays). Both do
    // nothing while a batch runs.
    void selectAllRows();
    void removeSelectedRows();
    void ListboxCanvas_Change();
    void startCDProcessTimer_Action();
    void TopBar_Paint(QPainter& g);
    void DragCanvas_Paint(QPainter& g);
    void RightBackgroundFix_Paint(QPainter& g);

    // The controls Tab reaches, in the order a reader of the window meets them: the toolbar from left to right, the
    // codec panel from top to bottom, the queue's view, then the bottom bar from left to right.
    QList<QWidget*> tabStops() const;

    // Moves a control by code; its locks then work from the new place.
    void setControlGeometry(QWidget* control, const QRect& rect);
    // The window within the available area of its screen: no larger than it, and placed inside it. On a screen
    // smaller than the window's least size the content scrolls.
    void keepWithinScreen();
    // The area the content shows in (it scrolls inside it on a screen too small for it).
    QScrollArea* contentScroll() const { return m_contentScroll; }

    // Places the overlays over the centre of CoverPanel.
    void centreProgressCanvas();
    void centreProgressCanvasCD();
    void centreSpinner();

Q_SIGNALS:
    // The window was closed (the settings are saved by then): the program ends.
    void windowClosed();

protected:
    // Tab and Shift+Tab follow the window's reading order (tabStops).
    bool focusNextPrevChild(bool next) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Asks the scheduler whether a batch runs: what the parts below the scheduler are handed.
    BatchRunning batchRunning() const;
    void _CreateControls0();
    void _CreateControls4();
    void _CreateControls5();
    void createCodecPanel();
    void askToStopImportAndClose();
    void refuseCloseDuringBatch();
    void chooseOutputFolder();
    void buildUtilityMenu();
    // Shows MyMenu2 at globalPos with the button pressed, and acts on the choice.
    void showUtilityMenu(const QPoint& globalPos);
    void collapseCodecPanel();
    // The menu bar and the toolbar around the content.
    QSize chrome() const;
    // The size the content area has, or will have once the window is laid out.
    QSize contentAreaSize() const;
    // Sizes and places the window for wanted (the content's size and the window's place) on screen.
    void placeWithinScreen(const WindowFrame& wanted, QScreen* screen);
    void connectSettings();
    void connectIntake();
    void connectToolbar();
    void connectConversionRun();
    void connectCdImport();
    QAction* menuItem(const char* name) const;

    CoreServices m_services;
    MainMenu* m_mainMenu = nullptr;
    Anchors* m_anchors = nullptr;
    QWidget* m_content = nullptr;
    QScrollArea* m_contentScroll = nullptr;
    bool m_opened = false;
    bool m_showQueueAfterIntake = false; // the Add command fed the running intake pass
    // While the question on closing during an import is open: what it is asked for. The end of the import
    // deletes it, which withdraws the question.
    QPointer<QObject> m_stopImportQuestion;
    bool m_closeWhenImportEnds = false; // the user chose to stop the import and close
    bool m_closeRefusalShown = false;   // the box that refuses a close during a batch is due or open

    NSToolbarMain* m_MainToolbar = nullptr;
    QMenu* m_MyMenu2 = nullptr;

    QSlider* m_ZoomSlider = nullptr;
    WindowTimer* m_ClearFocusTimer = nullptr;
    // Where the window itself last put the keyboard, until a key or a click takes it elsewhere.
    QPointer<QWidget> m_placedFocus;
    QStackedWidget* m_CoverPanel = nullptr;
    QWidget* m_PageDrop = nullptr;
    QWidget* m_PageGrid = nullptr;
    QWidget* m_PageList = nullptr;
    WindowCanvas* m_RightBackgroundFix = nullptr;
    QScrollBar* m_MyScrollBar = nullptr;
    FGThumbnailCanvas* m_MyCanvas = nullptr;
    WindowCanvas* m_DragCanvas = nullptr;
    ::ListboxCanvas* m_ListboxCanvas = nullptr;
    ProgressOverlay* m_ProgressCanvas = nullptr;
    QTimer* m_progressCanvasHold = nullptr; // keeps a full bar in sight for a moment before it goes
    WindowTimer* m_CanvasProgressTimer = nullptr;
    WindowCanvas* m_TopBar = nullptr;
    QLabel* m_filecountLabel = nullptr;
    QAbstractButton* m_buttonSider = nullptr;
    WindowCanvas* m_Canvas9 = nullptr;
    WindowCanvas* m_Canvas10 = nullptr;
    WindowTimer* m_startconvertTimer = nullptr;
    ::CodecPanel* m_CodecPanel = nullptr;
    CodecPanelSlide* m_codecPanelSlide = nullptr;
    // The handlers of the cover grid, its scroll bar and the zoom slider.
    GridHandlers* m_gridHandlers = nullptr;
    QFrame* m_Separator2 = nullptr;
    WindowCanvas* m_ToolbarButtonUtils = nullptr;
    WindowTimer* m_startCDProcessTimer = nullptr;
    ProgressOverlay* m_progressCanvasCD = nullptr;
    WindowTimer* m_timerCDReader = nullptr;
    ProgressWheel* m_spinner = nullptr;
};
