#pragma once
#include "convert/BranchContext.h"

namespace CodecArguments {

// Ogg Vorbis: channels, sample rate, a quality level chosen by the bit-rate pop-up, the impulse block bias,
// tags, earwax.
void buildOggArguments(const BranchContext& ctx, JobCommand& job);

// Opus: bit rate, channels, tags, VBR mode, application, frame duration, expected packet loss, earwax.
void buildOpusArguments(const BranchContext& ctx, JobCommand& job);

// The channel options of the Opus channel pop-up ("Mono", "Stereo", "Surround", "5.1"). The encoder takes
// three channels only as left, centre, right, and more than two only with channel mapping family 1.
QStringList opusChannelOptions(int index);
// The frame duration in milliseconds for an item of the frame-duration pop-up ("2.5 ms" … "60 ms"): the item's
// number when the encoder takes it, else the next shorter duration it takes.
QString opusFrameDuration(const QString& itemText);

} // namespace CodecArguments
