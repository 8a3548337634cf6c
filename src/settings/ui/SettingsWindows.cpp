#include "settings/ui/SettingsWindows.h"

#include <QRect>
#include <QWidget>

#include "settings/ui/Prefwindow.h"
#include "settings/ui/sheetFilter.h"

namespace SettingsWindows {

namespace {
BatchRunning& runningCheck()
{
    static BatchRunning check;
    return check;
}
} // namespace

void install(BatchRunning batchRunning)
{
    runningCheck() = std::move(batchRunning);
    Prefwindow::registerSettings();
    sheetFilter::registerSettings();
}

bool batchRuns() { return runningCheck()(); }

bool showPreferences(QWidget* over)
{
    if (batchRuns())
        return false;
    Prefwindow* w = Prefwindow::instance();
    if (!w->isVisible() && over) {
        // Its fixed size follows its content: known once the layout has run.
        w->adjustSize();
        QRect frame(QPoint(), w->frameGeometry().size());
        frame.moveCenter(over->frameGeometry().center());
        w->move(frame.topLeft());
    }
    w->show();
    return true;
}

bool showFilterSheet()
{
    if (batchRuns())
        return false;
    sheetFilter::instance()->show();
    return true;
}

} // namespace SettingsWindows
