#pragma once
#include <QObject>
#include <functional>

#include "app/BatchRunning.h"
#include "grid/GridClickMenu.h"

class FGThumbnailCanvas;
class PreviewPlayer;
class QScrollBar;
class QSlider;
class Dialogs;
class QWidget;
class SystemActions;

// The main window's answers to the cover grid and to the controls around it on the grid page: the zoom slider,
// the grid's scroll bar (a mirror of the grid's scroll position in whole rows), the pointer over the page panel,
// and the grid's selection, key and click events (the cell's info and menu buttons).
//
// The window makes one, after it made the grid, the scroll bar and the slider; the constructor connects them and
// runs the scroll bar's Open handler. What the handlers need of the rest of the window they announce with signals.
class GridHandlers : public QObject {
    Q_OBJECT
public:
    // The cell menu's Play plays with preview. The keys, clicks and removals that change the queue do nothing while
    // a batch runs.
    // Reveal shows files through actions; Backspace tells the user through dialogs.
    GridHandlers(FGThumbnailCanvas* canvas, QScrollBar* scrollBar, QSlider* zoomSlider, PreviewPlayer& preview,
                 BatchRunning batchRunning, Dialogs& dialogs, SystemActions& actions, QObject* parent = nullptr);

    // Test seam for the cell menu: given the menu and its screen position, returns the chosen entry's text
    // ("" when dismissed). Unset, a real pop-up menu is shown.
    std::function<QString(const GridClickMenu::Menu& menu, const QPoint& at)> menuChooser;

    // Handlers, named as the window's events.
    void ZoomSlider_ValueChanged();
    void MyScrollBar_Open();
    void MyScrollBar_ValueChanged();
    void MyCanvas_ScrollValueChanged(int value);
    void MyCanvas_MaxScrollValueChanged(int maxValue, int pageStep);
    void MyCanvas_SelectionChanged();
    bool MyCanvas_KeyDown(const QString& key, Qt::KeyboardModifiers modifiers);
    bool MyCanvas_ClickedThumbnail(int index, bool contextual, int x, int y);

    // Backspace, Delete and the Edit menu's Delete on the grid: the selection goes unless one of its rows plays.
    // Nothing while a batch runs.
    void removeSelection();

Q_SIGNALS:
    // The selection or the rows changed: the file-count label is out of date.
    void countChanged();
    // Rows were removed: back to the drop view when the queue is empty.
    void rowsRemoved();
    // The info button of the one selected cell: the metadata sheet on the selection.
    void metadataSheetRequested();

private:
    bool cellMenu(int index, const QPoint& at);
    QString execMenu(const GridClickMenu::Menu& menu, const QPoint& at);

    FGThumbnailCanvas* m_canvas;
    PreviewPlayer& m_preview;
    Dialogs& m_dialogs;
    SystemActions& m_actions;
    BatchRunning m_batchRunning;
    QScrollBar* m_scrollBar;
    QSlider* m_zoomSlider;
};
