/*
 * Copies values between a widget tree and a snapshot, with the objectName as the key in both
 * directions. Reading walks the tree by widget type, while applying walks the snapshot and picks
 * the setter from the type of the widget found.
 */
#include "settings/ui/ControlSnapshot.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

namespace ControlSnapshot {

namespace {
bool named(const QObject* o)
{
    // Qt gives some of its own inner child widgets names that begin with "qt_"; they are no
    // settings.
    const QString n = o->objectName();
    return !n.isEmpty() && !n.startsWith(QLatin1String("qt_"));
}
} // namespace

void read(const QWidget* root, ControlValues& out)
{
    for (const QComboBox* c : root->findChildren<QComboBox*>())
        if (named(c))
            out.setIndex(c->objectName(), c->currentIndex(), c->currentText());
    // Plain push buttons are not checkable and hold no state to store.
    for (const QAbstractButton* b : root->findChildren<QAbstractButton*>())
        if (named(b) && b->isCheckable())
            out.setChecked(b->objectName(), b->isChecked());
    for (const QLineEdit* e : root->findChildren<QLineEdit*>())
        if (named(e))
            out.setText(e->objectName(), e->text());
    for (const QPlainTextEdit* e : root->findChildren<QPlainTextEdit*>())
        if (named(e))
            out.setText(e->objectName(), e->toPlainText());
}

void apply(QWidget* root, const ControlValues& values)
{
    for (auto it = values.all().cbegin(); it != values.all().cend(); ++it) {
        QWidget* w = root->findChild<QWidget*>(it.key());
        if (!w)
            continue;
        const ControlValue& v = it.value();
        if (auto* c = qobject_cast<QComboBox*>(w)) {
            // With 3 items, 0 to 2 are accepted; -1 would clear the selection.
            if (v.index >= 0 && v.index < c->count())
                c->setCurrentIndex(v.index);
        } else if (auto* r = qobject_cast<QRadioButton*>(w)) {
            // This branch must come before the QAbstractButton one, which would match radio
            // buttons too.
            if (v.checked)
                r->setChecked(true);
        } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            if (b->isCheckable())
                b->setChecked(v.checked);
        } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
            e->setText(v.text);
        } else if (auto* t = qobject_cast<QPlainTextEdit*>(w)) {
            t->setPlainText(v.text);
        }
    }
}

} // namespace ControlSnapshot
