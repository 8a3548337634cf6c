#pragma once
#include "updater/SparkPlugWindows.h"

// The updater's real windows behind the checker's windows seam.
class WidgetSparkPlugWindows : public SparkPlugWindows {
public:
    void showProgress(int mode, const QSharedPointer<SparkPlug>& checker) override;
    void closeProgress() override;
    void showUpdateAvailable(const QSharedPointer<SparkPlug>& checker) override;
};

namespace SparkPlugUi {
// Installs the real windows unless other windows (a test's) are installed.
void installWindows();
} // namespace SparkPlugUi
