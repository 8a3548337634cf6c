/*
 * Brackets a batch through the run state shared in globalProperties: begin() sets it up,
 * resetRows() prepares the queue, and finish() clears the state and reports. isConverting is
 * raised in begin() only after the counters and the job limit are set, and it stays up until
 * finish().
 */
#include "convert/BatchSteps.h"

#include <QThread>

#include "app/globalProperties.h"
#include "app/LiveSettings.h"
#include "convert/CodecArguments.h"
#include "queue/QueueModel.h"
#include "platform/Dialogs.h"
#include "platform/SystemActions.h"
#include "app/ToolbarLinks.h"

namespace BatchSteps {

void begin()
{
    globalProperties::pathoffile.clear();
    globalProperties::Threadteller = 0;
    globalProperties::canvasFileProgress = 0;
    globalProperties::CancelConverting = false;
    const PrefSettings pref = LiveSettings::pref();
    globalProperties::ThreadsAllowed =
        ConversionRun::jobLimit(CodecArguments::popupIndex(pref, QStringLiteral("PrefAllowedThreads"), 3),
                                QThread::idealThreadCount(), QueueModel::instance().hasCdTrack());
    globalProperties::isConverting = true;
    ToolbarLinks::setRunActive(true);
}

QList<int> resetRows(QueueModel& model)
{
    QList<int> checkedRows;
    for (int i = 0; i < model.count(); ++i) {
        const bool checked = model.row(i).isChecked();
        // An unchecked row loses only its done mark; its converted value and output path from an
        // earlier batch stay.
        model.updateRow(i, [checked](QueueRow& r) {
            r[colDone].clear();
            if (checked) {
                r[colConverted] = QStringLiteral("0");
                r[colOutputPath].clear();
                r.gridItem.finished = false;
            }
        });
        if (checked)
            checkedRows << i;
    }
    return checkedRows;
}

void finish(const RunHooks& hooks, const QString& text, const QString& informative)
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

    // The run state is already cleared here, so code that reads isConverting from now on finds no
    // batch.
    if (!text.isEmpty())
        Dialogs::instance().message(text, informative);

    // Read now rather than at the start, so a change made during the batch counts. Values other
    // than 1 and 2 do nothing.
    const int whenFinished = CodecArguments::popupIndex(LiveSettings::pref(), QStringLiteral("WhenFinished"), 0);
    if (whenFinished == 1)
        SystemActions::instance().sleep();
    else if (whenFinished == 2)
        SystemActions::instance().shutDown();
}

} // namespace BatchSteps
