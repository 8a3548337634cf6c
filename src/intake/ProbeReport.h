#pragma once
#include <QString>
#include <QStringList>

// What the transcoder's description of one input ("coreaudiohelper -i FILE") tells about it: the stream facts of
// the first audio stream, whether a picture or video stream is there, the duration, the overall bit rate and
// the tags. Filled by ProbeReport::parse(); the intake builds the file's queue rows from it.
struct ProbeResult {
    bool coverAvailable = false; // a video stream (an embedded cover shows as one)
    QString audioMapNumber;      // index of the first audio stream within the file ("0", "1", "12" ...)
    QString channels;            // channel layout of that stream, title case ("Stereo")
    QString codec;               // its codec, upper case; "PCM" for every PCM variant
    QString artist;
    QString performer; // album artist, "album artist" or performer tag
    QString album;
    QString title;
    QString genre;
    QString year; // first four characters of the date tag
    QString composer;
    QString tracknumber; // part of the track tag before "/"
    QString trackTotal;
    QString copyright;
    QString comment;
    QString duration;            // hh:mm:ss as the transcoder prints it, fraction dropped
    double durationSeconds = -1; // the same with its fraction; -1 when the report gives none
    // The exact length in microseconds, as the probe measured it (not read from the report's text): -1 when
    // none is known. durationUnsure: the container only estimated its length and the probe could not count it.
    qint64 durationMicros = -1;
    bool durationUnsure = false;
    // The file states durationMicros exactly (see AvProbe::Report::lengthStated), and one frame of its audio
    // codec lasts frameMicros (0: no fixed frame).
    bool lengthStated = false;
    qint64 frameMicros = 0;
    QString bitrate;        // overall bit rate, title case ("320 Kb/s")
    QString isEncrypted;    // "encrypted" for a protected audio stream, else empty
    bool inputRead = false; // the transcoder could open the file ("Input #" line present)

    bool hasAudio() const { return !channels.isEmpty(); }
};

namespace ProbeReport {

// The probe's argument list for the transcoder: one input, no output.
QStringList probeArguments(const QString& mediaPath);
// The cover frame: the first video frame of the file written as an image file.
QStringList coverFrameArguments(const QString& mediaPath, const QString& imagePath);
// The picture block of a FLAC file exported by metaflac.
QStringList flacPictureArguments(const QString& flacPath, const QString& imagePath);

// Reads a report (standard output and error of the probe, together).
ProbeResult parse(const QString& report);

// First letter of every blank-separated word raised ("320 kb/s" -> "320 Kb/s").
QString titleCase(const QString& text);

} // namespace ProbeReport
