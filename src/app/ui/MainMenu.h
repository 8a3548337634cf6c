#pragma once
#include <QMenuBar>

class QAction;
class QMenu;

// The program's menu bar: File, Edit and Tools. It is the main window's menu bar; the application's handlers are
// bound to its items by item name (Quavero::bindMenu).
class MainMenu : public QMenuBar {
    Q_OBJECT
public:
    MainMenu();

    // The one menu bar, created (and its handlers bound) on first use.
    static MainMenu* instance();

    // The item of that name (a menu's own item for "FileMenu", "EditMenu", "ToolsMenu"); nullptr when there is none.
    QAction* item(const QString& name) const;

    // Builders of the three menus, run by the constructor in this order.
    void Untitled0();
    void Untitled1();
    void Untitled2();

private:
    QMenu* addNamedMenu(const QString& name, const QString& text);
    QAction* makeItem(QMenu* menu, const QString& name, const QString& text, const QString& shortcut);
};
