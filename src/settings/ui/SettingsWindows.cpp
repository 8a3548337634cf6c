#include "settings/ui/SettingsWindows.h"

#include <QRect>
#include <QWidget>

#include "app/globalProperties.h"
#include "settings/ui/Prefwindow.h"
#include "settings/ui/sheetFilter.h"

namespace SettingsWindows {

void install()
{
    Prefwindow::registerSettings();
    sheetFilter::registerSettings();
}

bool showPreferences(QWidget* over)
{
    if (globalProperties::isConverting)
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
    if (globalProperties::isConverting)
        return false;
    sheetFilter::instance()->show();
    return true;
}

} // namespace SettingsWindows
