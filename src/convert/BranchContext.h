#pragma once
#include <QString>
#include <QStringList>

#include "app/ControlValues.h"
#include "convert/JobCommand.h"
#include "queue/QueueRow.h"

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
// names the output and appends "-y", job.optionsBeforeOutput and the output path.
using CodecArgumentBuilder = void (*)(const BranchContext& ctx, JobCommand& job);

namespace CodecArguments {

// Pieces several codecs' builders share.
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
