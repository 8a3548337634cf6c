#pragma once
#include <QWidget>

#include "app/ControlValues.h"

// Reads a window's named controls into a snapshot, and sets them from one. Pop-up menus (QComboBox) give their
// index and text, check boxes and radio buttons their state, text fields and text areas their text. Setting a
// control from code has the effect of the user's change: its change handlers run.
namespace ControlSnapshot {

void read(const QWidget* root, ControlValues& out);
// Sets every control named in values; unknown names and out-of-range indexes are skipped. A radio button is only
// ever switched on (which switches its group's other button off).
void apply(QWidget* root, const ControlValues& values);

} // namespace ControlSnapshot
