#pragma once
#include <QList>
#include <QString>
#include <QStringList>

#include "app/ControlValues.h"
#include "convert/BranchContext.h"
#include "convert/JobCommand.h"
#include "queue/QueueRow.h"

class ConvertBatch;

// The settings one row is built with: snapshots of the codec panel, the preferences window and the audio
// processing sheet taken when the row is handed out, and the folder for the row's temporary cover picture.
struct ConvertSettings {
    CodecSettings codec;
    PrefSettings pref;
    FilterSettings filter;
    QString temporaryFolder; // empty: the program's private temporary folder

    // Fresh snapshots of the live settings windows.
    static ConvertSettings live();
};

// One of the twelve output codecs. A codec becomes available by naming its builder in the table of
// CodecArguments.cpp.
struct CodecBranch {
    QString name;                         // codecName: "MP3" … "WAVPACK"
    int page = 0;                         // codecPageIndex of its codec panel page
    QString extension;                    // with its dot: ".mp3"
    CodecArgumentBuilder build = nullptr; // nullptr: not available
};

namespace CodecArguments {

// The twelve codecs in their fixed order (MP3 first, WAVPACK last).
const QList<CodecBranch>& branches();
// The codec of a row: colCodecOverride when it is not empty, else the codec of codecPage. nullptr when the
// override names no codec.
const CodecBranch* branchForRow(const QueueRow& row, int codecPage);
const CodecBranch* branchNamed(const QString& name);
// The codec of a row (branchForRow) when it can be converted to; else nullptr, and error says why:
// "\"<override>\" is not an output format." or "Converting to <codec> is not available.".
const CodecBranch* availableBranchForRow(const QueueRow& row, int codecPage, QString& error);

} // namespace CodecArguments

// The outcome of one row's codec branch.
struct BranchResult {
    enum Outcome {
        Ready,          // job is complete: hand it to the job launch
        Declined,       // "Do not overwrite": the row gets no job
        NeedsAnswer,    // its output exists: the user must be asked first (job holds only the output's name)
        NotConvertible, // no codec applies to the row, or its codec is not available: error says why
    };
    Outcome outcome = NotConvertible;
    JobCommand job;
    QString error;
};

namespace CodecArguments {

// The job of one row, as the conversion run hands it to the job engine: the CUE segment of a split row, the
// measuring pass the audio processing sheet asks for, and the codec branch, in the common sequence: choose the
// codec, build its arguments, name the output in targetFolder (CopyFolderHierarchy chooses the scheme), keep it
// clear of files claimed in this run and of the run's sources, then end the arguments with "-y", the codec's
// last options and the output path. A Ready row's output is reserved in batch.
// An output that exists already is replaced only when Prefoverwritefiles is checked or the batch holds the
// user's answer: without one the result NeedsAnswer, and nothing of the job is made yet. It asks nobody: the
// conversion run asks the user (ConversionRun::prepareJob).
BranchResult buildBranch(const QueueRow& row, const ConvertSettings& settings, const QString& targetFolder,
                         ConvertBatch& batch);

} // namespace CodecArguments
