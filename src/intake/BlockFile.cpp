/*
 * Serves reads from two cached blocks. readData() splits a request at block boundaries and copies
 * each piece from blockAt(), which goes to the file only when neither block holds the offset. The
 * blocks and the size last until close().
 */
#include "intake/BlockFile.h"

#include <algorithm>
#include <cstring>

BlockFile::BlockFile(const QString& path) : m_file(path) {}

BlockFile::~BlockFile() { close(); }

bool BlockFile::open(OpenMode mode)
{
    if ((mode & ReadWrite) != ReadOnly || isOpen())
        return false;
    // The blocks are the buffer: neither this device nor the file buffers again.
    if (!m_file.open(ReadOnly | Unbuffered))
        return false;
    m_size = m_file.size();
    return QIODevice::open(ReadOnly | Unbuffered);
}

void BlockFile::close()
{
    if (!isOpen())
        return;
    QIODevice::close();
    m_file.close();
    m_first = {};
    m_last = {};
    m_size = 0;
}

const BlockFile::Block* BlockFile::blockAt(qint64 offset)
{
    if (m_first.holds(offset))
        return &m_first;
    if (m_last.holds(offset))
        return &m_last;
    // Offset 70000 gives 65536, the start of the third block, which goes into m_last.
    const qint64 at = offset - offset % kBlockBytes;
    Block& block = at == 0 ? m_first : m_last;
    // Emptied first, so that after a failed seek or read holds() matches nothing.
    block = {};
    if (!m_file.seek(at))
        return nullptr;
    ++m_fileReads;
    block.bytes = m_file.read(kBlockBytes);
    if (block.bytes.isEmpty())
        return nullptr;
    block.at = at;
    // A short block can end before the offset.
    return block.holds(offset) ? &block : nullptr;
}

qint64 BlockFile::readData(char* data, qint64 maxSize)
{
    qint64 done = 0;
    while (done < maxSize) {
        // pos() stays put during this call; QIODevice advances it afterwards by the count
        // returned.
        const qint64 offset = pos() + done;
        if (offset >= m_size)
            break;
        const Block* block = blockAt(offset);
        // Bytes already copied are returned as a short read.
        if (!block)
            return done > 0 ? done : -1;
        const qint64 from = offset - block->at;
        const qint64 n = std::min(maxSize - done, qint64(block->bytes.size()) - from);
        std::memcpy(data + done, block->bytes.constData() + from, size_t(n));
        done += n;
    }
    return done;
}

qint64 BlockFile::writeData(const char*, qint64) { return -1; }
