#include "convert/MainEngine.h"
#include "convert/WavPackCover.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "app/Translations.h"
#include "codecs/LiveSettings.h"
#include "convert/PostSteps.h"
#include "mainwindow/QueueModel.h"
#include "platform/Notifications.h"
#include "platform/SystemActions.h"
#include "platform/ToolPaths.h"

namespace {

// How much of the end of the tool's output is searched for its reason to fail.
constexpr qsizetype kFailureTail = 4096;

// The transcoder names the file it could not create, then "No such file or directory".
bool outputCouldNotBeWritten(const QByteArray& output, const QString& outputPath)
{
    if (outputPath.isEmpty())
        return false;
    const QString tail = QString::fromUtf8(output.right(kFailureTail));
    const QStringList lines = tail.split(QRegularExpression(QStringLiteral("[\r\n]")), Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        if (line.contains(QLatin1String("No such file"), Qt::CaseInsensitive) && line.contains(outputPath))
            return true;
    }
    return false;
}

bool outputExists(const QString& path)
{
    const QFileInfo info(path);
    return !path.isEmpty() && info.isFile() && info.size() > 0;
}

MainEngine::NotificationSink& notificationSink()
{
    static MainEngine::NotificationSink sink;
    return sink;
}

} // namespace

void MainEngine::setNotificationSink(NotificationSink sink) { notificationSink() = std::move(sink); }

MainEngine::MainEngine(QObject* parent) : QObject(parent) {}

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
    auto* tool = new ToolProcess(this);
    m_tool = tool;
    if (followProgress)
        connect(tool, &ToolProcess::outputReceived, this, [this](const QByteArray& chunk) { m_parser.feed(chunk); });
    connect(tool, &ToolProcess::finished, this, [this, tool, done = std::move(done)](const ToolProcess::Result& r) {
        if (tool != m_tool)
            return;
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
        m_writeError = outputCouldNotBeWritten(result.output, command.outputPath);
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

bool MainEngine::sourceStillNeeded() const
{
    // Another row of the batch that reads the same file and has not been converted yet (or failed).
    const QueueModel& model = QueueModel::instance();
    const QString key = QFileInfo(command.sourcePath).absoluteFilePath();
    for (int i = 0; i < model.count(); ++i) {
        const QueueRow& r = model.row(i);
        if (r.id != rowId && r.isChecked() && QFileInfo(r.sourcePath).absoluteFilePath() == key)
            return true;
    }
    return false;
}

bool MainEngine::DeleteFiles(const QString& source)
{
    QString error;
    if (SystemActions::instance().moveToTrash(source, &error))
        return true;
    m_warnings << QStringLiteral("%1 could not be moved to the Trash%2")
                      .arg(QFileInfo(source).fileName(), error.isEmpty() ? QString() : QStringLiteral(": ") + error);
    return false;
}

void MainEngine::complete()
{
    const QString output = command.outputPath;
    if (!outputExists(output)) {
        fail(QStringLiteral("The output file is gone after the conversion (%1).").arg(output));
        return;
    }
    if (!completesRow) {
        end(Outcome::Succeeded);
        return;
    }
    QueueModel& model = QueueModel::instance();
    const int index = model.indexOfId(rowId);
    model.updateRow(index, [&output](QueueRow& r) { markConverted(r, output); });

    const PrefSettings pref = LiveSettings::pref();
    if (pref.checked(QStringLiteral("PrefaddiTunes")))
        SystemActions::instance().addToMusicLibrary(output);

    if (showNotification) {
        QString codec = command.codec;
        if (codec.isEmpty() && index >= 0)
            codec = model.row(index).outputCodec();
        const QString text = Translations::_Converted() + QLatin1Char(' ') + codec;
        if (notificationSink())
            notificationSink()(QStringLiteral("Quavero"), command.outputName, text);
        else if (Notifications::available())
            Notifications::post(QStringLiteral("Quavero"), command.outputName, text);
    }

    if (pref.checked(QStringLiteral("PrefRemoveSourceFile")) && !isSplitting && !sourceStillNeeded())
        DeleteFiles(command.sourcePath);

    end(Outcome::Succeeded);
}

void MainEngine::markConverted(QueueRow& r, const QString& outputPath)
{
    r[colProgress].clear();
    r[colConverted] = QStringLiteral("1");
    r[colChecked] = QStringLiteral("0");
    r[colDone] = QStringLiteral("1");
    r[colOutputPath] = outputPath;
    r.gridItem.progress = 100;
    r.gridItem.finished = true;
}

void MainEngine::removePartialOutput()
{
    // A file the transcoder never opened (it failed or was stopped first) is the user's, not a partial output.
    m_output.remove();
}

void MainEngine::fail(const QString& reason)
{
    m_failure = reason;
    removePartialOutput();
    end(Outcome::Failed);
}

void MainEngine::end(Outcome outcome)
{
    m_phase = Phase::Ended;
    m_outcome = outcome;
    m_postSteps.clear();
    if (outcome != Outcome::Succeeded)
        QueueModel::instance().setCellById(rowId, colProgress, QString());
    for (const QString& f : std::as_const(command.temporaryFiles))
        QFile::remove(f);
    command.temporaryFiles.clear();
    if (outcome != Outcome::Cancelled)
        Q_EMIT finished(this);
}

void MainEngine::stop()
{
    if (m_phase == Phase::Ended || m_phase == Phase::Created) {
        if (m_phase == Phase::Created)
            end(Outcome::Cancelled);
        return;
    }
    if (m_tool) {
        m_tool->disconnect(this);
        m_tool->stop();
    }
    removePartialOutput();
    end(Outcome::Cancelled);
}
