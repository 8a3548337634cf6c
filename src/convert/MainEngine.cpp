#include "convert/MainEngine.h"

#include <QFile>
#include <QFileInfo>

#include "convert/JobScheduler.h"
#include "convert/PostSteps.h"
#include "convert/WavPackCover.h"
#include "platform/ToolPaths.h"

namespace {

bool outputExists(const QString& path)
{
    const QFileInfo info(path);
    return !path.isEmpty() && info.isFile() && info.size() > 0;
}

} // namespace

MainEngine::MainEngine(QObject* parent, LogCategory log) : SchedulerJob(parent), m_log(log) {}

MainEngine::~MainEngine()
{
    if (m_tool)
        m_tool->disconnect(this);
}

double MainEngine::progress() const
{
    if (m_phase != Phase::Converting)
        return m_phase == Phase::PostSteps ? 100.0 : -1.0;
    return ProgressParser::percent(m_parser.seconds(), progressmax);
}

qint64 MainEngine::processId() const { return m_tool && m_tool->isRunning() ? m_tool->processId() : 0; }

void MainEngine::Initialize()
{
    if (m_phase != Phase::Created)
        return;
    if (command.measurement != Measurement::Kind::None)
        startMeasuring();
    else
        startConversion();
}

void MainEngine::runTool(const QString& program, const QStringList& arguments,
                         std::function<void(const ToolProcess::Result&)> done, bool followProgress)
{
    if (m_tool) {
        m_tool->disconnect(this);
        m_tool->deleteLater();
    }
    auto* tool = new ToolProcess(this, m_log);
    m_tool = tool;
    if (followProgress)
        connect(tool, &ToolProcess::outputReceived, this, [this](const QByteArray& chunk) { m_parser.feed(chunk); });
    connect(tool, &ToolProcess::finished, this, [this, tool, done = std::move(done)](const ToolProcess::Result& r) {
        if (tool != m_tool)
            return;
        if (m_stopping)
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
    const Measurement::Kind kind = command.measurement;
    runTool(command.program, Measurement::arguments(kind, command.sourcePath),
            [this, kind](const ToolProcess::Result& r) {
                m_gain = Measurement::gain(kind, Measurement::measuredValue(kind, r.output), command.targetLufs,
                                           command.normalizeValue);
                if (m_gain)
                    command.addGainFilter(*m_gain);
                startConversion();
            },
            false);
}

void MainEngine::startConversion()
{
    m_phase = Phase::Converting;
    m_output.begin(command.outputPath);
    runTool(command.program, command.arguments(), [this](const ToolProcess::Result& r) { conversionEnded(r); }, true);
}

void MainEngine::conversionEnded(const ToolProcess::Result& result)
{
    m_parser.finish();
    if (!result.ok()) {
        m_writeError = JobScheduler::isWriteError(result.output, command.outputPath);
        fail(ToolProcess::describeFailure(command.program, result));
        return;
    }
    const QString output = command.outputPath;
    if (!outputExists(output)) {
        fail(QStringLiteral("The conversion wrote no output file (%1).").arg(output));
        return;
    }
    m_phase = Phase::PostSteps;
    if (command.addflacPic)
        addcoverFLACThread(output, command.coverPath);
    if (command.addM4APic)
        addcoverM4AThread(output, command.coverPath);
    if (command.addM4ATrackTotal)
        addcoverM4ATracktotalThread(output, command.m4ATrackTotal);
    if (command.addWavPackPic) {
        QString error;
        if (!writeWavPackCover(output, command.coverPath, &error))
            m_warnings << QStringLiteral("The cover could not be added to %1: %2")
                              .arg(QFileInfo(output).fileName(), error);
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
    if (!copy.isEmpty())
        command.temporaryFiles << copy;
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

void MainEngine::runNextPostStep()
{
    if (m_postSteps.isEmpty()) {
        complete();
        return;
    }
    const PostStep step = m_postSteps.takeFirst();
    runTool(step.program, step.arguments,
            [this, step](const ToolProcess::Result& r) {
                // The audio is converted; a step that could not add its part does not undo that, but the user
                // hears about it.
                if (!r.ok())
                    m_warnings << QStringLiteral("%1 could not be added to %2: %3")
                                      .arg(step.what, QFileInfo(targetFile()).fileName(),
                                           ToolProcess::describeFailure(step.program, r));
                runNextPostStep();
            },
            false);
}

void MainEngine::complete()
{
    if (!outputExists(command.outputPath)) {
        fail(QStringLiteral("The output file is gone after the conversion (%1).").arg(command.outputPath));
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
    // A file the transcoder never opened (it was stopped first) is the user's, not a partial output.
    m_output.remove();
    end(Outcome::Cancelled);
}

void MainEngine::end(Outcome outcome)
{
    m_phase = Phase::Ended;
    m_postSteps.clear();
    for (const QString& f : std::as_const(command.temporaryFiles))
        QFile::remove(f);
    command.temporaryFiles.clear();
    endWith(outcome);
}

void MainEngine::terminate()
{
    if (m_phase == Phase::Ended || m_stopping)
        return;
    if (m_tool && m_tool->isRunning()) {
        m_stopping = true;
        m_tool->terminate();
        return;
    }
    // Nothing runs: not started yet.
    stopped();
}

void MainEngine::kill()
{
    if (m_tool && m_stopping)
        m_tool->kill();
}
