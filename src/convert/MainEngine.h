#pragma once
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "convert/JobCommand.h"
#include "convert/Measurement.h"
#include "convert/PartialOutput.h"
#include "convert/ProgressParser.h"
#include "platform/ToolProcess.h"

struct QueueRow;

// One conversion job: the job record of one queue row and the runs of its tools. The creator fills the record
// and calls Initialize(); the job then runs, driven by its processes' signals on the main thread: the measuring
// pass when loudness or peak normalisation is asked for, the conversion, the cover and track-total post-steps,
// and the completion of the row (its marks, the notification, the source to the Trash). It reports its end
// once with finished().
//
// A run that exits with an error, or leaves no output file, is a failure: the partial output is removed, the
// row keeps its state, no notification is posted and the source stays where it is.
class MainEngine : public QObject {
    Q_OBJECT
public:
    enum class Phase { Created, Measuring, Converting, PostSteps, Ended };
    enum class Outcome { Running, Succeeded, Failed, Cancelled };

    explicit MainEngine(QObject* parent = nullptr);
    ~MainEngine() override;

    // The job record, filled by the creator before Initialize().
    JobCommand command;        // the transcoder job: its tool, inputs, arguments, measuring pass and post-steps
    int row = -1;              // queue row index when the job was made
    quint64 rowId = 0;         // the row's identity: the job finds its row by it when it ends
    double progressmax = 0;    // duration of the source in seconds, divisor of the percentage (0: unknown)
    bool showNotification = true;
    bool isSplitting = false;  // one track of a CUE-split file: its source is never moved to the Trash
    // false: the job only makes its output file (a merge piece). Its row, the music library and its source are
    // left alone: whoever runs it completes the row once the whole work has succeeded.
    bool completesRow = true;

    // The record's parts by their usual names.
    QString userpath() const { return command.program; }        // the transcoder
    QString sourcepath() const { return command.sourcePath; }   // the source (of a CUE track: the whole image)
    QString targetFile() const { return command.outputPath; }   // the output file this job writes
    QString folderfilenaam() const { return command.outputName; } // the output name relative to the output folder

    // Where the "Converted to …" notifications go: the desktop's notifications unless replaced (tests).
    using NotificationSink = std::function<void(const QString& title, const QString& subtitle, const QString& text)>;
    static void setNotificationSink(NotificationSink sink);

    // The marks of a row whose work is done: converted, unchecked, done, its output, its grid item finished.
    static void markConverted(QueueRow& row, const QString& outputPath);

    // Starts the job. Returns at once.
    void Initialize();
    // Ends the job now: its running process (this one only, by its id) is ended, and an output the conversion
    // had begun to write is removed. Does not emit finished(). Nothing happens after the job has ended.
    void stop();

    Phase phase() const { return m_phase; }
    Outcome outcome() const { return m_outcome; }
    bool isEnded() const { return m_phase == Phase::Ended; }
    // Progress of the conversion in percent; -1 while nothing is known (measuring, no time yet, no duration).
    double progress() const;
    // The gain the measuring pass led to; nothing when no pass ran or it measured nothing.
    std::optional<double> gain() const { return m_gain; }
    // The transcoder's argument list of the conversion (with the gain once it is known).
    QStringList conversionArguments() const { return command.arguments(); }
    // The process running now (0 when none).
    qint64 processId() const;

    // Why the job failed, for the user (the tool's own last error line where there is one).
    QString failure() const { return m_failure; }
    // The transcoder could not create the output file (its folder is missing or cannot be written).
    bool writeError() const { return m_writeError; }
    // Problems after a good conversion that did not fail the job (a cover that could not be added …).
    QStringList warnings() const { return m_warnings; }

Q_SIGNALS:
    void finished(MainEngine* job);

private:
    void runTool(const QString& program, const QStringList& arguments,
                 std::function<void(const ToolProcess::Result&)> done, bool followProgress);
    void startMeasuring();
    void startConversion();
    void conversionEnded(const ToolProcess::Result& result);
    void runNextPostStep();
    void complete();
    void fail(const QString& reason);
    void end(Outcome outcome);
    void removePartialOutput();
    bool sourceStillNeeded() const;

    // The post-steps, named after what they add.
    void addcoverFLACThread(const QString& flacFile, const QString& picture);
    void addcoverM4AThread(const QString& m4aFile, const QString& picture);
    void addcoverM4ATracktotalThread(const QString& m4aFile, const QString& trackTotal);
    bool DeleteFiles(const QString& source);

    struct PostStep {
        QString program;
        QStringList arguments;
        QString what; // "The cover", "The track total"
    };

    Phase m_phase = Phase::Created;
    Outcome m_outcome = Outcome::Running;
    std::optional<double> m_gain;
    ProgressParser m_parser;
    QPointer<ToolProcess> m_tool;
    QList<PostStep> m_postSteps;
    PartialOutput m_output; // what the conversion may have written at targetFile
    QString m_failure;
    bool m_writeError = false;
    QStringList m_warnings;
};
