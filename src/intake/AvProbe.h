#pragma once
#include <QByteArray>
#include <QString>
#include <atomic>
#include <chrono>

// A look at one media file with the transcoder's own libraries, inside this process: the file is opened, its
// streams are examined, and the description the transcoder would print for "-i FILE" is captured as text for
// ProbeReport::parse(). Safe to run on several threads at once; each call captures only its own lines.
namespace AvProbe {

using Clock = std::chrono::steady_clock;

struct Report {
    bool completed = false;      // false: given up at the deadline or on the cancel flag
    QString refusal;             // the plain reason a path was not opened at all (see refusalFor), else empty
    QByteArray text;             // the description, and the open error line when the file could not be read
    QString error;               // why the file did not open, in plain words ("not an audio file, or damaged"), else empty
    QByteArray picture;          // the bytes of the first attached picture (an embedded cover); empty: none
    bool videoWithoutPicture = false;  // a video stream that is no attached picture (a real video)
};

// What a path is, looked at before anything opens it: empty for a regular file with content, else the reason it
// is no media file: "not found" (also a link that leads nowhere or in a loop), "not a regular file" (a folder,
// FIFO, device or socket: opening one could wait for ever), "empty", or "not readable".
QString refusalFor(const QString& path);

// Examines the file. Refused paths (refusalFor) are never opened. Reading stops at the deadline or as soon as
// *cancel becomes true (the report then has completed = false).
Report probe(const QString& path, Clock::time_point deadline, const std::atomic_bool* cancel = nullptr);

} // namespace AvProbe
