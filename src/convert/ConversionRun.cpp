#include "convert/ConversionRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <algorithm>

#include "app/Translations.h"
#include "app/globalProperties.h"
#include "cdimport/CdImport.h"
#include "codecs/LiveSettings.h"
#include "convert/CodecArguments.h"
#include "convert/JobCommand.h"
#include "convert/MainEngine.h"
#include "convert/ProgressParser.h"
#include "convert/BatchSteps.h"
#include "mainwindow/QueueModel.h"
#include "platform/Dialogs.h"
#include "platform/SpecialFolders.h"
#include "platform/SystemActions.h"
#include "platform/ToolPaths.h"
#include "toolbar/ToolbarLinks.h"

using BatchSteps::callHook;

namespace {

// The list repaints at most this often however many jobs report progress.
constexpr int kProgressFlushMs = 250;

QString g_supportAddress = QStringLiteral("support@quavero.example");

// The number at the start of a text ("215.3" → 215.3, "12 s" → 12); 0 when it starts with none.
double leadingNumber(const QString& text)
{
    const QString t = text.trimmed();
    qsizetype end = 0;
    bool dot = false;
    if (end < t.size() && (t[end] == QLatin1Char('-') || t[end] == QLatin1Char('+')))
        ++end;
    while (end < t.size() && (t[end].isDigit() || (t[end] == QLatin1Char('.') && !dot))) {
        dot |= t[end] == QLatin1Char('.');
        ++end;
    }
    bool ok = false;
    const double v = t.left(end).toDouble(&ok);
    return ok ? v : 0.0;
}

QString displayName(const QueueRow& row)
{
    return row[colFileName].isEmpty() ? QFileInfo(row.sourcePath).fileName() : row[colFileName];
}

bool isWritableFolder(const QString& folder)
{
    const QFileInfo info(folder);
    return !folder.isEmpty() && info.isDir() && info.isWritable();
}

} // namespace

ConversionRun& ConversionRun::instance()
{
    static ConversionRun* run = new ConversionRun();
    return *run;
}

ConversionRun::ConversionRun()
{
    m_progressFlush.setInterval(kProgressFlushMs);
    connect(&m_progressFlush, &QTimer::timeout, this, &ConversionRun::flushProgress);
}

QString ConversionRun::supportAddress() { return g_supportAddress; }
void ConversionRun::setSupportAddress(const QString& address) { g_supportAddress = address; }

int ConversionRun::jobLimit(int allowedThreadsIndex, int processorCount, bool anyCdTrack)
{
    if (anyCdTrack)
        return 1;
    if (allowedThreadsIndex >= 1 && allowedThreadsIndex <= 8)
        return allowedThreadsIndex;
    return std::max(1, processorCount / 2);
}

QList<MainEngine*> ConversionRun::runningJobs() const
{
    QList<MainEngine*> out;
    for (const QPointer<MainEngine>& e : m_running) {
        if (e)
            out << e.data();
    }
    return out;
}

void ConversionRun::startConverting()
{
    QueueModel& model = QueueModel::instance();
    if (model.isEmpty())
        return;
    // A press while a stopped batch is still ending, or while a question of the last batch is still open,
    // starts nothing.
    if (m_state == State::Ending || (m_state == State::Idle && m_dispatching))
        return;
    // An audio CD import is changing the queue: nothing starts until it has ended.
    if (m_state == State::Idle && CdImportRun::instance().isRunning())
        return;
    if (!globalProperties::targetFolder.isEmpty())
        QDir().mkpath(globalProperties::targetFolder);
    if (m_state == State::Running) {
        stop();
        return;
    }
    startBatch();
}

void ConversionRun::startBatch()
{
    QueueModel& model = QueueModel::instance();
    ++m_generation;
    m_state = State::Running;
    m_batch = std::make_shared<ConvertBatch>();
    m_running.clear();
    m_failures.clear();
    m_warnings.clear();
    m_lastReport.clear();
    m_writeError = false;
    m_nextRow = 0;
    m_checkedRowCount = 0;
    m_dispatchedRowCount = 0;
    m_totalProgressValue = 0;

    BatchSteps::begin();

    for (int i : BatchSteps::resetRows(model)) {
        ++m_checkedRowCount;
        m_totalProgressValue += 100;
        // No output of this batch may replace a source that a row of it still has to read.
        m_batch->protectSource(model.row(i).sourcePath);
    }
    callHook(m_hooks.setTotalProgressValue, m_totalProgressValue);
    m_progressFlush.start();
    dispatch();
}

QString ConversionRun::outputFolderFor(const QueueRow& row) const
{
    const PrefSettings pref = LiveSettings::pref();
    // An audio CD track's source is the program's own temporary copy of it, which goes when the program ends:
    // its output goes to the output folder, as it would beside a disc that cannot be written.
    if (CodecArguments::isChecked(pref, QStringLiteral("PrefSameFolder"), false) && !row.isCdTrack()) {
        QString folder = row[colSourceFolder];
        if (folder.isEmpty())
            folder = QFileInfo(row.sourcePath).absolutePath();
        if (isWritableFolder(folder))
            return QDir::cleanPath(folder);
    }
    QString folder = CodecArguments::fieldText(pref, QStringLiteral("OutputPath"), QString()).trimmed();
    if (folder.isEmpty())
        folder = globalProperties::targetFolder;
    if (folder.isEmpty())
        folder = SpecialFolders::music() + QStringLiteral("/Quavero");
    return QDir::cleanPath(folder);
}

void ConversionRun::dispatch()
{
    // A question of a row (overwrite?) runs the event loop; a job that ends meanwhile comes back here. The
    // loop that is already handing out rows fills the free slot itself.
    if (m_dispatching)
        return;
    m_dispatching = true;
    const quint64 generation = m_generation;
    const std::shared_ptr<ConvertBatch> batch = m_batch;
    QueueModel& model = QueueModel::instance();

    while (m_state == State::Running && !globalProperties::CancelConverting
           && globalProperties::Threadteller < globalProperties::ThreadsAllowed && m_nextRow < model.count()) {
        const int index = m_nextRow++;
        const QueueRow row = model.row(index);
        if (row[colChecked] == QLatin1String("0"))
            continue;

        ++m_dispatchedRowCount;
        globalProperties::progresstext = Translations::_ConvertingFile() + QLatin1Char(' ')
                                         + QString::number(m_dispatchedRowCount) + QLatin1Char(' ')
                                         + Translations::_of() + QLatin1Char(' ')
                                         + QString::number(m_checkedRowCount);
        callHook(m_hooks.updateCountCanvas);
        callHook(m_hooks.setProgressTimerRunning, true);

        const QString folder = outputFolderFor(row);
        QDir().mkpath(folder);
        globalProperties::targetFolder = folder;

        BranchResult built = CodecArguments::buildBranch(row, ConvertSettings::live(), folder, *batch);
        if (generation != m_generation || m_state != State::Running) {
            // The batch was stopped while this row's question was open.
            for (const QString& f : std::as_const(built.job.temporaryFiles))
                QFile::remove(f);
            break;
        }
        switch (built.outcome) {
        case BranchResult::Declined:
            break;
        case BranchResult::NotConvertible:
            m_failures << QStringLiteral("%1: %2").arg(displayName(row), built.error);
            break;
        case BranchResult::Ready:
            launch(index, row, built.job);
            break;
        }
    }

    m_dispatching = false;
    if (generation == m_generation)
        maybeFinish();
}

void ConversionRun::launch(int index, const QueueRow& row, const JobCommand& job)
{
    auto* engine = new MainEngine(this);
    engine->command = job;
    engine->row = index;
    engine->rowId = row.id;
    engine->progressmax = leadingNumber(row[colDurationSeconds]);
    engine->showNotification = true;
    engine->isSplitting = row[colSplitSegment] == QLatin1String("1");
    globalProperties::pathoffile = job.outputPath;

    ++globalProperties::Threadteller;
    m_running << engine;
    connect(engine, &MainEngine::finished, this, &ConversionRun::jobFinished);
    callHook(m_hooks.showProgressOverlay, Translations::_Converting());
    callHook(m_hooks.updateCountCanvas);
    Q_EMIT jobStarted(engine);
    engine->Initialize();
}

void ConversionRun::jobFinished(MainEngine* job)
{
    const qsizetype at = m_running.indexOf(job);
    if (at < 0)
        return;
    m_running.removeAt(at);
    globalProperties::Threadteller = std::max(0, globalProperties::Threadteller - 1);

    if (job->outcome() == MainEngine::Outcome::Failed) {
        const int index = QueueModel::instance().indexOfId(job->rowId);
        const QString name = index >= 0 ? displayName(QueueModel::instance().row(index))
                                         : QFileInfo(job->sourcepath()).fileName();
        m_failures << QStringLiteral("%1: %2").arg(name, job->failure());
        if (job->writeError()) {
            // The output folder cannot be written: no further row is handed out. Jobs already running
            // finish on their own.
            m_writeError = true;
            globalProperties::CancelConverting = true;
        }
    }
    m_warnings << job->warnings();
    Q_EMIT jobEnded(job);
    job->deleteLater();

    dispatch();
}

void ConversionRun::maybeFinish()
{
    if (m_state != State::Running || m_dispatching || !m_running.isEmpty())
        return;
    if (m_nextRow < QueueModel::instance().count() && !globalProperties::CancelConverting)
        return;
    endBatch();
}

void ConversionRun::stop()
{
    if (m_state != State::Running)
        return;
    m_state = State::Ending;
    globalProperties::isConverting = false;
    globalProperties::CancelConverting = true;
    const QList<QPointer<MainEngine>> running = m_running;
    m_running.clear();
    for (const QPointer<MainEngine>& e : running) {
        if (!e)
            continue;
        e->disconnect(this);
        e->stop();
        Q_EMIT jobEnded(e);
        e->deleteLater();
    }
    globalProperties::Threadteller = 0;
    endBatch();
}

void ConversionRun::flushProgress()
{
    QueueModel& model = QueueModel::instance();
    for (const QPointer<MainEngine>& e : std::as_const(m_running)) {
        if (!e || e->isEnded())
            continue;
        const int index = model.indexOfId(e->rowId);
        if (index < 0)
            continue;
        const double percent = e->progress();
        const QString text = ProgressParser::percentText(percent);
        if (model.row(index)[colProgress] == text)
            continue;
        model.updateRow(index, [&](QueueRow& r) {
            r[colProgress] = text;
            r.gridItem.progress = percent < 0 ? 0 : int(percent);
        });
    }
}

QString ConversionRun::composeReport(QString* informative) const
{
    QStringList details;
    QString text;
    if (m_writeError) {
        text = QStringLiteral("Error encoding!\r\rCould not write to folder. Make sure you have write permissions\r"
                              "If the error still persists, please send a mail to ")
               + g_supportAddress;
    } else if (m_failures.size() == 1) {
        text = QStringLiteral("One file could not be converted.");
    } else if (m_failures.size() > 1) {
        text = QStringLiteral("%1 files could not be converted.").arg(m_failures.size());
    } else if (!m_warnings.isEmpty()) {
        text = QStringLiteral("The conversion finished with problems.");
    }
    if (!m_failures.isEmpty())
        details << m_failures.join(QLatin1Char('\n'));
    if (!m_warnings.isEmpty())
        details << m_warnings.join(QLatin1Char('\n'));
    *informative = details.join(QStringLiteral("\n\n"));
    return text;
}

void ConversionRun::endBatch()
{
    m_state = State::Ending;
    ++m_generation;
    m_progressFlush.stop();
    flushProgress();
    m_running.clear();
    m_batch.reset();

    QString informative;
    const QString text = composeReport(&informative);
    m_lastReport = text.isEmpty() ? QString() : text + QStringLiteral("\n\n") + informative;
    BatchSteps::finish(m_hooks, text, informative);

    m_state = State::Idle;
    Q_EMIT batchFinished();
}

namespace globalFunctions {
void startConverting() { ConversionRun::instance().startConverting(); }
} // namespace globalFunctions
