#pragma once
#include <QString>

#include "convert/ConversionRun.h"

// What every batch of the program (a conversion run, a merge run) does when it ends, and the calls of the main
// window's hooks, which may be missing.
namespace RunEnding {

template <typename F> void callHook(const F& hook)
{
    if (hook)
        hook();
}
template <typename F, typename A> void callHook(const F& hook, const A& arg)
{
    if (hook)
        hook(arg);
}

// The end of a batch: the progress timer and the overlay go, the run state is cleared (isConverting,
// CancelConverting, Threadteller, progresstext), the count label and the play button are restored and the user's
// attention is asked for. Then the report, when text is not empty, and the "When finished" action (sleep or shut
// down) of the preferences.
void finishBatch(const RunHooks& hooks, const QString& text, const QString& informative);

} // namespace RunEnding
