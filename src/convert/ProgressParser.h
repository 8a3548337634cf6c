#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

// Follows the transcoder's progress reports. The tool writes records ended by "\n" or "\r" (its status line is
// rewritten with "\r"); chunks from the process may end inside a record, so the unfinished tail is kept until
// the rest arrives and only whole records are read. The "time=" field of each record is the position reached.
class ProgressParser {
public:
    // Reads a chunk of output. True when it held a new, later time.
    bool feed(QByteArrayView chunk);
    // Reads the tail that no record end followed (call when the tool has ended).
    bool finish();

    // The latest time reached, in seconds; -1 before the first report.
    double seconds() const { return m_seconds; }

    // The time of one record: "time=01:02:03.45" → 3723.45. Nothing for a record without a time, "time=N/A",
    // or a malformed field. A negative time (the tool's start-up offset) reads as 0.
    static std::optional<double> timeOf(QByteArrayView record);

    // seconds as a share of duration, 0 to 100; -1 when the duration is unknown (0 or less).
    static double percent(double seconds, double duration);
    // The text the queue's progress column holds: one decimal ("39.5"); empty for -1.
    static QString percentText(double percent);

private:
    bool takeRecord(QByteArrayView record);

    QByteArray m_pending;
    double m_seconds = -1;
};
