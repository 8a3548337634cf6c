#include "convert/PartialOutput.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>

namespace {

// The outputs begun and not yet settled. Never destroyed: an end of the program from inside the event loop (the
// display went away) runs removeUnsettled() while the program's own statics are being destroyed.
struct Unsettled {
    QMutex lock;
    QHash<const PartialOutput*, PartialOutput::Before> files;
};

Unsettled& unsettled()
{
    static Unsettled* const u = new Unsettled;
    return *u;
}

void removeLeft(const PartialOutput::Before& before)
{
    const QFileInfo now(before.path);
    if (!now.exists())
        return;
    // The tool truncates its output when it opens it: an untouched file keeps its size and its time.
    if (before.existed && now.isFile() && now.size() == before.size && now.lastModified() == before.modified)
        return;
    QFile::remove(before.path);
}

} // namespace

PartialOutput::~PartialOutput() { settle(); }

void PartialOutput::begin(const QString& path)
{
    const QFileInfo info(path);
    m_before.path = path;
    m_begun = !path.isEmpty();
    m_before.existed = info.isFile();
    m_before.size = m_before.existed ? info.size() : -1;
    m_before.modified = m_before.existed ? info.lastModified() : QDateTime();
    Unsettled& u = unsettled();
    QMutexLocker locked(&u.lock);
    if (m_begun)
        u.files.insert(this, m_before);
    else
        u.files.remove(this);
}

void PartialOutput::remove()
{
    settle();
    if (m_begun)
        removeLeft(m_before);
}

void PartialOutput::settle()
{
    Unsettled& u = unsettled();
    QMutexLocker locked(&u.lock);
    u.files.remove(this);
}

void PartialOutput::clear()
{
    settle();
    m_before = Before{};
    m_begun = false;
}

void PartialOutput::removeUnsettled()
{
    Unsettled& u = unsettled();
    QMutexLocker locked(&u.lock);
    for (const Before& before : std::as_const(u.files))
        removeLeft(before);
    u.files.clear();
}
