#pragma once
#include <QAccessible>
#include <QString>

class QLabel;
class QWidget;

// Names for screen readers. A pop-up menu says only its chosen item unless it is named: each one takes the text of
// the label beside it (the label whose buddy it is).
namespace AccessibleNames {

// A label's text as a control's name: without its mnemonic marks and the colon that ends it ("Bit &Rate :" gives
// "Bit Rate").
QString fromLabel(const QString& labelText);
// Every pop-up menu (QComboBox) and text field (QLineEdit) under root that a label there has as its buddy, and
// that has no name yet, takes that label's text as its accessible name.
void nameControlsAfterTheirLabels(QWidget* root);

// Names a control that shows no label beside it. Screen readers on Linux hear a pop-up menu by its chosen item and
// take its name from the label that points at it (the "labelled by" relation), never from the accessible name: a
// label that is not shown, whose buddy the control is, gives it that relation. The control takes the name as its
// accessible name too. The label is left out of the window's accessible tree; returns it.
QLabel* addUnshownLabel(QWidget* control, const QString& name);

// Names the button a toolbar shows ("››") when its items do not all fit, which Qt leaves without a name.
void nameToolBarExtension(QWidget* toolBar);

// Gives a control that Qt knows only as a plain widget (a canvas the program draws) the role a screen reader
// announces it by, such as QAccessible::ButtonMenu for a canvas that opens a menu. A button or a menu button is
// also pressed by a reader's press or show-menu action, which the control receives as the Space key.
void setRole(QWidget* w, QAccessible::Role role);

// Leaves w out of the accessible tree of its window: its parent's accessible children skip it (for a plain
// container as parent). For controls that hold a value but are never shown, and for surfaces that have nothing
// to say to a screen reader.
void hideFromScreenReaders(QWidget* w);
bool isHiddenFromScreenReaders(const QWidget* w);

} // namespace AccessibleNames
