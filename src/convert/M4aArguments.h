#pragma once
#include "convert/BranchContext.h"

namespace CodecArguments {

// AAC in an MPEG-4 file: encoder, channels, sample rate, bit rate, tags, stereo mode, earwax. The cover and the
// track total are left to the job's post-steps.
void buildAACArguments(const BranchContext& ctx, JobCommand& job);
// ALAC in an MPEG-4 file: channels and sample rate, tags, earwax; cover and track total as for AAC.
void buildALACArguments(const BranchContext& ctx, JobCommand& job);

} // namespace CodecArguments
