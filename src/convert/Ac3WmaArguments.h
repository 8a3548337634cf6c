#pragma once
#include "convert/BranchContext.h"

namespace CodecArguments {

// AC-3 (floating or fixed point) or E-AC-3: channels, sample rate, bit rate, tags, downmix mode, copyright and
// original indicators, earwax, A/D converter type.
void buildAC3Arguments(const BranchContext& ctx, JobCommand& job);

// Windows Media Audio version 2: channels (at most two), sample rate, bit rate, tags, earwax.
void buildWMAArguments(const BranchContext& ctx, JobCommand& job);

// The WMA encoder writes at most two channels; "Surround" and "5.1" are written as stereo.
inline constexpr int wmaMaxChannels = 2;
// What the WMA page says about it.
QString wmaChannelLimitNote();

} // namespace CodecArguments
