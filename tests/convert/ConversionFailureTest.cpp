// Why a conversion failed, in the user's words, from the transcoder's output as ffmpeg 5.1 prints it: the
// transcoder's own terms never reach the report.
#include <gtest/gtest.h>

#include "convert/ConversionFailure.h"

namespace {

// Feeds fixed transcoder output to ConversionFailure::reason and checks the sentence that comes
// back, so the test itself starts no transcoder. A helper wraps each text in the result of a run
// that failed, a table pairs the texts with the sentences wanted, and one loop puts every row
// through the same two checks: the exact wording, then the absence of transcoder terms. The rows
// share no state, so their order does not matter.
ToolProcess::Result failedWith(const QByteArray& output)
{
    // A tool that did start and then exited with a nonzero code. These values are the same for
    // each row, which leaves the output as the only thing that can lead to different sentences.
    ToolProcess::Result r;
    r.started = true;
    r.exitCode = 1;
    r.output = output;
    return r;
}

} // namespace

// The rows also fix which line wins. A specific cause beats the general line after it: the
// rematrix text gives the channels sentence, while "Error while processing the decoded data" alone
// gives "could not be made ready". A full disk wins even though the missing decoder is printed
// first. Text inside a metadata block does not count. An unknown message yields "did not explain",
// but a bare "Conversion failed!" yields "without saying why".
TEST(ConversionFailure, TheTranscodersTermsBecomePlainWords)
{
    const struct {
        const char* what;
        // Adjacent literals are joined, so only \n ends a line: the rematrix message spans two
        // literals yet reaches the code as one line.
        QByteArray output;
        // The whole sentence, compared character for character, so any rewording in
        // ConversionFailure has to be made here too.
        const char* expected;
    } cases[] = {
        {"no decoder for the source's audio",
         "Stream mapping:\n  Stream #0:0 -> #0:0 (? (?) -> mp3 (libmp3lame))\n"
         "Decoder (codec none) not found for input stream #0:0\n",
         "The file's audio is in a format that cannot be decoded."},
        {"channels without a layout: the cause stands above the line that ends the run",
         "[auto_aresample_0 @ 0x55c0] [SWR @ 0x55c0] Rematrix is needed between 30 channels and stereo but there is "
         "not enough information to do it\n"
         "[auto_aresample_0 @ 0x55c0] Failed to configure output pad on auto_aresample_0\n"
         "Error reinitializing filters!\nFailed to inject frame into filter network: Invalid argument\n"
         "Error while processing the decoded data for stream #0:0\nConversion failed!\n",
         "The file's channels cannot be mixed to the chosen format's channels: the file does not say which speaker "
         "each one is for."},
        {"the decoded audio not taken, cause unknown", "Error while processing the decoded data for stream #0:0\n",
         "The audio read from the file could not be made ready for the chosen format."},
        {"no audio stream to map",
         "Stream map '0:a:0' matches no streams.\nTo ignore this, add a trailing '?' to the map.\n",
         "The file holds no audio that can be converted."},
        {"a decoding error that ends the run",
         "[flac @ 0x5581] invalid sync code\nError while decoding stream #0:0: Operation not supported\n",
         "The file is damaged: its audio cannot be decoded."},
        {"the output's header refused",
         "[ipod @ 0x55d0] Could not find tag for codec pcm_s16le in stream #0, codec not currently supported in "
         "container\nCould not write header for output file #0 (incorrect codec parameters ?): Invalid argument\n",
         "The output file could not be started: the chosen format does not take this audio with these settings."},
        {"a cause the user can act on comes first",
         "Decoder (codec none) not found for input stream #0:0\n/m/out.mp3: No space left on device\n",
         "The disk is full: there is no space left to write the file."},
        {"an encoder that gives up",
         "[libmp3lame @ 0x55d0] Error while encoding: Invalid argument\nConversion failed!\n",
         "The audio could not be encoded in the chosen format with these settings."},
        {"the filters' end refused, its cause above it",
         "[Parsed_volume_0 @ 0x55d0] Error while filtering: Invalid argument\n"
         "Error marking filters as finished\nConversion failed!\n",
         "The audio read from the file could not be made ready for the chosen format."},
        {"the filters' end refused, nothing above it", "Error marking filters as finished\n",
         "The audio read from the file could not be made ready for the chosen format."},
        {"the output's description is the last thing written",
         "Output #0, flac, to '/m/out.flac':\n  Metadata:\n    encoder         : Lavc59.37.100 flac\n"
         "  Stream #0:0: Audio: flac, 44100 Hz, stereo, s16, 128 kb/s\n      Metadata:\n"
         "        encoder         : Lavc59.37.100 flac\n",
         "The conversion failed without saying why."},
        {"a tag that reads like a cause is no cause",
         "Input #0, wav, from '/m/in.wav':\n  Metadata:\n    title           : No space left on device\n"
         "    comment         : Error while decoding\n"
         "[mp3 @ 0x55d0] Invalid audio stream. Exactly one MP3 audio stream is required.\n"
         "Could not write header for output file #0 (incorrect codec parameters ?): Invalid argument\n",
         "The output file could not be started: the chosen format does not take this audio with these settings."},
        {"the muxer cannot write", "[out#0/mp3 @ 0x55d0] Error submitting a packet to the muxer: Broken pipe\n",
         "The output file could not be written."},
        {"a line not known is never shown",
         "[libfoo @ 0x55d0] Quantizer table exhausted at block 7\nConversion failed!\n",
         "The converter gave up on this file for a reason it did not explain."},
        {"nothing said", "Conversion failed!\n", "The conversion failed without saying why."},
    };
    for (const auto& c : cases) {
        // The program path is the same for all rows, and no expected sentence mentions it.
        const QString reason = ConversionFailure::reason(QStringLiteral("/bin/true"), failedWith(c.output));
        EXPECT_EQ(reason.toStdString(), std::string(c.expected)) << c.what;
        // This also guards the table: a term copied into both the code and the expected column
        // would pass the comparison above but fail here. Case is ignored, and the space in "Error
        // " and the # in "stream #" narrow the match, so "encoded" and a plain "stream" remain
        // allowed.
        for (const char* internal : {"Lavc", "@ 0x", "Error ", "stream #", "encoder"})
            EXPECT_FALSE(reason.contains(QLatin1String(internal), Qt::CaseInsensitive)) << c.what;
    }
}
