#pragma once
#include <QByteArray>
#include <QHashFunctions>
#include <cstring>

// An embedded picture's bytes with their digest (Qt's hash of the bytes with this run's seed), taken once per
// probe: the stores that know pictures (PictureParameters, the decoded covers) find a picture by the digest and
// confirm it by the bytes. A picture met before is handed on in the buffer its store kept, and a buffer needs no
// comparison with itself, so a probe reads a picture's bytes once to hash them and once to confirm them.
struct PictureBytes {
    QByteArray bytes;
    size_t hash = 0;

    static size_t hashOf(const char* data, qsizetype size) { return qHashBits(data, size_t(size), qGlobalQHashSeed()); }
    static PictureBytes of(const QByteArray& bytes) { return {bytes, hashOf(bytes.constData(), bytes.size())}; }

    // Equal bytes: one buffer, or the same bytes in two.
    static bool same(const char* a, qsizetype aSize, const char* b, qsizetype bSize)
    {
        return aSize == bSize && (a == b || std::memcmp(a, b, size_t(aSize)) == 0);
    }
    static bool same(const QByteArray& a, const QByteArray& b)
    {
        return same(a.constData(), a.size(), b.constData(), b.size());
    }

    // The bytes in a buffer of their own: a view into a buffer the caller holds (QByteArray::fromRawData) is
    // copied, a buffer of their own is shared.
    static QByteArray owned(const QByteArray& bytes)
    {
        QByteArray b = bytes;
        return b.data_ptr().isMutable() ? b : QByteArray(bytes.constData(), bytes.size());
    }
};
