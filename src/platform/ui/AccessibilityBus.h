#pragma once

class QAccessibleInterface;

// Events for screen readers sent on the accessibility bus directly: those that Qt's AT-SPI bridge of this Qt hands
// to nobody (a change of a view's selection reaches readers only as the selected state of single rows, never as
// the view's object:selection-changed). Each goes out as the bridge sends its own: from the program's connection to
// the accessibility bus, naming the object by the path the bridge serves it under, so a reader that asks the object
// about itself is answered by the bridge.
namespace AccessibilityBus {

// The bridge of this Qt learns which events readers listen to when the program starts, and misses every reader
// that registers later (the registry's announcement carries more than the bridge's handler takes), so it would
// send such a reader no focus and no state changes. Once called, each announcement makes the bridge read the
// registry's list again. Safe to call more than once; it waits for the bridge's connection when there is none yet.
void followReaders();

// object:selection-changed of iface (a list, say). False when the program has no connection to the accessibility
// bus (no reader runs) or the event could not be sent.
bool selectionChanged(QAccessibleInterface* iface);

} // namespace AccessibilityBus
