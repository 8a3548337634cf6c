#include "app/ToolbarLinks.h"

namespace ToolbarLinks {

namespace {
Members& members()
{
    static Members m;
    return m;
}
} // namespace

Commands& commands()
{
    static Commands c;
    return c;
}

void setRunActive(bool active)
{
    if (members().runActive)
        members().runActive(active);
}

void setDisplayItemEnabled(bool enabled)
{
    if (members().displayItemEnabled)
        members().displayItemEnabled(enabled);
}

void setCodecLabel(const QString& codecName)
{
    if (members().codecLabel)
        members().codecLabel(codecName);
}

void connectMembers(Members m) { members() = std::move(m); }

void disconnectMembers() { members() = Members{}; }

} // namespace ToolbarLinks
