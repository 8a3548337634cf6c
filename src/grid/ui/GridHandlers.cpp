/*
 * Connects the cover grid with its scroll bar, its zoom slider and the actions on queue rows.
 * Scrolling runs both ways between bar and grid, and the echo dies out because ScrollToRow raises
 * no signal and the bar reports only real changes. A click on the single selected cell is routed
 * by the cell's hot-spot flags to the metadata sheet or to a menu, whose chosen text is turned
 * into an action on that row. Keys and clicks are tested against m_batchRunning before they touch
 * the queue.
 */
#include "grid/ui/GridHandlers.h"

#include <QMenu>
#include <QScrollBar>
#include <QSlider>

#include "app/FinderActions.h"
#include "queue/PreviewPlayer.h"
#include "app/globalProperties.h"
#include "grid/ui/FGThumbnailCanvas.h"
#include "queue/QueueList.h"
#include "queue/QueueModel.h"

GridHandlers::GridHandlers(FGThumbnailCanvas* canvas, QScrollBar* scrollBar, QSlider* zoomSlider,
                           PreviewPlayer& preview, BatchRunning batchRunning, Dialogs& dialogs, SystemActions& actions,
                           QObject* parent)
    : QObject(parent), m_canvas(canvas), m_preview(preview), m_dialogs(dialogs), m_actions(actions),
      m_batchRunning(std::move(batchRunning)), m_scrollBar(scrollBar), m_zoomSlider(zoomSlider)
{
    MyScrollBar_Open();
    // From here on the scroll bar follows the grid; it starts from the grid's present state.
    MyCanvas_MaxScrollValueChanged(m_canvas->MaxScrollValue(), 1);
    // The value follows the maximum because QScrollBar clamps a value to its present range.
    MyCanvas_ScrollValueChanged(m_canvas->CurrentScrollValue());
    // Connected after the set-up above, so the bar's provisional range and first value do not
    // scroll the grid.
    connect(m_zoomSlider, &QSlider::valueChanged, this, &GridHandlers::ZoomSlider_ValueChanged);
    connect(m_scrollBar, &QScrollBar::valueChanged, this, &GridHandlers::MyScrollBar_ValueChanged);
    connect(m_canvas, &FGThumbnailCanvas::ScrollValueChanged, this, &GridHandlers::MyCanvas_ScrollValueChanged);
    connect(m_canvas, &FGThumbnailCanvas::MaxScrollValueChanged, this, &GridHandlers::MyCanvas_MaxScrollValueChanged);
    connect(m_canvas, &FGThumbnailCanvas::SelectionChanged, this, &GridHandlers::MyCanvas_SelectionChanged);
    // Every release of a press on the grid (a rubber band among them) refreshes the count label.
    connect(m_canvas, &FGThumbnailCanvas::MouseReleased, this, &GridHandlers::countChanged);
    // These are plain callbacks that hold this, not connections that Qt removes with the object,
    // so the handlers must live as long as the grid can call them.
    m_canvas->onKeyDown = [this](const QString& key, Qt::KeyboardModifiers m) { return MyCanvas_KeyDown(key, m); };
    m_canvas->onClickedThumbnail = [this](int index, bool contextual, int x, int y) {
        return MyCanvas_ClickedThumbnail(index, contextual, x, y);
    };
    // Dragging selected cells starts no drag operation: the grid's MouseDrag has no answer here.
}

void GridHandlers::ZoomSlider_ValueChanged()
{
    m_canvas->setCellSize(m_zoomSlider->value());
    m_canvas->Update(false);
}

void GridHandlers::MyScrollBar_Open()
{
    m_scrollBar->setPageStep(1);
    m_scrollBar->setSingleStep(1);
    m_scrollBar->setMinimum(0);
    m_scrollBar->setMaximum(100);
    m_scrollBar->setValue(0);
}

void GridHandlers::MyScrollBar_ValueChanged() { m_canvas->ScrollToRow(m_scrollBar->value()); }

// When the bar already has this value, setValue emits nothing, which ends the round trip.
void GridHandlers::MyCanvas_ScrollValueChanged(int value) { m_scrollBar->setValue(value); }

void GridHandlers::MyCanvas_MaxScrollValueChanged(int maxValue, int pageStep)
{
    m_scrollBar->setVisible(maxValue > 0);
    // Lowering the maximum can move the bar too: at value 8, a new maximum of 4 clamps it to 4,
    // and MyScrollBar_ValueChanged then scrolls the grid to row 4.
    m_scrollBar->setMaximum(maxValue);
    m_scrollBar->setPageStep(pageStep);
}

void GridHandlers::MyCanvas_SelectionChanged() { Q_EMIT countChanged(); }

// Answers false on every path, whether or not the key did something.
bool GridHandlers::MyCanvas_KeyDown(const QString& key, Qt::KeyboardModifiers modifiers)
{
    if (m_batchRunning())
        return false;
    // Backspace, and the Delete key as desktops here expect.
    if (key == QString(QChar(8)) || key == QString(QChar(127))) {
        removeSelection();
        return false;
    }
    if ((modifiers & Qt::ControlModifier) && key.compare(QLatin1String("a"), Qt::CaseInsensitive) == 0) {
        m_canvas->SelectAll();
        Q_EMIT countChanged();
        return false;
    }
    return false;
}

void GridHandlers::removeSelection()
{
    // Tested again for callers that do not come through MyCanvas_KeyDown, such as the Edit menu.
    if (m_batchRunning())
        return;
    // Unlike the list, one playing row among the selection keeps every selected row.
    QueueList::removeSelectedUnlessOnePlays(m_dialogs, m_canvas->model());
    // Both signals go out even when a playing row kept the selection, so receivers must look at
    // the queue and not assume that rows are gone.
    Q_EMIT countChanged();
    Q_EMIT rowsRemoved();
}

bool GridHandlers::MyCanvas_ClickedThumbnail(int index, bool, int x, int y)
{
    if (m_batchRunning())
        return false;
    // The hot spots count only with exactly one cell selected. Otherwise a press on a cell is
    // claimed and one on empty ground is not, which lets a rubber band start: with three selected,
    // index 5 gives true and -1 gives false.
    if (m_canvas->SelectionCount() != 1 || index < 0)
        return index >= 0;
    const PhotoThumbnailCell* cell = m_canvas->ThumbnailCell(index);
    if (!cell)
        return true;
    // Both flags are read before the signal, whose slots may run at once and change the grid's
    // cells.
    const bool info = cell->overbutton;
    const bool menu = cell->overbutton2;
    if (info) {
        globalProperties::coverartIsChanged = false;
        Q_EMIT metadataSheetRequested();
    }
    if (menu)
        return cellMenu(index, QPoint(x, y));
    return true;
}

// Shows the menu for one cell and carries out the choice. The answer is false after Play and true
// otherwise, and it becomes the answer to the press.
bool GridHandlers::cellMenu(int index, const QPoint& at)
{
    QueueModel& model = m_canvas->model();
    if (!model.isValidRow(index))
        return true;
    // The menu acts on the clicked cell's own row (rows of one CUE image share their source path).
    const quint64 id = model.idAt(index);
    const QString path = model.row(index).gridItem.sourceFile;
    // One copy serves both build and choose: the menu hands back nothing but text, so the two must
    // agree on the wording of Play.
    const QString playText = globalProperties::textPlay;
    const GridClickMenu::Menu menu = GridClickMenu::build(model.row(index), playText);
    const QString chosen = menuChooser ? menuChooser(menu, at) : execMenu(menu, at);
    const GridClickMenu::Choice choice = GridClickMenu::choose(chosen, playText);
    const int row = model.indexOfId(id); // the queue cannot change under a modal menu, but stay safe
    if (row < 0)
        return true;
    switch (choice.action) {
    case GridClickMenu::Action::Reveal:
        globalFunctions::Reveal(m_actions, path);
        break;
    case GridClickMenu::Action::Play:
        model.setCell(row, colPlaying, QStringLiteral("1"));
        globalFunctions::PlayMediaFile(m_preview, path, row);
        return false;
    case GridClickMenu::Action::SetCodec:
        model.setCell(row, colCodecOverride, choice.codecOverride);
        break;
    case GridClickMenu::Action::None:
        break;
    }
    return true;
}

QString GridHandlers::execMenu(const GridClickMenu::Menu& menu, const QPoint& at)
{
    QMenu popup(m_canvas);
    for (const QString& entry : menu.entries) {
        if (entry == QLatin1String("-")) {
            popup.addSeparator();
        } else if (entry == GridClickMenu::kEncodeTo) {
            QMenu* sub = popup.addMenu(entry);
            for (int i = 0; i < menu.encodeTo.size(); ++i) {
                QAction* a = sub->addAction(menu.encodeTo[i]);
                a->setCheckable(true);
                // checked is an index into encodeTo; a value outside it, such as -1, leaves all
                // entries unticked.
                a->setChecked(i == menu.checked);
            }
        } else {
            popup.addAction(entry);
        }
    }
    QAction* chosen = popup.exec(at);
    // The action is destroyed with popup on return, so its text is handed out instead; a dismissed
    // menu gives a null action and an empty string.
    return chosen ? chosen->text() : QString();
}
