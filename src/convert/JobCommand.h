#pragma once
#include <QString>
#include <QStringList>

// Everything one row's conversion job needs, as the codec branch built it. The run engine copies these values
// into its job record, runs the transcoder with arguments(), then runs the post-steps named here and finally
// removes temporaryFiles.
struct JobCommand {
    QString codec;               // the output codec's name ("MP3", "AAC" …)
    QString program;             // the transcoder
    QString sourcePath;          // the transcoder's first input

    // The codec's part of the argument list: starts with "-acodec" (a loudness or peak gain filter goes in
    // front of it), ends with "-y", any optionsBeforeOutput, and the output path.
    QStringList branchArguments;
    // Options a codec wants right before the output path (after "-y"); put there by the branch frame.
    QStringList optionsBeforeOutput;

    QString outputName;          // relative to the target folder; may begin with folders (folderfilenaam)
    QString outputPath;          // target folder + "/" + outputName (targetFile)

    // The row's cover picture: a chosen cover file, or a JPEG written from the row's cached cover.
    QString coverPath;
    bool coverInput = false;     // MP3: coverPath is the transcoder's second input, mapped into the file
    bool addM4APic = false;      // AAC, ALAC: add coverPath to outputPath after the conversion
    bool addflacPic = false;     // FLAC: import coverPath into outputPath after the conversion
    bool addWavPackPic = false;  // WAVPACK: writeWavPackCover(outputPath, coverPath) after the conversion

    bool addM4ATrackTotal = false; // AAC, ALAC: write m4ATrackTotal into outputPath after the conversion
    QString m4ATrackTotal;

    // Files written for this job only (the cover JPEG). Keep them until the post-steps have run, then delete them.
    QStringList temporaryFiles;

    // Puts the gain of a loudness or peak measurement ("-3.5" dB) in front of the encoder option. When the branch
    // already filters the audio ("-af earwax"), the gain joins that filter chain, since the transcoder would
    // use only one of two "-af" options.
    void addGainFilter(const QString& gainDb);

    // The whole argument list of the transcoder: the seek of a CUE track (input option), the source, the MP3
    // cover input, the length limit of a CUE track, then branchArguments. Empty segment values add nothing.
    QStringList arguments(const QString& segmentStart = {}, const QString& segmentLength = {}) const;
};
