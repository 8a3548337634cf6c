#pragma once
#include <QMenuBar>

class QAction;
class QMenu;

// The program's menu bar: File, Edit and Tools. Each main window makes its own; the application object binds its
// handlers to the items by item name.
class MainMenu : public QMenuBar {
    Q_OBJECT
public:
    MainMenu();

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
