#pragma once
#include <QString>
#include <functional>
#include <optional>

#include "app/ControlValues.h"
#include "settings/SettingsFile.h"

// What the settings file needs of the windows besides the live snapshots of LiveSettings: the main window's
// frame, and a way to put loaded values back into the controls. Each window registers its own hooks when it is
// built (or lazily, see settings/ui/SettingsWindows.h); tests register theirs. A hook that nobody registered
// does nothing.
namespace SettingsHooks {

// Main window: its frame (read when the file is written, set when it is read).
void setFrameProvider(std::function<WindowFrame()> provider);
void setFrameApplier(std::function<void(const WindowFrame&)> applier);

// Loaded values, by control name. A window sets each control named in the snapshot as if the user had changed
// it (so its change handlers run: SilenceGap sets globalProperties::Audiogap, the filter boxes their enabling).
void setPrefApplier(std::function<void(const PrefSettings&)> applier);
void setFilterApplier(std::function<void(const FilterSettings&)> applier);
// The codec panel: its option controls by name (radio pairs name both buttons) and its page (.page).
void setCodecApplier(std::function<void(const CodecSettings&)> applier);
// The main toolbar's codec item: its new label ("Convert To" followed by the codec name of the loaded page).
void setCodecItemLabelApplier(std::function<void(const QString& label)> applier);

// The update check of the preferences window's "Check Now" button; does nothing until the updater registers.
void setCheckUpdate(std::function<void(bool userInitiated)> check);

// Used by the settings code.
std::optional<WindowFrame> frame();
void applyFrame(const WindowFrame& f);
void applyPref(const PrefSettings& v);
void applyFilter(const FilterSettings& v);
void applyCodec(const CodecSettings& v);
void applyCodecItemLabel(const QString& label);
void checkUpdate(bool userInitiated);

// Removes every registered hook (tests).
void clear();

} // namespace SettingsHooks
