#include "convert/PartialOutput.h"

#include <QFile>
#include <QFileInfo>

void PartialOutput::begin(const QString& path)
{
    const QFileInfo info(path);
    m_path = path;
    m_begun = !path.isEmpty();
    m_existed = info.isFile();
    m_size = m_existed ? info.size() : -1;
    m_modified = m_existed ? info.lastModified() : QDateTime();
}

void PartialOutput::remove()
{
    if (!m_begun)
        return;
    const QFileInfo now(m_path);
    if (!now.exists())
        return;
    // The tool truncates its output when it opens it: an untouched file keeps its size and its time.
    if (m_existed && now.isFile() && now.size() == m_size && now.lastModified() == m_modified)
        return;
    QFile::remove(m_path);
}
