/*
 * Gives controls accessible names taken from label text, and lets single widgets carry a role or a
 * hidden mark that changes what a screen reader finds. Role and mark are stored as dynamic
 * properties on the widget itself; the interface made for plain containers reads them back at each
 * question, so a later change needs no new interface. The factory for that interface is installed
 * by the first call that sets either property. Qt keeps an interface once made, so set them before
 * a reader first asks about the widget or its parent.
 */
#include "platform/ui/AccessibleNames.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>

namespace AccessibleNames {

namespace {

constexpr char kHiddenProperty[] = "quavero_hiddenFromScreenReaders";
constexpr char kRoleProperty[] = "quavero_accessibleRole";

// The accessible children of a plain container: its child widgets as Qt lists them, less those left out.
class PlainContainer : public QAccessibleWidget {
public:
    explicit PlainContainer(QWidget* w) : QAccessibleWidget(w) {}

    QAccessible::Role role() const override
    {
        const QVariant given = widget()->property(kRoleProperty);
        return given.isValid() ? QAccessible::Role(given.toInt()) : QAccessibleWidget::role();
    }
    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        // The role decides, so one given through setRole() brings its action with it; other roles
        // keep the base class's list.
        if (role() == QAccessible::Button)
            names << pressAction();
        else if (role() == QAccessible::ButtonMenu)
            names << showMenuAction();
        return names;
    }
    void doAction(const QString& name) override
    {
        // Only an action the current role offers becomes a key press; other names, and a disabled
        // widget, go to the base class.
        if ((name == pressAction() || name == showMenuAction()) && actionNames().contains(name)
            && widget()->isEnabled()) {
            // As the keyboard presses it; posted, since what it opens may wait for the user.
            QCoreApplication::postEvent(
                widget(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" ")));
            return;
        }
        QAccessibleWidget::doAction(name);
    }

    // Count, child and index all work on the same filtered list, so they agree: with children A, B
    // (hidden) and C, the count is 2 and C has index 1.
    int childCount() const override { return int(shownChildren().size()); }
    QAccessibleInterface* child(int index) const override
    {
        const QList<QWidget*> shown = shownChildren();
        return index >= 0 && index < shown.size() ? QAccessible::queryAccessibleInterface(shown.at(index)) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (!child || !child->object() || !child->object()->isWidgetType())
            return -1;
        // The check above makes this cast valid; a widget that is left out or has another parent
        // gives -1.
        return int(shownChildren().indexOf(static_cast<QWidget*>(child->object())));
    }

private:
    QList<QWidget*> shownChildren() const
    {
        // As Qt lists a widget's accessible children: no windows, focus frames, menus or its own helpers.
        static const QStringList helpers = {QStringLiteral("qt_rubberband"),
                                            QStringLiteral("qt_qmainwindow_extended_splitter"),
                                            QStringLiteral("qt_spinbox_lineedit")};
        QList<QWidget*> shown;
        for (QObject* o : widget()->children()) {
            auto* w = qobject_cast<QWidget*>(o);
            if (!w || w->isWindow() || qobject_cast<QFocusFrame*>(w) || qobject_cast<QMenu*>(w)
                || helpers.contains(w->objectName()) || isHiddenFromScreenReaders(w))
                continue;
            shown << w;
        }
        return shown;
    }
};

// Plain containers (a QWidget of no class Qt knows better) get the interface that can leave children out. Asked
// after the more derived classes, so every widget with an interface of its own keeps it.
QAccessibleInterface* plainContainerFactory(const QString& className, QObject* object)
{
    if (className != QLatin1String("QWidget") || !object || !object->isWidgetType())
        return nullptr;
    auto* w = static_cast<QWidget*>(object);
    // Null declines the object, so a window keeps the interface Qt gives it.
    return w->isWindow() ? nullptr : new PlainContainer(w);
}

void installFactory()
{
    // A static's initialiser runs once, so repeated calls register the factory a single time.
    static const bool installed = [] {
        QAccessible::installFactory(plainContainerFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace

QString fromLabel(const QString& labelText)
{
    // Order matters: removing single marks first would lose both halves of "&&". "Cut && &Paste :"
    // has its pair set aside, loses the mark before P, gets "&" back, and ends as "Cut & Paste".
    QString text = labelText;
    // "&&" is a literal ampersand; a single "&" marks the mnemonic.
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    static const QRegularExpression colonAtEnd(QStringLiteral("\\s*:\\s*$"));
    text.remove(colonAtEnd);
    return text.trimmed();
}

void nameControlsAfterTheirLabels(QWidget* root)
{
    if (!root)
        return;
    for (QLabel* label : root->findChildren<QLabel*>()) {
        QWidget* control = label->buddy();
        // A label without a buddy gives null, which both casts reject. A name already set is kept,
        // so the first label with text wins.
        if ((qobject_cast<QComboBox*>(control) || qobject_cast<QLineEdit*>(control))
            && control->accessibleName().isEmpty())
            control->setAccessibleName(fromLabel(label->text()));
    }
}

QLabel* addUnshownLabel(QWidget* control, const QString& name)
{
    if (!control || !control->parentWidget())
        return nullptr;
    // Qt finds a control's labels among its siblings.
    QString text = name;
    // A label with a buddy reads "&" as a mnemonic, so "Q&A" is written "Q&&A". The copy is
    // changed, leaving name intact for the control.
    auto* label = new QLabel(text.replace(QLatin1Char('&'), QStringLiteral("&&")), control->parentWidget());
    label->setObjectName(control->objectName() + QStringLiteral("Label"));
    label->setBuddy(control);
    // Hidden explicitly, or it would appear together with its parent.
    label->setVisible(false);
    hideFromScreenReaders(label);
    control->setAccessibleName(name);
    return label;
}

void nameToolBarExtension(QWidget* toolBar)
{
    if (!toolBar)
        return;
    if (auto* more = toolBar->findChild<QWidget*>(QStringLiteral("qt_toolbar_ext_button"), Qt::FindDirectChildrenOnly))
        more->setAccessibleName(QStringLiteral("More Toolbar Items"));
}

void hideFromScreenReaders(QWidget* w)
{
    if (!w)
        return;
    installFactory();
    w->setProperty(kHiddenProperty, true);
}

void setRole(QWidget* w, QAccessible::Role role)
{
    if (!w)
        return;
    installFactory();
    w->setProperty(kRoleProperty, int(role));
}

// A widget never marked has no such property, which reads as false.
bool isHiddenFromScreenReaders(const QWidget* w) { return w && w->property(kHiddenProperty).toBool(); }

} // namespace AccessibleNames
