#pragma once

class QAccessibleInterface;

// Events for screen readers sent on the accessibility bus directly: those that Qt's AT-SPI bridge of this Qt hands
// to nobody (a change of a view's selection reaches readers only as the selected state of single rows, never as
// the view's object:selection-changed). Each goes out as the bridge sends its own: from the program's connection to
// the accessibility bus, naming the object by the path the bridge serves it under, so a reader that asks the object
// about itself is answered by the bridge.
namespace AccessibilityBus {

// object:selection-changed of iface (a list, say). False when the program has no connection to the accessibility
// bus (no reader runs) or the event could not be sent.
bool selectionChanged(QAccessibleInterface* iface);

} // namespace AccessibilityBus
