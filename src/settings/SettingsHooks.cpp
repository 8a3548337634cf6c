/*
 * Keeps one process-wide table of callbacks, so that the settings code can reach the windows
 * without knowing their classes. Registering stores a callable in its slot, and the calling
 * functions look into the slot and forward their argument when it is filled. Because each slot is
 * tested at the moment of the call, a window may register late.
 */
#include "settings/SettingsHooks.h"

namespace {
struct Hooks {
    std::function<WindowFrame()> frameProvider;
    std::function<void(const WindowFrame&)> frameApplier;
    std::function<void(const PrefSettings&)> prefApplier;
    std::function<void(const FilterSettings&)> filterApplier;
    std::function<void(const CodecSettings&)> codecApplier;
    std::function<void(const QString&)> codecItemLabelApplier;
    std::function<void(bool)> checkUpdate;
};
// Built on the first call, so a hook can be registered even during static initialisation. No lock
// guards the table.
Hooks& hooks()
{
    static Hooks h;
    return h;
}
} // namespace

namespace SettingsHooks {

// Registering again replaces the earlier callable, and an empty function switches the hook off.
void setFrameProvider(std::function<WindowFrame()> provider) { hooks().frameProvider = std::move(provider); }
void setFrameApplier(std::function<void(const WindowFrame&)> applier) { hooks().frameApplier = std::move(applier); }
void setPrefApplier(std::function<void(const PrefSettings&)> applier) { hooks().prefApplier = std::move(applier); }
void setFilterApplier(std::function<void(const FilterSettings&)> applier) { hooks().filterApplier = std::move(applier); }
void setCodecApplier(std::function<void(const CodecSettings&)> applier) { hooks().codecApplier = std::move(applier); }
void setCodecItemLabelApplier(std::function<void(const QString&)> applier)
{
    hooks().codecItemLabelApplier = std::move(applier);
}
void setCheckUpdate(std::function<void(bool)> check) { hooks().checkUpdate = std::move(check); }

std::optional<WindowFrame> frame()
{
    // The empty optional lets a caller tell "no provider" from a real frame.
    if (hooks().frameProvider)
        return hooks().frameProvider();
    return std::nullopt;
}
void applyFrame(const WindowFrame& f)
{
    if (hooks().frameApplier)
        hooks().frameApplier(f);
}
void applyPref(const PrefSettings& v)
{
    if (hooks().prefApplier)
        hooks().prefApplier(v);
}
void applyFilter(const FilterSettings& v)
{
    if (hooks().filterApplier)
        hooks().filterApplier(v);
}
void applyCodec(const CodecSettings& v)
{
    if (hooks().codecApplier)
        hooks().codecApplier(v);
}
void applyCodecItemLabel(const QString& label)
{
    if (hooks().codecItemLabelApplier)
        hooks().codecItemLabelApplier(label);
}
void checkUpdate(bool userInitiated)
{
    if (hooks().checkUpdate)
        hooks().checkUpdate(userInitiated);
}

// Overwriting the table also destroys the stored callables with everything they captured.
void clear() { hooks() = Hooks{}; }

} // namespace SettingsHooks
