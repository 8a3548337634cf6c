#pragma once
#include <QString>

struct QueueRow;

// The check a finished transcoder job must pass before anything counts it as done: its output opens, holds an
// audio stream, and lasts about as long as the job's input. A tool that exits with 0 after reading only part of
// a damaged source (a truncated FLAC, an MP3 with garbage inside, a WAV header without samples) leaves a short
// or empty file; that file must never let its row be marked converted or its source go to the Trash.
//
// The output is read in-process with libavformat (the transcoder's own libraries): its container, its streams,
// and the duration the container or the audio stream states.
namespace OutputCheck {

// What libavformat reads of a file.
struct Reading {
    bool opened = false; // the file opens as a media file
    bool audio = false;  // it holds an audio stream
    double seconds = -1; // its duration; -1 when it states none
    QString error;       // why it did not open (libavformat's words, for logs)
};

Reading read(const QString& path);

// The tolerance. Encoders never make a file shorter than its input (MP3, MP2, AC3, WMA and Opus pad to whole
// frames and come out longer; AAC, ALAC, FLAC, WAV, AIFF, Vorbis and WavPack match it to the sample), so the
// allowance only covers how the expected length is known. Where the source states it exactly (a count of
// samples, a duration in its header), an output may fall short by kShortfallSeconds (a rate change may cut the
// last partial frame, a duration in milliseconds is rounded) and kShortfallFrames of the source codec's frames
// (a decoder may hold back a frame the header counts), however long the file: a copy that lost more fails.
// Where the length was measured from what is there, or is a CUE segment's (rounded to its frame), by
// max(kShortfallSeconds, kShortfallShare × expected).
inline constexpr double kShortfallSeconds = 0.1;
inline constexpr double kShortfallShare = 0.02;
inline constexpr int kShortfallFrames = 2;
// Frames longer than this are counted at it: the long frames of lossless codecs (APE's 73,728 samples, TTA's
// second) decode whole.
inline constexpr double kShortfallFrameSeconds = 0.1;

// The allowance for a source that states its length exactly, one frame of whose codec lasts frameSeconds.
double statedShortfall(double frameSeconds);

// True when seconds falls short of expected by more than the tolerance: allowance seconds, or the share rule
// when allowance is below 0; false when expected is unknown (0 or less).
bool isTooShort(double seconds, double expected, double allowance = -1);

// What is wrong with an output that was read, in the user's words ("The output holds no audio.", "Only 0.1 s of
// 1.6 s could be read."); empty when it is sound. expected: the length the job should give, 0 when unknown (then
// only an audio stream of some length is asked for); allowance as for isTooShort.
QString problem(const Reading& reading, double expected, double allowance = -1);

// The same for a headerless stream of bytesPerSecond bytes a second (a merge piece): its length is its size.
QString rawProblem(const QString& path, int bytesPerSecond, double expected);

// The length a job on this row should give: the CUE segment's length for one track of a split file (to the end
// of the file for the last track), else the length the row's probe measured (QueueRow::lengthMicros), else the
// row's duration columns; 0 when the queue does not know it (also when the probe could not trust the length).
double expectedSeconds(const QueueRow& row);
// How far short of that an output of the row may fall, in seconds: statedShortfall for a whole source that
// states its length exactly; -1 (the share rule) for any other.
double allowedShortfall(const QueueRow& row);

// "1.6 s", as the messages above show a length: rounded to the tenth.
QString secondsText(double seconds);
// The same for what an output holds, rounded down, so that the message never claims more than was read: an
// output of 1.17 s holds "1.1 s".
QString readSecondsText(double seconds);

} // namespace OutputCheck
