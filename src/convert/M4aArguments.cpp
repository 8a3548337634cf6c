/*
 * Builds the transcoder arguments for the two MPEG-4 audio codecs and fills in the fields the
 * later tagging steps need. Each builder starts the job's branch list afresh, adds the channel
 * count and sample rate, clears the source's metadata, has the shared tag block append its own
 * tags, and closes with the filter and stream options. The track total and cover path travel in
 * the job itself, each with a flag that is set only when there is something to add.
 */
#include "convert/M4aArguments.h"

#include "codecs/CodecKeys.h"

#include "convert/TagArguments.h"

namespace CodecArguments {

namespace {

// The tag block of both MPEG-4 codecs: the tags; the track total and the cover go to the job's post-steps.
void m4aTagBlock(const BranchContext& ctx, JobCommand& job)
{
    // Returning here leaves the flags and the cover path untouched; as the builders have already
    // added "-map_metadata -1", the output then gets neither the source's tags nor the row's.
    if (ignoreMetadata(ctx.pref))
        return;
    job.branchArguments << tagArguments(ctx);
    job.m4ATrackTotal = TagArguments::trackTotal(TagArguments::trackValue(ctx.row));
    job.addM4ATrackTotal = !job.m4ATrackTotal.isEmpty();
    job.coverPath = chooseCover(ctx, job, true);
    job.addM4APic = !job.coverPath.isEmpty();
}

} // namespace

void buildAACArguments(const BranchContext& ctx, JobCommand& job)
{
    const CodecSettings& s = ctx.codec;
    // A reference, not a copy: m4aTagBlock() appends to this same list, so its tags land between
    // the metadata switch and the options below.
    QStringList& a = job.branchArguments;
    // The constant bit-rate encoder of old is not part of the transcoder: the built-in one runs at the chosen
    // bit rate in both modes.
    if (CodecKeys::read(s, CodecKeys::AACCBR))
        a = QStringList{QStringLiteral("-acodec"), QStringLiteral("aac")};
    else
        a = QStringList{QStringLiteral("-acodec"), QStringLiteral("aac"), QStringLiteral("-strict"),
                        QStringLiteral("-2")};
    a << QStringLiteral("-ac") << channelCount(CodecKeys::read(s, CodecKeys::audioAACChannels));
    a << QStringLiteral("-ar") << hertz(CodecKeys::readText(s, CodecKeys::audioAACSampleRate));
    a << QStringLiteral("-ab") << kilobits(CodecKeys::readText(s, CodecKeys::audioAACBitRate));
    a << QStringLiteral("-map_metadata") << QStringLiteral("-1");
    m4aTagBlock(ctx, job);
    const int stereoMode = CodecKeys::read(s, CodecKeys::audioAACStereoMode);
    // Mode 1 switches mid/side coding off and mode 2 forces it on; with other values the option is
    // left out and the encoder decides.
    if (stereoMode == 1)
        a << QStringLiteral("-aac_ms") << QStringLiteral("0");
    else if (stereoMode == 2)
        a << QStringLiteral("-aac_ms") << QStringLiteral("1");
    if (earwax(ctx.filter))
        a << QStringLiteral("-af") << QStringLiteral("earwax");
    // Keeps a picture embedded in the source from being taken along as a video stream; the cover
    // is added by a post-step.
    a << QStringLiteral("-vn");
}

void buildALACArguments(const BranchContext& ctx, JobCommand& job)
{
    const CodecSettings& s = ctx.codec;
    QStringList& a = job.branchArguments;
    a = QStringList{QStringLiteral("-acodec"), QStringLiteral("alac"), QStringLiteral("-strict"),
                    QStringLiteral("experimental")};
    a << QStringLiteral("-ac") << channelCount(CodecKeys::read(s, CodecKeys::audioALACChannels));
    a << QStringLiteral("-ar") << hertz(CodecKeys::readText(s, CodecKeys::audioALACSampleRate));
    a << QStringLiteral("-map_metadata") << QStringLiteral("-1");
    m4aTagBlock(ctx, job);
    if (earwax(ctx.filter))
        a << QStringLiteral("-af") << QStringLiteral("earwax");
    a << QStringLiteral("-vn");
}

} // namespace CodecArguments
