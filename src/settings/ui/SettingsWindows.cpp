#include "settings/ui/SettingsWindows.h"

#include "app/globalProperties.h"
#include "settings/ui/Prefwindow.h"
#include "settings/ui/sheetFilter.h"

namespace SettingsWindows {

void install()
{
    Prefwindow::registerSettings();
    sheetFilter::registerSettings();
}

bool showPreferences()
{
    if (globalProperties::isConverting)
        return false;
    Prefwindow::instance()->show();
    return true;
}

bool showFilterSheet()
{
    if (globalProperties::isConverting)
        return false;
    sheetFilter::instance()->show();
    return true;
}

} // namespace SettingsWindows
