/*
 * Keeps handed-over paths in a list and feeds them to the intake one at a time while no batch
 * runs. A new path and the end of a batch both lead to takeWaiting, the one place that takes items
 * off the list. It stops when the list is empty or a batch runs, so the waiting items depend on
 * the run's end signal to go on.
 */
#include "mainwindow/OpenDocuments.h"

#include <QTimer>

#include "cdimport/CdImport.h"
#include "convert/ConversionRun.h"
#include "intake/Intake.h"
#include "mainwindow/DropWalk.h"
#include "merge/MergeRun.h"
#include "platform/Dialogs.h"
#include "platform/Logging.h"
#include "platform/RawPaths.h"

OpenDocuments::OpenDocuments(Intake& intake, ConversionRun& conversion, MergeRun& merge, CdImportRun& cdImport,
                             Dialogs& dialogs, QObject* parent)
    : QObject(parent), m_intake(intake), m_dialogs(dialogs), m_conversion(conversion), m_merge(merge),
      m_cdImport(cdImport)
{
    // Each end is looked at once the run has finished its own clean-up.
    const auto later = [this] { QTimer::singleShot(0, this, &OpenDocuments::takeWaiting); };
    connect(&conversion, &ConversionRun::batchFinished, this, later);
    connect(&merge, &MergeRun::mergeFinished, this, later);
    connect(&cdImport, &CdImportRun::finished, this, later);
}

bool OpenDocuments::batchRuns() const
{
    return m_conversion.scheduler().isConverting() || m_conversion.isActive() || m_merge.isActive()
           || m_cdImport.isRunning();
}

void OpenDocuments::open(const QString& item)
{
    if (item.isEmpty())
        return;
    qCDebug(lcMainWindow).noquote() << "handed over:" << item;
    m_waiting << item;
    takeWaiting();
}

void OpenDocuments::openHandedOver(const QList<QByteArray>& items)
{
    QStringList unusable;
    for (const QByteArray& raw : items) {
        const QString path = RawPaths::usablePath(raw);
        if (path.isEmpty())
            unusable << RawPaths::readableName(raw);
        else
            open(path);
    }
    // Shown after the loop, so one message lists the unusable names together and the usable items
    // do not wait for it.
    if (!unusable.isEmpty())
        m_dialogs.message(QStringLiteral("These files cannot be opened: their names are not valid UTF-8, "
                                         "and there is no private temporary folder to reach them through."),
                          unusable.join(QLatin1Char('\n')));
}

void OpenDocuments::takeWaiting()
{
    // A folder question lets events run: an item handed over meanwhile joins the list this loop works through.
    if (m_taking)
        return;
    m_taking = true;
    // Asked again before each item: a batch that starts meanwhile leaves the rest in the list.
    while (!m_waiting.isEmpty() && !batchRuns()) {
        const QString item = m_waiting.takeFirst();
        const QStringList files = DropWalk::filesForDrop(m_dialogs, {item});
        // A cancelled question or a folder with nothing to take drops this item only; the next one
        // still gets its turn.
        if (files.isEmpty())
            continue;
        globalFunctions::parseDroppedFiles(m_intake, files);
    }
    m_taking = false;
}
