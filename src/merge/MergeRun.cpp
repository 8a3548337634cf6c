#include "merge/MergeRun.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <optional>

#include "app/Translations.h"
#include "app/globalFunctions.h"
#include "app/globalProperties.h"
#include "codecs/LiveSettings.h"
#include "convert/CodecArguments.h"
#include "convert/ConvertBatch.h"
#include "convert/MainEngine.h"
#include "convert/BatchSteps.h"
#include "mainwindow/QueueModel.h"
#include "platform/Dialogs.h"
#include "platform/Notifications.h"
#include "platform/SpecialFolders.h"
#include "platform/SystemActions.h"
#include "platform/ToolPaths.h"
#include "platform/ToolProcess.h"
#include "settings/FilterJob.h"
#include "settings/SettingsFile.h"
#include "toolbar/ToolbarLinks.h"

using BatchSteps::callHook;

namespace {

// How often the pieces' progress reaches the rows and the overall bar.
constexpr int kProgressMs = 250;
// How much of the pieces the join copies between two events.
constexpr qint64 kJoinChunk = 4 * 1024 * 1024;

MergeRun::NotificationSink& notificationSink()
{
    static MergeRun::NotificationSink sink;
    return sink;
}

QString displayName(const QueueRow& row)
{
    return row[colFileName].isEmpty() ? QFileInfo(row.sourcePath).fileName() : row[colFileName];
}

// The number at the start of a text ("215.3" → 215.3); 0 when it starts with none.
double leadingNumber(const QString& text)
{
    static const QRegularExpression number(QStringLiteral("^\\s*([-+]?\\d+(?:\\.\\d+)?)"));
    const QRegularExpressionMatch m = number.match(text);
    return m.hasMatch() ? m.captured(1).toDouble() : 0.0;
}

// The file can be written: its folder exists and can be written, and the file, when it exists, can be replaced.
bool isWritableFile(const QString& path)
{
    const QFileInfo file(path);
    const QFileInfo folder(file.absolutePath());
    if (!folder.isDir() || !folder.isWritable())
        return false;
    return !file.exists() || (file.isFile() && file.isWritable());
}

QString writeErrorText()
{
    return QStringLiteral("Error encoding!\rCould not write to folder. Make sure you have write permissions\r"
                          "If the error still persists, please send a mail to ")
           + ConversionRun::supportAddress();
}

} // namespace

MergeRun& MergeRun::instance()
{
    static MergeRun* run = new MergeRun();
    return *run;
}

MergeRun::MergeRun()
{
    m_progressTimer.setInterval(kProgressMs);
    connect(&m_progressTimer, &QTimer::timeout, this, &MergeRun::updateProgress);
}

void MergeRun::setHooks(RunHooks hooks)
{
    m_hooks = std::move(hooks);
    m_ownHooks = true;
}

void MergeRun::clearHooks()
{
    m_hooks = {};
    m_ownHooks = false;
}

const RunHooks& MergeRun::hooks() const { return m_ownHooks ? m_hooks : ConversionRun::instance().hooks(); }

void MergeRun::setNotificationSink(NotificationSink sink) { notificationSink() = std::move(sink); }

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
    if (QueueModel::instance().isEmpty())
        return;
    switch (m_state) {
    case State::Idle:
        // Another batch (a conversion, a CD import) is active: the merge neither starts nor stops it.
        if (globalProperties::isConverting)
            return;
        startRun();
        return;
    case State::Ending:
        // The last run is still ending (its report is open): nothing starts meanwhile.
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
    QueueModel& model = QueueModel::instance();
    ++m_generation;
    const quint64 generation = m_generation;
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
    m_partialOutput.clear();
    m_failureText.clear();
    m_failureDetails.clear();
    m_warnings.clear();
    m_lastReport.clear();

    BatchSteps::begin();

    // Each checked row becomes a piece, in queue order.
    for (int i : BatchSteps::resetRows(model)) {
        const QueueRow& row = model.row(i);
        Piece p;
        p.rowId = row.id;
        p.name = displayName(row);
        p.source = row.sourcePath;
        p.split = row[colSplitSegment] == QLatin1String("1");
        p.segmentStart = row[colSegmentStart].trimmed();
        p.segmentLength = row[colSegmentLength].trimmed();
        p.seconds = leadingNumber(row[colDurationSeconds]);
        m_pieces << p;
        m_totalProgressValue += 100;
        m_totalProgressValue = int(m_totalProgressValue + globalFunctions::TimeToSeconds3(row[colDuration]));
    }
    callHook(hooks().setTotalProgressValue, m_totalProgressValue);

    // Nothing to merge: no file is asked for and none is written.
    if (m_pieces.isEmpty()) {
        cancelStart();
        return;
    }

    const QString chosen = Dialogs::instance().saveFile(QStringLiteral("Merging Audio"), Translations::_Choosefilename(),
                                                        QStringLiteral("Merged_File"), SpecialFolders::desktop());
    if (generation != m_generation)
        return; // stopped while the dialog was open
    if (chosen.isEmpty()) {
        cancelStart();
        return;
    }
    m_chosenFile = QFileInfo(chosen).absoluteFilePath();

    const MergeArguments::FinalEncode plan =
        MergeArguments::finalEncode(model.row(0), LiveSettings::codec(), LiveSettings::filter(), m_chosenFile);
    if (!plan.isValid()) {
        Dialogs::instance().message(QStringLiteral("The files could not be merged."), plan.error);
        cancelStart();
        return;
    }
    if (!prepareOutput(plan, true) || generation != m_generation) {
        if (generation == m_generation)
            cancelStart();
        return;
    }
    m_format = MergeArguments::streamFormatFor(plan);
    m_gapSeconds = std::max(0.0, SettingsFile::silenceGapSeconds(
                                     CodecArguments::popupIndex(LiveSettings::pref(), QStringLiteral("SilenceGap"), 0)));

    m_state = State::Pieces;
    m_progressTimer.start();
    dispatch();
}

bool MergeRun::prepareOutput(const MergeArguments::FinalEncode& plan, bool atStart)
{
    if (!isWritableFile(plan.outputPath)) {
        // The chosen file's path, as the user named it.
        Dialogs::instance().message(m_chosenFile + QStringLiteral("/\r\r") + Translations::_warningpermission(), {},
                                    Dialogs::Caution);
        return false;
    }
    const QString key = ConvertBatch::pathKey(plan.outputPath);
    const QString canonical = QFileInfo(plan.outputPath).canonicalFilePath();
    for (const Piece& p : std::as_const(m_pieces)) {
        if (ConvertBatch::pathKey(p.source) == key
            || (!canonical.isEmpty() && QFileInfo(p.source).canonicalFilePath() == canonical)) {
            Dialogs::instance().message(QStringLiteral("%1 is one of the files to merge.").arg(QFileInfo(plan.outputPath).fileName()),
                                        QStringLiteral("Choose another name for the merged file."));
            return false;
        }
    }
    // The save dialog asked about the file the user named; a file that the extension makes another one is asked
    // about here.
    const bool asked = atStart && plan.outputPath == m_chosenFile;
    if (!asked && plan.outputPath != m_confirmedOutput && QFileInfo::exists(plan.outputPath)) {
        enum { Overwrite, DoNotOverwrite };
        const int answer = Dialogs::instance().ask(QFileInfo(plan.outputPath).fileName() + QStringLiteral(" already exists."),
                                                   QStringLiteral("Do you want to overwrite?"),
                                                   {QStringLiteral("Overwrite"), QStringLiteral("Do not overwrite")},
                                                   Overwrite, DoNotOverwrite, Dialogs::Caution);
        if (answer != Overwrite)
            return false;
    }
    m_confirmedOutput = plan.outputPath;
    return true;
}

void MergeRun::cancelStart()
{
    ++m_generation;
    globalProperties::isConverting = false;
    ToolbarLinks::setRunActive(false);
    m_outcome = Outcome::Cancelled;
    m_state = State::Idle;
    Q_EMIT mergeFinished();
}

void MergeRun::dispatch()
{
    // A job that fails to start reports at once; the loop that is handing out pieces goes on by itself.
    if (m_dispatching)
        return;
    m_dispatching = true;
    const quint64 generation = m_generation;
    while (generation == m_generation && m_state == State::Pieces && !globalProperties::CancelConverting
           && globalProperties::Threadteller < globalProperties::ThreadsAllowed && m_nextPiece < m_pieces.size())
        launch(m_nextPiece++);
    m_dispatching = false;

    if (generation != m_generation || m_state != State::Pieces)
        return;
    const bool running = std::any_of(m_pieces.cbegin(), m_pieces.cend(), [](const Piece& p) { return p.job; });
    if (!running && m_nextPiece >= m_pieces.size())
        startJoin();
}

void MergeRun::launch(int index)
{
    Piece& p = m_pieces[index];
    const int n = index + 1;
    const bool last = n == m_pieces.size();

    globalProperties::progresstext = Translations::_PreparingFile() + QLatin1Char(' ') + QString::number(n)
                                     + QLatin1Char(' ') + Translations::_of() + QLatin1Char(' ')
                                     + QString::number(m_pieces.size());
    callHook(hooks().updateCountCanvas);
    callHook(hooks().showProgressOverlay, QStringLiteral("Initializing.."));

    p.path = SpecialFolders::uniqueTemporaryFile(QStringLiteral("mergefile") + QString::number(n), QStringLiteral(".pcm"));
    m_temporaryFiles << p.path;

    auto* engine = new MainEngine(this);
    engine->userpath = ToolPaths::tool(QStringLiteral("coreaudiohelper"));
    engine->sourcepath = p.source;
    // A track of a CUE-split file becomes a piece of that track only, as in a conversion.
    if (p.split && !p.segmentStart.isEmpty())
        engine->timestart = {QStringLiteral("-ss"), p.segmentStart};
    if (p.split && !p.segmentLength.isEmpty())
        engine->terminallijn << QStringLiteral("-t") << p.segmentLength;
    // The gap separates the files: none follows the last one.
    engine->terminallijn << MergeArguments::pieceArguments(m_format, last ? 0.0 : m_gapSeconds, p.path);
    engine->row = QueueModel::instance().indexOfId(p.rowId);
    engine->rowId = p.rowId;
    engine->progressmax = p.seconds;
    engine->targetFile = p.path;
    engine->showNotification = false;
    engine->completesRow = false;
    engine->isSplitting = p.split;
    const FilterJobValues filter = filterJobValues(LiveSettings::filter());
    engine->doscan128 = filter.doscan128;
    engine->setTargetLUFS = filter.setTargetLUFS;
    engine->doNormalizing = filter.doNormalizing;
    engine->NormalizeValue = filter.NormalizeValue;

    p.job = engine;
    ++globalProperties::Threadteller;
    connect(engine, &MainEngine::finished, this, &MergeRun::pieceFinished);
    Q_EMIT pieceStarted(engine);
    engine->Initialize();
}

void MergeRun::pieceFinished(MainEngine* job)
{
    const auto it = std::find_if(m_pieces.begin(), m_pieces.end(), [job](const Piece& p) { return p.job == job; });
    if (it == m_pieces.end())
        return;
    it->job = nullptr;
    globalProperties::Threadteller = std::max(0, globalProperties::Threadteller - 1);
    job->deleteLater();

    if (job->outcome() != MainEngine::Outcome::Succeeded) {
        fail(it->name, job->failure());
        return;
    }
    it->done = true;
    it->percent = 100;
    updateProgress();
    dispatch();
}

void MergeRun::startJoin()
{
    m_state = State::Joining;
    m_progressTimer.stop();
    updateProgress();
    callHook(hooks().showProgressOverlay, Translations::_Merging());
    callHook(hooks().updateCountCanvas);

    m_streamPath = SpecialFolders::uniqueTemporaryFile(QStringLiteral("mergefilex"), QStringLiteral(".pcm"));
    m_temporaryFiles << m_streamPath;
    m_streamFile.setFileName(m_streamPath);
    if (!m_streamFile.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        fail(QFileInfo(m_streamPath).fileName(), m_streamFile.errorString());
        return;
    }
    m_joinIndex = 0;
    scheduleJoinStep();
}

void MergeRun::scheduleJoinStep()
{
    const quint64 generation = m_generation;
    QTimer::singleShot(0, this, [this, generation] { joinStep(generation); });
}

void MergeRun::joinStep(quint64 generation)
{
    if (generation != m_generation || m_state != State::Joining)
        return;
    if (!m_pieceFile.isOpen()) {
        if (m_joinIndex >= m_pieces.size()) {
            m_streamFile.close();
            if (m_streamFile.error() != QFileDevice::NoError) {
                fail(QFileInfo(m_streamPath).fileName(), m_streamFile.errorString());
                return;
            }
            startEncode();
            return;
        }
        m_pieceFile.setFileName(m_pieces.at(m_joinIndex).path);
        if (!m_pieceFile.open(QIODevice::ReadOnly)) {
            fail(m_pieces.at(m_joinIndex).name, m_pieceFile.errorString());
            return;
        }
    }
    const QByteArray chunk = m_pieceFile.read(kJoinChunk);
    if (chunk.isEmpty()) {
        const bool failed = m_pieceFile.error() != QFileDevice::NoError;
        const QString error = m_pieceFile.errorString();
        m_pieceFile.close();
        if (failed) {
            fail(m_pieces.at(m_joinIndex).name, error);
            return;
        }
        // The piece is in the stream: its space is given back at once.
        QFile::remove(m_pieces.at(m_joinIndex).path);
        ++m_joinIndex;
    } else if (m_streamFile.write(chunk) != chunk.size()) {
        fail(QFileInfo(m_streamPath).fileName(), m_streamFile.errorString());
        return;
    }
    scheduleJoinStep();
}

void MergeRun::startEncode()
{
    const quint64 generation = m_generation;
    m_state = State::Encoding;
    callHook(hooks().showProgressOverlay, Translations::_Finalizing());
    callHook(hooks().updateCountCanvas);

    // The codec pages are read now: a change made while the pieces were encoded applies.
    QueueModel& model = QueueModel::instance();
    const QueueRow firstRow = model.isEmpty() ? QueueRow{} : model.row(0);
    const MergeArguments::FinalEncode plan =
        MergeArguments::finalEncode(firstRow, LiveSettings::codec(), LiveSettings::filter(), m_chosenFile);
    if (!plan.isValid()) {
        fail(QFileInfo(m_chosenFile).fileName(), plan.error);
        return;
    }
    if (plan.outputPath != m_confirmedOutput) {
        const bool go = prepareOutput(plan, false);
        if (generation != m_generation)
            return;
        if (!go) {
            endRun(Outcome::Cancelled);
            return;
        }
    }
    m_outputPath = plan.outputPath;
    m_encoderArguments = MergeArguments::streamInput(m_format, m_streamPath) + plan.arguments;
    m_encodeProgress = ProgressParser{};

    auto* encoder = new ToolProcess(this);
    m_encoder = encoder;
    connect(encoder, &ToolProcess::outputReceived, this, [this, encoder](const QByteArray& chunk) {
        if (encoder == m_encoder && m_encodeProgress.feed(chunk))
            updateProgress();
    });
    connect(encoder, &ToolProcess::finished, this, [this, generation] { encodeFinished(generation); });
    m_partialOutput.begin(m_outputPath);
    Q_EMIT encodeStarted();
    encoder->start(ToolPaths::tool(QStringLiteral("coreaudiohelper")), m_encoderArguments);
}

void MergeRun::encodeFinished(quint64 generation)
{
    if (generation != m_generation || m_state != State::Encoding || !m_encoder)
        return;
    const ToolProcess::Result r = m_encoder->result();
    const QString tool = ToolPaths::tool(QStringLiteral("coreaudiohelper"));
    m_encoder->deleteLater();
    m_encoder = nullptr;
    m_encodeProgress.finish();

    const QString name = QFileInfo(m_outputPath).fileName();
    if (!r.ok()) {
        const bool writeError = QString::fromUtf8(r.output).contains(QLatin1String("No such file"), Qt::CaseInsensitive);
        fail(name, ToolProcess::describeFailure(tool, r), writeError);
        return;
    }
    const QFileInfo out(m_outputPath);
    if (!out.isFile() || out.size() == 0) {
        fail(name, QStringLiteral("The transcoder wrote no output file."));
        return;
    }
    globalProperties::canvasFileProgress = m_totalProgressValue;
    callHook(m_repaint);
    endRun(Outcome::Succeeded);
}

void MergeRun::updateProgress()
{
    QueueModel& model = QueueModel::instance();
    double done = 0;
    for (Piece& p : m_pieces) {
        if (p.job && !p.job->isEnded())
            p.percent = p.job->progress();
        done += p.done ? 100.0 : std::max(0.0, p.percent);

        const int index = model.indexOfId(p.rowId);
        if (index < 0 || (!p.job && !p.done))
            continue;
        const QString text = ProgressParser::percentText(p.percent);
        if (model.row(index)[colProgress] == text)
            continue;
        const double percent = p.percent;
        model.updateRow(index, [&text, percent](QueueRow& r) {
            r[colProgress] = text;
            r.gridItem.progress = percent < 0 ? 0 : int(percent);
        });
    }
    int progress = int(done);
    if (m_state == State::Encoding)
        progress += int(std::max(0.0, m_encodeProgress.seconds()));
    globalProperties::canvasFileProgress = std::min(progress, m_totalProgressValue);
    callHook(m_repaint);
}

void MergeRun::stop()
{
    if (m_state == State::Idle || m_state == State::Ending)
        return;
    globalProperties::isConverting = false;
    globalProperties::CancelConverting = true;
    if (m_state == State::Choosing) {
        // The save dialog is still open: the start ends as cancelled when it returns.
        cancelStart();
        globalProperties::CancelConverting = false;
        return;
    }
    endRun(Outcome::Cancelled);
}

void MergeRun::fail(const QString& file, const QString& reason, bool writeError)
{
    m_failureText = writeError ? writeErrorText() : QStringLiteral("The files could not be merged.");
    m_failureDetails = file + QStringLiteral(": ") + reason;
    endRun(Outcome::Failed);
}

void MergeRun::abortWork()
{
    ++m_generation; // pending join steps and finished reports of this run are dropped
    m_progressTimer.stop();
    for (Piece& p : m_pieces) {
        if (!p.job)
            continue;
        MainEngine* job = p.job;
        p.job = nullptr;
        job->disconnect(this);
        job->stop();
        job->deleteLater();
    }
    globalProperties::Threadteller = 0;
    if (m_encoder) {
        ToolProcess* encoder = m_encoder;
        m_encoder = nullptr;
        encoder->disconnect(this);
        encoder->stop();
        encoder->deleteLater();
    }
    if (m_pieceFile.isOpen())
        m_pieceFile.close();
    if (m_streamFile.isOpen())
        m_streamFile.close();
}

void MergeRun::completeRows()
{
    QueueModel& model = QueueModel::instance();
    for (const Piece& p : std::as_const(m_pieces)) {
        model.updateRow(model.indexOfId(p.rowId), [this](QueueRow& r) { MainEngine::markConverted(r, m_outputPath); });
    }

    const PrefSettings pref = LiveSettings::pref();
    if (pref.checked(QStringLiteral("PrefaddiTunes")))
        SystemActions::instance().addToMusicLibrary(m_outputPath);
    if (!pref.checked(QStringLiteral("PrefRemoveSourceFile")))
        return;

    // Every source once. The source of a CUE-split track is shared with other tracks and stays, and so does a
    // source that a checked row of the queue has still to read.
    QSet<QString> keep, moved;
    for (const Piece& p : std::as_const(m_pieces)) {
        if (p.split)
            keep << ConvertBatch::pathKey(p.source);
    }
    for (int i = 0; i < model.count(); ++i) {
        if (model.row(i).isChecked())
            keep << ConvertBatch::pathKey(model.row(i).sourcePath);
    }
    for (const Piece& p : std::as_const(m_pieces)) {
        const QString key = ConvertBatch::pathKey(p.source);
        if (keep.contains(key) || moved.contains(key))
            continue;
        moved << key;
        QString error;
        if (!SystemActions::instance().moveToTrash(p.source, &error))
            m_warnings << QStringLiteral("%1 could not be moved to the Trash%2")
                              .arg(QFileInfo(p.source).fileName(), error.isEmpty() ? QString() : QStringLiteral(": ") + error);
    }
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

void MergeRun::endRun(Outcome outcome)
{
    abortWork();
    m_state = State::Ending;
    m_outcome = outcome;

    if (outcome == Outcome::Succeeded) {
        completeRows();
        const QString text = Translations::_Converted() + QLatin1Char(' ') + QFileInfo(m_outputPath).fileName();
        if (notificationSink())
            notificationSink()(QStringLiteral("Quavero"), QString(), text);
        else if (Notifications::available())
            Notifications::post(QStringLiteral("Quavero"), QString(), text);
    } else {
        // Nothing of the run stays: the rows keep their reset state and the partial output goes.
        QueueModel& model = QueueModel::instance();
        for (const Piece& p : std::as_const(m_pieces)) {
            model.updateRow(model.indexOfId(p.rowId), [](QueueRow& r) {
                r[colProgress].clear();
                r.gridItem.progress = 0;
            });
        }
        // A file the final encode never opened (the user's, agreed to be replaced) stays as it was.
        m_partialOutput.remove();
    }
    removetempAC3();

    QString text = m_failureText;
    QString informative = m_failureDetails;
    if (text.isEmpty() && !m_warnings.isEmpty()) {
        text = QStringLiteral("The files were merged with problems.");
        informative = m_warnings.join(QLatin1Char('\n'));
    }
    m_lastReport = text.isEmpty() ? QString() : text + QStringLiteral("\n\n") + informative;
    BatchSteps::finish(hooks(), text, informative);

    m_state = State::Idle;
    Q_EMIT mergeFinished();
}

namespace globalFunctions {

void startMerging() { MergeRun::instance().startMerging(); }

double TimeToMinutesNew(const QString& time)
{
    const std::optional<double> seconds = ProgressParser::timeOf(QByteArray("time=") + time.trimmed().toLatin1());
    return seconds ? std::floor(*seconds) : 0.0;
}

} // namespace globalFunctions
