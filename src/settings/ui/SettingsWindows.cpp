/*
 * Keeps the batch check and the two services given at start-up in function-local statics, and
 * answers the settings windows from them. install() fills them and registers both settings windows
 * with the loader; showPreferences() asks the check before it fetches or places the window.
 */
#include "settings/ui/SettingsWindows.h"

#include <QRect>
#include <QWidget>

#include "platform/Dialogs.h"
#include "platform/SystemActions.h"
#include "platform/ui/ScreenFit.h"
#include "settings/ui/Prefwindow.h"
#include "settings/ui/sheetFilter.h"

namespace {
BatchRunning& runningCheck()
{
    static BatchRunning check;
    return check;
}

struct Handed {
    Dialogs* dialogs = nullptr;
    SystemActions* actions = nullptr;
};
Handed& handed()
{
    static Handed h;
    return h;
}
} // namespace

void SettingsWindows::install(BatchRunning batchRunning, Dialogs& dialogs, SystemActions& actions,
                              SettingsLoader& loader)
{
    runningCheck() = std::move(batchRunning);
    handed() = {&dialogs, &actions};
    Prefwindow::registerSettings(loader);
    sheetFilter::registerSettings(loader);
}

Dialogs& SettingsWindows::dialogs()
{
    // Stands in until install() has stored a pointer, so callers get a valid reference even before
    // that.
    static ScriptedDialogs none;
    return handed().dialogs ? *handed().dialogs : none;
}

SystemActions& SettingsWindows::systemActions()
{
    static RecordingSystemActions none;
    return handed().actions ? *handed().actions : none;
}

bool SettingsWindows::batchRuns() { return runningCheck()(); }

bool SettingsWindows::showPreferences(QWidget* over)
{
    if (batchRuns())
        return false;
    Prefwindow* w = Prefwindow::instance();
    if (!w->isVisible() && over) {
        // Its fixed size follows its content, within the screen's room: known once the layout has run.
        w->fitToScreen();
        w->adjustSize();
        // For example, a 480 by 120 frame over a window centred at (800, 500) gets its top left
        // corner at about (560, 440), before moveWithin() runs.
        QRect frame(QPoint(), w->frameGeometry().size());
        frame.moveCenter(over->frameGeometry().center());
        w->move(frame.topLeft());
        ScreenFit::moveWithin(w);
    }
    w->show();
    return true;
}
