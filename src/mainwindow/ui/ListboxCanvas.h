#pragma once
#include <QAbstractScrollArea>
#include <QPointer>

class Dialogs;
class JobScheduler;
class PreviewPlayer;
class QueueModel;
class SystemActions;
class QScrollBar;
class QTimer;
class NSScrollerCanvas;
class QueueViewAnnouncer;
namespace ViewColours {
struct Scheme;
}

// The queue list: one owner-drawn row of 83 points per queued source, painted from the queue model. Only the
// visible rows are painted. Hot zones in each row act on that row; other clicks select.
class ListboxCanvas : public QAbstractScrollArea {
    Q_OBJECT
public:
    // The list of model; its preview buttons play with preview. While the scheduler runs a batch, the keys that
    // change the queue and the preview do nothing.
    ListboxCanvas(QWidget* parent, QueueModel& model, PreviewPlayer& preview, const JobScheduler& scheduler,
                  Dialogs& dialogs, SystemActions& actions);

    QueueModel& model() const { return *m_model; }
    // The width of the row last painted (the right-hand hot zones are placed from it).
    int realX() const { return m_realX; }
    int firstVisibleRow() const { return m_firstRow; }
    void setFirstVisibleRow(int row);
    int rowAt(int y) const;
    // The row the keyboard is on: the row last clicked or moved to with the arrow keys while it is queued, else
    // the first selected row; -1 for none.
    int currentRow() const;

    // The overlay scroller, or the list's own scroll bar when the system has no overlay scrollers.
    NSScrollerCanvas* scrollercanvas1() const { return m_scroller; }
    void useStandardScrollBar();
    // Shows the overlay scroller and hides it again a second later.
    void flashScroller();
    QTimer* TimerScrollbar() const { return m_hideTimer; }

    // Handlers, named as the window's events. Each returns true when it consumed the event.
    bool ListboxCanvas_CellClick(int row, int column, int x, int y, const QPoint& globalPos);
    bool ListboxCanvas_KeyDown(QKeyEvent* event);
    bool ListboxCanvas_MouseWheel(int deltaY);
    void scrollercanvas1_ValueChanged();

    // Backspace, Delete and the Edit menu's Delete on the list: the selected rows go, those that play stay with a
    // message each. Nothing while a batch runs.
    void removeSelectedRows();
    // Space: the selected rows' check boxes all take the state opposite to the first one's. Return and Enter:
    // the first selected row's play button. Both do what a click on the row's box or button does.
    void toggleSelectedChecks();
    void previewSelectedRow();
    // The menu key and Shift+F10: the current row's codec pop-up, beside the row's codec mark, as a click on the
    // mark shows it.
    void showCodecMenuOfCurrentRow();

    // Test hook: the codec pop-up's choice (-1 = dismissed) instead of showing a menu.
    void setCodecMenuChooser(std::function<int(int checkedItem)> chooser) { m_codecChooser = std::move(chooser); }

Q_SIGNALS:
    // The selection changed by a click or a key (the window refreshes the count label and the grid mirror).
    void ListboxCanvas_Change();
    // Rows were removed by Backspace, Delete or the Edit menu.
    void rowsRemovedByKey();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // outlined: the row gets the outline of the row the keyboard is on.
    void paintRow(QPainter& p, int row, const QRect& cell, const ViewColours::Scheme& colours, bool outlined);
    // The row's codec pop-up at globalPos; the choice becomes the row's codec override.
    void chooseCodec(int row, const QPoint& globalPos);
    // The row's play button: the preview starts and the row shows it playing.
    void previewRow(int row);
    void updateScrollRange();
    // Scrolls the least that brings row onto the page.
    void showRow(int row);
    int visibleRowCount() const;

    QueueModel* m_model;
    PreviewPlayer* m_preview;
    Dialogs& m_dialogs;
    SystemActions& m_actions;
    const JobScheduler& m_scheduler;
    NSScrollerCanvas* m_scroller = nullptr;
    QTimer* m_hideTimer = nullptr;
    bool m_standardScrollBar = false;
    int m_realX = 0;
    int m_firstRow = 0;
    QueueViewAnnouncer* m_announcer = nullptr;
    std::function<int(int)> m_codecChooser;
};

// The overlay scroller beside the list: a thin translucent bar that shows while the list scrolls. It takes the
// pointer only while it shows and has something to scroll; otherwise presses reach the rows beneath.
class NSScrollerCanvas : public QWidget {
    Q_OBJECT
public:
    explicit NSScrollerCanvas(QWidget* parent = nullptr);

    double Value() const { return m_value; }
    void setValue(double v);
    double MinValue() const { return 0; }
    double MaxValue() const { return m_max; }
    void setMaxValue(double v);
    double alpha() const { return m_alpha; }
    void setAlpha(double a);
    void setPageSize(double page)
    {
        m_page = page;
        update();
    }

Q_SIGNALS:
    void ValueChanged(double value);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QRectF knobRect() const;
    void valueFromY(double y);
    void followVisibility();

    double m_value = 0;
    double m_max = 0;
    double m_page = 1;
    double m_alpha = 0;
    double m_grabOffset = 0;
};
