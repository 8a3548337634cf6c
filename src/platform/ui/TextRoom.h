#pragma once
#include <QSize>

class QWidget;

// The room a control's text needs at the control's font: the least size at which the text shows whole in the part
// of the control the style draws it in. A dimension the text does not bound (a field's width, a wrapping label's
// height) is 0.
namespace TextRoom {

QSize needed(const QWidget* control);

} // namespace TextRoom
