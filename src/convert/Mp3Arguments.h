#pragma once
#include "convert/BranchContext.h"

namespace CodecArguments {

// MP3 (libmp3lame): bit rate or VBR quality, channels, sample rate, bit reservoir, joint stereo, earwax, tags,
// the cover as the transcoder's second input, the ID3 version.
void buildMP3Arguments(const BranchContext& ctx, JobCommand& job);

} // namespace CodecArguments
