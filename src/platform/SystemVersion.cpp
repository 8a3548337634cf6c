/*
 * Answers from a process-wide override when one is set, else with the fixed kReported.
 */
#include "platform/SystemVersion.h"

namespace {
std::optional<int>& overrideValue()
{
    static std::optional<int> v;
    return v;
}
} // namespace

namespace SystemVersion {

bool query(int* value)
{
    int v = overrideValue().value_or(kReported);
    // Any negative override fails the query, not just -1, and leaves *value untouched.
    if (v < 0)
        return false;
    if (value)
        *value = v;
    return true;
}

void setOverride(std::optional<int> value) { overrideValue() = value; }

} // namespace SystemVersion
