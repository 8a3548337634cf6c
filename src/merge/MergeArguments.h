#pragma once
#include <QString>
#include <QStringList>

#include "app/ControlValues.h"
#include "convert/JobCommand.h"

struct QueueRow;

// The merge stream: raw signed 16-bit little-endian PCM at one sample rate and channel count, no header. Every
// merge piece is written in this format, so the pieces join byte by byte into one stream, sample-exact, and the
// final encode reads the stream back with the same format given as input options.
struct MergeStreamFormat {
    int sampleRate = 44100;
    int channels = 2;

    static constexpr int bytesPerSample = 2;
    int bytesPerSecond() const { return sampleRate * channels * bytesPerSample; }
};

// The argument lists of a merge: the pieces, the stream as input, the final encode. Pure functions: they read
// the snapshots they are given and run nothing.
namespace MergeArguments {

// A number of seconds as a filter option takes it: plain decimal, no trailing zeros ("0.75", "1", "0.1").
QString secondsText(double seconds);

// The transcoder arguments of one merge piece, after its source input: the audio in the stream's format,
// followed by gapSeconds of silence when gapSeconds is above 0, written to piecePath. The silence is the
// "apad" audio filter, so a loudness or peak gain joins the same filter chain.
QStringList pieceArguments(const MergeStreamFormat& format, double gapSeconds, const QString& piecePath);

// The job of one merge piece: source (of a CUE track only its segment; empty texts for a whole file) into the
// piece at piecePath with pieceArguments(), after the measuring pass the audio processing sheet asks for.
JobCommand pieceJob(const QString& source, const QString& segmentStart, const QString& segmentLength,
                    const MergeStreamFormat& format, double gapSeconds, const QString& piecePath,
                    const FilterSettings& filter);

// The output file of a merge: the chosen file with the codec's extension, unless its name already ends in that
// extension (in any letter case).
QString outputPathFor(const QString& chosenFile, const QString& extension);

// The final encode of a merge.
struct FinalEncode {
    QString codec;         // the output codec's name ("MP3" … "WAVPACK")
    QString extension;     // ".mp3"
    QString outputPath;    // outputPathFor(chosen file, extension)
    QStringList arguments; // everything after the stream input: the codec's options, "-vn", "-y", the output
    QString error;         // why no encode can be built (then the rest is empty)
    bool isValid() const { return error.isEmpty(); }
};

// The final encode into chosenFile. The codec is the codec override of the queue's first row, else the codec of
// the codec panel's page (codec.page). Its options are those a conversion to that codec takes from the same
// controls, in the same order, without tags, cover or metadata mapping: the controls a merge does not read
// (MP3JointStereo, the FLAC decorrelation, precision, partition orders and compression level, the Vorbis block
// bias, the AC3 converter type, the WAV BEXT chunk and RF64 header) count at their initial values. The earwax
// filter applies as in a conversion. AIFF, OPUS and WAVPACK end with "-threads 8" before the output.
FinalEncode finalEncode(const QueueRow& firstRow, const CodecSettings& codec, const FilterSettings& filter,
                        const QString& chosenFile);

// The job of the final encode: the stream, its format given as input options, encoded as the plan says.
JobCommand encodeJob(const FinalEncode& plan, const MergeStreamFormat& format, const QString& streamPath);

// The stream format that suits an encode: its own sample rate and channel count ("-ar", "-ac"); where it sets
// none, 48000 Hz (the rate the Opus encoder works at) and two channels.
MergeStreamFormat streamFormatFor(const FinalEncode& encode);

} // namespace MergeArguments
