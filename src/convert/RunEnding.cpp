/*
 * Ends a batch in a fixed order: the window and the shared run state go back to idle first, and
 * only then come the report and the power action.
 */
#include "convert/RunEnding.h"

#include "app/globalProperties.h"
#include "codecs/LiveSettings.h"
#include "convert/CodecArguments.h"
#include "platform/Dialogs.h"
#include "platform/SystemActions.h"
#include "toolbar/ToolbarLinks.h"

namespace RunEnding {

void finishBatch(const RunHooks& hooks, const QString& text, const QString& informative)
{
    callHook(hooks.setProgressTimerRunning, false);
    callHook(hooks.hideProgressOverlay);
    globalProperties::isConverting = false;
    globalProperties::CancelConverting = false;
    globalProperties::Threadteller = 0;
    globalProperties::progresstext.clear();
    callHook(hooks.updateCountCanvas);
    ToolbarLinks::setRunActive(false);
    callHook(hooks.requestAttention);

    if (!text.isEmpty())
        Dialogs::instance().message(text, informative);

    // Only 1 (sleep) and 2 (shut down) act; any other value leaves the computer running. This
    // stays last, so the state is already reset when either is asked for.
    const int whenFinished = CodecArguments::popupIndex(LiveSettings::pref(), QStringLiteral("WhenFinished"), 0);
    if (whenFinished == 1)
        SystemActions::instance().sleep();
    else if (whenFinished == 2)
        SystemActions::instance().shutDown();
}

} // namespace RunEnding
