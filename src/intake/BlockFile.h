#pragma once
#include <QFile>
#include <QIODevice>

// A file opened for reading whose bytes are read in blocks: the many small reads, forward and back, of a walk
// through a file's header and trailer (StatedSizes) are served from the blocks read so far. The first block of the
// file is kept, and the block read last; a read elsewhere reads its block in place of the latter.
class BlockFile : public QIODevice {
public:
    static constexpr qint64 kBlockBytes = 32 * 1024;

    explicit BlockFile(const QString& path);
    ~BlockFile() override;

    // Only for reading.
    bool open(OpenMode mode) override;
    void close() override;
    bool isSequential() const override { return false; }
    // The file's size when it was opened.
    qint64 size() const override { return m_size; }
    // How many times the file itself was read (for tests).
    int fileReads() const { return m_fileReads; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 maxSize) override;

private:
    struct Block {
        qint64 at = -1;
        QByteArray bytes;
        bool holds(qint64 offset) const { return at >= 0 && offset >= at && offset < at + bytes.size(); }
    };
    const Block* blockAt(qint64 offset);

    QFile m_file;
    qint64 m_size = 0;
    Block m_first, m_last;
    int m_fileReads = 0;
};
