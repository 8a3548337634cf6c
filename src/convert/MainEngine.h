#pragma once
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "convert/JobCommand.h"
#include "convert/PartialOutput.h"
#include "convert/ProgressParser.h"
#include "convert/SchedulerJob.h"
#include "platform/ToolProcess.h"

// The queue row a transcoder job works for, as far as the job needs to know it.
struct JobRow {
    quint64 id = 0;           // the row (0: none): its progress is shown there (rowId)
    double seconds = 0;       // the source's duration, divisor of the percentage (0: unknown)
    bool isSplitting = false; // one track of a CUE-split file: its source is never moved to the Trash
};

// One transcoder job: it runs what its JobCommand describes, driven by its processes' signals on the main
// thread: the measuring pass when loudness or peak normalisation is asked for, the conversion (the command's
// argument list, with the measured gain), then the cover and track-total post-steps. What the end of the job
// means for its row (its marks, the notification, the source to the Trash) is the business of the run that
// made it. The job reports its end once with finished().
//
// A run that exits with an error, leaves no output file, or leaves one that fails OutputCheck (it does not open,
// holds no audio, or is shorter than the job's expected length) is a failure: the output is removed.
//
// A stop during the post-steps keeps the output: its audio was verified already. The step that runs is left to
// finish its write (a tag tool stopped halfway through rewriting the file could spoil it) and is killed only
// when it has not ended in time; the output is then verified again, and the steps it did not get are warnings.
// Such a job counts as succeeded, with stoppedAfterAudio() set.
class MainEngine : public SchedulerJob {
    Q_OBJECT
public:
    enum class Phase { Created, Measuring, Converting, Verifying, PostSteps, Ended };

    // The job that runs command, whole as its creator built it, for row. Its tool runs are logged under log: the
    // category of the subsystem whose job it is.
    explicit MainEngine(JobCommand command, const JobRow& row = {}, LogCategory log = lcConvert,
                        QObject* parent = nullptr);
    ~MainEngine() override;

    // The transcoder job: its tool, inputs, arguments, measuring pass and post-steps.
    const JobCommand& command() const { return m_command; }
    bool isSplitting() const { return m_isSplitting; }

    // The command's parts by their usual names.
    QString sourcepath() const { return m_command.sourcePath; }     // the source (of a CUE track: the whole image)
    QString targetFile() const { return m_command.outputPath; }     // the output file this job writes
    QString folderfilenaam() const { return m_command.outputName; } // the output name relative to the output folder

    // Starts the job. Returns at once.
    void Initialize();
    void start() override { Initialize(); }
    // Asks the running process (this job's only, by its id) to end. Once it has ended, an output the conversion
    // had begun to write is removed and finished() reports the job as cancelled.
    void terminate() override;
    void kill() override;

    Phase phase() const { return m_phase; }
    // Progress of the conversion in percent; -1 while nothing is known (measuring, no time yet, no duration).
    double progress() const override;
    // The gain the measuring pass led to; nothing when no pass ran or it measured nothing.
    std::optional<double> gain() const { return m_gain; }
    // The transcoder's argument list of the conversion (with the gain once it is known).
    QStringList conversionArguments() const { return m_command.arguments(); }
    qint64 processId() const override;
    // The position the conversion has reached in seconds; -1 before its first report.
    double progressSeconds() const { return m_parser.seconds(); }
    // A stop came once the audio was verified: the output stays and the job counts as succeeded, but it was
    // stopped (post-steps it did not get are among its warnings), so its source stays too.
    bool stoppedAfterAudio() const { return m_stoppedAfterAudio; }

private:
    void runTool(const QString& program, const QStringList& arguments,
                 std::function<void(const ToolProcess::Result&)> done, bool followProgress);
    void startMeasuring();
    void startConversion();
    void conversionEnded(const ToolProcess::Result& result);
    // Checks the output off the main thread, then calls then with what is wrong with it (empty: sound).
    void verifyOutput(std::function<void(const QString& problem)> then);
    void startPostSteps();
    void stopAfterAudio();
    void runNextPostStep();
    void complete();
    void fail(const QString& reason);
    void stopped();
    void end(Outcome outcome);

    // The post-steps, named after what they add; each runs one tool after the transcoder has finished.
    void addcoverFLACThread(const QString& flacFile, const QString& picture); // embeds the cover in a FLAC output
    void addcoverM4AThread(const QString& m4aFile, const QString& picture);   // embeds the cover in an M4A output
    void addcoverM4ATracktotalThread(const QString& m4aFile, const QString& trackTotal); // writes an M4A's track total

    struct PostStep {
        QString program;
        QStringList arguments;
        QString what; // "The cover", "The track total"
    };

    JobCommand m_command;
    double m_progressmax = 0;
    bool m_isSplitting = false;
    Phase m_phase = Phase::Created;
    bool m_stopping = false;
    bool m_audioVerified = false;
    bool m_stoppedAfterAudio = false;
    std::optional<double> m_gain;
    ProgressParser m_parser;
    LogCategory m_log;
    QPointer<ToolProcess> m_tool;
    QPointer<QObject> m_verifier; // the running output check
    QList<PostStep> m_postSteps;
    PartialOutput m_output; // what the conversion may have written at the output path
};
