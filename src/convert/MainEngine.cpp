/*
 * Runs one job as a chain of asynchronous stages: an optional measuring pass, the conversion, a
 * check of the output, then the tagging steps one after another. Each stage starts a process or a
 * background check and returns; its callback starts the next stage, and m_phase tells which one is
 * under way. A stop request mostly just sets m_stopping, which the callbacks read when their stage
 * ends. Before the audio is verified a stop or failure discards the output, while after it a stop
 * keeps the file if a second check passes. Every path closes through end().
 */
#include "convert/MainEngine.h"

#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

#include "convert/ConversionFailure.h"
#include "convert/JobScheduler.h"
#include "convert/OutputCheck.h"
#include "convert/PostSteps.h"
#include "convert/WavPackCover.h"
#include "platform/ToolPaths.h"

namespace {

bool outputExists(const QString& path)
{
    // An empty file counts as missing, and so does a directory of that name.
    const QFileInfo info(path);
    return !path.isEmpty() && info.isFile() && info.size() > 0;
}

} // namespace

MainEngine::MainEngine(JobCommand command, const JobRow& row, LogCategory log, QObject* parent)
    : SchedulerJob(parent), m_command(std::move(command)), m_progressmax(row.seconds), m_isSplitting(row.isSplitting),
      m_log(log)
{
    // rowId is inherited, so it can't be set in the initialiser list.
    rowId = row.id;
}

MainEngine::~MainEngine()
{
    // The handlers connected in runTool() use members of this object, so a signal of the process
    // must not reach them during destruction.
    if (m_tool)
        m_tool->disconnect(this);
}

double MainEngine::progress() const
{
    // Checking and tagging show as 100 because the conversion itself is through; before it and
    // after the end there is nothing to show, hence -1.
    if (m_phase != Phase::Converting)
        return m_phase == Phase::Verifying || m_phase == Phase::PostSteps ? 100.0 : -1.0;
    return ProgressParser::percent(m_parser.seconds(), m_progressmax);
}

qint64 MainEngine::processId() const { return m_tool && m_tool->isRunning() ? m_tool->processId() : 0; }

void MainEngine::Initialize()
{
    // Makes a second call harmless, and also a start after terminate() has already ended a job
    // that never ran.
    if (m_phase != Phase::Created)
        return;
    if (m_command.measurement != Measurement::Kind::None)
        startMeasuring();
    else
        startConversion();
}

void MainEngine::runTool(const QString& program, const QStringList& arguments,
                         std::function<void(const ToolProcess::Result&)> done, bool followProgress)
{
    if (m_tool) {
        // This often runs inside the old tool's own finished signal, as when the measuring pass
        // leads to the conversion. Deleting the sender there would pull it away beneath its
        // signal, so it is only cut off and deleted later.
        m_tool->disconnect(this);
        m_tool->deleteLater();
    }
    auto* tool = new ToolProcess(this, m_log);
    m_tool = tool;
    if (followProgress)
        connect(tool, &ToolProcess::outputReceived, this, [this](const QByteArray& chunk) { m_parser.feed(chunk); });
    connect(tool, &ToolProcess::finished, this, [this, tool, done = std::move(done)](const ToolProcess::Result& r) {
        // Only the current tool may move the job on; a late signal from a replaced one would run a
        // stage twice.
        if (tool != m_tool)
            return;
        // A post-step's end is its own business, after a stop too.
        if (m_stopping && m_phase != Phase::PostSteps)
            stopped();
        else
            done(r);
    });
    tool->start(program, arguments);
}

void MainEngine::startMeasuring()
{
    m_phase = Phase::Measuring;
    // The pass reads the whole source: a CUE track's seek and length take no part in it.
    const Measurement::Kind kind = m_command.measurement;
    runTool(
        m_command.program, Measurement::arguments(kind, m_command.sourcePath),
        [this, kind](const ToolProcess::Result& r) {
            // When no value can be read from the output, m_gain stays empty, no filter is added
            // and the conversion runs at the source's level. The filter has to be added before
            // startConversion(), which reads the argument list.
            m_gain = Measurement::gain(kind, Measurement::measuredValue(kind, r.output), m_command.targetLufs,
                                       m_command.normalizeValue);
            if (m_gain)
                m_command.addGainFilter(*m_gain);
            startConversion();
        },
        false);
}

void MainEngine::startConversion()
{
    m_phase = Phase::Converting;
    // Comes before the tool starts, so that remove() and settle() have a path to work on however
    // early the run ends.
    m_output.begin(m_command.outputPath);
    runTool(
        m_command.program, m_command.arguments(), [this](const ToolProcess::Result& r) { conversionEnded(r); }, true);
}

void MainEngine::conversionEnded(const ToolProcess::Result& result)
{
    m_parser.finish();
    if (!result.ok()) {
        // Set before fail(), since that call already ends the job and reports it.
        m_writeError = JobScheduler::isWriteError(result.output, m_command.outputPath);
        fail(ConversionFailure::reason(m_command.program, result));
        return;
    }
    if (!outputExists(m_command.outputPath)) {
        fail(QStringLiteral("The conversion wrote no output file (%1).").arg(m_command.outputPath));
        return;
    }
    m_phase = Phase::Verifying;
    verifyOutput([this](const QString& problem) {
        if (!problem.isEmpty()) {
            // A stop meanwhile changes nothing: the output is not what the job should have made.
            fail(problem);
            return;
        }
        // From this point stopped() no longer discards the file but goes to stopAfterAudio().
        m_audioVerified = true;
        // A whole output from here on: even an abrupt end of the program leaves it.
        m_output.settle();
        if (m_stopping) {
            stopAfterAudio();
            return;
        }
        startPostSteps();
    });
}

void MainEngine::verifyOutput(std::function<void(const QString& problem)> then)
{
    // The worker gets copies of these values and never touches the job, which lives on the main
    // thread and may change or go away while the check runs.
    const QString path = m_command.outputPath;
    const double expected = m_command.expectedSeconds;
    const double allowance = m_command.allowedShortfall;
    const int rawBytesPerSecond = m_command.rawBytesPerSecond;
    auto* watcher = new QFutureWatcher<QString>(this);
    m_verifier = watcher;
    connect(watcher, &QFutureWatcher<QString>::finished, this, [this, watcher, then = std::move(then)] {
        // Deletion waits for the event loop, so reading the result further down is still valid.
        watcher->deleteLater();
        if (m_verifier != watcher || m_phase == Phase::Ended)
            return;
        // Must be cleared before the callback, which may start a second check through
        // stopAfterAudio(). Clearing it afterwards would wipe the new watcher, its result would be
        // ignored and the job would never end.
        m_verifier = nullptr;
        then(watcher->result());
    });
    watcher->setFuture(QtConcurrent::run([path, expected, allowance, rawBytesPerSecond] {
        return rawBytesPerSecond > 0 ? OutputCheck::rawProblem(path, rawBytesPerSecond, expected)
                                     : OutputCheck::problem(OutputCheck::read(path), expected, allowance);
    }));
}

// Queues the external tagging steps the command asks for, then starts the first. With none queued,
// runNextPostStep() completes the job at once.
void MainEngine::startPostSteps()
{
    const QString output = m_command.outputPath;
    m_phase = Phase::PostSteps;
    if (m_command.addflacPic)
        addcoverFLACThread(output, m_command.coverPath);
    if (m_command.addM4APic)
        addcoverM4AThread(output, m_command.coverPath);
    if (m_command.addM4ATrackTotal)
        addcoverM4ATracktotalThread(output, m_command.m4ATrackTotal);
    // Unlike the others, this cover is written right here without a tool, so it is done before any
    // queued step runs. A failure is only a warning.
    if (m_command.addWavPackPic) {
        QString error;
        if (!writeWavPackCover(output, m_command.coverPath, &error))
            m_warnings
                << QStringLiteral("The cover could not be added to %1: %2").arg(QFileInfo(output).fileName(), error);
    }
    runNextPostStep();
}

void MainEngine::addcoverFLACThread(const QString& flacFile, const QString& picture)
{
    QString copy;
    const QString usable = PostSteps::flacPictureFile(picture, &copy);
    if (usable.isEmpty()) {
        m_warnings << QStringLiteral("The cover could not be added to %1: %2 could not be copied.")
                          .arg(QFileInfo(flacFile).fileName(), picture);
        return;
    }
    // The copy has to outlast the queued tool run that reads it; end() deletes it with the other
    // temporary files.
    if (!copy.isEmpty())
        m_command.temporaryFiles << copy;
    m_postSteps << PostStep{ToolPaths::tool(QStringLiteral("metaflac")),
                            PostSteps::flacPictureArguments(flacFile, usable), QStringLiteral("The cover")};
}

void MainEngine::addcoverM4AThread(const QString& m4aFile, const QString& picture)
{
    m_postSteps << PostStep{ToolPaths::tool(QStringLiteral("mp4art")), PostSteps::m4aArtArguments(m4aFile, picture),
                            QStringLiteral("The cover")};
}

void MainEngine::addcoverM4ATracktotalThread(const QString& m4aFile, const QString& trackTotal)
{
    m_postSteps << PostStep{ToolPaths::tool(QStringLiteral("mp4tags")),
                            PostSteps::m4aTrackTotalArguments(m4aFile, trackTotal), QStringLiteral("The track total")};
}

// Steps run strictly one at a time because they modify the same output file. Each callback takes
// the next step until the list is empty.
void MainEngine::runNextPostStep()
{
    if (m_postSteps.isEmpty()) {
        complete();
        return;
    }
    // Taken off the list as a copy, which the callback keeps: stopAfterAudio() can then clear the
    // list and warn about the waiting steps without naming this one again.
    const PostStep step = m_postSteps.takeFirst();
    runTool(
        step.program, step.arguments,
        [this, step](const ToolProcess::Result& r) {
            // The audio is converted; a step that could not add its part does not undo that, but the user
            // hears about it.
            if (!r.ok())
                m_warnings << QStringLiteral("%1 could not be added to %2: %3")
                                  .arg(step.what, QFileInfo(targetFile()).fileName(),
                                       m_stopping ? QStringLiteral("the conversion was stopped.")
                                                  : ToolProcess::describeFailure(step.program, r));
            if (m_stopping)
                stopAfterAudio();
            else
                runNextPostStep();
        },
        false);
}

// Ends a job stopped after its audio was verified. If the stop came while the cover was being
// written and the track total was waiting, a cover step that failed has already left its own
// warning, and the loop adds one for the track total.
void MainEngine::stopAfterAudio()
{
    for (const PostStep& step : std::as_const(m_postSteps))
        m_warnings << QStringLiteral("%1 could not be added to %2: the conversion was stopped.")
                          .arg(step.what, QFileInfo(targetFile()).fileName());
    m_postSteps.clear();
    m_stoppedAfterAudio = true;
    // A step killed halfway may have spoilt the file: the output is kept only when it is still sound.
    m_phase = Phase::Verifying;
    verifyOutput([this](const QString& problem) {
        if (!problem.isEmpty()) {
            fail(QStringLiteral("The output was spoilt when the conversion was stopped: %1").arg(problem));
            return;
        }
        complete();
    });
}

void MainEngine::complete()
{
    // Looked at once more because the tagging tools have worked on the file since it was verified.
    if (!outputExists(m_command.outputPath)) {
        fail(QStringLiteral("The output file is gone after the conversion (%1).").arg(m_command.outputPath));
        return;
    }
    end(Outcome::Succeeded);
}

void MainEngine::fail(const QString& reason)
{
    m_failure = reason;
    // A file the transcoder never opened (it failed first) is the user's, not a partial output.
    m_output.remove();
    end(Outcome::Failed);
}

void MainEngine::stopped()
{
    // A file the transcoder never opened (it was stopped first) is the user's, not a partial output. A verified
    // output is never partial: stopAfterAudio() keeps it.
    if (m_audioVerified) {
        stopAfterAudio();
        return;
    }
    m_output.remove();
    end(Outcome::Cancelled);
}

// The single exit of the job. The phase changes first, so a check still running is ignored when it
// finishes and terminate() does nothing more. Reporting comes last, when the temporary files are
// gone.
void MainEngine::end(Outcome outcome)
{
    m_phase = Phase::Ended;
    m_postSteps.clear();
    for (const QString& f : std::as_const(m_command.temporaryFiles))
        QFile::remove(f);
    m_command.temporaryFiles.clear();
    endWith(outcome);
}

// Does nothing once the job has ended or a stop is pending. Otherwise it either leaves a note for
// the running stage, ends the process, or, with nothing running, finishes the job on the spot.
void MainEngine::terminate()
{
    if (m_phase == Phase::Ended || m_stopping)
        return;
    // The output check ends by itself in a moment; a post-step is left to finish its write (kill() ends one that
    // takes too long).
    if (m_phase == Phase::Verifying || (m_phase == Phase::PostSteps && m_tool && m_tool->isRunning())) {
        m_stopping = true;
        return;
    }
    if (m_tool && m_tool->isRunning()) {
        // Set before the process is told to end: a process cut short looks like a failed one, and
        // this flag is how its finished handler in runTool() tells a cancellation from an error.
        m_stopping = true;
        m_tool->terminate();
        return;
    }
    // Nothing runs: not started yet.
    stopped();
}

void MainEngine::kill()
{
    // Works only after terminate(). The job's end still comes through the process's finished
    // signal, so cleanup takes the usual path.
    if (m_tool && m_stopping)
        m_tool->kill();
}
