/*
 * Holds what one run knows about its paths and picks output names that collide with none of its
 * sources or claimed outputs. Paths are compared as cleaned absolute text and, for files that
 * exist, also by their resolved path, so a link to a source is recognised. uniqueOutputName() does
 * not claim the name it returns: reserve() has to follow before the next row is named, or two rows
 * could get the same one.
 */
#include "convert/ConvertBatch.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// Empty for a missing file; callers test for that, since two missing files would otherwise compare
// as equal.
QString canonical(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() ? info.canonicalFilePath() : QString();
}

// "a/b/song.mp3" → "a/b/song-1.mp3"; "song-1.mp3" → "song-2.mp3".
QString nextVariant(const QString& name)
{
    const int slash = name.lastIndexOf(QLatin1Char('/'));
    const QString folder = name.left(slash + 1);
    const QString file = name.mid(slash + 1);
    int dot = file.lastIndexOf(QLatin1Char('.'));
    // A leading dot starts no extension: ".mp3" becomes ".mp3-1".
    if (dot <= 0)
        dot = file.size();
    QString stem = file.left(dot);
    const QString extension = file.mid(dot);
    // Six digits at most keep the number within int; "song-1234567" is not counted up but becomes
    // "song-1234567-1".
    static const QRegularExpression counted(QStringLiteral("-(\\d{1,6})$"));
    const QRegularExpressionMatch m = counted.match(stem);
    if (m.hasMatch())
        stem = stem.left(m.capturedStart()) + QLatin1Char('-') + QString::number(m.captured(1).toInt() + 1);
    else
        stem += QStringLiteral("-1");
    return folder + stem + extension;
}

} // namespace

QString ConvertBatch::pathKey(const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

void ConvertBatch::answer(const QString& outputPath, bool overwrite)
{
    m_answers.insert(pathKey(outputPath), overwrite);
}

std::optional<bool> ConvertBatch::answerFor(const QString& outputPath) const
{
    // Outranks an earlier "Do not overwrite" for the same file.
    if (overwriteAll)
        return true;
    const auto it = m_answers.constFind(pathKey(outputPath));
    if (it == m_answers.constEnd())
        return std::nullopt;
    return *it;
}

void ConvertBatch::protectSource(const QString& path)
{
    if (path.isEmpty())
        return;
    m_sources.insert(pathKey(path));
    const QString c = canonical(path);
    if (!c.isEmpty())
        m_canonicalSources.insert(c);
}

void ConvertBatch::reserve(const QString& outputPath)
{
    if (!outputPath.isEmpty())
        m_reserved.insert(pathKey(outputPath));
}

bool ConvertBatch::isReserved(const QString& path) const { return m_reserved.contains(pathKey(path)); }

bool ConvertBatch::isProtectedSource(const QString& path) const
{
    if (m_sources.contains(pathKey(path)))
        return true;
    const QString c = canonical(path);
    return !c.isEmpty() && m_canonicalSources.contains(c);
}

bool ConvertBatch::sameAsSource(const QString& path, const QString& ownSource) const
{
    if (isProtectedSource(path))
        return true;
    if (ownSource.isEmpty())
        return false;
    if (pathKey(path) == pathKey(ownSource))
        return true;
    const QString c = canonical(path);
    return !c.isEmpty() && c == canonical(ownSource);
}

QString ConvertBatch::uniqueOutputName(const QString& targetFolder, const QString& name, const QString& ownSource) const
{
    QString candidate = name;
    for (;;) {
        const QString path = targetFolder + QLatin1Char('/') + candidate;
        if (!isReserved(path) && !sameAsSource(path, ownSource))
            return candidate;
        // With song.mp3 reserved and song-1.mp3 a source, the result is song-2.mp3. An existing
        // file that is neither does not make the name change.
        candidate = nextVariant(candidate);
    }
}
