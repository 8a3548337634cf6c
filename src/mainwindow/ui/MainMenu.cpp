#include "mainwindow/ui/MainMenu.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

#include "app/Translations.h"
#include "mainwindow/ui/MainWindow.h"

namespace {

// The Edit menu's items act on the text control that has the keyboard focus, as text editing does everywhere.
// Elsewhere Select All and Delete act on the queue of the menu's own window: every row selected, the selection
// removed.
void editFocused(const char* operation, MainWindow* window)
{
    QWidget* w = QApplication::focusWidget();
    if (auto* line = qobject_cast<QLineEdit*>(w)) {
        if (qstrcmp(operation, "del") == 0)
            line->del();
        else
            QMetaObject::invokeMethod(line, operation);
        return;
    }
    if (qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w)) {
        if (qstrcmp(operation, "del") == 0) {
            if (auto* text = qobject_cast<QTextEdit*>(w)) {
                QTextCursor c = text->textCursor();
                c.removeSelectedText();
            } else if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
                QTextCursor c = plain->textCursor();
                c.removeSelectedText();
            }
        } else {
            QMetaObject::invokeMethod(w, operation);
        }
        return;
    }
    if (!window)
        return;
    if (qstrcmp(operation, "selectAll") == 0)
        window->selectAllRows();
    else if (qstrcmp(operation, "del") == 0)
        window->removeSelectedRows();
}

} // namespace

MainMenu::MainMenu()
{
    setObjectName(QStringLiteral("MainMenu"));
    Untitled0();
    Untitled1();
    Untitled2();
}

QAction* MainMenu::item(const QString& name) const
{
    for (QAction* a : findChildren<QAction*>()) {
        if (a->objectName() == name)
            return a;
    }
    return nullptr;
}

QMenu* MainMenu::addNamedMenu(const QString& name, const QString& text)
{
    QMenu* menu = addMenu(text);
    menu->setObjectName(name + QStringLiteral("Popup"));
    menu->menuAction()->setObjectName(name);
    return menu;
}

QAction* MainMenu::makeItem(QMenu* menu, const QString& name, const QString& text, const QString& shortcut)
{
    // A separator is a line only: a text on it would be drawn as a caption by some styles.
    const bool separator = text == QLatin1String("-");
    auto* a = new QAction(separator ? QString() : text, menu);
    a->setObjectName(name);
    a->setSeparator(separator);
    if (!shortcut.isEmpty())
        a->setShortcut(QKeySequence(shortcut));
    return a;
}

void MainMenu::Untitled0()
{
    QMenu* file = addNamedMenu(QStringLiteral("FileMenu"), QStringLiteral("&File"));
    // The items made here that other desktops keep in an application menu (Quit, About, the update check,
    // Preferences) sit in the File menu, in that application menu's order, after Add: each new item goes first.
    auto put = [file](QAction* a) {
        const QList<QAction*> present = file->actions();
        file->insertAction(present.isEmpty() ? nullptr : present.first(), a);
    };
    QAction* quit = makeItem(file, QStringLiteral("FileQuit"), QStringLiteral("&Quit"), QStringLiteral("Ctrl+Q"));
    quit->setMenuRole(QAction::QuitRole);
    // A held Ctrl+Q is one request to quit, not one for each repeat of the key.
    quit->setAutoRepeat(false);
    put(quit);
    QAction* about = makeItem(file, QStringLiteral("About"), QStringLiteral("About Quavero"), {});
    about->setMenuRole(QAction::AboutRole);
    put(about);
    put(makeItem(file, QStringLiteral("UntitledSeparator1"), QStringLiteral("-"), {}));
    QAction* update = makeItem(file, QStringLiteral("CheckUpdate"), Translations::_Toolbar_CheckUpdate(), {});
    update->setMenuRole(QAction::ApplicationSpecificRole);
    put(update);
    put(makeItem(file, QStringLiteral("UntitledSeparator0"), QStringLiteral("-"), {}));
    QAction* prefs =
        makeItem(file, QStringLiteral("Preferences"), QStringLiteral("Preferences"), QStringLiteral("Ctrl+,"));
    prefs->setMenuRole(QAction::PreferencesRole);
    put(prefs);
    put(makeItem(file, QStringLiteral("FileAdd"), QStringLiteral("Add"), QStringLiteral("Ctrl+O")));
}

void MainMenu::Untitled1()
{
    QMenu* edit = addNamedMenu(QStringLiteral("EditMenu"), QStringLiteral("&Edit"));
    struct Item {
        const char* name;
        const char* text;
        const char* shortcut;
        const char* operation;
    };
    static const Item items[] = {
        {"EditUno", "&Undo", "Ctrl+Z", "undo"},
        {"UntitledSeparator", "-", "", nullptr},
        {"EditCut", "Cu&t", "Ctrl+X", "cut"},
        {"EditCopy", "&Copy", "Ctrl+C", "copy"},
        {"EditPaste", "&Paste", "Ctrl+V", "paste"},
        {"EditDelete", "&Delete", "", "del"},
        {"EditSelectAll", "Select &All", "Ctrl+A", "selectAll"},
    };
    for (const Item& i : items) {
        QAction* a =
            makeItem(edit, QString::fromLatin1(i.name), QString::fromLatin1(i.text), QString::fromLatin1(i.shortcut));
        // The keys themselves stay with the focused control (a text field copies, the queue list selects all);
        // the shortcut is shown in the menu and works while the menu is open.
        a->setShortcutContext(Qt::WidgetShortcut);
        if (i.operation) {
            const char* op = i.operation;
            connect(a, &QAction::triggered, a, [this, op] { editFocused(op, qobject_cast<MainWindow*>(window())); });
        }
        edit->addAction(a);
    }
}

void MainMenu::Untitled2()
{
    QMenu* tools = addNamedMenu(QStringLiteral("ToolsMenu"), QStringLiteral("&Tools"));
    tools->addAction(
        makeItem(tools, QStringLiteral("ToolsImportCD"), QStringLiteral("Import CD"), QStringLiteral("Ctrl+I")));
    tools->addAction(makeItem(tools, QStringLiteral("UntitledItem1"), QStringLiteral("-"), {}));
    tools->addAction(makeItem(tools, QStringLiteral("ToolsEditMetadata"), QStringLiteral("Edit Metadata"),
                              QStringLiteral("Ctrl+M")));
}
