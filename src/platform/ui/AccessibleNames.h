#pragma once
#include <QString>

class QWidget;

// Names for screen readers. A pop-up menu says only its chosen item unless it is named: each one takes the text of
// the label beside it (the label whose buddy it is).
namespace AccessibleNames {

// A label's text as a control's name: without its mnemonic marks and the colon that ends it ("Bit &Rate :" gives
// "Bit Rate").
QString fromLabel(const QString& labelText);
// Every pop-up menu (QComboBox) under root that a label there has as its buddy, and that has no name yet, takes
// that label's text as its accessible name.
void nameComboBoxesAfterTheirLabels(QWidget* root);

} // namespace AccessibleNames
