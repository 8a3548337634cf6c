#pragma once
#include <QColor>
#include <QHash>
#include <QImage>
#include <QList>
#include <QSet>
#include <functional>

#include "grid/GridLayout.h"
#include "grid/PhotoThumbnailCell.h"
#include "grid/ui/FGThumbnailCanvasSuper.h"
#include "app/BatchRunning.h"

class QueueModel;
class QueueViewAnnouncer;
struct QueueRow;
namespace ViewColours {
struct Scheme;
}

// The cover grid: one square cell per queued source, a view of the queue model. Item i is always queue row i, and
// the grid's selection is the queue's selection, which the list shows as well. The grid lays its cells out in
// centred rows, scrolls by whole rows, paints only the cells of its page, and answers the mouse (click, Shift- and
// Ctrl-click, rubber band, hover), the arrow keys and the wheel.
class FGThumbnailCanvas : public FGThumbnailCanvasSuper {
    Q_OBJECT
public:
    // The grid of model; the pointer's hover stays put while a batch runs.
    FGThumbnailCanvas(QWidget* parent, QueueModel* model, BatchRunning batchRunning);

    QueueModel& model() const { return *m_model; }

    // Settings (the main window's values).
    int CellSize() const { return mCellSize; }
    void setCellSize(int size); // zoom: keeps the first visible item in the top row
    GridLayout::Paddings paddings;
    QColor BackgroundColor = QColor::fromRgb(0x545454);
    // The frame of a selected cover takes the theme's highlight, made light enough to stand out from the grid.
    int SelectedBorderThickness = 3;
    bool AllowMouseWheelScrolling = true;
    bool InvertMouseWheelScrollDirection = false;
    bool ForceUpdateOnMouseMove = true;
    // Key codes that move the selection (the arrow keys' character codes).
    int UpKeyCode = 30;
    int DownKeyCode = 31;
    int LeftKeyCode = 28;
    int RightKeyCode = 29;

    // Items (rows of the queue).
    int ThumbnailCount() const;
    const PhotoThumbnail* Thumbnails(int index) const;
    // The cell of item index as last drawn or hit-tested (bounds, hover and hot-spot flags); null for none.
    const PhotoThumbnailCell* ThumbnailCell(int index) const;
    // Appends a row to the queue; its gridItem is the new item. Returns the row's id.
    quint64 AddThumbnail(QueueRow row);
    // Removes every row.
    void Clear();
    // Removes row index from the queue (every store of the row goes with it); an index outside does nothing.
    void Clear(int index);
    // Removes every selected row.
    void ClearSelection();

    // Selection (the queue's selection).
    int SelectionCount() const;
    // The lowest selected index, -1 for none.
    int SelectedIndex() const;
    QList<int> SelectedItemIndices() const;
    const PhotoThumbnail* SelectedThumbnail() const;
    QList<const PhotoThumbnail*> SelectedThumbnails() const;
    // Selects exactly first ... last (clamped to the items).
    void SelectRange(int first, int last);
    void SelectAll();
    void DeselectAll();
    // Makes the grid's selection equal to the list's: they are one selection, so nothing is copied.
    void SelectOne() {}
    int CurrentThumbnailUnderMouseIndex() const { return mCurrentThumbnailUnderMouseIndex; }
    // The item the keyboard is on: the one last clicked or moved to with the arrow keys while it is queued, else
    // the first selected item; -1 for none.
    int CurrentIndex() const;
    // Where item index is drawn on the page, in the grid's coordinates; empty when it is not on the page.
    QRect cellRect(int index) const;
    bool InFocus() const { return mInFocus; }

    // Scrolling in whole rows.
    void Scroll(int rows);
    void ScrollDown(int rows);
    void ScrollUp(int rows);
    // Makes row (clamped) the first visible row; raises no ScrollValueChanged.
    void ScrollToRow(int row);
    int FirstVisibleRow() const { return m_scroll.FirstVisibleRow; }
    int CurrentScrollValue() const { return m_scroll.CurrentScrollValue; }
    int MaxScrollValue() const { return m_scroll.MaxScrollValue; }
    const GridLayout::Layout& layout() const { return m_layout; }
    // Item indices on the page, in drawing order, as of the latest refresh.
    const QList<int>& Visibles() const { return m_visibles; }

    // Events that answer: a press or an arrow-key move reports the selected item (index -1 for none); the answer
    // true claims the press. x and y are screen coordinates, -1 after a key.
    std::function<bool(int index, bool contextual, int x, int y)> onClickedThumbnail;
    // Keys other than the four move keys; key is the key's text (Backspace is "\b", Ctrl+letter the letter).
    std::function<bool(const QString& key, Qt::KeyboardModifiers modifiers)> onKeyDown;
    std::function<bool(int x, int y, int deltaX, int deltaY)> onMouseWheel;

    // The key text the grid compares with its key codes and hands to onKeyDown.
    static QString keyText(const QKeyEvent& event);

Q_SIGNALS:
    void ScrollValueChanged(int value);
    void MaxScrollValueChanged(int maximum, int pageStep);
    void ThumbnailCountChanged(int count);
    void SelectionChanged();
    void MouseDrag(int x, int y, const QList<int>& selectedItems);
    void MouseMove(int x, int y);
    void MouseExit();
    void GotFocus();
    void LostFocus();
    // The mouse button went up after a press on the grid (the owner refreshes the count label).
    void MouseReleased();

protected:
    bool onMouseDown(int x, int y, QMouseEvent* event) override;
    void onMouseDrag(int x, int y) override;
    void onMouseUp(int x, int y) override;
    void onMouseMove(int x, int y) override;
    void onPaint(QPainter& g, bool force) override;
    void onSelectionChanged(const BoundsRectangle& band) override;
    bool hasNoItems() const override { return ThumbnailCount() < 1; }

    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void CalculateRowsAndColumns();
    // Raises MaxScrollValueChanged every time, or only when the maximum changed.
    void CalculateMaxScrollValue(bool onlyWhenChanged = false);
    void UpdateVisibles(bool force);
    // ringed: the item that gets the keyboard's ring (-1 for none).
    void DrawThumbnail(int index, QPainter& g, int row, int column, int ringed, const ViewColours::Scheme& colours);
    void ScrollToSelectedIndex();
    // Scrolls the row of item index to the top of the page, as far as the scroll range allows.
    void scrollToItem(int index);
    // Repaints when item index is on the page, else scrolls to it.
    void showItem(int index);
    void setSelectedIndex(int v);
    // The cell of item index, made on first use and filled with the row's current item.
    PhotoThumbnailCell& cellAt(int index);
    PhotoThumbnailCell* existingCell(int index);
    int hitTest(int x, int y);
    bool isValidIndex(int index) const { return index >= 0 && index < ThumbnailCount(); }
    bool moveKey(int code);
    const QImage& shadowFor(int cellSize);

    void rowsRemoved(int first, int last);
    void rowsChanged(int first, int last);
    void itemsReset();

    QueueModel* m_model;
    BatchRunning m_batchRunning;
    int mCellSize = 150;
    GridLayout::Layout m_layout;
    GridLayout::Scroll m_scroll;
    QList<int> m_visibles;
    QHash<quint64, PhotoThumbnailCell> m_cells; // by row id
    QSet<int> SelectionBuffer;                  // items the rubber band touches
    int mCurrentThumbnailUnderMouseIndex = -1;
    int LastMouseX = 0;
    int LastMouseY = 0;
    bool Dragging = false;
    bool mInFocus = false;
    int m_wheelRemainder = 0;
    QImage m_shadow;
    int m_shadowCellSize = -1;
    QueueViewAnnouncer* m_announcer = nullptr;
};
