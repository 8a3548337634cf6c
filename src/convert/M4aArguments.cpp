#include "convert/M4aArguments.h"

#include "convert/TagArguments.h"

namespace CodecArguments {

namespace {

// The tag block of both MPEG-4 codecs: the tags; the track total and the cover go to the job's post-steps.
void m4aTagBlock(const BranchContext& ctx, JobCommand& job)
{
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
    QStringList& a = job.branchArguments;
    // The constant bit-rate encoder of old is not part of the transcoder: the built-in one runs at the chosen
    // bit rate in both modes.
    if (isChecked(s, QStringLiteral("AACCBR"), false))
        a = QStringList{QStringLiteral("-acodec"), QStringLiteral("aac")};
    else
        a = QStringList{QStringLiteral("-acodec"), QStringLiteral("aac"), QStringLiteral("-strict"),
                        QStringLiteral("-2")};
    a << QStringLiteral("-ac") << channelCount(popupIndex(s, QStringLiteral("audioAACChannels"), 1));
    a << QStringLiteral("-ar") << hertz(popupText(s, QStringLiteral("audioAACSampleRate"), QStringLiteral("44100Hz")));
    a << QStringLiteral("-ab")
      << kilobits(popupText(s, QStringLiteral("audioAACBitRate"), QStringLiteral("128kbit/s")));
    a << QStringLiteral("-map_metadata") << QStringLiteral("-1");
    m4aTagBlock(ctx, job);
    const int stereoMode = popupIndex(s, QStringLiteral("audioAACStereoMode"), 0);
    if (stereoMode == 1)
        a << QStringLiteral("-aac_ms") << QStringLiteral("0");
    else if (stereoMode == 2)
        a << QStringLiteral("-aac_ms") << QStringLiteral("1");
    if (earwax(ctx.filter))
        a << QStringLiteral("-af") << QStringLiteral("earwax");
    a << QStringLiteral("-vn");
}

void buildALACArguments(const BranchContext& ctx, JobCommand& job)
{
    const CodecSettings& s = ctx.codec;
    QStringList& a = job.branchArguments;
    a = QStringList{QStringLiteral("-acodec"), QStringLiteral("alac"), QStringLiteral("-strict"),
                    QStringLiteral("experimental")};
    a << QStringLiteral("-ac") << channelCount(popupIndex(s, QStringLiteral("audioALACChannels"), 1));
    a << QStringLiteral("-ar") << hertz(popupText(s, QStringLiteral("audioALACSampleRate"), QStringLiteral("44100Hz")));
    a << QStringLiteral("-map_metadata") << QStringLiteral("-1");
    m4aTagBlock(ctx, job);
    if (earwax(ctx.filter))
        a << QStringLiteral("-af") << QStringLiteral("earwax");
    a << QStringLiteral("-vn");
}

} // namespace CodecArguments
