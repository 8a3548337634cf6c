/*
 * Hands out a function-local static, built on the first call and kept until exit.
 */
#include "platform/ui/WidgetDialogs.h"

Dialogs& dialogs()
{
    static WidgetDialogs real;
    return real;
}
