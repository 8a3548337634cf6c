/*
 * Paints the queue as rows of fixed height and turns clicks, keys and wheel turns into changes of
 * the model, the selection and the preview. The scroll position is m_firstRow, in whole rows;
 * painting and hit tests both derive their places from it, and setFirstVisibleRow alone changes
 * it. Model signals bring the new scroll range and the repaint. The announcer holds the current
 * row and the selection's anchor for mouse and keyboard alike. The overlay scroller counts in
 * pixels, and its value is turned into a row before it reaches the list.
 */
#include "mainwindow/ui/ListboxCanvas.h"

#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTimer>
#include <QToolTip>
#include <algorithm>
#include <cmath>

#include "app/FinderActions.h"
#include "convert/JobScheduler.h"
#include "queue/PreviewPlayer.h"
#include "app/Resources.h"
#include "app/ViewColours.h"
#include "app/globalProperties.h"
#include "queue/QueueList.h"
#include "queue/QueueModel.h"
#include "queue/ui/QueueViewAccessible.h"

namespace {
void drawImage(QPainter& p, int x, int y, const QImage& img)
{
    if (!img.isNull())
        p.drawImage(QPoint(x, y), img);
}

// Where a row is drawn, in screen coordinates; empty when it is not on the page.
QRect rowOnScreen(const ListboxCanvas& list, int row)
{
    QWidget* viewport = list.viewport();
    // The same arithmetic as in paintEvent, so a reader's frame lies on the painted row: with row
    // 4 first, row 6 starts two row heights down.
    const QRect inView(0, (row - list.firstVisibleRow()) * QueueList::kRowHeight, viewport->width(),
                       QueueList::kRowHeight);
    if (!inView.intersects(viewport->rect()))
        return {};
    return QRect(viewport->mapToGlobal(inView.topLeft()), inView.size());
}

// Screen readers meet the rows as list items.
QAccessibleInterface* listFactory(const QString& key, QObject* object)
{
    auto* list = key == QLatin1String("ListboxCanvas") ? qobject_cast<ListboxCanvas*>(object) : nullptr;
    if (!list)
        return nullptr;
    // These functions hold the bare list pointer and ask the list at the time of the call, so they
    // follow scrolling, but must not be called once the list is gone.
    QueueViewAccessible::Geometry geometry;
    geometry.rowRect = [list](int row) { return rowOnScreen(*list, row); };
    geometry.rowAt = [list](const QPoint& at) {
        const QPoint inView = list->viewport()->mapFromGlobal(at);
        // rowAt checks the height only; without the test of the viewport, a point beside the list
        // would name a row.
        return list->viewport()->rect().contains(inView) ? list->rowAt(inView.y()) : -1;
    };
    geometry.currentRow = [list] { return list->currentRow(); };
    return new QueueViewAccessible(list, list->model(), QStringLiteral("Queue"), std::move(geometry));
}
} // namespace

ListboxCanvas::ListboxCanvas(QWidget* parent, QueueModel& model, PreviewPlayer& preview, const JobScheduler& scheduler,
                             Dialogs& dialogs, SystemActions& actions)
    : QAbstractScrollArea(parent), m_model(&model), m_preview(&preview), m_dialogs(dialogs), m_actions(actions),
      m_scheduler(scheduler)
{
    setObjectName(QStringLiteral("ListboxCanvas"));
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    QFont f = font();
    f.setPixelSize(11);
    setFont(f);

    // Screen readers see the rows as list items, and hear the moves, the selection, the ticks and the progress.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(listFactory);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setAccessibleName(QStringLiteral("Queue"));
    // Needed before the first paint with focus, key or click: currentRow and the handlers go
    // straight through this pointer.
    m_announcer = new QueueViewAnnouncer(this, model);
    // The current row's outline moves with it, also when only the current row moves (Ctrl and a key).
    connect(m_announcer, &QueueViewAnnouncer::currentRowChanged, viewport(), [this] { viewport()->update(); });

    m_scroller = new NSScrollerCanvas(this);
    m_scroller->setObjectName(QStringLiteral("scrollercanvas1"));
    m_scroller->setAccessibleName(QStringLiteral("Queue scroller"));
    m_hideTimer = new QTimer(this);
    m_hideTimer->setObjectName(QStringLiteral("TimerScrollbar"));
    // Each flash starts the timer again, so the scroller disappears one second after the last
    // movement, not after the first.
    m_hideTimer->setSingleShot(true);
    m_hideTimer->setInterval(1000);
    connect(m_hideTimer, &QTimer::timeout, this, [this] { m_scroller->setAlpha(0.0); });
    connect(m_scroller, &NSScrollerCanvas::ValueChanged, this, &ListboxCanvas::scrollercanvas1_ValueChanged);

    // A changed number of rows alters the range and perhaps the first row, so the range is settled
    // before the repaint. Changed data or selection, connected below, needs the repaint alone.
    auto changed = [this] {
        updateScrollRange();
        viewport()->update();
    };
    connect(m_model, &QAbstractItemModel::rowsInserted, this, changed);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, changed);
    connect(m_model, &QAbstractItemModel::modelReset, this, changed);
    connect(m_model, &QAbstractItemModel::dataChanged, viewport(), [this] { viewport()->update(); });
    connect(m_model, &QueueModel::selectionChanged, viewport(), [this] { viewport()->update(); });
    updateScrollRange();
}

void ListboxCanvas::useStandardScrollBar()
{
    // Set before updateScrollRange, because setFirstVisibleRow copies the row to the bar only when
    // this flag is on.
    m_standardScrollBar = true;
    m_scroller->hide();
    m_scroller->setEnabled(false);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    updateScrollRange();
}

// Counts one row more than fit whole, for the one cut off at the bottom. Were rows 80 high, a
// viewport of 200 would give 3.
int ListboxCanvas::visibleRowCount() const { return viewport()->height() / QueueList::kRowHeight + 1; }

int ListboxCanvas::rowAt(int y) const
{
    const int r = m_firstRow + y / QueueList::kRowHeight;
    // The space below the last row gives -1, which callers take as no row.
    return m_model->isValidRow(r) ? r : -1;
}

int ListboxCanvas::currentRow() const { return m_announcer->currentRow(); }

void ListboxCanvas::setFirstVisibleRow(int row)
{
    // Keeps the last page full: with 50 rows and 8 fitting, the first row goes up to 42; a queue
    // shorter than the page stays at 0. At least one row counts as fitting, so a very low viewport
    // still ends on the last row and not past it.
    const int maxFirst = std::max(0, m_model->count() - std::max(1, viewport()->height() / QueueList::kRowHeight));
    row = std::clamp(row, 0, maxFirst);
    if (row == m_firstRow)
        return;
    // Stored before the bar is moved, since setValue comes back here through scrollContentsBy.
    // That second call finds the row unchanged and returns, which ends the circle.
    m_firstRow = row;
    if (m_standardScrollBar)
        verticalScrollBar()->setValue(row);
    viewport()->update();
}

void ListboxCanvas::updateScrollRange()
{
    // Two ranges are kept in step: the overlay scroller's in pixels, the standard bar's in rows.
    // The bar's is set even while the bar is not shown, because its maximum also limits m_firstRow
    // below.
    const int max = QueueList::scrollerMaximum(m_model->count(), viewport()->height());
    m_scroller->setMaxValue(max);
    m_scroller->setPageSize(viewport()->height());
    const int pageRows = std::max(1, viewport()->height() / QueueList::kRowHeight);
    verticalScrollBar()->setRange(0, std::max(0, m_model->count() - pageRows));
    verticalScrollBar()->setPageStep(pageRows);
    // Rows may have gone or the page may have grown: with 8 rows fitting, a cut from 50 to 20 rows
    // pulls the first row from 42 back to 12.
    if (m_firstRow > verticalScrollBar()->maximum())
        setFirstVisibleRow(verticalScrollBar()->maximum());
}

void ListboxCanvas::flashScroller()
{
    if (m_standardScrollBar)
        return;
    m_scroller->setAlpha(1.0);
    m_hideTimer->start();
}

void ListboxCanvas::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The scroller is a strip 12 pixels wide over the right edge; it is raised so that the
    // viewport does not cover it.
    m_scroller->setGeometry(width() - 12, 0, 12, height());
    m_scroller->raise();
    updateScrollRange();
}

bool ListboxCanvas::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        // A row's tooltip is its description: untagged rows show the same empty tag lines.
        auto* help = static_cast<QHelpEvent*>(event);
        const int row = rowAt(help->pos().y());
        if (row >= 0)
            QToolTip::showText(help->globalPos(), QueueList::rowDescription(m_model->row(row)), viewport());
        else
            QToolTip::hideText();
        // True ends the event here for the empty space as well, where a tip left from a row has
        // just been hidden.
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void ListboxCanvas::scrollContentsBy(int, int)
{
    // The offsets are not used: the bar counts rows, so its value is the first row itself.
    if (m_standardScrollBar)
        setFirstVisibleRow(verticalScrollBar()->value());
}

void ListboxCanvas::paintEvent(QPaintEvent* event)
{
    QPainter p(viewport());
    const ViewColours::Scheme colours = ViewColours::forPalette(palette());
    p.fillRect(event->rect(), colours.surface);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.setFont(font());
    const int w = viewport()->width();
    const int first = m_firstRow;
    // The model's count limits the loop, as a short queue has fewer rows than the page has room
    // for.
    const int last = std::min(m_model->count() - 1, first + visibleRowCount());
    // Looked up once a paint, not once a row: the current row is found by its id across the whole queue.
    const int outlined = hasFocus() ? currentRow() : -1;
    for (int r = first; r <= last; ++r) {
        const QRect cell(0, (r - first) * QueueList::kRowHeight, w, QueueList::kRowHeight);
        if (!cell.intersects(event->rect()))
            continue;
        p.save();
        // The clip is given in viewport coordinates, so it has to come before the translation; set
        // afterwards, it would be shifted by the row's top a second time.
        p.setClipRect(cell);
        p.translate(cell.topLeft());
        paintRow(p, r, QRect(0, 0, w, QueueList::kRowHeight), colours, r == outlined);
        p.restore();
    }
}

void ListboxCanvas::paintRow(QPainter& p, int row, const QRect& cell, const ViewColours::Scheme& colours, bool outlined)
{
    const QueueRow& r = m_model->row(row);
    const int W = cell.width();
    const int H = cell.height();
    // Kept for the hit test: ListboxCanvas_CellClick passes this width to zoneAt, so the zones
    // measured from the right edge match what was last painted.
    m_realX = W;

    const ViewColours::RowLook& look = r.selected ? colours.selectedRow : colours.row;
    p.fillRect(0, 0, W, H, look.body);
    p.setPen(look.bottomLine);
    p.drawLine(0, H - 1, W, H - 1);
    p.setPen(look.topLine);
    p.drawLine(0, 0, W, 0);

    if (!r.thumbnail.isNull())
        p.drawImage(QRect(30, 4, 74, 74), r.thumbnail, QRect(0, 0, 128, 128));

    struct Text {
        const char* label;
        int col;
        bool second;
        int base;
    };
    // The last number is the baseline within the row, 15 pixels from line to line; the flag before
    // it picks the second column.
    static const Text texts[] = {
        {"Artist: ", colArtist, false, 15},  {"Album: ", colAlbum, false, 30},
        {"Title: ", colTitle, false, 45},    {"Year: ", colYear, false, 60},
        {"Genre: ", colGenre, false, 75},    {"Codec: ", colSourceCodec, true, 15},
        {"Bitrate: ", colBitrate, true, 30}, {"Channel(s): ", colChannels, true, 45},
        {"Time: ", colDuration, true, 60},   {"Size: ", colSize, true, 75},
    };
    const QueueList::RowTextRoom room = QueueList::rowTextRoom(W);
    const QFontMetrics metrics = p.fontMetrics();
    for (const Text& t : texts) {
        // A text longer than its room ends in an ellipsis rather than run into its neighbour. The second
        // column's first line shares its line with the codec route.
        const bool besideRoute = t.base == texts[0].base;
        const int width = !t.second ? room.first : besideRoute ? room.secondBesideRoute : room.second;
        const QString s = metrics.elidedText(QLatin1String(t.label) + r[t.col], Qt::ElideRight, std::max(0, width));
        const int x = t.second ? room.secondX : room.firstX;
        // Drawn twice, first a copy one pixel lower and then the text itself, which so lies on
        // top.
        p.setPen(look.textCopy);
        p.drawText(x, t.base + 1, s);
        p.setPen(look.text);
        p.drawText(x, t.base, s);
    }

    const QString route = metrics.elidedText(QueueList::codecRoute(r), Qt::ElideRight, std::max(0, room.route));
    p.setPen(look.textCopy);
    p.drawText(room.routeX, 16, route);
    p.setPen(look.text);
    p.drawText(room.routeX, 15, route);

    // The pictures at the scale of the pixels painted (the window's backing store, or an image the list is
    // rendered into): twice as many on a screen at twice the scale.
    const QPaintDevice* target = p.paintEngine() ? p.paintEngine()->paintDevice() : p.device();
    const qreal dpr = target ? target->devicePixelRatioF() : 1.0;
    drawImage(p, W - 29, 5, Resources::bottom_action2(dpr));
    // Without an output path there is no button, and a click at its place counts as an ordinary
    // one.
    if (!r[colOutputPath].isEmpty())
        drawImage(p, W - 28, 57, Resources::OpenButton(dpr));
    drawImage(p, 6, 12, Resources::OpenButton(dpr));
    // Any text but "0" counts as on for these three flags, an empty cell too, so a row that starts
    // as off needs the "0" that QueueRow::blank writes.
    drawImage(p, 1, 55, r[colPlaying] == QLatin1String("0") ? Resources::play(dpr) : Resources::stop2(dpr));
    drawImage(p, 6, 32,
              r[colChecked] == QLatin1String("0") ? Resources::detailsCheckOff(dpr) : Resources::detailsCheckOn(dpr));
    drawImage(p, W - 30, 32,
              r[colConverted] == QLatin1String("0") ? Resources::BlackDot(dpr) : Resources::finishedmark(dpr));

    const int fill = QueueList::progressFill(r[colProgress]);
    // A negative fill means no bar; 0 draws the frame and both ends without a middle. With a fill
    // of 20, the middle runs from W - 51 to W - 31 and the right end starts at W - 32, overlapping
    // it by a pixel.
    if (fill >= 0) {
        drawImage(p, W - 55, 58, Resources::smallprogressbarx(dpr));
        drawImage(p, W - 54, 59, Resources::smallprogressbarleftx(dpr));
        const QImage mid = Resources::smallprogressbarmidx(dpr);
        if (fill > 0 && !mid.isNull())
            p.drawImage(QRectF(W - 51, 59, fill, 7), mid, QRectF(0, 0, mid.width(), mid.height()));
        drawImage(p, W - 52 + fill, 59, Resources::smallprogressbarrightx(dpr));
    }

    // The row the keyboard is on, while the list has the keyboard: an outline inside the row's edges.
    if (outlined) {
        // A pen 2 wide lies half on each side of its line, so the inset of 2 covers the pixels
        // from 1 to 3 and the row's clip cuts nothing off.
        p.setPen(QPen(look.focus, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(2, 2, W - 4, H - 4));
    }
}

// Returns true when a zone took the click, and the caller then leaves the selection as it is;
// false makes the click select the row. Here x and y count from the row's top left corner, while
// globalPos is where the codec menu opens.
bool ListboxCanvas::ListboxCanvas_CellClick(int row, int column, int x, int y, const QPoint& globalPos)
{
    if (column != 0 || !m_model->isValidRow(row))
        return false;
    using QueueList::Zone;
    const QueueRow& r = m_model->row(row);
    switch (QueueList::zoneAt(x, y, m_realX)) {
    case Zone::RevealOutput:
        if (r[colOutputPath].isEmpty())
            return false; // nothing drawn there: an ordinary click
        globalFunctions::Reveal(m_actions, r[colOutputPath]);
        return true;
    case Zone::CodecPopup:
        chooseCodec(row, globalPos);
        return true;
    case Zone::CheckBox:
        m_model->setCell(row, colChecked, QueueList::toggledCheck(r[colChecked]));
        return true;
    case Zone::RevealSource:
        globalFunctions::Reveal(m_actions, QueueList::sourceFilePath(r));
        return true;
    case Zone::Preview:
        previewRow(row);
        return true;
    case Zone::None:
        break;
    }
    viewport()->update();
    return false;
}

void ListboxCanvas::chooseCodec(int row, const QPoint& globalPos)
{
    const int checked = QueueList::checkedCodecMenuItem(m_model->row(row));
    // The menu lets events run (a CD import may remove rows meanwhile): the choice goes to this row by its id.
    const quint64 id = m_model->idAt(row);
    int chosen = -1;
    // A chooser, when set, takes the menu's place: it gets the checked item and returns the index
    // chosen, negative for none.
    if (m_codecChooser) {
        chosen = m_codecChooser(checked);
    } else {
        QMenu menu(this);
        menu.setAccessibleName(QStringLiteral("Codec of This File"));
        const QStringList items = QueueList::codecMenuItems();
        for (int i = 0; i < items.size(); ++i) {
            QAction* a = menu.addAction(items[i]);
            a->setCheckable(true);
            a->setChecked(i == checked);
            a->setData(i);
        }
        // The keyboard starts on the codec the row has now.
        connect(&menu, &QMenu::aboutToShow, &menu,
                [&menu, checked] { menu.setActiveAction(menu.actions().value(checked)); });
        if (QAction* a = menu.exec(globalPos))
            chosen = a->data().toInt();
    }
    // A menu closed without a choice leaves -1 and the override untouched. Item 0 is a real
    // choice, hence the comparison with >= 0.
    if (chosen >= 0)
        m_model->setCellById(id, colCodecOverride, QueueList::overrideForMenuItem(chosen));
    viewport()->update();
}

// Scrolls no further than needed to show the row whole. With row 10 first and 8 rows fitting, row
// 17 moves nothing, row 18 makes 11 the first, and row 5 becomes the first itself.
void ListboxCanvas::showRow(int row)
{
    const int lines = std::max(1, viewport()->height() / QueueList::kRowHeight);
    if (row < m_firstRow)
        setFirstVisibleRow(row);
    else if (row >= m_firstRow + lines)
        setFirstVisibleRow(row - lines + 1);
}

void ListboxCanvas::showCodecMenuOfCurrentRow()
{
    const int row = currentRow();
    if (row < 0)
        return;
    // The row comes into view first, so the menu opens beside its mark.
    showRow(row);
    // Before the first paint m_realX holds no width yet, so the viewport's is used.
    const int width = m_realX > 0 ? m_realX : viewport()->width();
    const QPoint mark(width - 25, (row - m_firstRow) * QueueList::kRowHeight + 19);
    chooseCodec(row, viewport()->mapToGlobal(mark));
}

void ListboxCanvas::contextMenuEvent(QContextMenuEvent* event)
{
    // The menu key as the platform reports it; a click of the right button keeps selecting, as it does.
    if (event->reason() != QContextMenuEvent::Keyboard) {
        QAbstractScrollArea::contextMenuEvent(event);
        return;
    }
    event->accept();
    showCodecMenuOfCurrentRow();
}

void ListboxCanvas::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    m_announcer->focusEntered();
    viewport()->update(); // the current row's outline
}

void ListboxCanvas::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    // The outline is painted only while the list has the focus, so losing it needs a repaint too.
    viewport()->update();
}

void ListboxCanvas::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    const int y = int(event->position().y());
    const int x = int(event->position().x());
    const int row = rowAt(y);
    if (row < 0) {
        // A click below the last row clears the selection, unless Ctrl or Shift is held: a missed
        // click while picking rows then costs nothing.
        if (!(event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier))) {
            m_model->clearSelection();
            Q_EMIT ListboxCanvas_Change();
        }
        return;
    }
    const int localY = y - (row - m_firstRow) * QueueList::kRowHeight;
    // Read before the current row changes, so that the Shift case below goes by the anchor as it
    // was before this click.
    const int anchor = m_announcer->anchorRow();
    m_announcer->setCurrentRow(row);
    // Only the left button works the zones; other buttons go on to the selection. A click taken by
    // a zone has still moved the current row.
    if (event->button() == Qt::LeftButton
        && ListboxCanvas_CellClick(row, 0, x, localY, event->globalPosition().toPoint()))
        return;

    // A Shift-click extends the selection from its anchor, keeping the rows picked with Ctrl before; without an
    // anchor it selects the row alone and anchors there.
    if (event->modifiers() & Qt::ControlModifier) {
        m_announcer->pick(row, !m_model->isSelected(row));
    } else if ((event->modifiers() & Qt::ShiftModifier) && anchor >= 0) {
        m_announcer->extendTo(row);
    } else {
        m_model->selectOnly(row);
        m_announcer->setAnchorRow(row);
    }
    Q_EMIT ListboxCanvas_Change();
}

bool ListboxCanvas::ListboxCanvas_KeyDown(QKeyEvent* event)
{
    // During a conversion neither removal nor Ctrl+A is handled here; the key goes on to the rest
    // of keyPressEvent.
    if (m_scheduler.isConverting())
        return false;
    // Backspace, and the Delete key as desktops here expect.
    if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete) {
        removeSelectedRows();
        return true;
    }
    if (event->key() == Qt::Key_A && (event->modifiers() & Qt::ControlModifier)) {
        m_model->selectAll();
        Q_EMIT ListboxCanvas_Change();
        return true;
    }
    return false;
}

void ListboxCanvas::removeSelectedRows()
{
    // Checked here as well, so the rule also holds for a call that does not come through
    // ListboxCanvas_KeyDown.
    if (m_scheduler.isConverting())
        return;
    QueueList::removeSelectedKeepingPlaying(m_dialogs, *m_model);
    // Sent after the removal, whatever number of rows it took out.
    Q_EMIT rowsRemovedByKey();
}

void ListboxCanvas::toggleSelectedChecks()
{
    const QList<int> sel = m_model->selectedRows();
    if (sel.isEmpty())
        return;
    // The first selected row decides for all: checked, unchecked, checked becomes three unchecked
    // rows, not a swap of each.
    const QString state = QueueList::toggledCheck(m_model->row(sel.first())[colChecked]);
    for (const int row : sel)
        m_model->setCell(row, colChecked, state);
    viewport()->update();
}

void ListboxCanvas::previewRow(int row)
{
    // While a batch runs the player refuses; the row is not marked playing then.
    if (m_scheduler.isConverting())
        return;
    m_model->setCell(row, colPlaying, QStringLiteral("1"));
    // The path is looked up from the row again and passed with its index, so the row must not move
    // between the mark above and this call.
    globalFunctions::PlayMediaFile(*m_preview, QueueList::sourceFilePath(m_model->row(row)), row);
}

void ListboxCanvas::previewSelectedRow()
{
    const QList<int> sel = m_model->selectedRows();
    if (sel.isEmpty())
        return;
    // With several rows selected, only the first is played.
    previewRow(sel.first());
    viewport()->update();
}

void ListboxCanvas::keyPressEvent(QKeyEvent* event)
{
    // The order decides who gets a key: removal and Ctrl+A first, then the plain keys, the codec
    // menu and the moves; what none of them takes goes to the base class.
    if (ListboxCanvas_KeyDown(event))
        return;
    // The keypad's own modifier is masked out, as its Enter key carries it and would otherwise not
    // count as plain.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && event->key() == Qt::Key_Space) {
        toggleSelectedChecks();
        return;
    }
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        previewSelectedRow();
        return;
    }
    if ((plain && event->key() == Qt::Key_Menu)
        || (event->key() == Qt::Key_F10 && (event->modifiers() & ~Qt::KeypadModifier) == Qt::ShiftModifier)) {
        showCodecMenuOfCurrentRow();
        return;
    }
    // The keys of an item view: Up, Down, Home, End, Page Up and Page Down, with Shift to extend the selection and
    // Ctrl to move without it; Ctrl+Space selects or deselects the current row.
    const QueueKeys::Shape shape{m_model->count(), 1, std::max(1, viewport()->height() / QueueList::kRowHeight)};
    // An empty result means the announcer did not take the key. Otherwise it holds the row
    // reached, which is brought into view before the change is announced.
    if (const std::optional<int> reached = m_announcer->pressKey(*event, shape)) {
        showRow(*reached);
        Q_EMIT ListboxCanvas_Change();
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

bool ListboxCanvas::ListboxCanvas_MouseWheel(int deltaY)
{
    if (m_standardScrollBar)
        return false;
    // One row is counted extra: in a viewport five rows high, 4 rows leave the wheel unused, while
    // 5 already scroll.
    if ((m_model->count() + 1) * QueueList::kRowHeight <= viewport()->height())
        return false;
    // The sum may lie past either end, as setValue limits it. The view itself moves through the
    // ValueChanged signal that follows.
    m_scroller->setValue(m_scroller->Value() + deltaY);
    return true;
}

void ListboxCanvas::wheelEvent(QWheelEvent* event)
{
    // Trackpads report points; a wheel notch (120) moves half a row.
    int delta = -event->pixelDelta().y();
    // Qt reports a turn downwards as negative while the list's position grows downwards, so both
    // deltas are negated. The angle counts only when there is no pixel delta.
    if (delta == 0)
        delta = -event->angleDelta().y() * QueueList::kRowHeight / 240;
    if (ListboxCanvas_MouseWheel(delta)) {
        event->accept();
        return;
    }
    // ListboxCanvas_MouseWheel declines at once in this mode, and the base class turns the bar.
    // Without the bar, a declined turn is ignored so that a parent may use it.
    if (m_standardScrollBar) {
        QAbstractScrollArea::wheelEvent(event);
        return;
    }
    event->ignore();
}

void ListboxCanvas::scrollercanvas1_ValueChanged()
{
    // Comes before the row is set and does not depend on it, so a movement too small to reach
    // another row still shows the scroller.
    flashScroller();
    setFirstVisibleRow(QueueList::firstVisibleRow(m_scroller->Value(), m_model->count()));
}

NSScrollerCanvas::NSScrollerCanvas(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setCursor(Qt::ArrowCursor);
    followVisibility();
}

void NSScrollerCanvas::followVisibility()
{
    // The scroller lies over the rows' right-hand buttons: while it is faded out, or has nothing to scroll, the
    // pointer reaches the rows through it.
    setAttribute(Qt::WA_TransparentForMouseEvents, !(m_alpha > 0 && m_max > 0));
}

void NSScrollerCanvas::setValue(double v)
{
    // Wheel deltas can push past the ends; the value stays within the list.
    v = std::clamp(v, 0.0, std::max(0.0, m_max));
    if (v == m_value) {
        // An unchanged value is announced as well: the list answers by showing the scroller, so a
        // turn at either end is still seen.
        Q_EMIT ValueChanged(m_value);
        return;
    }
    m_value = v;
    update();
    Q_EMIT ValueChanged(m_value);
}

void NSScrollerCanvas::setMaxValue(double v)
{
    m_max = std::max(0.0, v);
    // A shorter range pulls the value in without a signal; updateScrollRange, which calls this,
    // corrects the list's first row itself.
    if (m_value > m_max)
        m_value = m_max;
    followVisibility();
    update();
}

void NSScrollerCanvas::setAlpha(double a)
{
    m_alpha = a;
    // Pointer handling depends on the alpha, so it has to be settled with each change of it, as
    // with each change of the maximum.
    followVisibility();
    update();
}

QRectF NSScrollerCanvas::knobRect() const
{
    const double total = m_max + m_page;
    // Nothing to scroll means no knob, and the division by m_max below needs this check.
    if (m_max <= 0 || total <= 0)
        return {};
    // The knob takes the page's share of the whole, at least 24 pixels. With a height of 200, page
    // 200 and maximum 600, it is 50 high; value 300 puts it at 75 of the 150 pixels left. The
    // returned rectangle is cut by 2 at top and bottom, so it runs from 77 to 123.
    const double h = std::max(24.0, height() * m_page / total);
    const double y = (height() - h) * (m_value / m_max);
    return QRectF(3, y + 2, width() - 6, h - 4);
}

void NSScrollerCanvas::paintEvent(QPaintEvent*)
{
    if (m_alpha <= 0 || m_max <= 0)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(m_alpha);
    QPainterPath path;
    const QRectF k = knobRect();
    path.addRoundedRect(k, k.width() / 2, k.width() / 2);
    p.fillPath(path, QColor(30, 30, 30, 170));
}

void NSScrollerCanvas::valueFromY(double y)
{
    const QRectF k = knobRect();
    // The 4 makes up for the cut in knobRect, so this is the height less the full knob: 150 in the
    // example there. A drag of 15 pixels then moves the value by a tenth of m_max.
    const double travel = height() - k.height() - 4;
    // The knob fills the scroller and cannot move; dividing by this would fail.
    if (travel <= 0)
        return;
    setValue((y - m_grabOffset) / travel * m_max);
}

void NSScrollerCanvas::mousePressEvent(QMouseEvent* event)
{
    if (m_max <= 0)
        return;
    const QRectF k = knobRect();
    const double y = event->position().y();
    // Pressed on the knob, the distance to its top is kept, so a drag carries it from where it was
    // taken. Pressed beside it, half the knob's height is used, which brings its middle to about
    // the pointer.
    m_grabOffset = k.contains(event->position()) ? y - k.top() : k.height() / 2;
    valueFromY(y);
}

void NSScrollerCanvas::mouseMoveEvent(QMouseEvent* event)
{
    // Goes on with the offset stored at the press, so the knob keeps its place under the pointer
    // through the whole drag.
    if (event->buttons() & Qt::LeftButton)
        valueFromY(event->position().y());
}
