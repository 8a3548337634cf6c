#pragma once
#include <QString>
#include <QStringList>

#include "convert/Measurement.h"

// One transcoder job, whole: what the codec branch (or the merge) built for it, and all the job engine runs.
// The engine runs arguments() with this program, after the measuring pass named here when there is one (its
// gain goes into the list through addGainFilter()), then the post-steps named here, and finally removes
// temporaryFiles. The golden argument lists and the real-transcoder tests read the same arguments().
struct JobCommand {
    QString codec;      // the output codec's name ("MP3", "AAC" …)
    QString program;    // the transcoder
    QString sourcePath; // the transcoder's first input

    // Options of the first input before its seek: the format of a raw stream ("-f s16le -ar 44100 -ac 2").
    QStringList inputOptions;
    // One track of a CUE-split file: the seek in the source (an input option) and the track's length.
    // Empty values add nothing.
    QString segmentStart;
    QString segmentLength;

    // The codec's part of the argument list: starts with "-acodec" (a loudness or peak gain filter goes in
    // front of it), ends with "-y", any optionsBeforeOutput, and the output path.
    QStringList branchArguments;
    // Options a codec wants right before the output path (after "-y"); put there by the branch frame.
    QStringList optionsBeforeOutput;

    QString outputName; // relative to the target folder; may begin with folders (folderfilenaam)
    QString outputPath; // target folder + "/" + outputName (targetFile)

    // The row's cover picture: a chosen cover file, or a JPEG written from the row's cached cover.
    QString coverPath;
    bool coverInput = false;    // MP3: coverPath is the transcoder's second input, mapped into the file
    bool addM4APic = false;     // AAC, ALAC: add coverPath to outputPath after the conversion
    bool addflacPic = false;    // FLAC: import coverPath into outputPath after the conversion
    bool addWavPackPic = false; // WAVPACK: writeWavPackCover(outputPath, coverPath) after the conversion

    bool addM4ATrackTotal = false; // AAC, ALAC: write m4ATrackTotal into outputPath after the conversion
    QString m4ATrackTotal;

    // The measuring pass before the conversion (loudness to targetLufs, or peak to 0 dB / -1 dB).
    Measurement::Kind measurement = Measurement::Kind::None;
    double targetLufs = -23;
    int normalizeValue = 1;

    // What the finished output must be for the job to count as done (see OutputCheck): the length it should
    // have (0: unknown, then any audio of some length will do), and for a headerless stream (a merge piece) its
    // bytes a second, by which its size gives its length.
    double expectedSeconds = 0;
    // How far short of that the output may fall, in seconds; below 0: OutputCheck's share of the length.
    double allowedShortfall = -1;
    int rawBytesPerSecond = 0;

    // Files written for this job only (the cover JPEG). Keep them until the post-steps have run, then delete them.
    QStringList temporaryFiles;

    // Puts the gain of a loudness or peak measurement in front of the encoder option ("-af volume=-3.5dB").
    // When the branch already filters the audio ("-af earwax"), the gain joins that filter chain, since the
    // transcoder would use only one of two "-af" options. Without an encoder option it goes in front of the
    // output path.
    void addGainFilter(double gainDb);

    // The input part: the input options, the seek of a CUE track, then the source as input 0.
    QStringList timestart() const;
    // Everything after the source input ("terminal line": the command's tail): the MP3 cover input, the length
    // limit of a CUE track, branchArguments.
    QStringList terminallijn() const;
    // The whole argument list of the transcoder: timestart(), "-i" and the source, terminallijn().
    QStringList arguments() const;
};
