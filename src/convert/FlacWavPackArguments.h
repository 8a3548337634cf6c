#pragma once
#include "convert/BranchContext.h"

namespace CodecArguments {

// FLAC: channels, sample rate, tags, then the encoder options of the FLAC page (LPC algorithm, prediction order
// search, stereo decorrelation, coefficient precision, partition orders, compression level), earwax. The cover
// (a chosen file, else the cached cover) is left to the job's FLAC post-step.
void buildFLACArguments(const BranchContext& ctx, JobCommand& job);

// The encoder options of the FLAC page alone, in the order they are passed. Combinations the encoder cannot
// take are evened out here (see the .cpp).
QStringList flacEncoderOptions(const CodecSettings& s);

// WavPack: channels, sample rate, tags (twice, the first artist as author), compression level, earwax, and
// "-threads 8" before the output. A chosen cover file goes to the job's WavPack cover post-step
// (writeWavPackCover), whether or not tags are copied.
void buildWavPackArguments(const BranchContext& ctx, JobCommand& job);

// tags (pairs "-metadata", "key=value") with the first artist tag renamed author. With keepArtist the artist
// tag follows the author tag as well.
QStringList withArtistAsAuthor(const QStringList& tags, bool keepArtist);

} // namespace CodecArguments
