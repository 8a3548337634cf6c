#include "toolbar/ui/NSToolbarMain.h"

#include "app/Translations.h"

NSToolbarMain::NSToolbarMain(QWidget* parent) : QToolBar(parent)
{
    setObjectName(QStringLiteral("MainToolbar"));
    setMovable(false);
    m_option = new NSToolbarItem(Translations::_buttonConvertTo(), this);
    m_option->setObjectName(QStringLiteral("BtOptionItem"));
    m_display = new NSToolbarDisplaySegment(this);
    m_display->setObjectName(QStringLiteral("BtDisplay"));
    m_displayItem = new NSToolbarItem(Translations::_buttondisplayoptions(), this);
    m_displayItem->setObjectName(QStringLiteral("BtDisplayItem"));
    m_displayItem->setEnabled(false);
}
