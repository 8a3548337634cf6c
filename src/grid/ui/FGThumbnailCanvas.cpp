/*
 * Draws a queue model's rows as a scrolling page of square cover cells and turns mouse, wheel and
 * key input into scrolling and selection. Items and selection live in the model, whose signals
 * drive the updates here; the grid itself holds the cells keyed by row id, the scroll position and
 * the indices of the page last built. Painting runs in a fixed order: layout, scroll maximum,
 * clamping the position, building the page, drawing. Mouse handling works on that last built page,
 * while key handling and screen readers compute the page from the present scroll position, which
 * may be ahead of the last paint.
 */
#include "grid/ui/FGThumbnailCanvas.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <vector>

#include "app/ViewColours.h"
#include "queue/QueueModel.h"
#include "queue/ui/QueueViewAccessible.h"

namespace {

// How far the shadow lies to the right of and below its cell.
constexpr int kShadowOffset = 2;
constexpr int kShadowPad = 6; // room for the blur around the cell
const QColor kShadowColour = QColor::fromRgb(0x373737);
// The ring round the current item: its width, and the surface left between it and the selection's frame.
constexpr int kFocusWidth = 2;
constexpr int kFocusGap = 2;

// One pass of a box blur of the given radius over the alpha channel, along x or y.
void boxBlurAlpha(QImage& img, int radius, bool horizontal)
{
    const int w = img.width();
    const int h = img.height();
    const int lines = horizontal ? h : w;
    const int length = horizontal ? w : h;
    // The line's alphas are copied first because the pixels are overwritten in place, while later
    // windows still need the old values.
    std::vector<int> alpha(static_cast<size_t>(length));
    for (int line = 0; line < lines; ++line) {
        auto px = [&](int i) -> QRgb& {
            return reinterpret_cast<QRgb*>(img.scanLine(horizontal ? line : i))[horizontal ? i : line];
        };
        for (int i = 0; i < length; ++i)
            alpha[size_t(i)] = qAlpha(px(i));
        // The sum starts as the window around pixel 0. Positions outside the image count as 0, so
        // the shadow fades towards the edges.
        int sum = 0;
        for (int i = -radius; i <= radius; ++i)
            sum += (i >= 0 && i < length) ? alpha[size_t(i)] : 0;
        for (int i = 0; i < length; ++i) {
            // The divisor stays the full window size at the edges too. With radius 2 it is 5, so a
            // lone alpha of 255 becomes 51 on each of five pixels.
            const int a = sum / (2 * radius + 1);
            // The image format is premultiplied, so the colour has to be scaled again for each new
            // alpha.
            px(i) = qPremultiply(qRgba(kShadowColour.red(), kShadowColour.green(), kShadowColour.blue(), a));
            // The window slides by one pixel instead of being summed afresh. With radius 2, going
            // on from pixel 0 drops position -2, which holds nothing, and takes in position 3.
            const int out = i - radius;
            const int in = i + radius + 1;
            sum -= (out >= 0) ? alpha[size_t(out)] : 0;
            sum += (in < length) ? alpha[size_t(in)] : 0;
        }
    }
}

// Screen readers meet the cells as list items, as they meet the queue list's rows.
QAccessibleInterface* gridFactory(const QString& key, QObject* object)
{
    // Both the class name and the cast must match. For other objects null is returned, which
    // leaves them to the other factories.
    auto* grid = key == QLatin1String("FGThumbnailCanvas") ? qobject_cast<FGThumbnailCanvas*>(object) : nullptr;
    if (!grid)
        return nullptr;
    QueueViewAccessible::Geometry geometry;
    // cellRect is empty for an item off the page, so such a row has no screen rectangle.
    geometry.rowRect = [grid](int index) {
        const QRect cell = grid->cellRect(index);
        return cell.isEmpty() ? QRect() : QRect(grid->mapToGlobal(cell.topLeft()), cell.size());
    };
    // Searches the page at the present scroll position, not the painted one. A point in the gaps
    // between cells gives -1.
    geometry.rowAt = [grid](const QPoint& at) {
        const QPoint inGrid = grid->mapFromGlobal(at);
        const GridLayout::Range page =
            GridLayout::visibleRange(grid->ThumbnailCount(), grid->FirstVisibleRow(), grid->layout());
        for (int i = page.first; !page.isEmpty() && i <= page.last; ++i)
            if (grid->cellRect(i).contains(inGrid))
                return i;
        return -1;
    };
    geometry.currentRow = [grid] { return grid->CurrentIndex(); };
    return new QueueViewAccessible(grid, grid->model(), QStringLiteral("Cover Grid"), std::move(geometry));
}

} // namespace

FGThumbnailCanvas::FGThumbnailCanvas(QWidget* parent, QueueModel* model, BatchRunning batchRunning)
    : FGThumbnailCanvasSuper(parent), m_model(model), m_batchRunning(std::move(batchRunning))
{
    // Without tracking, moves would arrive only while a button is held, and the hover icons would
    // not follow the pointer.
    setMouseTracking(true);
    // The static's initialiser runs once per process, so several grids still install a single
    // factory.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(gridFactory);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    m_announcer = new QueueViewAnnouncer(this, *model);
    connect(m_announcer, &QueueViewAnnouncer::currentRowChanged, this, [this] { update(); });
    connect(m_model, &QAbstractItemModel::rowsInserted, this, [this] {
        CalculateRowsAndColumns();
        CalculateMaxScrollValue();
        Q_EMIT ThumbnailCountChanged(ThumbnailCount());
        update();
    });
    // The cells are dropped before the removal because they are keyed by id: once the rows are
    // gone, idAt would name the rows that moved up into their places.
    connect(m_model, &QAbstractItemModel::rowsAboutToBeRemoved, this, [this](const QModelIndex&, int first, int last) {
        for (int i = first; i <= last; ++i)
            m_cells.remove(m_model->idAt(i));
    });
    connect(m_model, &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex&, int first, int last) { rowsRemoved(first, last); });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { itemsReset(); });
    connect(m_model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& tl, const QModelIndex& br) { rowsChanged(tl.row(), br.row()); });
    connect(m_model, &QueueModel::selectionChanged, this, [this] { update(); });
}

// Items

int FGThumbnailCanvas::ThumbnailCount() const { return m_model->count(); }

const PhotoThumbnail* FGThumbnailCanvas::Thumbnails(int index) const { return m_model->gridItem(index); }

// Looks up without creating: null for an invalid index and for a row that has had no cell yet. The
// pointer leads into m_cells, so don't keep it across a change to that container.
const PhotoThumbnailCell* FGThumbnailCanvas::ThumbnailCell(int index) const
{
    if (!isValidIndex(index))
        return nullptr;
    const auto it = m_cells.constFind(m_model->idAt(index));
    return it == m_cells.constEnd() ? nullptr : &*it;
}

PhotoThumbnailCell* FGThumbnailCanvas::existingCell(int index)
{
    if (!isValidIndex(index))
        return nullptr;
    const auto it = m_cells.find(m_model->idAt(index));
    return it == m_cells.end() ? nullptr : &*it;
}

// Creates the cell on first use and copies the row's item into it on each call, so a following
// Update compares against current texts and cover. The index must be valid, as it isn't checked
// here. Keying by id lets a cell keep its rendered looks when its row moves to another index.
PhotoThumbnailCell& FGThumbnailCanvas::cellAt(int index)
{
    PhotoThumbnailCell& cell = m_cells[m_model->idAt(index)];
    cell.item = m_model->row(index).gridItem;
    return cell;
}

// Only the model is changed here; layout, scroll maximum and the count signal follow in the
// rowsInserted handler.
quint64 FGThumbnailCanvas::AddThumbnail(QueueRow row) { return m_model->appendRow(std::move(row)); }

void FGThumbnailCanvas::Clear() { m_model->clear(); }

void FGThumbnailCanvas::Clear(int index) { m_model->removeRowAt(index); }

// Removes the selected items from the queue. To drop just the selection and keep the items, use
// DeselectAll.
void FGThumbnailCanvas::ClearSelection()
{
    if (SelectionCount() == 0)
        return;
    m_model->removeSelected();
}

void FGThumbnailCanvas::rowsRemoved(int first, int last)
{
    // With rows 3 to 5 removed, n is 3: index 2 stays 2, index 4 gives -1 and index 7 becomes 4.
    const int n = last - first + 1;
    // Indices the grid holds keep naming the same items; those of removed items go.
    const auto remap = [&](int i) { return i < first ? i : (i > last ? i - n : -1); };
    QList<int> visibles;
    for (int v : std::as_const(m_visibles)) {
        if (remap(v) >= 0)
            visibles << remap(v);
    }
    m_visibles = visibles;
    QSet<int> buffer;
    for (int v : std::as_const(SelectionBuffer)) {
        if (remap(v) >= 0)
            buffer.insert(remap(v));
    }
    SelectionBuffer = buffer;
    // The hover index becomes -1 when its item went; a value that was already -1 lies before first
    // and stays as it is.
    mCurrentThumbnailUnderMouseIndex = remap(mCurrentThumbnailUnderMouseIndex);
    // The layout comes first because the maximum is computed from its rows and columns. A scroll
    // position beyond the new maximum is corrected by the next paint.
    CalculateRowsAndColumns();
    CalculateMaxScrollValue();
    update();
    Q_EMIT ThumbnailCountChanged(ThumbnailCount());
}

// After a reset neither the ids nor the indices held here can be relied on, so all of them are
// dropped. The scroll position is left for the next paint to clamp.
void FGThumbnailCanvas::itemsReset()
{
    m_cells.clear();
    m_visibles.clear();
    SelectionBuffer.clear();
    mCurrentThumbnailUnderMouseIndex = -1;
    CalculateRowsAndColumns();
    CalculateMaxScrollValue();
    update();
    Q_EMIT ThumbnailCountChanged(ThumbnailCount());
}

void FGThumbnailCanvas::rowsChanged(int first, int last)
{
    bool onPage = false;
    for (int i = first; i <= last; ++i) {
        // Rows without a cell need nothing: their cell takes the row's current item when it is
        // first shown.
        if (PhotoThumbnailCell* cell = existingCell(i)) {
            // The row's texts, cover or marks may have changed: render both looks from it again.
            cell->NeedUpdate = true;
            // An empty SourceImage makes the cell fall back on item.cover, which cellAt refreshes
            // at the next paint. If the old image stayed, the cell would go on rendering and
            // comparing the former cover.
            cell->SourceImage = QImage();
            onPage |= cell->Visible();
        }
    }
    if (onPage)
        update();
}

int FGThumbnailCanvas::CurrentIndex() const { return m_announcer->currentRow(); }

QRect FGThumbnailCanvas::cellRect(int index) const
{
    // The column check also guards the divisions below against a layout without columns.
    const GridLayout::Range page = GridLayout::visibleRange(ThumbnailCount(), m_scroll.FirstVisibleRow, m_layout);
    if (page.isEmpty() || index < page.first || index > page.last || m_layout.Columns < 1)
        return {};
    // On a page starting at item 8 with 4 columns, item 13 gives k = 5, which is row 1, column 1
    // of the page.
    const int k = index - page.first;
    const QPoint at = GridLayout::cellOrigin(m_layout, mCellSize, k / m_layout.Columns, k % m_layout.Columns);
    // Cut to the widget, so a cell that runs over the edge reports just its part inside.
    return QRect(at, QSize(mCellSize, mCellSize)).intersected(rect());
}

// Selection

int FGThumbnailCanvas::SelectionCount() const { return m_model->selectedCount(); }

int FGThumbnailCanvas::SelectedIndex() const
{
    const QList<int> sel = m_model->selectedRows();
    return sel.isEmpty() ? -1 : sel.first();
}

void FGThumbnailCanvas::setSelectedIndex(int v)
{
    if (v >= 0)
        m_model->selectOnly(v);
    else
        m_model->clearSelection();
}

QList<int> FGThumbnailCanvas::SelectedItemIndices() const { return m_model->selectedRows(); }

const PhotoThumbnail* FGThumbnailCanvas::SelectedThumbnail() const { return Thumbnails(SelectedIndex()); }

QList<const PhotoThumbnail*> FGThumbnailCanvas::SelectedThumbnails() const
{
    QList<const PhotoThumbnail*> items;
    for (int i : m_model->selectedRows())
        items << Thumbnails(i);
    return items;
}

// Limits the range to the existing items and replaces the selection with it. A range that is empty
// after limiting clears the selection.
void FGThumbnailCanvas::SelectRange(int first, int last)
{
    first = std::max(first, 0);
    last = std::min(last, ThumbnailCount() - 1);
    // An empty grid also takes this branch, since last and the count less one are then both -1.
    if (first == 0 && last == ThumbnailCount() - 1) {
        m_model->selectAll();
        return;
    }
    if (first > last)
        m_model->clearSelection();
    else
        m_model->selectRange(first, last);
}

void FGThumbnailCanvas::SelectAll()
{
    SelectRange(0, ThumbnailCount() - 1);
    update();
}

void FGThumbnailCanvas::DeselectAll()
{
    setSelectedIndex(-1);
    update();
}

// Layout and scrolling

void FGThumbnailCanvas::CalculateRowsAndColumns()
{
    m_layout = GridLayout::CalculateRowsAndColumns(width(), height(), mCellSize, paddings);
}

// Needs an up-to-date layout. Resizing and painting pass true, so listeners hear of real changes
// alone; the other callers announce the maximum each time.
void FGThumbnailCanvas::CalculateMaxScrollValue(bool onlyWhenChanged)
{
    const int former = m_scroll.MaxScrollValue;
    m_scroll.MaxScrollValue = GridLayout::CalculateMaxScrollValue(ThumbnailCount(), m_layout.Rows, m_layout.Columns);
    if (!onlyWhenChanged || former != m_scroll.MaxScrollValue)
        Q_EMIT MaxScrollValueChanged(m_scroll.MaxScrollValue, 1);
}

void FGThumbnailCanvas::resizeEvent(QResizeEvent* event)
{
    FGThumbnailCanvasSuper::resizeEvent(event);
    CalculateRowsAndColumns();
    CalculateMaxScrollValue(true);
}

void FGThumbnailCanvas::setCellSize(int size)
{
    // Must be read before the layout changes, since it depends on the old column count. With 4
    // columns and first row 3 it is item 12; at 5 columns the page then starts at row 2, which
    // holds items 10 to 14.
    const int formerFirst =
        GridLayout::FirstVisibleThumbnailIndex(ThumbnailCount(), m_scroll.FirstVisibleRow, m_layout.Columns);
    mCellSize = size;
    CalculateRowsAndColumns();
    m_scroll.FirstVisibleRow = GridLayout::firstRowAfterZoom(formerFirst, m_layout.Columns);
    // Builds the new page at once, so m_visibles and the rendered looks already fit the new size
    // when the signals below reach their listeners.
    UpdateVisibles(false);
    CalculateMaxScrollValue();
    // Set by hand because the zoom bypasses the Scroll methods that move both values together.
    m_scroll.CurrentScrollValue = m_scroll.FirstVisibleRow;
    Q_EMIT ScrollValueChanged(m_scroll.CurrentScrollValue);
    update();
}

void FGThumbnailCanvas::Scroll(int rows)
{
    m_scroll.by(rows);
    Q_EMIT ScrollValueChanged(m_scroll.CurrentScrollValue);
    update();
}

// The sign of rows is ignored, so a negative count still scrolls down; 0 does nothing and emits no
// signal.
void FGThumbnailCanvas::ScrollDown(int rows)
{
    if (rows != 0)
        Scroll(std::abs(rows));
}

void FGThumbnailCanvas::ScrollUp(int rows)
{
    if (rows != 0)
        Scroll(-std::abs(rows));
}

// Doesn't emit ScrollValueChanged itself; a caller whose scroll bar has to follow emits it, as
// scrollToItem does.
void FGThumbnailCanvas::ScrollToRow(int row)
{
    m_scroll.toRow(row);
    Update(false);
}

void FGThumbnailCanvas::ScrollToSelectedIndex() { scrollToItem(SelectedIndex()); }

void FGThumbnailCanvas::showItem(int index)
{
    // The page as it stands now, not as last painted: keys may come faster than paints.
    const GridLayout::Range page = GridLayout::visibleRange(ThumbnailCount(), m_scroll.FirstVisibleRow, m_layout);
    // An item already on the page leaves the scroll position alone. Any other item's row becomes
    // the top row, as far as the scroll maximum allows.
    if (!page.isEmpty() && index >= page.first && index <= page.last)
        update();
    else
        scrollToItem(index);
}

void FGThumbnailCanvas::scrollToItem(int index)
{
    // With nothing selected, ScrollToSelectedIndex passes -1 and the page stays put.
    if (index < 0)
        return;
    ScrollToRow(GridLayout::ThumbnailRow(index, m_layout.Columns));
    // The scroll bar follows the keyboard (it only hears ScrollValueChanged).
    Q_EMIT ScrollValueChanged(m_scroll.CurrentScrollValue);
}

// Painting

void FGThumbnailCanvas::UpdateVisibles(bool force)
{
    if (ThumbnailCount() == 0)
        return;
    const GridLayout::Range range = GridLayout::visibleRange(ThumbnailCount(), m_scroll.FirstVisibleRow, m_layout);
    QList<int> visibles;
    QSet<int> onPage;
    for (int i = range.first; !range.isEmpty() && i <= range.last; ++i) {
        // The order matters: Visible(true) takes up the cover, and the pixel ratio must be set
        // before Update, which compares and renders with it.
        PhotoThumbnailCell& cell = cellAt(i);
        cell.Visible(true);
        cell.setDevicePixelRatio(devicePixelRatioF());
        cell.Update(mCellSize, force);
        visibles << i;
        onPage.insert(i);
    }
    // Cells that were on the former page but aren't on this one give up their cover and normal
    // look, so the pictures held don't pile up while scrolling. The cells themselves stay in
    // m_cells.
    for (int v : std::as_const(m_visibles)) {
        if (onPage.contains(v))
            continue;
        if (PhotoThumbnailCell* cell = existingCell(v))
            cell->Visible(false);
    }
    m_visibles = visibles;
}

// Keeps one shadow, for the latest cell size. The returned reference is to that member, so a call
// with another size changes the image behind it.
const QImage& FGThumbnailCanvas::shadowFor(int cellSize)
{
    if (cellSize == m_shadowCellSize)
        return m_shadow;
    m_shadowCellSize = cellSize;
    // The padding goes on both sides: a cell of 100 needs an image of 112.
    const int side = cellSize + 2 * kShadowPad;
    m_shadow = QImage(side, side, QImage::Format_ARGB32_Premultiplied);
    m_shadow.fill(Qt::transparent);
    {
        // The inner block ends the painter before the blur writes to the pixels directly.
        QPainter p(&m_shadow);
        p.fillRect(kShadowPad, kShadowPad, cellSize, cellSize, kShadowColour);
    }
    // Three box passes each way come close to the soft shadow of a 5.5 blur.
    for (int pass = 0; pass < 3; ++pass) {
        // Each pass spreads the edge by 2 pixels, so three passes reach 6, exactly kShadowPad. A
        // larger radius or more passes would need more padding, or the blur would be cut off at
        // the image's edge.
        boxBlurAlpha(m_shadow, 2, true);
        boxBlurAlpha(m_shadow, 2, false);
    }
    return m_shadow;
}

void FGThumbnailCanvas::DrawThumbnail(int index, QPainter& g, int row, int column, int ringed,
                                      const ViewColours::Scheme& colours)
{
    if (!isValidIndex(index) || row < 0 || row >= m_layout.Rows || column < 0 || column >= m_layout.Columns)
        return;
    const QPoint at = GridLayout::cellOrigin(m_layout, mCellSize, row, column);
    PhotoThumbnailCell& cell = cellAt(index);
    // Records where the cell is drawn; onMouseMove repaints this rectangle when the hover look
    // changes.
    cell.Bounds(at.x(), at.y(), mCellSize, mCellSize);
    // Cells under a rubber band look selected while they are still in the buffer, before onMouseUp
    // hands them to the model.
    const bool selected = (!SelectionBuffer.isEmpty() && SelectionBuffer.contains(index)) || m_model->isSelected(index);
    // The shadow goes down first so that the picture covers its middle. The shadow image starts 4
    // up and left of the cell (2 - 6), which puts the blurred square 2 to the right and below.
    g.drawImage(at + QPoint(kShadowOffset - kShadowPad, kShadowOffset - kShadowPad), shadowFor(mCellSize));
    const QImage picture = cell.Image(selected);
    if (!picture.isNull())
        g.drawImage(at, picture);
    if (!selected && index != ringed)
        return;
    g.setBrush(Qt::NoBrush);
    if (selected) {
        g.setPen(QPen(colours.gridSelection, SelectedBorderThickness));
        g.drawRect(QRectF(at.x(), at.y(), mCellSize, mCellSize));
    }
    // The item the keyboard is on, while the grid has the keyboard: a ring on the grid's surface around the cell,
    // clear of the selection's frame.
    if (index == ringed) {
        // A pen is centred on its line, so half of each width counts. With a selection frame 4
        // wide this is 2 + 2 + 1 = 5, leaving a gap of 2 between frame and ring.
        const double out = SelectedBorderThickness / 2.0 + kFocusGap + kFocusWidth / 2.0;
        g.setPen(QPen(colours.gridFocus, kFocusWidth));
        g.drawRect(QRectF(at.x() - out, at.y() - out, mCellSize + 2 * out, mCellSize + 2 * out));
    }
}

void FGThumbnailCanvas::onPaint(QPainter& g, bool force)
{
    g.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // The layout follows the control's size; the scroll bar hears of a new maximum (a paint must not set off
    // another one, so only a change is announced here).
    CalculateRowsAndColumns();
    CalculateMaxScrollValue(true);
    // Has to come before the page is built: after many items went, the old position could lie past
    // the last row and show an empty page.
    m_scroll.clampToMaximum();
    g.fillRect(rect(), BackgroundColor);
    if (ThumbnailCount() == 0 || m_layout.Rows < 1 || m_layout.Columns < 1)
        return;
    UpdateVisibles(force);
    // Looked up once a paint, not once a cell: the current item is found by its id across the whole queue.
    const int ringed = hasFocus() ? CurrentIndex() : -1;
    const ViewColours::Scheme colours = ViewColours::forPalette(palette());
    // Fills the cells row by row from m_visibles. With 4 columns and 6 items, row 0 takes four and
    // row 1 the last two.
    int i = 0;
    for (int row = 0; row < m_layout.Rows; ++row) {
        for (int column = 0; column < m_layout.Columns && i < m_visibles.size(); ++column)
            DrawThumbnail(m_visibles[i++], g, row, column, ringed, colours);
    }
}

// Mouse

int FGThumbnailCanvas::hitTest(int x, int y)
{
    for (int v : std::as_const(m_visibles)) {
        PhotoThumbnailCell* cell = existingCell(v);
        if (cell && cell->Hit(x, y))
            return v;
    }
    return -1;
}

// Updates focus, current row and selection for a press, then reports the resulting selection
// through onClickedThumbnail and returns its answer, or false without a callback.
bool FGThumbnailCanvas::onMouseDown(int x, int y, QMouseEvent* event)
{
    if (ThumbnailCount() == 0)
        return false;
    const QPoint screen = event->globalPosition().toPoint();
    const bool contextual = event->button() == Qt::RightButton;
    const bool command = event->modifiers() & Qt::ControlModifier;
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    setFocus(Qt::MouseFocusReason);
    // The press position is the reference for the drag threshold in onMouseDrag.
    LastMouseX = x;
    LastMouseY = y;
    Dragging = false;

    const int h = hitTest(x, y);
    if (h >= 0) {
        m_announcer->setCurrentRow(h);
        // A Shift press leaves the anchor where it was, so that a selection can go on being
        // extended from it.
        if (!shift)
            m_announcer->setAnchorRow(h);
        // A plain press on an already selected cell keeps the whole selection, which is what lets
        // several items be dragged together.
        if (!m_model->isSelected(h) && !command && !shift)
            m_model->clearSelection();
        if (shift) {
            const QList<int> sel = SelectedItemIndices();
            // Takes the first and last entries as the selection's ends, so it relies on ascending
            // indices. With 2 to 5 selected, a Shift press on 8 gives 2 to 8 and one on 0 gives 0
            // to 5, while one on 3, strictly inside, leaves just 3.
            const int lo = sel.isEmpty() ? h : sel.first();
            const int hi = sel.isEmpty() ? h : sel.last();
            if (lo < h && h < hi)
                m_model->selectOnly(h);
            else
                SelectRange(std::min(lo, h), std::max(hi, h));
        } else if (command) {
            // A Ctrl-press flips the cell, the rest of the selection staying beside a later Shift extension.
            m_announcer->pick(h, !m_model->isSelected(h));
        } else {
            m_model->setSelected(h, true);
        }
    } else if (!command && !shift) {
        m_model->clearSelection();
    }

    const int count = SelectionCount();
    // Reports the lone selected item, the last of several, or -1 for none. This need not be the
    // pressed cell: a Ctrl-press that deselects item 4 while 7 stays selected reports 7.
    int reported = -1;
    if (count == 1 && h >= 0)
        reported = SelectedIndex();
    else if (count > 1 && h >= 0)
        reported = SelectedItemIndices().last();
    else if (count != 0)
        return false; // a modifier press beside the items keeps the selection and anchors a band
    return onClickedThumbnail ? onClickedThumbnail(reported, contextual, screen.x(), screen.y()) : false;
}

void FGThumbnailCanvas::onMouseDrag(int x, int y)
{
    // A drag starts once the pointer is 5 away on either axis, so a move of 4 by 4 doesn't count.
    // Dragging keeps the signal to one per press; the next press resets it.
    if (SelectionCount() > 0 && (std::abs(x - LastMouseX) >= 5 || std::abs(y - LastMouseY) >= 5) && !Dragging) {
        Dragging = true;
        Q_EMIT MouseDrag(x, y, SelectedItemIndices());
    }
}

void FGThumbnailCanvas::onSelectionChanged(const BoundsRectangle& band)
{
    if (ThumbnailCount() == 0)
        return;
    // Only cells of the current page are tested, so items banded before the page scrolled stay in
    // the buffer.
    for (int v : std::as_const(m_visibles)) {
        const PhotoThumbnailCell* cell = existingCell(v);
        if (cell && cell->Intersects(band))
            SelectionBuffer.insert(v);
        else
            SelectionBuffer.remove(v);
    }
}

void FGThumbnailCanvas::onMouseUp(int, int)
{
    const bool banded = !SelectionBuffer.isEmpty();
    if (banded) {
        // The set has no order, so the indices are sorted to reach the model in ascending order.
        QList<int> added = SelectionBuffer.values();
        std::sort(added.begin(), added.end());
        for (int i : added)
            m_model->setSelected(i, true);
        SelectionBuffer.clear();
    }
    update();
    if (banded)
        Q_EMIT SelectionChanged();
    Q_EMIT MouseReleased();
}

void FGThumbnailCanvas::onMouseMove(int x, int y)
{
    // While a batch runs, the hover state stays as it is and MouseMove isn't emitted.
    // m_batchRunning is called without a check, unlike the optional callbacks, so the grid must be
    // given one.
    if (m_batchRunning() || ThumbnailCount() == 0)
        return;
    const int formerHover = mCurrentThumbnailUnderMouseIndex;
    bool changed = false;
    for (int k = 0; k < m_visibles.size(); ++k) {
        PhotoThumbnailCell* cell = existingCell(m_visibles[k]);
        if (cell && cell->Hit(x, y)) {
            // The former cell is cleared before the new one is set: when both are the same cell,
            // the flag ends up true.
            if (PhotoThumbnailCell* former = existingCell(mCurrentThumbnailUnderMouseIndex))
                former->UnderMouse = false;
            mCurrentThumbnailUnderMouseIndex = m_visibles[k];
            cell->UnderMouse = true;
            changed = true;
            break;
        }
        // Only after the last visible cell was missed too is the pointer known to be beside them
        // all, and the former hover ends.
        if (k == m_visibles.size() - 1) {
            if (PhotoThumbnailCell* former = existingCell(mCurrentThumbnailUnderMouseIndex)) {
                former->UnderMouse = false;
                mCurrentThumbnailUnderMouseIndex = -1;
                changed = true;
            }
        }
    }
    if (formerHover == mCurrentThumbnailUnderMouseIndex)
        changed = false; // still over the same cell (or none): its look is the same
    if (changed && ForceUpdateOnMouseMove) {
        // Only the cells whose hover look changed are painted again.
        for (const int i : {formerHover, mCurrentThumbnailUnderMouseIndex}) {
            if (const PhotoThumbnailCell* cell = existingCell(i)) {
                const BoundsRectangle& b = cell->Bounds();
                update(QRect(b.Left, b.Top, b.Width, b.Height));
            }
        }
    }
    Q_EMIT MouseMove(x, y);
}

void FGThumbnailCanvas::leaveEvent(QEvent* event)
{
    if (PhotoThumbnailCell* cell = existingCell(mCurrentThumbnailUnderMouseIndex)) {
        cell->UnderMouse = false;
        update();
    }
    Q_EMIT MouseExit();
    FGThumbnailCanvasSuper::leaveEvent(event);
}

void FGThumbnailCanvas::wheelEvent(QWheelEvent* event)
{
    bool scrolled = false;
    if (AllowMouseWheelScrolling) {
        // A wheel notch (120) is one row; smaller steps add up.
        m_wheelRemainder += event->angleDelta().y();
        // A positive delta scrolls towards the start, hence the minus. Two steps of 80 give no row
        // at first, then 160 / 120 = 1 row up with 40 left over; negative steps mirror this, as
        // the remainder keeps its sign.
        int rows = -(m_wheelRemainder / 120);
        m_wheelRemainder %= 120;
        if (InvertMouseWheelScrollDirection)
            rows = -rows;
        if (rows != 0) {
            Scroll(rows);
            scrolled = true;
        }
    }
    const QPoint at = event->position().toPoint();
    // The callback is asked even when the grid has scrolled. It gets whole notches of this event
    // alone, so a step below 120 arrives as 0.
    const bool handled =
        onMouseWheel ? onMouseWheel(at.x(), at.y(), event->angleDelta().x() / 120, event->angleDelta().y() / 120)
                     : false;
    event->setAccepted(scrolled || handled);
}

// Keys and focus

QString FGThumbnailCanvas::keyText(const QKeyEvent& event)
{
    // Gives arrows, Backspace and Delete a one-character code, so that keyPressEvent can compare
    // every key with the configured move codes in the same way.
    switch (event.key()) {
    case Qt::Key_Left:
        return QString(QChar(28));
    case Qt::Key_Right:
        return QString(QChar(29));
    case Qt::Key_Up:
        return QString(QChar(30));
    case Qt::Key_Down:
        return QString(QChar(31));
    case Qt::Key_Backspace:
        return QString(QChar(8));
    case Qt::Key_Delete:
        return QString(QChar(127));
    default:
        break;
    }
    // With Ctrl held, the event's own text may be a control character, so the letter is rebuilt
    // from the key: Ctrl+C gives c and Ctrl+Shift+C gives C.
    if ((event.modifiers() & Qt::ControlModifier) && event.key() >= Qt::Key_A && event.key() <= Qt::Key_Z) {
        const QChar letter(char16_t(u'a' + (event.key() - Qt::Key_A)));
        return (event.modifiers() & Qt::ShiftModifier) ? QString(letter.toUpper()) : QString(letter);
    }
    return event.text();
}

// Expects at least one item, as the clamp below needs an upper bound of 0 or more; keyPressEvent
// checks this first. Returns false for a code that is no move key.
bool FGThumbnailCanvas::moveKey(int code)
{
    int target = 0;
    // From the cell the keyboard is on, which a Ctrl move or a Ctrl-click may have taken away from the selection.
    const int index = CurrentIndex();
    // Targets may overshoot here and are clamped below. With 10 items in 4 columns, Down from item
    // 7 aims at 11 and lands on 9, and Up from item 2 aims at -2 and lands on 0.
    if (code == UpKeyCode)
        target = index - m_layout.Columns;
    else if (code == DownKeyCode)
        target = index + m_layout.Columns;
    else if (code == LeftKeyCode)
        target = index - 1;
    else if (code == RightKeyCode)
        target = index + 1;
    else
        return false;
    // The selection stops at the first and the last item.
    target = std::clamp(target, 0, ThumbnailCount() - 1);
    m_model->selectOnly(target);
    showItem(target);
    // The anchor moves along, so a later Shift extension starts from this item.
    m_announcer->setAnchorRow(target);
    m_announcer->setCurrentRow(target);
    Q_EMIT SelectionChanged();
    // A key is no click on the cell's buttons, whatever the pointer last hovered.
    PhotoThumbnailCell& cell = cellAt(target);
    cell.overbutton = false;
    cell.overbutton2 = false;
    // A key press has no pointer position, so -1, -1 is passed, and the callback's answer doesn't
    // affect the result.
    if (onClickedThumbnail)
        onClickedThumbnail(target, false, -1, -1);
    return true;
}

void FGThumbnailCanvas::keyPressEvent(QKeyEvent* event)
{
    // Beside the plain arrows, the keys of an item view: Home, End, Page Up and Page Down, Shift to extend the
    // selection from its anchor, Ctrl to move without it, Ctrl+Space to select or deselect the current item.
    const bool plain = (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)) == 0;
    const bool arrow = event->key() == Qt::Key_Left || event->key() == Qt::Key_Right || event->key() == Qt::Key_Up
                       || event->key() == Qt::Key_Down;
    // Plain arrows skip the announcer and go to moveKey, which also reports to onClickedThumbnail.
    // Other keys are offered to the announcer first and fall through to the code below when it
    // returns nothing.
    if (!(plain && arrow)) {
        const QueueKeys::Shape shape{ThumbnailCount(), m_layout.Columns, m_layout.Rows};
        if (const std::optional<int> reached = m_announcer->pressKey(*event, shape)) {
            showItem(*reached);
            Q_EMIT SelectionChanged();
            return;
        }
    }
    const QString key = keyText(*event);
    // A key without text, such as a modifier pressed alone, gets -1, which the move key test rules
    // out.
    const int code = key.isEmpty() ? -1 : key.at(0).unicode();
    const bool isMoveKey =
        code >= 0 && (code == UpKeyCode || code == DownKeyCode || code == LeftKeyCode || code == RightKeyCode);
    if (isMoveKey) {
        // Without items there is nothing to move to: the key is passed on.
        if (ThumbnailCount() == 0 || !moveKey(code))
            event->ignore();
        return;
    }
    // A key nobody handles is ignored, so that Qt offers it to the parent widget.
    const bool handled = onKeyDown ? onKeyDown(key, event->modifiers()) : false;
    if (!handled)
        event->ignore();
}

void FGThumbnailCanvas::focusInEvent(QFocusEvent* event)
{
    // Set before the signal, so listeners of GotFocus already see the new state; focusOutEvent
    // keeps the same order.
    mInFocus = true;
    Q_EMIT GotFocus();
    FGThumbnailCanvasSuper::focusInEvent(event);
    m_announcer->focusEntered();
    update(); // the current item's ring
}

void FGThumbnailCanvas::focusOutEvent(QFocusEvent* event)
{
    mInFocus = false;
    Q_EMIT LostFocus();
    FGThumbnailCanvasSuper::focusOutEvent(event);
    // Repaints without the ring, which onPaint draws only while the grid has the focus.
    update();
}
