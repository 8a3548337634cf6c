#include "settings/ui/SettingsWindows.h"

#include "settings/ui/Prefwindow.h"
#include "settings/ui/sheetFilter.h"

namespace SettingsWindows {

void install()
{
    Prefwindow::registerSettings();
    sheetFilter::registerSettings();
}

} // namespace SettingsWindows
