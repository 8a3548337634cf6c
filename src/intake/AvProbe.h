#pragma once
#include <QByteArray>
#include <QtGlobal>
#include <QString>
#include <atomic>
#include <chrono>
#include <memory>

// A look at one media file with the transcoder's own libraries, inside this process: the file is opened, its
// streams are examined, and the description the transcoder would print for "-i FILE" is captured as text for
// ProbeReport::parse(). Safe to run on several threads at once; each call captures only its own lines.
namespace AvProbe {

using Clock = std::chrono::steady_clock;

struct Report {
    bool completed = false; // false: given up at the deadline or on the cancel flag
    QString refusal;        // the plain reason a path was not opened at all (see refusalFor), else empty
    QByteArray text;        // the description, and the open error line when the file could not be read
    QString error;          // why the file did not open, in plain words ("not an audio file, or damaged"), else empty
    // The bytes of the first attached picture (an embedded cover); empty: none. A picture met before comes in the
    // buffer kept then (see PictureParameters); else they may stay in the libraries' buffer, which pictureOwner
    // keeps: whoever keeps them longer than the report takes them with PictureBytes::owned.
    QByteArray picture;
    size_t pictureHash = 0; // their digest (PictureBytes)
    std::shared_ptr<const void> pictureOwner;
    bool videoWithoutPicture = false; // a video stream that is no attached picture (a real video)
    // The exact length in microseconds: what the container states or, where it only estimates the length from
    // the bit rate, what the audio packets add up to when read to the end (the description then states that
    // length too). -1: none known.
    qint64 durationMicros = -1;
    // The container only estimated its length and the packets could not be read to the end within the probe's
    // limits: the length in the description is a guess, not a length to judge anything by.
    bool durationUnsure = false;
    // durationMicros is a length the file states to the sample or the millisecond (a count of samples or frames,
    // a duration in its header, a track's own duration), not one measured from what is there: an output may fall
    // short of it only by what encoders and rounding need.
    bool lengthStated = false;
    // The length of one frame of the audio stream's codec, in microseconds; 0 when the codec has no fixed frame.
    qint64 frameMicros = 0;
};

// What one probe may read. Opening a file reads its header and tags (with their pictures); examining its streams
// then reads on from there. A file that shows no stream within that is not read on: a large file of zeros named
// .mp3 would keep a parser buffering for as long as it is read. The length read of a file whose container only
// estimates its length reads packets to the end, freeing each one, but stops when no packet has come for a while.
inline constexpr qint64 kOpenReadBytes = 32 * 1024 * 1024;
inline constexpr qint64 kExamineReadBytes = 16 * 1024 * 1024;
inline constexpr qint64 kLengthReadBytes = qint64(1) << 30;
inline constexpr qint64 kLengthReadStallBytes = 16 * 1024 * 1024;

// Routes the libraries' log lines of the calling thread into a buffer while it lives, up to the level the
// transcoder prints; lines logged on other threads are not taken. The probe captures its description with it.
class CaptureScope {
public:
    explicit CaptureScope(QByteArray* buffer);
    ~CaptureScope();
    CaptureScope(const CaptureScope&) = delete;
    CaptureScope& operator=(const CaptureScope&) = delete;
};

// What a path is, looked at before anything opens it: empty for a regular file with content, else the reason it
// is no media file: "not found" (also a link that leads nowhere or in a loop), "not a regular file" (a folder,
// FIFO, device or socket: opening one could wait for ever), "empty", or "not readable".
QString refusalFor(const QString& path);

// Examines the file. Refused paths (refusalFor) are never opened. Reading stops at the deadline or as soon as
// *cancel becomes true (the report then has completed = false). The length read of a file whose length is only
// estimated gives up before the deadline, so that the probe itself still completes (durationUnsure).
Report probe(const QString& path, Clock::time_point deadline, const std::atomic_bool* cancel = nullptr);

} // namespace AvProbe
