/*
 * Keeps pull-down entries and codec pages in step: entry 0 is the face, so an entry's number is
 * one above its page's.
 */
#include "codecs/CodecPullDown.h"

#include "app/Translations.h"
#include "app/globalFunctions.h"
#include "codecs/CodecDefaults.h"
#include "queue/QueueModel.h"

namespace CodecPullDown {

QStringList titles()
{
    QStringList t{QStringLiteral(" ")};
    for (int page = 0; page < CodecDefaults::pageCount; ++page)
        t << globalFunctions::codecNameForPage(page);
    return t;
}

// The face must not select a page: entry 0 gives -1, entry 3 gives page 2.
int pageForEntry(int entry) { return entry >= 1 && entry <= CodecDefaults::pageCount ? entry - 1 : -1; }

QString labelForPage(int page)
{
    return Translations::_buttonConvertTo() + QLatin1Char(' ') + globalFunctions::codecNameForPage(page);
}

void updateCodecListbox(QueueModel& queue, const QString& codecName) { queue.setColumn(colDefaultCodec, codecName); }

} // namespace CodecPullDown
