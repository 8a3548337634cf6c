#pragma once
#include <QDateTime>
#include <QString>

// The file a tool is about to write, as it was before the tool started. A tool that fails, or is stopped, before
// it has opened its output leaves a file that was there already as it was: that file is not the tool's partial
// output but the user's, and it stays.
//
// From begin() until the output is settled (whole and checked) or removed, the file is also known program-wide,
// so that an end the event loop does not come back from (the display going away) can still remove it:
// removeUnsettled().
class PartialOutput {
public:
    PartialOutput() = default;
    ~PartialOutput();
    PartialOutput(const PartialOutput&) = delete;
    PartialOutput& operator=(const PartialOutput&) = delete;

    // Notes what is at path now; call it right before the tool that writes path starts.
    void begin(const QString& path);
    // Removes what the tool left at the path: nothing before begin(), and nothing when the file there is the one
    // that was there before and is unchanged.
    void remove();
    // The output is whole: an abrupt end of the program leaves it. remove() still removes it.
    void settle();
    // Forgets the file (a new run begins).
    void clear();

    // Removes, as remove() would, every output begun and neither settled nor removed yet, across the program. For
    // the end of the program that no event loop follows; safe from any thread.
    static void removeUnsettled();

    struct Before {
        QString path;
        bool existed = false;
        qint64 size = -1;
        QDateTime modified;
    };

private:
    Before m_before;
    bool m_begun = false;
};
