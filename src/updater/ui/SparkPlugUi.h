#pragma once
#include <QSharedPointer>

class SparkPlug;

namespace SparkPlugUi {
// Connects a checker's window signals to the updater's windows (the progress window and the update-available
// window); call it before the check starts.
void showWindowsOf(const QSharedPointer<SparkPlug>& checker);
} // namespace SparkPlugUi
