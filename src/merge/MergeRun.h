#pragma once
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "convert/JobScheduler.h"
#include "merge/MergeArguments.h"

class MainEngine;
class MergeJoin;
class QueueModel;

// The merge run: Convert pressed in merge mode turns the checked rows of the queue into one file, pressed again
// stops it. It hands its jobs to the job scheduler, like the conversion run:
//   1. the user names the output file in a save dialog;
//   2. every checked row, in queue order, is encoded by a job of the job engine into a merge piece (raw PCM in
//      the private temporary folder, followed by the preferred gap of silence unless it is the last piece), at
//      most ThreadsAllowed at once;
//   3. the pieces are joined, in order, into the merge stream, a little at a time between events;
//   4. the transcoder encodes the stream once into the output codec and the chosen file;
//   5. only when that output exists are the rows marked converted and the preferences for the music library and
//      the sources' Trash applied; the notification, the pieces' and stream's removal, the reset of the run state
//      and the "When finished" action end the run.
// A failed piece or final encode (the tool failed, or its output holds less than the rows it should) ends the
// run at once with a report (which file, and why): no row is marked, no source is moved, no partial output stays. A stop ends our own processes by their ids and removes
// the pieces, the stream and any partial output.
class MergeRun : public QObject, private JobScheduler::Run {
    Q_OBJECT
public:
    enum class State { Idle, Choosing, Pieces, Joining, Encoding, Ending };
    enum class Outcome { None, Succeeded, Failed, Cancelled };

    // Asks and tells through dialogs; adds the output to actions' music library when the preferences ask for it.
    MergeRun(JobScheduler& scheduler, Dialogs& dialogs, SystemActions& actions, QObject* parent = nullptr);

    // The start/stop toggle behind the Convert button in merge mode.
    void startMerging();
    // Stops the active run: no further piece is started, every running piece job and the final encode (our
    // processes only, by their ids) are asked to end; the pieces, the stream and the partial output are removed
    // once they have. Returns at once; the run ends when the last job has ended.
    void stop();

    State state() const { return m_state; }
    bool isActive() const { return m_state != State::Idle; }
    Outcome lastOutcome() const { return m_outcome; }
    // The message of the last run's report (empty when nothing went wrong).
    QString lastReport() const { return m_lastReport; }

    // Values of the run.
    int totalprogressvalue() const { return m_totalProgressValue; }
    int mergeRowCount() const { return int(m_pieces.size()); }
    QString outputPath() const { return m_outputPath; } // the file the final encode writes
    // The temporary files of the run that may exist now (pieces, stream).
    QStringList temporaryFiles() const { return m_temporaryFiles; }
    // The running piece jobs.
    QList<MainEngine*> runningJobs() const;
    // The final encode's arguments (after the tool) and its process id while it runs (0 otherwise).
    QStringList encoderArguments() const { return m_encoderArguments; }
    qint64 encoderProcessId() const;

Q_SIGNALS:
    void pieceStarted(MainEngine* job);
    void encodeStarted();
    // The call that started the run is over: finished, failed, stopped, or cancelled at the save dialog.
    void mergeFinished();

private:
    struct Piece {
        quint64 rowId = 0;
        QString name; // what the user knows the row by
        QString source;
        bool split = false; // one track of a CUE-split file
        QString segmentStart, segmentLength;
        double seconds = 0;  // the row's duration, divisor of its percentage
        double expected = 0; // the length its piece must have, without the gap (0: unknown)
        QString path;        // the piece file, once started
        QPointer<MainEngine> job;
        bool done = false;
        double percent = -1;
    };

    void startRun();
    bool prepareOutput(const MergeArguments::FinalEncode& plan, bool atStart);
    void cancelStart();
    MainEngine* launchPiece(int index);
    void pieceEnded(Piece& piece, MainEngine* job);
    void startJoin();
    void startEncode();
    void encodeReady(const MergeArguments::FinalEncode& plan);
    void updateProgress();
    void fail(const QString& file, const QString& reason, bool writeError = false);
    void completeRows();
    void removetempAC3();

    // The run's part of a batch.
    SchedulerJob* nextJob() override;
    bool exhausted() const override;
    void jobStarting(SchedulerJob* job) override;
    void jobFinished(SchedulerJob* job) override;
    void progressFlushed() override;
    QString reportText(int failures, bool warnings) const override;
    void batchEnding(bool stopped) override;
    bool madeOutput() const override { return m_outcome == Outcome::Succeeded; }
    void batchEnded() override;

    JobScheduler& m_scheduler;
    Dialogs& m_dialogs;
    SystemActions& m_actions;
    QueueModel& m_model;
    State m_state = State::Idle;
    Outcome m_outcome = Outcome::None;

    QList<Piece> m_pieces;
    int m_nextPiece = 0;
    int m_totalProgressValue = 0;
    double m_gapSeconds = 0;
    MergeStreamFormat m_format;
    QString m_chosenFile;
    QString m_confirmedOutput; // the output path the user has agreed may be replaced
    QString m_outputPath;
    QString m_streamPath;
    QStringList m_temporaryFiles;

    QPointer<MergeJoin> m_join; // the join, until it is handed out
    bool m_joinHandedOut = false;
    QPointer<MainEngine> m_encoder; // the final encode, from when it is ready
    bool m_encoderHandedOut = false;
    bool m_encoded = false; // the final encode has made the merged file
    QStringList m_encoderArguments;
    QString m_lastReport;
};

namespace globalFunctions {
// Convert pressed in merge mode: starts a merge run, or stops the one that runs.
void startMerging(MergeRun& run);
// A progress time "hh:mm:ss.ff" as whole seconds (the fraction is dropped); 0 for a text that holds no time.
double TimeToMinutesNew(const QString& time);
} // namespace globalFunctions
