#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "app/ControlValues.h"
#include "convert/JobCommand.h"
#include "queue/QueueRow.h"

class ConvertBatch;
class Dialogs;
class QObject;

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

// What a codec's argument builder reads for one row.
struct BranchContext {
    const QueueRow& row;
    const CodecSettings& codec;
    const PrefSettings& pref;
    const FilterSettings& filter;
    QString temporaryFolder;
};

// A codec's own part of a row's job. It appends to job.branchArguments, in order, everything from the encoder
// option ("-acodec" and its codec come first) up to and including "-vn": codec options, " -map_metadata -1",
// the tag block (unless PrefIgnoreMetadata), the earwax filter, second options. It sets the job's cover and
// track-total values its codec needs, and may put options into job.optionsBeforeOutput. The branch frame then
// names the output, asks before overwriting, and appends "-y", job.optionsBeforeOutput and the output path.
using CodecArgumentBuilder = void (*)(const BranchContext& ctx, JobCommand& job);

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

// Pieces several codecs share.
// Channel count of the "Mono", "Stereo", "Surround", "5.1" pop-ups by index: "1", "2", "3", "6".
QString channelCount(int index);
// "44100Hz" → "44100".
QString hertz(const QString& itemText);
// "128kbit/s" → "128k".
QString kilobits(const QString& itemText);
// FilterEARWax is checked.
bool earwax(const FilterSettings& filter);
// PrefIgnoreMetadata is checked.
bool ignoreMetadata(const PrefSettings& pref);
// The row's tag arguments (see globalFunctions::buildMETADATACommands).
QStringList tagArguments(const BranchContext& ctx);
// "-map_metadata -1" (the source's own tags are never copied), then the row's tags unless PrefIgnoreMetadata.
void appendTags(const BranchContext& ctx, QStringList& arguments);
// "-af earwax" when FilterEARWax is checked, then "-vn": how most codecs end their options.
void appendEarwaxAndNoVideo(const BranchContext& ctx, QStringList& arguments);

// The cover of a row: a chosen cover file (colCoverFile, more than one character, that exists), else the row's
// cached cover written as a JPEG of quality 100 into a new file of the temporary folder (listed in
// job.temporaryFiles). skipOpusSources: a source whose codec is "OPUS" gets no cover. Returns the cover's path,
// or "" when the row has none.
QString chooseCover(const BranchContext& ctx, JobCommand& job, bool skipOpusSources);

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
// user's answer: without one the result NeedsAnswer, and nothing of the job is made yet. It asks nobody.
BranchResult buildBranch(const QueueRow& row, const ConvertSettings& settings, const QString& targetFolder,
                         ConvertBatch& batch);

// The job of one row as the conversion run prepares it: buildBranch(), and when the row's output exists, the
// overwrite question first: "<outputName> already exists." / "Do you want to overwrite?" with "Overwrite",
// "Do not overwrite", "Overwrite All" (Escape or closing it means "Do not overwrite"; "Overwrite All" holds for
// the rest of the batch). The question does not wait: the result comes now when no question is needed,
// otherwise nothing comes now and answered gets it once the user has answered (unless context is gone).
std::optional<BranchResult> prepareJob(const QueueRow& row, const ConvertSettings& settings,
                                       const QString& targetFolder, const std::shared_ptr<ConvertBatch>& batch,
                                       Dialogs& dialogs, QObject* context, std::function<void(BranchResult)> answered);

} // namespace CodecArguments
