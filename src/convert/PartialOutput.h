#pragma once
#include <QDateTime>
#include <QString>

// The file a tool is about to write, as it was before the tool started. A tool that fails, or is stopped, before
// it has opened its output leaves a file that was there already as it was: that file is not the tool's partial
// output but the user's, and it stays.
class PartialOutput {
public:
    // Notes what is at path now; call it right before the tool that writes path starts.
    void begin(const QString& path);
    // Removes what the tool left at the path: nothing before begin(), and nothing when the file there is the one
    // that was there before and is unchanged.
    void remove();
    // Forgets the file (a new run begins).
    void clear() { *this = PartialOutput{}; }

private:
    QString m_path;
    bool m_begun = false;
    bool m_existed = false;
    qint64 m_size = -1;
    QDateTime m_modified;
};
