#pragma once
#include <QHash>
#include <QSet>
#include <QString>
#include <optional>

// The values that live for one conversion run: the answers to the overwrite questions ("Overwrite All" among
// them), the output files claimed by rows already handed out, and the sources of the run, which no output may
// replace. Created empty when a run starts.
class ConvertBatch {
public:
    // "Overwrite All" was answered in this run: no later row is asked about an existing file.
    bool overwriteAll = false;

    // The user's answer about replacing the existing file at outputPath.
    void answer(const QString& outputPath, bool overwrite);
    // The answer given about outputPath in this run (true for every file after "Overwrite All"), if any.
    std::optional<bool> answerFor(const QString& outputPath) const;

    // A source that a row of this run reads. Register every checked row's source when the run starts, so that
    // no output, of any row, can replace a source before its own row has read it.
    void protectSource(const QString& path);
    // An output path handed to a job of this run.
    void reserve(const QString& outputPath);

    bool isReserved(const QString& path) const;
    bool isProtectedSource(const QString& path) const;

    // name (relative to targetFolder), or the first variant of it ("-1", "-2" … before the extension, or a
    // trailing "-n" counted up) whose path no earlier row of this run claimed and that is not a source of the
    // run; ownSource is always treated as a source.
    QString uniqueOutputName(const QString& targetFolder, const QString& name, const QString& ownSource) const;

    // The form under which paths are compared: absolute and cleaned.
    static QString pathKey(const QString& path);

private:
    bool sameAsSource(const QString& path, const QString& ownSource) const;

    QSet<QString> m_reserved;
    QHash<QString, bool> m_answers;   // path keys
    QSet<QString> m_sources;          // path keys
    QSet<QString> m_canonicalSources; // resolved paths of sources that exist (links, "..")
};
