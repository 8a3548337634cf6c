#include "convert/CodecArguments.h"

#include <QFile>
#include <optional>

#include "app/LiveSettings.h"
#include "convert/ConvertBatch.h"
#include "convert/Ac3WmaArguments.h"
#include "convert/FlacWavPackArguments.h"
#include "convert/M4aArguments.h"
#include "convert/Mp3Arguments.h"
#include "convert/OggOpusArguments.h"
#include "convert/OutputNaming.h"
#include "convert/WavMp2AiffArguments.h"
#include "platform/ToolPaths.h"
#include "settings/FilterJob.h"
#include "settings/SettingKeys.h"

ConvertSettings ConvertSettings::live()
{
    return {LiveSettings::codec(), LiveSettings::pref(), LiveSettings::filter(), {}};
}

namespace CodecArguments {

const QList<CodecBranch>& branches()
{
    static const QList<CodecBranch> table{
        {QStringLiteral("MP3"), 0, QStringLiteral(".mp3"), buildMP3Arguments},
        {QStringLiteral("AAC"), 1, QStringLiteral(".m4a"), buildAACArguments},
        {QStringLiteral("FLAC"), 2, QStringLiteral(".flac"), buildFLACArguments},
        {QStringLiteral("ALAC"), 3, QStringLiteral(".m4a"), buildALACArguments},
        {QStringLiteral("OGG"), 4, QStringLiteral(".ogg"), buildOggArguments},
        {QStringLiteral("AC3"), 5, QStringLiteral(".ac3"), buildAC3Arguments},
        {QStringLiteral("WAV"), 6, QStringLiteral(".wav"), buildWAVArguments},
        {QStringLiteral("WMA"), 7, QStringLiteral(".wma"), buildWMAArguments},
        {QStringLiteral("MP2"), 8, QStringLiteral(".mp2"), buildMP2Arguments},
        {QStringLiteral("AIFF"), 9, QStringLiteral(".aiff"), buildAIFFArguments},
        {QStringLiteral("OPUS"), 10, QStringLiteral(".opus"), buildOpusArguments},
        {QStringLiteral("WAVPACK"), 11, QStringLiteral(".wv"), buildWavPackArguments},
    };
    return table;
}

const CodecBranch* branchNamed(const QString& name)
{
    for (const CodecBranch& b : branches()) {
        if (b.name == name)
            return &b;
    }
    return nullptr;
}

const CodecBranch* branchForRow(const QueueRow& row, int codecPage)
{
    const QString override = row[colCodecOverride];
    if (!override.isEmpty())
        return branchNamed(override);
    for (const CodecBranch& b : branches()) {
        if (b.page == codecPage)
            return &b;
    }
    return nullptr;
}

const CodecBranch* availableBranchForRow(const QueueRow& row, int codecPage, QString& error)
{
    const CodecBranch* branch = branchForRow(row, codecPage);
    if (!branch) {
        error = QStringLiteral("\"%1\" is not an output format.").arg(row[colCodecOverride]);
        return nullptr;
    }
    if (!branch->build) {
        error = QStringLiteral("Converting to %1 is not available.").arg(branch->name);
        return nullptr;
    }
    return branch;
}

BranchResult buildBranch(const QueueRow& row, const ConvertSettings& settings, const QString& targetFolder,
                         ConvertBatch& batch)
{
    BranchResult result;
    const CodecBranch* branch = availableBranchForRow(row, settings.codec.page, result.error);
    if (!branch)
        return result;

    JobCommand& job = result.job;
    job.codec = branch->name;
    job.program = ToolPaths::tool(QStringLiteral("coreaudiohelper"));
    job.sourcePath = row.sourcePath;
    if (row[colSplitSegment] == QLatin1String("1")) {
        job.segmentStart = row[colSegmentStart].trimmed();
        job.segmentLength = row[colSegmentLength].trimmed();
    }
    const FilterJobValues loudness = filterJobValues(settings.filter);
    job.measurement = Measurement::kindFor(loudness.doscan128, loudness.doNormalizing);
    job.targetLufs = loudness.setTargetLUFS;
    job.normalizeValue = loudness.NormalizeValue;
    const BranchContext ctx{row, settings.codec, settings.pref, settings.filter, settings.temporaryFolder};
    branch->build(ctx, job);

    const NamingContext naming{settings.pref, targetFolder, &batch};
    QString name = SettingKeys::read(settings.pref, SettingKeys::folderHierarchy) == 0
                       ? globalFunctions::constructFolder1(row, branch->extension, naming)
                       : globalFunctions::constructFolder(row, branch->extension, naming);
    name = batch.uniqueOutputName(targetFolder, name, row.sourcePath);
    const QString outputPath = targetFolder + QLatin1Char('/') + name;

    const bool exists =
        !SettingKeys::read(settings.pref, SettingKeys::overwriteFiles) && globalFunctions::checkFileExists(outputPath);
    const std::optional<bool> answer = exists ? batch.answerFor(outputPath) : std::optional<bool>(true);
    if (!answer || !*answer) {
        for (const QString& f : job.temporaryFiles)
            QFile::remove(f);
        result.outcome = answer ? BranchResult::Declined : BranchResult::NeedsAnswer;
        result.job = JobCommand{};
        if (!answer) {
            result.job.outputName = name;
            result.job.outputPath = outputPath;
        }
        return result;
    }

    job.branchArguments << QStringLiteral("-y") << job.optionsBeforeOutput << outputPath;
    job.outputName = name;
    job.outputPath = outputPath;
    batch.reserve(outputPath);
    result.outcome = BranchResult::Ready;
    return result;
}

} // namespace CodecArguments
