/*
 * Turns the checked rows of the queue into jobs and deals with the end of each, while the
 * scheduler decides when. startBatch() records the rows and calls dispatch(); the scheduler pulls
 * jobs through nextJob() and reports back through jobStarting(), jobFinished() and batchEnded().
 * The state goes from Idle to Running to Ending and back, and nextJob() hands out work only in
 * Running. An overwrite question pauses the handing out: m_asking marks it as open, and its
 * callback leaves the built job in m_answered and dispatches again.
 */
#include "convert/ConversionRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "app/Translations.h"
#include "app/LiveSettings.h"
#include "convert/MainEngine.h"
#include "convert/OutputCheck.h"
#include "queue/QueueModel.h"
#include "platform/Dialogs.h"
#include "platform/SpecialFolders.h"
#include "platform/SystemActions.h"
#include "settings/SettingKeys.h"

namespace {

bool isWritableFolder(const QString& folder)
{
    const QFileInfo info(folder);
    return !folder.isEmpty() && info.isDir() && info.isWritable();
}

} // namespace

ConversionRun::ConversionRun(JobScheduler& scheduler, Dialogs& dialogs, SystemActions& actions, QObject* parent)
    : QObject(parent), m_scheduler(scheduler), m_dialogs(dialogs), m_actions(actions), m_model(scheduler.model())
{}

QList<MainEngine*> ConversionRun::runningJobs() const
{
    QList<MainEngine*> out;
    // Another run's jobs need not be MainEngine objects, so the cast below is valid only while
    // this run is the active one: its jobs come from take().
    if (!m_scheduler.isActiveRun(this))
        return out;
    for (SchedulerJob* job : m_scheduler.runningJobs())
        out << static_cast<MainEngine*>(job);
    return out;
}

void ConversionRun::startConverting()
{
    if (m_model.isEmpty())
        return;
    // A press while a stopped batch is still ending starts nothing; nor while another batch (a merge, an audio
    // CD import changing the queue) is active.
    if (m_state == State::Ending || (m_state == State::Idle && (m_scheduler.isConverting() || m_scheduler.isActive())))
        return;
    if (!m_scheduler.targetFolder().isEmpty())
        QDir().mkpath(m_scheduler.targetFolder());
    if (m_state == State::Running) {
        stop();
        return;
    }
    startBatch();
}

void ConversionRun::startBatch()
{
    if (!m_scheduler.begin(this))
        return;
    m_state = State::Running;
    m_batch = std::make_shared<ConvertBatch>();
    m_lastReport.clear();
    m_nextRow = 0;
    m_checkedRowCount = 0;
    m_dispatchedRowCount = 0;
    m_convertedRowCount = 0;
    m_totalProgressValue = 0;
    m_asking = false;
    m_answered.reset();

    // Rows are remembered by id because an index shifts when rows are added or removed during the
    // batch.
    m_batchRows.clear();
    for (int i : m_scheduler.resetRows()) {
        m_batchRows.insert(m_model.row(i).id);
        ++m_checkedRowCount;
        m_totalProgressValue += 100;
        // No output of this batch may replace a source that a row of it still has to read.
        m_batch->protectSource(m_model.row(i).sourcePath);
    }
    m_scheduler.setTotalProgress(m_totalProgressValue);
    // Comes last: nextJob() needs the Running state, the row ids and the whole set of protected
    // sources before it picks the first output.
    m_scheduler.dispatch();
}

// Tries in turn the source's folder (if the preference asks for it), the preferred output folder,
// the scheduler's target folder and a folder under the user's music; a step that yields nothing
// usable falls through to the next.
QString ConversionRun::outputFolderFor(const QueueRow& row) const
{
    const PrefSettings pref = LiveSettings::pref();
    // An audio CD track's source is the program's own temporary copy of it, which goes when the program ends:
    // its output goes to the output folder, as it would beside a disc that cannot be written.
    if (SettingKeys::read(pref, SettingKeys::sameFolder) && !row.isCdTrack()) {
        QString folder = row[colSourceFolder];
        if (folder.isEmpty())
            folder = QFileInfo(row.sourcePath).absolutePath();
        if (isWritableFolder(folder))
            return QDir::cleanPath(folder);
    }
    QString folder = SettingKeys::read(pref, SettingKeys::outputPath).trimmed();
    if (folder.isEmpty())
        folder = m_scheduler.targetFolder();
    if (folder.isEmpty())
        folder = SpecialFolders::music() + QStringLiteral("/Quavero");
    return QDir::cleanPath(folder);
}

// A null result can mean that the batch is not running, that a question is open or that no row is
// left; exhausted() tells the scheduler whether rows or answers are still to come.
SchedulerJob* ConversionRun::nextJob()
{
    if (m_state != State::Running)
        return nullptr;
    if (m_answered) {
        // Copied and cleared before use, so the answered job is handed out once. If the answer was
        // to keep the existing file, take() gives null and the loop below goes on with the next
        // row.
        const Answered answered = *m_answered;
        m_answered.reset();
        if (MainEngine* job = take(answered.row, answered.built))
            return job;
    }
    // The rows after one whose question is open wait for the answer.
    if (m_asking)
        return nullptr;

    while (m_nextRow < m_model.count()) {
        // Advanced before anything can return, so no index is visited twice; a row that waits for
        // an answer comes back through m_answered, not through this counter.
        const int index = m_nextRow++;
        const QueueRow row = m_model.row(index);
        // Only the rows the batch started with: a row added meanwhile (an intake still running) waits.
        if (row[colChecked] == QLatin1String("0") || !m_batchRows.contains(row.id))
            continue;

        ++m_dispatchedRowCount;
        m_scheduler.setStatus(Translations::_ConvertingFile() + QLatin1Char(' ') + QString::number(m_dispatchedRowCount)
                              + QLatin1Char(' ') + Translations::_of() + QLatin1Char(' ')
                              + QString::number(m_checkedRowCount));
        m_scheduler.startProgressDisplay();

        const QString folder = outputFolderFor(row);
        QDir().mkpath(folder);
        m_scheduler.setTargetFolder(folder);

        // The callback compares this number, so an answer given after the batch was stopped and
        // another one started does not slip into the new batch, where the state is Running again.
        const quint64 batch = m_scheduler.batchNumber();
        const std::optional<BranchResult> built =
            prepareJob(row, ConvertSettings::live(), folder, m_batch, m_dialogs, this,
                       [this, batch, row](const BranchResult& answer) {
                           // The answer made buildBranch() run again, and no job will take over
                           // the temporary files its result lists, so they are removed here.
                           if (!m_scheduler.isCurrent(batch) || m_state != State::Running) {
                               // The batch was stopped while the question was open.
                               for (const QString& f : answer.job.temporaryFiles)
                                   QFile::remove(f);
                               return;
                           }
                           // Both members are set before dispatch(), since nextJob() hands out
                           // nothing while m_asking is set and finds the job in m_answered.
                           m_asking = false;
                           m_answered = Answered{row, answer};
                           m_scheduler.dispatch();
                       });
        // No value means that the question is now open. The callback must not run before this
        // point, or m_asking would be set after the answer had cleared it and the batch would keep
        // waiting.
        if (!built) {
            m_asking = true;
            return nullptr;
        }
        if (MainEngine* job = take(row, *built))
            return job;
    }
    return nullptr;
}

std::optional<BranchResult> ConversionRun::prepareJob(const QueueRow& row, const ConvertSettings& settings,
                                                      const QString& targetFolder,
                                                      const std::shared_ptr<ConvertBatch>& batch, Dialogs& dialogs,
                                                      QObject* context, std::function<void(BranchResult)> answered)
{
    const BranchResult built = CodecArguments::buildBranch(row, settings, targetFolder, *batch);
    if (built.outcome != BranchResult::NeedsAnswer)
        return built;
    // The values are the positions of the buttons in the list below and must keep the same order.
    enum { Overwrite, DoNotOverwrite, OverwriteAll };
    const QString outputPath = built.job.outputPath;
    dialogs.askLater(context, built.job.outputName + QStringLiteral(" already exists."),
                     QStringLiteral("Do you want to overwrite?"),
                     {QStringLiteral("Overwrite"), QStringLiteral("Do not overwrite"), QStringLiteral("Overwrite All")},
                     Overwrite, DoNotOverwrite, Dialogs::Caution,
                     [row, settings, targetFolder, batch, outputPath, answered = std::move(answered)](int answer) {
                         if (answer == OverwriteAll)
                             batch->overwriteAll = true;
                         else // anything but a deliberate "Overwrite" keeps the existing file
                             batch->answer(outputPath, answer == Overwrite);
                         answered(CodecArguments::buildBranch(row, settings, targetFolder, *batch));
                     });
    return std::nullopt;
}

MainEngine* ConversionRun::take(const QueueRow& row, const BranchResult& built)
{
    switch (built.outcome) {
    case BranchResult::Declined:
    case BranchResult::NeedsAnswer:
        return nullptr;
    case BranchResult::NotConvertible:
        m_scheduler.addFailure(JobScheduler::displayName(row), built.error);
        return nullptr;
    case BranchResult::Ready:
        break;
    }
    JobCommand command = built.job;
    command.expectedSeconds = OutputCheck::expectedSeconds(row);
    command.allowedShortfall = OutputCheck::allowedShortfall(row);
    // The job carries the row's id, not its index, so that jobFinished() finds the row even if the
    // queue has changed in the meantime.
    return new MainEngine(command, {row.id, JobScheduler::leadingNumber(row[colDurationSeconds]),
                                    row[colSplitSegment] == QLatin1String("1")});
}

// When the last row asks its question, m_nextRow already equals the row count; m_asking, and then
// m_answered, keep the batch from counting as exhausted before that row's job is handed out.
bool ConversionRun::exhausted() const { return !m_asking && !m_answered && m_nextRow >= m_model.count(); }

void ConversionRun::jobStarting(SchedulerJob* job)
{
    m_scheduler.showOverlay(Translations::_Converting());
    m_scheduler.setStatus(m_scheduler.progresstext());
    Q_EMIT jobStarted(static_cast<MainEngine*>(job));
}

void ConversionRun::jobFinished(SchedulerJob* job)
{
    auto* engine = static_cast<MainEngine*>(job);
    if (engine->outcome() == SchedulerJob::Outcome::Succeeded) {
        completeRow(engine);
    } else {
        m_model.setCellById(engine->rowId, colProgress, QString());
        if (engine->outcome() == SchedulerJob::Outcome::Failed) {
            // The row may have left the queue while its job ran; the source's file name then
            // stands in for the row's name.
            const int index = m_model.indexOfId(engine->rowId);
            const QString name =
                index >= 0 ? JobScheduler::displayName(m_model.row(index)) : QFileInfo(engine->sourcepath()).fileName();
            m_scheduler.addFailure(name, engine->failure(), engine->writeError());
            // The output folder cannot be written: no further row is handed out. Jobs already running finish
            // on their own.
            if (engine->writeError())
                m_scheduler.setCancelConverting();
        }
    }
    Q_EMIT jobEnded(engine);
}

void ConversionRun::completeRow(MainEngine* job)
{
    const QString output = job->targetFile();
    const int index = m_model.indexOfId(job->rowId);
    m_model.updateRow(index, [&output](QueueRow& r) { JobScheduler::markConverted(r, output); });
    ++m_convertedRowCount;

    const PrefSettings pref = LiveSettings::pref();
    if (SettingKeys::read(pref, SettingKeys::addToMusicLibrary))
        m_actions.addToMusicLibrary(output);

    QString codec = job->command().codec;
    if (codec.isEmpty() && index >= 0)
        codec = m_model.row(index).outputCodec();
    m_scheduler.notify(job->folderfilenaam(), Translations::_Converted() + QLatin1Char(' ') + codec);

    // A CUE track's source is the whole image, which its other tracks read too. A job stopped during its
    // post-steps keeps its output, but a stopped job never takes its source.
    if (SettingKeys::read(pref, SettingKeys::removeSourceFile) && !job->isSplitting() && !job->stoppedAfterAudio())
        m_scheduler.DeleteFiles({job->sourcepath()});
}

QString ConversionRun::reportText(int failures, bool warnings) const
{
    if (failures == 1)
        return QStringLiteral("One file could not be converted.");
    if (failures > 1)
        return QStringLiteral("%1 files could not be converted.").arg(failures);
    if (warnings)
        return QStringLiteral("The conversion finished with problems.");
    return {};
}

void ConversionRun::stop()
{
    if (m_state != State::Running)
        return;
    // Set before the scheduler acts, so that nextJob() hands out nothing more and, should the
    // batch end within the call, the Idle set by batchEnded() is not overwritten.
    m_state = State::Ending;
    m_scheduler.stop();
}

// Also covers a batch that ends by itself: until batchEnded(), a press of Convert is then ignored.
void ConversionRun::batchEnding(bool) { m_state = State::Ending; }

void ConversionRun::batchEnded()
{
    m_lastReport = m_scheduler.lastReport();
    m_batch.reset();
    m_asking = false;
    m_answered.reset();
    // Idle comes before the signal, so a slot of batchFinished() already sees this run as
    // inactive.
    m_state = State::Idle;
    Q_EMIT batchFinished();
}

namespace globalFunctions {
void startConverting(ConversionRun& run) { run.startConverting(); }
} // namespace globalFunctions
