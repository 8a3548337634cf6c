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

// The output's last kLinesSearched lines, oldest first; a carriage return ends a line too.
QStringList lastLines(const QByteArray& output);

// A plain sentence naming the cause found in the output's last lines, the line nearest the end winning; empty
// when none of them gives a known cause.
QString fromToolOutput(const QByteArray& output);

// The tool's last line that says something about the failure: progress reports and the closing summary that
// hides the reason ("Conversion failed!") are passed over, and the tool's component tag ("[mp3 @ 0x55d0] ") is
// left off. Empty when no such line is among the last lines.
QString lastErrorLine(const QByteArray& output);

} // namespace FailureCause
