#pragma once
#include "convert/BranchContext.h"

namespace CodecArguments {

// WAV: PCM of the chosen bit depth, channels, sample rate, tags, BEXT chunk, RF64 header, earwax.
void buildWAVArguments(const BranchContext& ctx, JobCommand& job);

// MP2: channels, sample rate, bit rate, earwax. An MP2 file carries no tags.
void buildMP2Arguments(const BranchContext& ctx, JobCommand& job);

// AIFF with 16-bit PCM: channels, sample rate, tags in an ID3 chunk with the artist also as the AIFF author,
// earwax, and "-threads 8" before the output.
void buildAIFFArguments(const BranchContext& ctx, JobCommand& job);

} // namespace CodecArguments
