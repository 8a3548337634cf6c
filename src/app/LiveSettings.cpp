/*
 * Keeps one replaceable callback per settings group and runs it on every read, so no settings are
 * cached between calls.
 */
#include "app/LiveSettings.h"

namespace {
// Being local to the function, the slot is built on first use, so registering works even during
// another file's static initialisation.
std::function<CodecSettings()>& codecProvider()
{
    static std::function<CodecSettings()> p;
    return p;
}
std::function<PrefSettings()>& prefProvider()
{
    static std::function<PrefSettings()> p;
    return p;
}
std::function<FilterSettings()>& filterProvider()
{
    static std::function<FilterSettings()> p;
    return p;
}
} // namespace

namespace LiveSettings {

// Registering again replaces the earlier provider; an empty function brings the default settings
// back.
void setCodecProvider(std::function<CodecSettings()> provider) { codecProvider() = std::move(provider); }
void setPrefProvider(std::function<PrefSettings()> provider) { prefProvider() = std::move(provider); }
void setFilterProvider(std::function<FilterSettings()> provider) { filterProvider() = std::move(provider); }

CodecSettings codec() { return codecProvider() ? codecProvider()() : CodecSettings{}; }
PrefSettings pref() { return prefProvider() ? prefProvider()() : PrefSettings{}; }
FilterSettings filter() { return filterProvider() ? filterProvider()() : FilterSettings{}; }

} // namespace LiveSettings
