#pragma once
#include <functional>

#include "app/ControlValues.h"

// The live settings are the controls of the codec panel, the preferences window and the audio processing sheet.
// Those windows register a provider here; code that builds commands or names files asks for a fresh snapshot
// each time, so it sees what the controls show at that moment. Tests register their own providers.
namespace LiveSettings {

void setCodecProvider(std::function<CodecSettings()> provider);
void setPrefProvider(std::function<PrefSettings()> provider);
void setFilterProvider(std::function<FilterSettings()> provider);

// A snapshot from the registered provider; an empty snapshot when none is registered.
CodecSettings codec();
PrefSettings pref();
FilterSettings filter();

} // namespace LiveSettings
