/*
 * Turns one queue row into a finished job. branchForRow picks an entry of the codec table,
 * buildBranch lets that entry's builder fill in the encoder options and then names the output, and
 * prepareJob adds the overwrite question where one is needed. The ConvertBatch passed through both
 * carries the names already claimed and the user's answers, so rows of one run must share it. When
 * a question is asked, the first build is thrown away and a second one runs after the answer.
 */
#include "convert/CodecArguments.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryFile>

#include "app/LiveSettings.h"
#include "convert/ConvertBatch.h"
#include "convert/Ac3WmaArguments.h"
#include "convert/FlacWavPackArguments.h"
#include "convert/M4aArguments.h"
#include "convert/Mp3Arguments.h"
#include "convert/OggOpusArguments.h"
#include "convert/OutputNaming.h"
#include "convert/TagArguments.h"
#include "convert/WavMp2AiffArguments.h"
#include "queue/TemporaryCovers.h"
#include "platform/Dialogs.h"
#include "platform/SpecialFolders.h"
#include "platform/ToolPaths.h"
#include "settings/FilterJob.h"
#include "settings/SettingKeys.h"

// The folder stays empty, which makes chooseCover fall back to SpecialFolders::temporary().
ConvertSettings ConvertSettings::live()
{
    return {LiveSettings::codec(), LiveSettings::pref(), LiveSettings::filter(), {}};
}

namespace CodecArguments {

const QList<CodecBranch>& branches()
{
    // Built once at the first call and constant afterwards, so the pointers into it that
    // branchNamed and branchForRow return stay valid while the program runs.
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

// The row's override wins over the page: with "FLAC" in the row and page 0 the result is FLAC, not
// MP3. An unknown override gives nullptr instead of falling back to the page, and buildBranch
// turns that into an error.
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

QString channelCount(int index)
{
    // The fourth item is "5.1": six channels.
    return index == 3 ? QStringLiteral("6") : QString::number(index + 1);
}

QString hertz(const QString& itemText)
{
    QString t = itemText;
    const int at = t.indexOf(QLatin1String("Hz"));
    if (at >= 0)
        t.remove(at, 2);
    return t.trimmed();
}

QString kilobits(const QString& itemText)
{
    QString t = itemText;
    const int at = t.indexOf(QLatin1String("kbit/s"));
    if (at >= 0)
        t.remove(at, 6);
    return t.trimmed() + QLatin1Char('k');
}

bool earwax(const FilterSettings& filter) { return SettingKeys::read(filter, SettingKeys::earwax); }

bool ignoreMetadata(const PrefSettings& pref) { return SettingKeys::read(pref, SettingKeys::ignoreMetadata); }

QStringList tagArguments(const BranchContext& ctx) { return globalFunctions::buildMETADATACommands(ctx.row, ctx.pref); }

void appendTags(const BranchContext& ctx, QStringList& arguments)
{
    // Written even when the row's tags are left out, so ignoring metadata gives an output without
    // tags rather than one with the source's.
    arguments << QStringLiteral("-map_metadata") << QStringLiteral("-1");
    if (!ignoreMetadata(ctx.pref))
        arguments << tagArguments(ctx);
}

void appendEarwaxAndNoVideo(const BranchContext& ctx, QStringList& arguments)
{
    if (earwax(ctx.filter))
        arguments << QStringLiteral("-af") << QStringLiteral("earwax");
    arguments << QStringLiteral("-vn");
}

QString chooseCover(const BranchContext& ctx, JobCommand& job, bool skipOpusSources)
{
    // Tested before the chosen file, so such a source gets no cover even if the user picked one.
    if (skipOpusSources && ctx.row[colSourceCodec].trimmed() == QLatin1String("OPUS"))
        return {};
    const QString chosen = ctx.row[colCoverFile];
    // A chosen picture that is gone is passed over rather than failing the conversion.
    if (chosen.size() > 1 && QFileInfo(chosen).isFile())
        return chosen;
    if (ctx.row.coverArtFile.isEmpty())
        return {};
    const QImage picture(ctx.row.coverArtFile);
    if (picture.isNull())
        return {};

    // One file per job, so that no other row can replace it before this job's post-steps have read it.
    const QString folder = ctx.temporaryFolder.isEmpty() ? SpecialFolders::temporary() : ctx.temporaryFolder;
    if (folder.isEmpty())
        return {};
    QString stem = ctx.row[colFileName];
    stem.replace(QLatin1Char('/'), QLatin1Char('_'));
    // Keeps a long title from pushing the file name past the file system's limit once the random
    // part and the suffix are added.
    stem = stem.left(60);
    QTemporaryFile file(folder + QLatin1Char('/') + stem + QStringLiteral("-XXXXXX.jpg"));
    // The file must outlive this function, because the job reads it later; job.temporaryFiles
    // records it for removal.
    file.setAutoRemove(false);
    if (!file.open())
        return {};
    const QString path = file.fileName();
    const bool saved = picture.save(&file, "JPEG", 100);
    file.close();
    if (!saved) {
        QFile::remove(path);
        return {};
    }
    job.temporaryFiles << path;
    TemporaryCovers::adopt(path);
    return path;
}

BranchResult buildBranch(const QueueRow& row, const ConvertSettings& settings, const QString& targetFolder,
                         ConvertBatch& batch)
{
    // The outcome starts as NotConvertible, so the two early returns below only have to set the
    // error.
    BranchResult result;
    const CodecBranch* branch = branchForRow(row, settings.codec.page);
    if (!branch) {
        result.error = QStringLiteral("\"%1\" is not an output format.").arg(row[colCodecOverride]);
        return result;
    }
    if (!branch->build) {
        result.error = QStringLiteral("Converting to %1 is not available.").arg(branch->name);
        return result;
    }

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
    // Holds references to the row and the settings, so it must not be kept beyond this call.
    const BranchContext ctx{row, settings.codec, settings.pref, settings.filter, settings.temporaryFolder};
    // Runs before the output is named, so a temporary cover may already exist when the row turns
    // out to be declined or in need of an answer.
    branch->build(ctx, job);

    const NamingContext naming{settings.pref, targetFolder, &batch};
    QString name = SettingKeys::read(settings.pref, SettingKeys::folderHierarchy) == 0
                       ? globalFunctions::constructFolder1(row, branch->extension, naming)
                       : globalFunctions::constructFolder(row, branch->extension, naming);
    // Made unique before the disk is checked, so the overwrite question concerns the name that
    // will really be written.
    name = batch.uniqueOutputName(targetFolder, name, row.sourcePath);
    const QString outputPath = targetFolder + QLatin1Char('/') + name;

    // With overwriting switched on, the disk is not looked at and no question can arise.
    const bool exists =
        !SettingKeys::read(settings.pref, SettingKeys::overwriteFiles) && globalFunctions::checkFileExists(outputPath);
    // Three states: no value means the user has not been asked, false keeps the existing file,
    // true writes. An output that does not exist counts as true.
    const std::optional<bool> answer = exists ? batch.answerFor(outputPath) : std::optional<bool>(true);
    if (!answer || !*answer) {
        // Must come before result.job is replaced: job refers to that same object, and its list of
        // files would be lost.
        for (const QString& f : job.temporaryFiles)
            QFile::remove(f);
        result.outcome = answer ? BranchResult::Declined : BranchResult::NeedsAnswer;
        result.job = JobCommand{};
        // The name and path are all that prepareJob needs for its question.
        if (!answer) {
            result.job.outputName = name;
            result.job.outputPath = outputPath;
        }
        return result;
    }

    // The path comes last, after the options that apply to it.
    job.branchArguments << QStringLiteral("-y") << job.optionsBeforeOutput << outputPath;
    job.outputName = name;
    job.outputPath = outputPath;
    // Claims the path so that later rows of the batch are given other names. Only a Ready row gets
    // here, so a declined one claims nothing.
    batch.reserve(outputPath);
    result.outcome = BranchResult::Ready;
    return result;
}

std::optional<BranchResult> prepareJob(const QueueRow& row, const ConvertSettings& settings,
                                       const QString& targetFolder, const std::shared_ptr<ConvertBatch>& batch,
                                       Dialogs& dialogs, QObject* context, std::function<void(BranchResult)> answered)
{
    // The first attempt answers most questions by itself: anything but NeedsAnswer is final and
    // goes straight back to the caller.
    const BranchResult built = buildBranch(row, settings, targetFolder, *batch);
    if (built.outcome != BranchResult::NeedsAnswer)
        return built;
    enum { Overwrite, DoNotOverwrite, OverwriteAll };
    const QString outputPath = built.job.outputPath;
    // The handler runs after this function has returned, so it captures copies of the row, the
    // settings and the folder, and its shared pointer keeps the batch alive. The row is therefore
    // built with the settings it was handed out with, even if the user changes them meanwhile.
    dialogs.askLater(context, built.job.outputName + QStringLiteral(" already exists."),
                     QStringLiteral("Do you want to overwrite?"),
                     {QStringLiteral("Overwrite"), QStringLiteral("Do not overwrite"), QStringLiteral("Overwrite All")},
                     Overwrite, DoNotOverwrite, Dialogs::Caution,
                     [row, settings, targetFolder, batch, outputPath, answered = std::move(answered)](int answer) {
                         // Set on the batch rather than for this path, so later rows that meet an
                         // existing file need no question.
                         if (answer == OverwriteAll)
                             batch->overwriteAll = true;
                         else // anything but a deliberate "Overwrite" keeps the existing file
                             batch->answer(outputPath, answer == Overwrite);
                         // Builds everything again, including the temporary cover, since the first
                         // attempt deleted its files. The answer now stored in the batch decides
                         // between Ready and Declined.
                         answered(buildBranch(row, settings, targetFolder, *batch));
                     });
    // Tells the caller that the result will arrive through answered.
    return std::nullopt;
}

} // namespace CodecArguments
