#pragma once
#include <QList>
#include <QString>

#include "convert/ConversionRun.h"

class QueueModel;

// What every batch of the program (a conversion run, a merge run) does when it starts and when it ends, and the
// calls of the main window's hooks, which may be missing.
namespace BatchSteps {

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

// The start of a batch: no output file yet (pathoffile), no job running, no progress, no stop request; the job
// limit from the preferences (ConversionRun::jobLimit); isConverting set and the play button's stop picture.
void begin();

// The row pass of a start: every row leaves the last batch's done mark behind; each checked row starts afresh
// (not converted, no output, its grid item not finished). Returns the checked rows' indexes in queue order.
QList<int> resetRows(QueueModel& model);

// The end of a batch: the progress timer and the overlay go, the run state is cleared (isConverting,
// CancelConverting, Threadteller, progresstext), the count label and the play button are restored and the user's
// attention is asked for. Then the report, when text is not empty, and the "When finished" action (sleep or shut
// down) of the preferences.
void finish(const RunHooks& hooks, const QString& text, const QString& informative);

} // namespace BatchSteps
