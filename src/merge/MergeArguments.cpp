/*
 * Builds the argument lists and jobs that turn the rows of a merge into raw pieces and the joined
 * stream into the output file. finalEncode comes first, since streamFormatFor takes the stream's
 * format from its options; pieceJob then writes each piece in that format, and encodeJob declares
 * the same format for the headerless stream. The encode's options come from the conversion's own
 * builder, run on a blank row and then trimmed, so the two stay alike. Nothing is kept between
 * calls.
 */
#include "merge/MergeArguments.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

#include "codecs/CodecKeys.h"
#include "convert/CodecArguments.h"
#include "convert/JobCommand.h"
#include "queue/QueueRow.h"
#include "platform/ToolPaths.h"
#include "settings/FilterJob.h"
#include "settings/SettingKeys.h"

namespace MergeArguments {

namespace {

// Controls of the codec pages that only a conversion reads.
constexpr const CodecMenuKey* kConversionOnlyMenus[] = {
    &CodecKeys::audioFLACDecorrelation,    &CodecKeys::audioFLACprecision,
    &CodecKeys::audioFLACminpartition,     &CodecKeys::audioFLACmaxpartition,
    &CodecKeys::audioFLACCompressionLevel, &CodecKeys::audioOGGiBlock,
    &CodecKeys::audioac3ConverterType,     &CodecKeys::audioWAVRF64,
};
constexpr const CodecButtonKey* kConversionOnlyButtons[] = {&CodecKeys::MP3JointStereo, &CodecKeys::AudioWavBEXTChunk};

// Options a conversion's builder adds that have no place in the final encode: the stream holds no metadata to
// drop, and the joint-stereo switch is not read (the encoder's own default applies).
const char* const kConversionOnlyOptions[] = {"-map_metadata", "-joint_stereo"};

// Codecs whose final encode runs with eight threads.
const char* const kThreadedCodecs[] = {"AIFF", "OPUS", "WAVPACK"};

// Works on a copy, so the caller's codec settings keep what the user chose.
CodecSettings withInitialValues(const CodecSettings& codec)
{
    CodecSettings s = codec;
    for (const CodecMenuKey* key : kConversionOnlyMenus)
        CodecKeys::setInitial(s, *key);
    for (const CodecButtonKey* key : kConversionOnlyButtons)
        CodecKeys::setInitial(s, *key);
    return s;
}

// Removes each occurrence together with the value after it: "-map_metadata", "-1", "-vn" becomes
// "-vn". The index stays put after a removal because the next argument has moved into its place.
QStringList withoutOption(QStringList args, const QString& option)
{
    for (qsizetype i = 0; i < args.size();) {
        // An option that stands last has no value, so only one entry is removed then.
        if (args.at(i) == option)
            args.remove(i, std::min<qsizetype>(2, args.size() - i));
        else
            ++i;
    }
    return args;
}

// The value after the last occurrence of option, as a number; 0 when there is none.
int numberAfter(const QStringList& args, const QString& option)
{
    const qsizetype at = args.lastIndexOf(option);
    // A value that is not a number also gives 0, which streamFormatFor treats as not set.
    return at >= 0 && at + 1 < args.size() ? args.at(at + 1).toInt() : 0;
}

} // namespace

QString secondsText(double seconds)
{
    // The fixed three decimals guarantee a decimal point, so zeros of the whole part are not
    // stripped: 0.75 goes from "0.750" to "0.75", and 10 from "10.000" to "10". Anything that
    // rounds to zero gives "0".
    return QString::number(seconds, 'f', 3).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
}

QStringList pieceArguments(const MergeStreamFormat& format, double gapSeconds, const QString& piecePath)
{
    QStringList a{QStringLiteral("-acodec"),          QStringLiteral("pcm_s16le"), QStringLiteral("-ar"),
                  QString::number(format.sampleRate), QStringLiteral("-ac"),       QString::number(format.channels)};
    if (gapSeconds > 0)
        a << QStringLiteral("-af") << QStringLiteral("apad=pad_dur=") + secondsText(gapSeconds);
    // The format must be named, as raw samples have no header to carry it, and "-vn" keeps a cover
    // picture out of the piece.
    a << QStringLiteral("-vn") << QStringLiteral("-f") << QStringLiteral("s16le") << QStringLiteral("-y") << piecePath;
    return a;
}

JobCommand pieceJob(const QString& source, const QString& segmentStart, const QString& segmentLength,
                    const MergeStreamFormat& format, double gapSeconds, const QString& piecePath,
                    const FilterSettings& filter)
{
    JobCommand job;
    job.codec = QStringLiteral("PCM");
    job.program = ToolPaths::tool(QStringLiteral("coreaudiohelper"));
    job.sourcePath = source;
    job.segmentStart = segmentStart;
    job.segmentLength = segmentLength;
    job.branchArguments = pieceArguments(format, gapSeconds, piecePath);
    job.outputPath = piecePath;
    job.outputName = QFileInfo(piecePath).fileName();
    const FilterJobValues loudness = filterJobValues(filter);
    // The loudness and peak switches of the sheet choose the measuring pass; the target values
    // below go with it.
    job.measurement = Measurement::kindFor(loudness.doscan128, loudness.doNormalizing);
    job.targetLufs = loudness.setTargetLUFS;
    job.normalizeValue = loudness.NormalizeValue;
    return job;
}

namespace {
QStringList streamFormatOptions(const MergeStreamFormat& format)
{
    return {QStringLiteral("-f"),  QStringLiteral("s16le"),
            QStringLiteral("-ar"), QString::number(format.sampleRate),
            QStringLiteral("-ac"), QString::number(format.channels)};
}
} // namespace

JobCommand encodeJob(const FinalEncode& plan, const MergeStreamFormat& format, const QString& streamPath)
{
    JobCommand job;
    job.codec = plan.codec;
    job.program = ToolPaths::tool(QStringLiteral("coreaudiohelper"));
    // These must be input options: the stream says nothing about itself, and a wrong rate or
    // channel count would change its speed and length.
    job.inputOptions = streamFormatOptions(format);
    job.sourcePath = streamPath;
    job.branchArguments = plan.arguments;
    job.outputPath = plan.outputPath;
    job.outputName = QFileInfo(plan.outputPath).fileName();
    return job;
}

QString outputPathFor(const QString& chosenFile, const QString& extension)
{
    // Only the wanted extension counts: with ".mp3", "Song.MP3" stays, while "song.wav" becomes
    // "song.wav.mp3". The size test keeps a text that is nothing but the extension from passing as
    // a complete name.
    if (chosenFile.endsWith(extension, Qt::CaseInsensitive) && chosenFile.size() > extension.size())
        return chosenFile;
    return chosenFile + extension;
}

FinalEncode finalEncode(const QueueRow& firstRow, const CodecSettings& codec, const FilterSettings& filter,
                        const QString& chosenFile)
{
    FinalEncode out;
    // When there is no usable codec this call fills out.error, and the plan is returned with its
    // other fields empty.
    const CodecBranch* branch = CodecArguments::availableBranchForRow(firstRow, codec.page, out.error);
    if (!branch)
        return out;

    // The conversion's own builder on a row with nothing to tag and no cover.
    const QueueRow blank;
    const CodecSettings settings = withInitialValues(codec);
    PrefSettings pref;
    // Together with the blank row this has the builder work without the user's own preferences.
    pref.setChecked(SettingKeys::control(SettingKeys::ignoreMetadata), true);
    JobCommand job;
    branch->build(BranchContext{blank, settings, pref, filter, QString()}, job);

    QStringList args = job.branchArguments;
    for (const char* option : kConversionOnlyOptions)
        args = withoutOption(args, QLatin1String(option));
    if (!args.contains(QLatin1String("-vn")))
        args << QStringLiteral("-vn");
    // Order matters from here: the options that must stand just before the output come after the
    // general ones, then the thread count, and the output path last.
    args << QStringLiteral("-y") << job.optionsBeforeOutput;
    for (const char* name : kThreadedCodecs) {
        // A thread count that the builder has already set is kept rather than given twice.
        if (branch->name == QLatin1String(name) && !job.optionsBeforeOutput.contains(QLatin1String("-threads")))
            args << QStringLiteral("-threads") << QStringLiteral("8");
    }

    out.codec = branch->name;
    out.extension = branch->extension;
    out.outputPath = outputPathFor(chosenFile, branch->extension);
    out.arguments = args << out.outputPath;
    return out;
}

// MergeRun calls this once, before the pieces are made. If another codec is chosen meanwhile, the
// plan is built anew but the stream keeps its format, which is why encodeJob takes the format
// separately. With "-ar 44100" and no "-ac" the result is 44100 Hz and two channels.
MergeStreamFormat streamFormatFor(const FinalEncode& encode)
{
    MergeStreamFormat f;
    const int rate = numberAfter(encode.arguments, QStringLiteral("-ar"));
    const int channels = numberAfter(encode.arguments, QStringLiteral("-ac"));
    f.sampleRate = rate > 0 ? rate : 48000;
    f.channels = channels > 0 ? channels : 2;
    return f;
}

} // namespace MergeArguments
