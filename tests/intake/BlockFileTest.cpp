// The block-reading file the probe walks headers and trailers with: every read, forward, back and across block
// edges, gives the file's own bytes, and a walk over the start and end of a file reads the file itself only a
// few times.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "TestSupport.h"
#include "intake/BlockFile.h"

namespace {

struct Read {
    qint64 at;
    qint64 size;
};

void PrintTo(const Read& r, std::ostream* os) { *os << r.size << " bytes at " << r.at; }

} // namespace

TEST(BlockFile, ReadsGiveTheFilesBytesFromFewFileReads)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    constexpr qint64 block = BlockFile::kBlockBytes;
    const QByteArray bytes = TestSupport::noise(int(3 * block + 1000));
    const QString path = dir.filePath("noise.bin");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    const qint64 end = bytes.size();
    BlockFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.size(), end);
    EXPECT_FALSE(file.open(QIODevice::ReadOnly)); // once

    // As a header and trailer walk reads: the start, the end backwards, the start again, across a block edge, and
    // up to the end of the file.
    const Read reads[] = {{0, 12},          {0, 16},        {end - 128, 128},      {end - 256, 128}, {end - 32, 32},
                          {12, 8},          {40, 24},       {end - 10, 128},       {block - 4, 8},   {0, 4},
                          {end - 128, 128}, {end - 1, 128}, {block / 2, block * 2}};
    for (const Read& r : reads) {
        SCOPED_TRACE(::testing::PrintToString(r));
        ASSERT_EQ(file.seek(r.at), true);
        EXPECT_EQ(file.read(r.size), bytes.mid(r.at, r.size));
    }
    // The first block, the last, the first across the edge into the second, and the long read over three.
    EXPECT_LE(file.fileReads(), 6);

    file.close();
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.peek(12), bytes.left(12));
    EXPECT_EQ(file.read(20), bytes.left(20));
    EXPECT_FALSE(BlockFile(dir.filePath("missing")).open(QIODevice::ReadOnly));
}
