#include "intake/HeaderFormat.h"

#include "intake/StatedSizes.h"

#include <QIODevice>
#include <algorithm>
#include <cstring>
#include <utility>

extern "C" {
#include <libavformat/avformat.h>
}

namespace {

// As much of the start as the WAV test needs: the ACT shape reaches to byte 511.
constexpr qint64 kStartBytes = 512;
// How much is read behind a tag for the frames of an MPEG audio stream: seven of its largest frames (layer II at
// 384 kb/s and 32 kHz: 1728 bytes) fit with room to spare.
constexpr qint64 kChainBytes = 16 * 1024;
// How many frames must chain for the libraries' MPEG audio test to be sure, at its highest score.
constexpr int kChainedFrames = 7;

using StatedSizes::bytesAt;
using StatedSizes::id3v2Length;

quint32 be32(const QByteArray& bytes, qsizetype at) { return quint32(StatedSizes::valueAt(bytes, at, 4, true)); }
quint32 le32(const QByteArray& bytes, qsizetype at) { return quint32(StatedSizes::valueAt(bytes, at, 4, false)); }
quint32 be24(const QByteArray& bytes, qsizetype at) { return quint32(StatedSizes::valueAt(bytes, at, 3, true)); }
quint16 be16(const QByteArray& bytes, qsizetype at) { return quint16(StatedSizes::valueAt(bytes, at, 2, true)); }
quint16 le16(const QByteArray& bytes, qsizetype at) { return quint16(StatedSizes::valueAt(bytes, at, 2, false)); }

// The size of the MPEG audio frame whose header is h, or 0 when h is no header with a stated size (a free-format
// frame states none).
int mpegFrameBytes(quint32 h)
{
    if ((h & 0xFFE00000u) != 0xFFE00000u) // sync
        return 0;
    if ((h & (3u << 19)) == 1u << 19) // reserved version
        return 0;
    if ((h & (3u << 17)) == 0) // reserved layer (the one ADTS AAC uses)
        return 0;
    const int bitrateIndex = (h >> 12) & 0xF;
    const int rateIndex = (h >> 10) & 3;
    if (bitrateIndex == 0xF || rateIndex == 3 || bitrateIndex == 0)
        return 0;
    static constexpr int kKbits[2][3][15] = {{{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
                                              {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
                                              {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
                                             {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
                                              {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
                                              {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}}};
    static constexpr int kRates[3] = {44100, 48000, 32000};
    const bool mpeg1 = (h & (1u << 20)) && (h & (1u << 19));
    const bool mpeg25 = !(h & (1u << 20));
    const int lsf = mpeg1 ? 0 : 1;
    const int layer = 4 - int((h >> 17) & 3);
    const int rate = kRates[rateIndex] >> (lsf + (mpeg25 ? 1 : 0));
    const int padding = (h >> 9) & 1;
    const int kbits = kKbits[lsf][layer - 1][bitrateIndex];
    if (layer == 1)
        return (kbits * 12000 / rate + padding) * 4;
    if (layer == 2)
        return kbits * 144000 / rate + padding;
    return kbits * 144000 / (rate << lsf) + padding;
}

// Whether bytes (what follows any tag) begin, past zeros, with a chain of MPEG audio frames that the libraries'
// test takes for sure: kChainedFrames headers, each where the frame before it ends, and within no frame more than
// two words that look like its own header (which a stream of some other kind with a stray sync word would show).
// A frame that runs past the bytes read counts, as in their test.
bool beginsWithFrameChain(const QByteArray& bytes)
{
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData());
    const qsizetype end = bytes.size() - 4;
    constexpr quint32 kSameKind = 0xFFFE0CCFu; // the header's fields that stay the same from frame to frame
    qsizetype at = 0;
    while (at < end && p[at] == 0)
        ++at;
    int frames = 0;
    while (at < end && frames < kChainedFrames) {
        const quint32 header = be32(bytes, at);
        const int size = mpegFrameBytes(header);
        if (size <= 0)
            return false;
        const qsizetype available = std::min<qsizetype>(size, end - at);
        int lookAlikes = 0;
        for (qsizetype i = at + 4; i < at + available; ++i)
            lookAlikes += (be32(bytes, i) & kSameKind) == (header & kSameKind) ? 1 : 0;
        if (lookAlikes > 2)
            return false;
        ++frames;
        if (available < size)
            break;
        at += size;
    }
    return frames >= kChainedFrames;
}

// "fLaC" followed by a stream-info block whose sizes make sense, as the FLAC demuxer's test wants for its highest
// score.
bool beginsAsFlac(const QByteArray& bytes)
{
    if (bytes.size() < 4 + 4 + 13 || !bytes.startsWith("fLaC"))
        return false;
    const int type = uchar(bytes.at(4)) & 0x7F;
    const quint32 blockBytes = be24(bytes, 5);
    const int minBlock = be16(bytes, 8), maxBlock = be16(bytes, 10);
    const quint32 rate = be24(bytes, 18) >> 4;
    return type == 0 && blockBytes == 34 && minBlock >= 16 && maxBlock >= minBlock && rate > 0 && rate <= 655350;
}

// The ACT recorder's files begin with a WAV header, then zeros, a mark at byte 256, and zeros again; the
// libraries take a WAV of that shape for one, so it is left to them.
bool mayBeAct(const QByteArray& bytes)
{
    if (le32(bytes, 16) != 16 || bytes.size() < 512)
        return false;
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData());
    for (int i = 44; i < 256; ++i) {
        if (p[i])
            return false;
    }
    if (p[256] != 0x84)
        return false;
    for (int i = 264; i < 512; ++i) {
        if (p[i])
            return false;
    }
    return true;
}

bool startsWith(const uchar* p, qsizetype size, const char* magic, qsizetype at = 0)
{
    const qsizetype n = qsizetype(qstrlen(magic));
    return size >= at + n && memcmp(p + at, magic, size_t(n)) == 0;
}

// The demuxer of a file that begins with no ID3v2 tag.
QByteArray byMagic(const QByteArray& bytes)
{
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData());
    const qsizetype size = bytes.size();
    if (beginsAsFlac(bytes))
        return "flac";
    // The WAV and WavPack tests want more than 32 bytes.
    if (size > 32 && startsWith(p, size, "WAVE", 8)) {
        if ((startsWith(p, size, "RIFF") || startsWith(p, size, "RIFX")) && !mayBeAct(bytes))
            return "wav";
        if ((startsWith(p, size, "RF64") || startsWith(p, size, "BW64")) && startsWith(p, size, "ds64", 12))
            return "wav";
    }
    if (startsWith(p, size, "FORM") && (startsWith(p, size, "AIFF", 8) || startsWith(p, size, "AIFC", 8)))
        return "aiff";
    // The version byte after "OggS" is 0; the header type's flags use three bits.
    if (size >= 6 && startsWith(p, size, "OggS") && p[4] == 0 && p[5] <= 7)
        return "ogg";
    if (size >= 6 && startsWith(p, size, "MAC ") && le16(bytes, 4) >= 3800 && le16(bytes, 4) <= 3990)
        return "ape";
    if (size > 32 && startsWith(p, size, "wvpk") && le32(bytes, 4) >= 24 && le32(bytes, 4) <= 1048576
        && le16(bytes, 8) >= 0x402 && le16(bytes, 8) <= 0x410)
        return "wv";
    if (size >= 6 && startsWith(p, size, "caff") && be16(bytes, 4) == 1)
        return "caf";
    return {};
}

} // namespace

namespace HeaderFormat {

QByteArray demuxerName(QIODevice& file)
{
    const QByteArray start = bytesAt(file, 0, kStartBytes);
    const qint64 tag = id3v2Length(start);
    if (tag == 0) {
        const QByteArray named = byMagic(start);
        if (!named.isEmpty())
            return named;
        return beginsWithFrameChain(start.size() >= kStartBytes ? bytesAt(file, 0, kChainBytes) : start)
                   ? QByteArrayLiteral("mp3")
                   : QByteArray();
    }
    // Behind the tag the libraries look at what follows it, and at nothing else.
    const QByteArray behind = bytesAt(file, tag, kChainBytes);
    if (beginsAsFlac(behind))
        return "flac";
    return beginsWithFrameChain(behind) ? QByteArrayLiteral("mp3") : QByteArray();
}

const AVInputFormat* demuxer(QIODevice& file)
{
    const QByteArray name = demuxerName(file);
    if (name.isEmpty())
        return nullptr;
    // Looked up once each: the libraries' look-up compares the name with every demuxer's.
    static const std::pair<const char*, const AVInputFormat*> kKnown[] = {
        {"mp3", av_find_input_format("mp3")}, {"flac", av_find_input_format("flac")},
        {"wav", av_find_input_format("wav")}, {"aiff", av_find_input_format("aiff")},
        {"ogg", av_find_input_format("ogg")}, {"ape", av_find_input_format("ape")},
        {"wv", av_find_input_format("wv")},   {"caf", av_find_input_format("caf")},
    };
    for (const auto& [known, format] : kKnown) {
        if (name == known)
            return format;
    }
    return nullptr;
}

} // namespace HeaderFormat
