#pragma once
#include <QObject>
#include <QPointer>
#include <functional>

#include "grid/GridClickMenu.h"

class FGThumbnailCanvas;
class QScrollBar;
class QSlider;
class QWidget;

// The main window's answers to the cover grid and to the controls around it on the grid page: the zoom slider,
// the grid's scroll bar (a mirror of the grid's scroll position in whole rows), the pointer over the page panel,
// and the grid's selection, key and click events (the cell's info and menu buttons).
//
// The window makes one, after it made the grid, the scroll bar and the slider; the constructor connects them and
// runs the scroll bar's Open handler.
class GridHandlers : public QObject {
    Q_OBJECT
public:
    GridHandlers(FGThumbnailCanvas* canvas, QScrollBar* scrollBar, QSlider* zoomSlider, QObject* parent = nullptr);

    // What the handlers ask of the rest of the window; each does nothing while unset.
    struct Hooks {
        std::function<void()> updateCountCanvas;     // refresh the file-count label
        std::function<void()> changeViewtoDragndrop; // after removals: back to the drop view when the queue is empty
        // Loads the selected row into the metadata sheet and shows it over the grid's window (set to that by the
        // constructor).
        std::function<void()> showMetadataSheet;
    };
    Hooks hooks;

    // Test seam for the cell menu: given the menu and its screen position, returns the chosen entry's text
    // ("" when dismissed). Unset, a real pop-up menu is shown.
    std::function<QString(const GridClickMenu::Menu& menu, const QPoint& at)> menuChooser;

    // Stores the pointer's y over the page panel (in the panel's coordinates) for every move over it or its
    // children.
    void trackPointer(QWidget* coverPanel);

    // Handlers, named as the window's events.
    void ZoomSlider_ValueChanged();
    void CoverPanel_MouseMove(int x, int y);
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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool cellMenu(int index, const QPoint& at);
    QString execMenu(const GridClickMenu::Menu& menu, const QPoint& at);
    void call(const std::function<void()>& hook) const
    {
        if (hook)
            hook();
    }

    FGThumbnailCanvas* m_canvas;
    QScrollBar* m_scrollBar;
    QSlider* m_zoomSlider;
    QPointer<QWidget> m_coverPanel;
};
