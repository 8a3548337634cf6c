#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

// What a failed tool's output says about the cause, in the user's words. Tools report the system's reason on a
// line of their own ("out.mp3: No space left on device", "av_interleaved_write_frame(): Permission denied") and
// often end with a line that hides it ("Conversion failed!"); this looks at the last lines for a reason the user
// can act on.
namespace FailureCause {

// How many of the output's last lines are searched.
inline constexpr int kLinesSearched = 20;

// Those of the output's last kLinesSearched lines that say anything, oldest first; a carriage return ends a line too.
// Progress, the closing summary that hides the reason ("Conversion failed!") and the description a transcoder
// prints of its inputs and outputs (their streams and tags: "encoder : Lavc59.37.100 flac", a title that reads
// like an error) are passed over.
QStringList lastLines(const QByteArray& output);

// A plain sentence naming the cause found in the output's last lines, the line nearest the end winning; empty
// when none of them gives a known cause.
QString fromToolOutput(const QByteArray& output);

// The tool's last line that says something about the failure (the last of lastLines), without the tool's
// component tag ("[mp3 @ 0x55d0] "). Empty when there is none.
QString lastErrorLine(const QByteArray& output);

} // namespace FailureCause
