#pragma once
// Stand-in for the main window's toolbar until the toolbar itself is built: it holds the three items other code
// already talks to (the codec pull-down's label, the view switch and its item) and shows nothing.
#include <QAction>
#include <QToolBar>

// A toolbar item with its label.
class NSToolbarItem : public QAction {
    Q_OBJECT
public:
    using QAction::QAction;
    QString label() const { return text(); }
    void setLabel(const QString& label) { setText(label); }
};

// The view switch: segment 0 is the list, 1 the grid.
class NSToolbarDisplaySegment : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    int selectedSegment() const { return m_segment; }
    void setSelectedSegment(int segment) { m_segment = segment; }

private:
    int m_segment = 0;
};

class NSToolbarMain : public QToolBar {
    Q_OBJECT
public:
    explicit NSToolbarMain(QWidget* parent = nullptr);

    // The codec pull-down's item (its label names the default codec).
    NSToolbarItem* BtOptionItem() const { return m_option; }
    // The view switch and its item; the item starts disabled and is enabled while the queue has rows.
    NSToolbarDisplaySegment* BtDisplay() const { return m_display; }
    NSToolbarItem* BtDisplayItem() const { return m_displayItem; }

    // A toolbar without items takes no room.
    void setVisible(bool visible) override { QToolBar::setVisible(visible && !actions().isEmpty()); }

private:
    NSToolbarItem* m_option;
    NSToolbarDisplaySegment* m_display;
    NSToolbarItem* m_displayItem;
};
