/*
 * Forwards the run state to one replaceable callback held in a function-local static, dropping the
 * call while none is connected.
 */
#include "app/ToolbarLinks.h"

namespace ToolbarLinks {

namespace {
Members& members()
{
    static Members m;
    return m;
}
} // namespace

void setRunActive(bool active)
{
    if (members().runActive)
        members().runActive(active);
}

void connectMembers(Members m) { members() = std::move(m); }

void disconnectMembers() { members() = Members{}; }

} // namespace ToolbarLinks
