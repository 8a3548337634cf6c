#include "intake/StatedSizes.h"

#include <QIODevice>
#include <cmath>

namespace StatedSizes {

namespace {

quint64 valueAt(const QByteArray& bytes, qsizetype at, int size, bool bigEndian)
{
    quint64 v = 0;
    for (int i = 0; i < size; ++i) {
        const quint64 byte = uchar(bytes.at(at + (bigEndian ? i : size - 1 - i)));
        v = (v << 8) | byte;
    }
    return v;
}

QByteArray bytesAt(QIODevice& file, qint64 at, qint64 size)
{
    if (at < 0 || size <= 0 || !file.seek(at))
        return {};
    return file.read(size);
}

// The sizes writers put into a data chunk whose length they did not know when they wrote the header.
bool unknownChunkSize(quint32 size)
{
    return size == 0 || size >= 0xFFFFFFF0u || size == 0x7FFFF000u || size == 0x7FFFFFFFu;
}

// Sample formats whose every frame takes blockAlign bytes: integer PCM, float, A-law, mu-law.
bool fixedSizeFormat(quint64 tag) { return tag == 1 || tag == 3 || tag == 6 || tag == 7; }

constexpr int kMaxChunks = 4096;

} // namespace

qint64 WaveHeader::statedMicros() const
{
    if (dataBytes < 0 || !fixedSampleSize || blockAlign <= 0 || sampleRate == 0)
        return -1;
    const double frames = double(dataBytes / blockAlign);
    return qint64(std::llround(frames * 1e6 / double(sampleRate)));
}

bool beginsAsWave(const QByteArray& firstBytes)
{
    if (firstBytes.size() < 12 || firstBytes.mid(8, 4) != "WAVE")
        return false;
    const QByteArray id = firstBytes.left(4);
    return id == "RIFF" || id == "RIFX" || id == "RF64" || id == "BW64";
}

WaveHeader readWave(QIODevice& file)
{
    WaveHeader h;
    const QByteArray start = bytesAt(file, 0, 12);
    if (!beginsAsWave(start))
        return h;
    const bool big = start.startsWith("RIFX");
    const bool wide = start.startsWith("RF64") || start.startsWith("BW64");
    qint64 wideDataBytes = -1; // the data size of the ds64 chunk
    const qint64 fileSize = file.size();
    qint64 at = 12;
    for (int n = 0; n < kMaxChunks && at + 8 <= fileSize; ++n) {
        const QByteArray head = bytesAt(file, at, 8);
        if (head.size() < 8)
            break;
        const QByteArray id = head.left(4);
        const quint32 size = quint32(valueAt(head, 4, 4, big));
        if (id == "ds64" && wide) {
            const QByteArray body = bytesAt(file, at + 8, 24);
            if (body.size() == 24) {
                const quint64 stated = valueAt(body, 8, 8, false);
                if (stated != 0 && stated < (quint64(1) << 62))
                    wideDataBytes = qint64(stated);
            }
        } else if (id == "fmt ") {
            const QByteArray body = bytesAt(file, at + 8, qMin<qint64>(size, 40));
            if (body.size() >= 16) {
                quint64 tag = valueAt(body, 0, 2, big);
                // The extensible form names its sample format in the first two bytes of its sub-format.
                if (tag == 0xFFFE && body.size() >= 26)
                    tag = valueAt(body, 24, 2, big);
                h.fixedSampleSize = fixedSizeFormat(tag);
                h.sampleRate = quint32(valueAt(body, 4, 4, big));
                h.blockAlign = int(valueAt(body, 12, 2, big));
            }
        } else if (id == "data") {
            h.dataOffset = at + 8;
            if (wide && size == 0xFFFFFFFFu)
                h.dataBytes = wideDataBytes;
            else if (!unknownChunkSize(size))
                h.dataBytes = size;
            return h;
        }
        at += 8 + qint64(size) + (size & 1);
    }
    return h;
}

qint64 audioEnd(QIODevice& file)
{
    qint64 end = file.size();
    for (int n = 0; n < 8 && end > 0; ++n) {
        const QByteArray tail = bytesAt(file, qMax<qint64>(0, end - 128), qMin<qint64>(end, 128));
        const qsizetype t = tail.size();
        // APEv2 (and v1): a 32-byte footer; its size counts the items and the footer, not the header.
        if (t >= 32 && tail.mid(t - 32, 8) == "APETAGEX") {
            const qint64 size = qint64(valueAt(tail, t - 32 + 12, 4, false));
            const bool withHeader = (valueAt(tail, t - 32 + 20, 4, false) & 0x80000000u) != 0;
            const qint64 whole = size + (withHeader ? 32 : 0);
            if (size < 32 || whole > end)
                break;
            end -= whole;
            continue;
        }
        // ID3v1: 128 bytes beginning with "TAG".
        if (t == 128 && tail.startsWith("TAG")) {
            end -= 128;
            continue;
        }
        // Lyrics3 v2: "LYRICSBEGIN" ... six digits of size, then "LYRICS200".
        if (t >= 15 && tail.mid(t - 9, 9) == "LYRICS200") {
            bool ok = false;
            const qint64 size = tail.mid(t - 15, 6).toLongLong(&ok);
            const qint64 whole = size + 15;
            if (!ok || size < 11 || whole > end || bytesAt(file, end - whole, 11) != "LYRICSBEGIN")
                break;
            end -= whole;
            continue;
        }
        // Lyrics3 v1: "LYRICSBEGIN" up to 5100 bytes of text, then "LYRICSEND".
        if (t >= 9 && tail.mid(t - 9, 9) == "LYRICSEND") {
            const qint64 from = qMax<qint64>(0, end - 9 - 5100 - 11);
            const qsizetype begin = bytesAt(file, from, end - from).lastIndexOf("LYRICSBEGIN");
            if (begin < 0)
                break;
            end = from + begin;
            continue;
        }
        break;
    }
    return end;
}

} // namespace StatedSizes
