#include "platform/ui/WidgetDialogs.h"

// A free accessor that keeps the seam in a static pointer whose type the compiler works out.
Dialogs& desktopDialogs()
{
    static auto* real = new WidgetDialogs;
    return *real;
}
