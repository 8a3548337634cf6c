#include "merge/MergeRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <optional>

#include "app/Translations.h"
#include "app/globalFunctions.h"
#include "app/LiveSettings.h"
#include "convert/CodecArguments.h"
#include "convert/ConvertBatch.h"
#include "convert/MainEngine.h"
#include "convert/OutputCheck.h"
#include "convert/ProgressParser.h"
#include "queue/QueueModel.h"
#include "merge/MergeJoin.h"
#include "platform/Dialogs.h"
#include "platform/Logging.h"
#include "platform/SpecialFolders.h"
#include "platform/SystemActions.h"
#include "settings/SettingsFile.h"
#include "settings/SettingKeys.h"

namespace {

// The file can be written: its folder exists and can be written, and the file, when it exists, can be replaced.
bool isWritableFile(const QString& path)
{
    const QFileInfo file(path);
    const QFileInfo folder(file.absolutePath());
    if (!folder.isDir() || !folder.isWritable())
        return false;
    return !file.exists() || (file.isFile() && file.isWritable());
}

enum { Overwrite, DoNotOverwrite };

QString existsText(const QString& path) { return QFileInfo(path).fileName() + QStringLiteral(" already exists."); }

const QStringList& overwriteButtons()
{
    static const QStringList buttons{QStringLiteral("Overwrite"), QStringLiteral("Do not overwrite")};
    return buttons;
}

} // namespace

MergeRun::MergeRun(JobScheduler& scheduler, Dialogs& dialogs, SystemActions& actions, QObject* parent)
    : QObject(parent), m_scheduler(scheduler), m_dialogs(dialogs), m_actions(actions), m_model(scheduler.model())
{}

QList<MainEngine*> MergeRun::runningJobs() const
{
    QList<MainEngine*> out;
    for (const Piece& p : m_pieces) {
        if (p.job)
            out << p.job.data();
    }
    return out;
}

qint64 MergeRun::encoderProcessId() const { return m_encoder ? m_encoder->processId() : 0; }

void MergeRun::startMerging()
{
    if (m_model.isEmpty())
        return;
    switch (m_state) {
    case State::Idle:
        // Another batch (a conversion, a CD import) is active: the merge neither starts nor stops it.
        if (m_scheduler.isConverting() || m_scheduler.isActive())
            return;
        startRun();
        return;
    case State::Ending:
        // The last run is still ending (its jobs are ending, or its report is open): nothing starts meanwhile.
        return;
    case State::Choosing:
    case State::Pieces:
    case State::Joining:
    case State::Encoding:
        stop();
        return;
    }
}

void MergeRun::startRun()
{
    if (!m_scheduler.begin(this))
        return;
    const quint64 batch = m_scheduler.batchNumber();
    m_state = State::Choosing;
    m_outcome = Outcome::None;
    m_pieces.clear();
    m_nextPiece = 0;
    m_totalProgressValue = 0;
    m_chosenFile.clear();
    m_confirmedOutput.clear();
    m_outputPath.clear();
    m_streamPath.clear();
    m_temporaryFiles.clear();
    m_encoderArguments.clear();
    m_join = nullptr;
    m_joinHandedOut = false;
    m_encoder = nullptr;
    m_encoderHandedOut = false;
    m_encoded = false;
    m_lastReport.clear();

    // Each checked row becomes a piece, in queue order.
    for (int i : m_scheduler.resetRows()) {
        const QueueRow& row = m_model.row(i);
        Piece p;
        p.rowId = row.id;
        p.name = JobScheduler::displayName(row);
        p.source = row.sourcePath;
        p.split = row[colSplitSegment] == QLatin1String("1");
        p.segmentStart = row[colSegmentStart].trimmed();
        p.segmentLength = row[colSegmentLength].trimmed();
        p.seconds = JobScheduler::leadingNumber(row[colDurationSeconds]);
        p.expected = OutputCheck::expectedSeconds(row);
        m_pieces << p;
        m_totalProgressValue += 100;
        m_totalProgressValue = int(m_totalProgressValue + globalFunctions::TimeToSeconds3(row[colDuration]));
    }
    m_scheduler.setTotalProgress(m_totalProgressValue);

    // Nothing to merge: no file is asked for and none is written.
    if (m_pieces.isEmpty()) {
        cancelStart();
        return;
    }

    const QString startFolder =
        SpecialFolders::firstExisting({SpecialFolders::desktop(), SpecialFolders::music(), SpecialFolders::home()});
    const QString chosen = m_dialogs.saveFile(QStringLiteral("Merging Audio"), Translations::_Choosefilename(),
                                              QStringLiteral("Merged_File"), startFolder);
    if (!m_scheduler.isCurrent(batch))
        return; // stopped while the dialog was open
    if (chosen.isEmpty()) {
        cancelStart();
        return;
    }
    m_chosenFile = QFileInfo(chosen).absoluteFilePath();

    const MergeArguments::FinalEncode plan =
        MergeArguments::finalEncode(m_model.row(0), LiveSettings::codec(), LiveSettings::filter(), m_chosenFile);
    if (!plan.isValid()) {
        m_dialogs.message(QStringLiteral("The files could not be merged."), plan.error, Dialogs::Caution);
        cancelStart();
        return;
    }
    if (!prepareOutput(plan, true) || !m_scheduler.isCurrent(batch)) {
        if (m_scheduler.isCurrent(batch))
            cancelStart();
        return;
    }
    m_format = MergeArguments::streamFormatFor(plan);
    m_gapSeconds = std::max(
        0.0, SettingsFile::silenceGapSeconds(SettingKeys::read(LiveSettings::pref(), SettingKeys::silenceGap)));

    m_state = State::Pieces;
    m_scheduler.dispatch();
}

// Checks the output the plan writes; true when it may be written. The save dialog asked about the file the
// user named; a file that the extension makes another one is asked about here, at the start.
bool MergeRun::prepareOutput(const MergeArguments::FinalEncode& plan, bool atStart)
{
    const QString folder = QFileInfo(plan.outputPath).absolutePath();
    if (!QFileInfo(folder).isDir()) {
        // Not a question of rights: say what is wrong.
        m_dialogs.message(QStringLiteral("The folder %1 does not exist.").arg(folder),
                          QStringLiteral("Choose another folder for the merged file."), Dialogs::Caution);
        return false;
    }
    if (!isWritableFile(plan.outputPath)) {
        // The chosen file's path, as the user named it.
        m_dialogs.message(m_chosenFile + QStringLiteral("/\r\r") + Translations::_warningpermission(), {},
                          Dialogs::Caution);
        return false;
    }
    const QString key = ConvertBatch::pathKey(plan.outputPath);
    const QString canonical = QFileInfo(plan.outputPath).canonicalFilePath();
    for (const Piece& p : std::as_const(m_pieces)) {
        if (ConvertBatch::pathKey(p.source) == key
            || (!canonical.isEmpty() && QFileInfo(p.source).canonicalFilePath() == canonical)) {
            m_dialogs.message(
                QStringLiteral("%1 is one of the files to merge.").arg(QFileInfo(plan.outputPath).fileName()),
                QStringLiteral("Choose another name for the merged file."));
            return false;
        }
    }
    const bool asked = atStart && plan.outputPath == m_chosenFile;
    if (atStart && !asked && QFileInfo::exists(plan.outputPath)) {
        const int answer = m_dialogs.ask(existsText(plan.outputPath), QStringLiteral("Do you want to overwrite?"),
                                         overwriteButtons(), Overwrite, DoNotOverwrite, Dialogs::Caution);
        if (answer != Overwrite)
            return false;
    }
    m_confirmedOutput = plan.outputPath;
    return true;
}

void MergeRun::cancelStart()
{
    m_outcome = Outcome::Cancelled;
    m_scheduler.cancel();
}

SchedulerJob* MergeRun::nextJob()
{
    switch (m_state) {
    case State::Pieces:
        return m_nextPiece < m_pieces.size() ? launchPiece(m_nextPiece++) : nullptr;
    case State::Joining:
        if (m_join && !m_joinHandedOut) {
            m_joinHandedOut = true;
            return m_join;
        }
        return nullptr;
    case State::Encoding:
        if (m_encoder && !m_encoderHandedOut) {
            m_encoderHandedOut = true;
            return m_encoder;
        }
        return nullptr;
    case State::Idle:
    case State::Choosing:
    case State::Ending:
        break;
    }
    return nullptr;
}

bool MergeRun::exhausted() const { return m_encoded; }

MainEngine* MergeRun::launchPiece(int index)
{
    Piece& p = m_pieces[index];
    const int n = index + 1;
    const bool last = n == m_pieces.size();

    m_scheduler.setStatus(Translations::_PreparingFile() + QLatin1Char(' ') + QString::number(n) + QLatin1Char(' ')
                          + Translations::_of() + QLatin1Char(' ') + QString::number(m_pieces.size()));
    m_scheduler.showOverlay(QStringLiteral("Initializing.."));

    p.path =
        SpecialFolders::uniqueTemporaryFile(QStringLiteral("mergefile") + QString::number(n), QStringLiteral(".pcm"));
    m_temporaryFiles << p.path;

    // A track of a CUE-split file becomes a piece of that track only, as in a conversion. The gap separates the
    // files: none follows the last one.
    JobCommand command =
        MergeArguments::pieceJob(p.source, p.split ? p.segmentStart : QString(), p.split ? p.segmentLength : QString(),
                                 m_format, last ? 0.0 : m_gapSeconds, p.path, LiveSettings::filter());
    // The piece is a headerless stream: its size tells its length, which must be the row's and the gap's.
    command.rawBytesPerSecond = m_format.bytesPerSecond();
    command.expectedSeconds = p.expected > 0 ? p.expected + (last ? 0.0 : m_gapSeconds) : 0.0;
    auto* engine = new MainEngine(command, {p.rowId, p.seconds, p.split}, lcMerge);
    p.job = engine;
    return engine;
}

void MergeRun::jobStarting(SchedulerJob* job)
{
    if (job == m_encoder) {
        Q_EMIT encodeStarted();
        return;
    }
    if (auto* engine = qobject_cast<MainEngine*>(job))
        Q_EMIT pieceStarted(engine);
}

void MergeRun::jobFinished(SchedulerJob* job)
{
    if (job == m_join) {
        m_join = nullptr;
        if (job->outcome() == SchedulerJob::Outcome::Succeeded)
            startEncode();
        else if (job->outcome() == SchedulerJob::Outcome::Failed)
            fail(static_cast<MergeJoin*>(job)->failedFile(), job->failure());
        return;
    }
    if (job == m_encoder) {
        auto* encoder = static_cast<MainEngine*>(job);
        m_encoder = nullptr;
        if (job->outcome() == SchedulerJob::Outcome::Succeeded) {
            m_encoded = true;
            m_scheduler.setOverallProgress(m_totalProgressValue);
        } else if (job->outcome() == SchedulerJob::Outcome::Failed) {
            fail(QFileInfo(m_outputPath).fileName(), encoder->failure(), encoder->writeError());
        }
        return;
    }
    const auto it = std::find_if(m_pieces.begin(), m_pieces.end(), [job](const Piece& p) { return p.job == job; });
    if (it != m_pieces.end())
        pieceEnded(*it, static_cast<MainEngine*>(job));
}

void MergeRun::pieceEnded(Piece& piece, MainEngine* job)
{
    piece.job = nullptr;
    if (job->outcome() == SchedulerJob::Outcome::Cancelled)
        return;
    if (job->outcome() != SchedulerJob::Outcome::Succeeded) {
        fail(piece.name, job->failure());
        return;
    }
    piece.done = true;
    piece.percent = 100;
    const QString text = ProgressParser::percentText(100);
    m_model.updateRow(m_model.indexOfId(piece.rowId), [&text](QueueRow& r) {
        r[colProgress] = text;
        r.gridItem.progress = 100;
    });
    updateProgress();
    const bool running = std::any_of(m_pieces.cbegin(), m_pieces.cend(), [](const Piece& p) { return p.job; });
    if (!running && m_nextPiece >= m_pieces.size())
        startJoin();
}

void MergeRun::startJoin()
{
    m_state = State::Joining;
    updateProgress();
    m_scheduler.showOverlay(Translations::_Merging());
    m_scheduler.setStatus(m_scheduler.progresstext());

    m_streamPath = SpecialFolders::uniqueTemporaryFile(QStringLiteral("mergefilex"), QStringLiteral(".pcm"));
    m_temporaryFiles << m_streamPath;
    QList<MergeJoin::Piece> pieces;
    for (const Piece& p : std::as_const(m_pieces))
        pieces << MergeJoin::Piece{p.path, p.name};
    m_join = new MergeJoin(pieces, m_streamPath);
    m_joinHandedOut = false;
}

void MergeRun::startEncode()
{
    m_state = State::Encoding;
    m_scheduler.showOverlay(Translations::_Finalizing());
    m_scheduler.setStatus(m_scheduler.progresstext());

    // The codec pages are read now: a change made while the pieces were encoded applies.
    const QueueRow firstRow = m_model.isEmpty() ? QueueRow{} : m_model.row(0);
    const MergeArguments::FinalEncode plan =
        MergeArguments::finalEncode(firstRow, LiveSettings::codec(), LiveSettings::filter(), m_chosenFile);
    if (!plan.isValid()) {
        fail(QFileInfo(m_chosenFile).fileName(), plan.error);
        return;
    }
    if (plan.outputPath == m_confirmedOutput) {
        encodeReady(plan);
        return;
    }
    // Another codec makes another file of the chosen name: it may not be written, or may replace a file.
    if (!prepareOutput(plan, false)) {
        m_outcome = Outcome::Cancelled;
        m_scheduler.stop();
        return;
    }
    if (!QFileInfo::exists(plan.outputPath)) {
        encodeReady(plan);
        return;
    }
    // The question does not wait; the encode starts when the answer is "Overwrite".
    const quint64 batch = m_scheduler.batchNumber();
    m_dialogs.askLater(this, existsText(plan.outputPath), QStringLiteral("Do you want to overwrite?"),
                       overwriteButtons(), Overwrite, DoNotOverwrite, Dialogs::Caution,
                       [this, batch, plan](int answer) {
                           if (!m_scheduler.isCurrent(batch) || m_state != State::Encoding)
                               return;
                           if (answer != Overwrite) {
                               m_outcome = Outcome::Cancelled;
                               m_scheduler.stop();
                               return;
                           }
                           m_confirmedOutput = plan.outputPath;
                           encodeReady(plan);
                           m_scheduler.dispatch();
                       });
}

void MergeRun::encodeReady(const MergeArguments::FinalEncode& plan)
{
    m_outputPath = plan.outputPath;
    JobCommand command = MergeArguments::encodeJob(plan, m_format, m_streamPath);
    // The merged file must hold all its parts: every row and the gaps between them.
    double expected = m_gapSeconds * double(std::max<qsizetype>(0, m_pieces.size() - 1));
    for (const Piece& p : std::as_const(m_pieces))
        expected += p.expected;
    command.expectedSeconds = expected;
    auto* encoder = new MainEngine(command, {}, lcMerge);
    m_encoderArguments = encoder->conversionArguments();
    m_encoder = encoder;
    m_encoderHandedOut = false;
}

void MergeRun::progressFlushed()
{
    // Once the merged file is made the overall progress stays full.
    if ((m_state == State::Pieces || m_state == State::Encoding) && !m_encoded)
        updateProgress();
}

void MergeRun::updateProgress()
{
    double done = 0;
    for (Piece& p : m_pieces) {
        if (p.job && !p.job->isEnded())
            p.percent = p.job->progress();
        done += p.done ? 100.0 : std::max(0.0, p.percent);
    }
    int progress = int(done);
    if (m_state == State::Encoding && m_encoder)
        progress += int(std::max(0.0, m_encoder->progressSeconds()));
    m_scheduler.setOverallProgress(std::min(progress, m_totalProgressValue));
}

void MergeRun::stop()
{
    switch (m_state) {
    case State::Idle:
    case State::Ending:
        return;
    case State::Choosing:
        // The save dialog is still open: the start ends as cancelled when it returns.
        cancelStart();
        return;
    case State::Pieces:
    case State::Joining:
    case State::Encoding:
        break;
    }
    m_outcome = Outcome::Cancelled;
    m_state = State::Ending;
    m_scheduler.stop();
}

void MergeRun::fail(const QString& file, const QString& reason, bool writeError)
{
    if (m_outcome != Outcome::None)
        return;
    m_outcome = Outcome::Failed;
    m_scheduler.addFailure(file, reason, writeError);
    m_scheduler.abort();
}

void MergeRun::completeRows()
{
    for (const Piece& p : std::as_const(m_pieces))
        m_model.updateRow(m_model.indexOfId(p.rowId),
                          [this](QueueRow& r) { JobScheduler::markConverted(r, m_outputPath); });

    const PrefSettings pref = LiveSettings::pref();
    if (SettingKeys::read(pref, SettingKeys::addToMusicLibrary))
        m_actions.addToMusicLibrary(m_outputPath);
    if (!SettingKeys::read(pref, SettingKeys::removeSourceFile))
        return;

    // Every source once. The source of a CUE-split track is shared with other tracks and stays.
    QStringList sources, keep;
    for (const Piece& p : std::as_const(m_pieces))
        (p.split ? keep : sources) << p.source;
    m_scheduler.DeleteFiles(sources, keep);
}

void MergeRun::removetempAC3()
{
    // Our own files, each by its name.
    for (const QString& f : std::as_const(m_temporaryFiles)) {
        if (QFileInfo::exists(f))
            QFile::remove(f);
    }
    m_temporaryFiles.clear();
}

void MergeRun::batchEnding(bool stopped)
{
    m_state = State::Ending;
    // Jobs made but never handed out.
    delete m_join;
    if (!m_encoderHandedOut)
        delete m_encoder;
    if (m_encoded && !stopped && m_outcome == Outcome::None) {
        m_outcome = Outcome::Succeeded;
        completeRows();
        m_scheduler.notify(QString(),
                           Translations::_Converted() + QLatin1Char(' ') + QFileInfo(m_outputPath).fileName());
    } else {
        if (m_outcome == Outcome::None)
            m_outcome = Outcome::Cancelled;
        // Nothing of the run stays: the rows keep their reset state. The final encode has removed what it
        // began to write; a file it never opened (the user's, agreed to be replaced) stays as it was.
        for (const Piece& p : std::as_const(m_pieces)) {
            m_model.updateRow(m_model.indexOfId(p.rowId), [](QueueRow& r) {
                r[colProgress].clear();
                r.gridItem.progress = 0;
            });
        }
    }
    removetempAC3();
}

QString MergeRun::reportText(int failures, bool warnings) const
{
    if (failures > 0)
        return QStringLiteral("The files could not be merged.");
    if (warnings)
        return QStringLiteral("The files were merged with problems.");
    return {};
}

void MergeRun::batchEnded()
{
    m_lastReport = m_scheduler.lastReport();
    m_state = State::Idle;
    Q_EMIT mergeFinished();
}

namespace globalFunctions {

void startMerging(MergeRun& run) { run.startMerging(); }

double TimeToMinutesNew(const QString& time)
{
    const std::optional<double> seconds = ProgressParser::timeOf(QByteArray("time=") + time.trimmed().toLatin1());
    return seconds ? std::floor(*seconds) : 0.0;
}

} // namespace globalFunctions
