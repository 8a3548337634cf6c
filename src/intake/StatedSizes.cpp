#include "intake/StatedSizes.h"

#include <QIODevice>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <optional>

namespace StatedSizes {

quint64 valueAt(const QByteArray& bytes, qsizetype at, int size, bool bigEndian)
{
    quint64 v = 0;
    for (int i = 0; i < size; ++i) {
        const quint64 byte = uchar(bytes.at(at + (bigEndian ? i : size - 1 - i)));
        v = (v << 8) | byte;
    }
    return v;
}

namespace {

// The head of a RIFF chunk: its id, the size of its body, and the first 4 bytes of the body (a list's type, a
// stream header's kind), where there are any.
struct Chunk {
    QByteArray id;
    quint32 size = 0;
    QByteArray kind;
};

std::optional<Chunk> chunkAt(QIODevice& file, qint64 at, bool bigEndian)
{
    const QByteArray head = bytesAt(file, at, 12);
    if (head.size() < 8)
        return std::nullopt;
    return Chunk{head.left(4), quint32(valueAt(head, 4, 4, bigEndian)), head.mid(8, 4)};
}

// The sizes writers put into a data chunk whose length they did not know when they wrote the header.
bool unknownChunkSize(quint32 size)
{
    return size == 0 || size >= 0xFFFFFFF0u || size == 0x7FFFF000u || size == 0x7FFFFFFFu;
}

// Sample formats whose every frame takes blockAlign bytes: integer PCM, float, A-law, mu-law.
bool fixedSizeFormat(quint64 tag) { return tag == 1 || tag == 3 || tag == 6 || tag == 7; }

constexpr int kMaxChunks = 4096;
constexpr int kMaxVocBlocks = 1 << 20;

// Byte counts and lengths past this are no real file's: a header holding one was not filled in.
constexpr quint64 kImplausible = quint64(1) << 60;

const QByteArray& asfHeaderId()
{
    static const QByteArray id = QByteArray::fromHex("3026B2758E66CF11A6D900AA0062CE6C");
    return id;
}

// The ASF header's File Properties object: the file's size, its play duration (in 100 ns) and preroll (in ms),
// and its flags, whose lowest bit marks a broadcast (a file still being written, whose values are not final).
StatedLength readAsf(QIODevice& file)
{
    static const QByteArray fileProperties = QByteArray::fromHex("A1DCAB8C47A9CF118EE400C00C205365");
    StatedLength s;
    const QByteArray head = bytesAt(file, 0, 30);
    if (head.size() < 30 || !head.startsWith(asfHeaderId()))
        return s;
    const qint64 end = qint64(qMin<quint64>(valueAt(head, 16, 8, false), quint64(file.size())));
    const quint64 objects = valueAt(head, 24, 4, false);
    qint64 at = 30;
    for (quint64 n = 0; n < objects && n < kMaxChunks && at + 24 <= end; ++n) {
        const QByteArray object = bytesAt(file, at, 24);
        const quint64 size = object.size() == 24 ? valueAt(object, 16, 8, false) : 0;
        if (size < 24 || size > quint64(end - at))
            break;
        if (object.startsWith(fileProperties)) {
            const QByteArray body = bytesAt(file, at + 24, 68);
            if (body.size() < 68)
                break;
            const quint64 fileSize = valueAt(body, 16, 8, false);
            const quint64 playDuration = valueAt(body, 40, 8, false);
            const quint64 preroll = valueAt(body, 56, 8, false);
            const bool broadcast = (valueAt(body, 64, 4, false) & 1) != 0;
            if (broadcast || fileSize == 0 || fileSize >= kImplausible || playDuration >= kImplausible
                || preroll >= kImplausible / 1000)
                break;
            const qint64 micros = qint64(playDuration / 10) - qint64(preroll * 1000);
            if (micros > 0) {
                s.micros = micros;
                s.bytes = qint64(fileSize);
            }
            break;
        }
        at += qint64(size);
    }
    return s;
}

// The RIFF size of an AVI file, and the length the stream header of its first audio stream states: its count of
// blocks times their duration (scale / rate seconds).
StatedLength readAvi(QIODevice& file)
{
    StatedLength s;
    const QByteArray start = bytesAt(file, 0, 12);
    if (start.size() < 12 || !start.startsWith("RIFF") || start.mid(8, 4) != "AVI ")
        return s;
    const quint32 riffSize = quint32(valueAt(start, 4, 4, false));
    const qint64 fileSize = file.size();
    qint64 at = 12;
    for (int n = 0; n < kMaxChunks && at + 12 <= fileSize; ++n) {
        const std::optional<Chunk> chunk = chunkAt(file, at, false);
        if (!chunk)
            break;
        const quint32 size = chunk->size;
        // The header list and each stream's list are entered; the sample data and the index end the header.
        if (chunk->id == "LIST" && (chunk->kind == "hdrl" || chunk->kind == "strl")) {
            at += 12;
            continue;
        }
        if (chunk->id == "idx1" || (chunk->id == "LIST" && chunk->kind == "movi"))
            break;
        if (chunk->id == "strh" && size >= 36 && chunk->kind == "auds") {
            const QByteArray body = bytesAt(file, at + 8, 36);
            if (body.size() < 36)
                break;
            const quint64 scale = valueAt(body, 20, 4, false);
            const quint64 rate = valueAt(body, 24, 4, false);
            const quint64 length = valueAt(body, 32, 4, false);
            if (scale > 0 && rate > 0 && length > 0 && !unknownChunkSize(quint32(length))
                && !unknownChunkSize(riffSize)) {
                s.micros = qint64(std::llround(double(length) * double(scale) * 1e6 / double(rate)));
                s.bytes = qint64(riffSize) + 8;
            }
            break;
        }
        at += 8 + qint64(size) + (size & 1);
    }
    return s;
}

// A CAF file: "caff", its version and flags, then chunks of a four-letter type and a 64-bit big-endian size. The
// audio description ("desc") gives the sample rate as a double, the bytes and frames of each packet (0 where they
// vary), and the channels; the sample data ("data") begin with a 4-byte count of edits, and a size of -1 says the
// writer did not know it (the data then run to the end of the file). Where packets vary in size, the packet table
// ("pakt") counts the frames that play.
StatedLength readCaf(QIODevice& file)
{
    StatedLength s;
    const QByteArray start = bytesAt(file, 0, 8);
    if (start.size() < 8 || !start.startsWith("caff"))
        return s;
    const qint64 fileSize = file.size();
    double rate = 0;
    quint64 bytesPerPacket = 0;
    quint64 framesPerPacket = 0;
    qint64 dataBytes = -1;
    qint64 dataEnd = -1;
    qint64 playedFrames = -1;
    bool wholePackets = false; // the packet table counts every frame of every packet
    qint64 at = 8;
    for (int n = 0; n < kMaxChunks && at + 12 <= fileSize; ++n) {
        const QByteArray head = bytesAt(file, at, 12);
        if (head.size() < 12)
            break;
        const QByteArray type = head.left(4);
        const quint64 size = valueAt(head, 4, 8, true);
        const qint64 body = at + 12;
        if (type == "desc") {
            const QByteArray d = bytesAt(file, body, 32);
            if (d.size() < 32)
                break;
            const quint64 rateBits = valueAt(d, 0, 8, true);
            std::memcpy(&rate, &rateBits, sizeof rate);
            bytesPerPacket = valueAt(d, 16, 4, true);
            framesPerPacket = valueAt(d, 20, 4, true);
        } else if (type == "pakt") {
            // The count of packets, of the frames that play, and of those before and after them.
            const QByteArray p = bytesAt(file, body, 24);
            if (p.size() == 24) {
                const quint64 valid = valueAt(p, 8, 8, true);
                if (valid > 0 && valid < kImplausible)
                    playedFrames = qint64(valid);
                wholePackets = valueAt(p, 16, 4, true) == 0 && valueAt(p, 20, 4, true) == 0
                               && valueAt(p, 0, 8, true) * framesPerPacket == valid;
            }
        } else if (type == "data") {
            // The writer did not know the size: the data run to the end, and no more chunks follow.
            if (size == ~quint64(0) || size < 4 || size >= kImplausible)
                break;
            dataBytes = qint64(size) - 4;
            dataEnd = body + qint64(size);
        }
        if (size >= kImplausible)
            break;
        at = body + qint64(size);
    }
    if (dataEnd < 0)
        return s;
    s.bytes = dataEnd;
    if (!std::isfinite(rate) || rate < 1.0)
        return s;
    // A packet of more than a million frames is no audio a writer makes; the count could only overflow.
    const bool fixedPackets = bytesPerPacket > 0 && framesPerPacket > 0 && framesPerPacket <= (1u << 20);
    const quint64 packets = fixedPackets ? quint64(dataBytes) / bytesPerPacket : 0;
    const qint64 frames = fixedPackets ? qint64(packets * framesPerPacket) : playedFrames;
    const double micros = double(frames) * 1e6 / rate;
    if (frames <= 0 || packets >= kImplausible >> 20 || !(micros < 9e18))
        return s;
    s.micros = qint64(std::llround(micros));
    if (fixedPackets)
        return s;
    // The libraries count whole packets, with the frames an encoder put before and after the sound, where the
    // packet table counts only those that play. A table that counts whole packets (as some writers fill it in,
    // though the last packet may hold fewer frames) states the length only to within a packet.
    s.librariesEstimate = !wholePackets;
    s.statesNone = wholePackets;
    return s;
}

// An ADX stream: 0x8000, the offset of "(c)CRI" plus 2 (the sample data begin 4 bytes after that offset), the
// encoding, the size of a block, the bits of a sample, the channels, the rate and the count of samples. Each block
// holds the samples of one channel that fit in it past its 2-byte scale.
StatedLength readAdx(QIODevice& file)
{
    StatedLength s;
    const QByteArray head = bytesAt(file, 0, 16);
    if (head.size() < 16 || valueAt(head, 0, 2, true) != 0x8000)
        return s;
    const qint64 offset = qint64(valueAt(head, 2, 2, true));
    const quint64 blockSize = uchar(head.at(5));
    const quint64 bits = uchar(head.at(6));
    const quint64 channels = uchar(head.at(7));
    const quint64 rate = valueAt(head, 8, 4, true);
    const quint64 samples = valueAt(head, 12, 4, true);
    if (offset < 8 || bytesAt(file, offset - 2, 6) != "(c)CRI" || blockSize <= 2 || bits == 0 || channels == 0
        || rate == 0 || samples == 0)
        return s;
    const quint64 perBlock = (blockSize - 2) * 8 / bits;
    if (perBlock == 0)
        return s;
    s.micros = qint64(std::llround(double(samples) * 1e6 / double(rate)));
    s.bytes = offset + 4 + qint64((samples + perBlock - 1) / perBlock * blockSize * channels);
    return s;
}

// A Westwood AUD file: the rate, the size of the compressed data that follow the 12-byte header, the size they
// decode to, flags (stereo, 16-bit) and the kind of compression (1 or 99); its first chunk is marked 0x0000DEAF.
StatedLength readWestwoodAud(QIODevice& file)
{
    StatedLength s;
    const QByteArray head = bytesAt(file, 0, 20);
    if (head.size() < 20 || valueAt(head, 16, 4, false) != 0x0000DEAF)
        return s;
    const quint64 rate = valueAt(head, 0, 2, false);
    const quint64 dataBytes = valueAt(head, 2, 4, false);
    const quint64 outputBytes = valueAt(head, 6, 4, false);
    const int flags = uchar(head.at(10));
    const int kind = uchar(head.at(11));
    if (rate < 4000 || rate > 50000 || (kind != 1 && kind != 99) || dataBytes == 0 || outputBytes == 0)
        return s;
    const quint64 frameBytes = ((flags & 1) ? 2 : 1) * ((flags & 2) ? 2 : 1);
    s.micros = qint64(std::llround(double(outputBytes / frameBytes) * 1e6 / double(rate)));
    s.bytes = 12 + qint64(dataBytes);
    return s;
}

// A Creative Voice file: its 20-byte tag, the size of its header, then blocks of a type (0 ends the file) and a
// 24-bit size. Writers put the sound in many blocks, so no block states the whole length; a file that ends inside
// one was cut short.
StatedLength readVoc(QIODevice& file)
{
    StatedLength s;
    const QByteArray head = bytesAt(file, 0, 26);
    if (head.size() < 26 || !head.startsWith("Creative Voice File\x1A"))
        return s;
    const qint64 fileSize = file.size();
    qint64 at = qint64(valueAt(head, 20, 2, false));
    // Writers put a block in every few kilobytes; a walk through a million of them says nothing more.
    for (int n = 0; n < kMaxVocBlocks && at < fileSize; ++n) {
        const QByteArray block = bytesAt(file, at, 4);
        if (block.isEmpty() || block.at(0) == 0)
            return s;
        if (block.size() < 4) {
            s.cutShort = true;
            return s;
        }
        at += 4 + qint64(valueAt(block, 1, 3, false));
        s.cutShort = at > fileSize;
    }
    return s;
}

// A SMAF file: "MMMD" and the size of all that follows it (big-endian); a shorter file was cut short.
StatedLength readMmf(QIODevice& file)
{
    StatedLength s;
    const QByteArray head = bytesAt(file, 0, 8);
    if (head.size() < 8 || !head.startsWith("MMMD"))
        return s;
    s.cutShort = 8 + qint64(valueAt(head, 4, 4, true)) > file.size();
    return s;
}

// A DSF file (little-endian): a "DSD " chunk of 28 bytes (with the size of the file and where its metadata lie),
// then "fmt " (its version, the format, the kind and count of channels, the sampling rate, the bits of a sample, the
// count of samples of each channel, the size of a block) and "data", whose 64-bit size counts its 12-byte head.
StatedLength readDsf(QIODevice& file)
{
    StatedLength s;
    const QByteArray head = bytesAt(file, 0, 28 + 52 + 12);
    if (head.size() < 28 + 52 + 12 || !head.startsWith("DSD ") || head.mid(28, 4) != "fmt ")
        return s;
    const quint64 statedFmtSize = valueAt(head, 32, 8, false);
    if (statedFmtSize < 52 || statedFmtSize > 4096)
        return s;
    const qint64 fmtSize = qint64(statedFmtSize);
    const quint64 rate = valueAt(head, 28 + 28, 4, false);
    const quint64 samples = valueAt(head, 28 + 36, 8, false);
    const QByteArray data = bytesAt(file, 28 + fmtSize, 12);
    if (rate == 0 || samples == 0 || samples >= kImplausible || data.size() < 12 || !data.startsWith("data"))
        return s;
    const quint64 dataSize = valueAt(data, 4, 8, false);
    const double micros = double(samples) * 1e6 / double(rate);
    if (dataSize < 12 || dataSize >= kImplausible || !(micros < 9e18))
        return s;
    s.micros = qint64(std::llround(micros));
    s.bytes = 28 + fmtSize + qint64(dataSize);
    return s;
}

// A DSDIFF file (big-endian): "FRM8", its 64-bit size and the form "DSD ", then chunks of an id and a 64-bit size,
// padded to an even length. "PROP" (of the form "SND ") holds the sampling rate ("FS  ") and the channels
// ("CHNL"); the "DSD " chunk holds the samples, a byte of 8 for each channel in turn.
StatedLength readDff(QIODevice& file)
{
    StatedLength s;
    const QByteArray head = bytesAt(file, 0, 16);
    if (head.size() < 16 || !head.startsWith("FRM8") || head.mid(12, 4) != "DSD ")
        return s;
    const qint64 fileSize = file.size();
    quint64 rate = 0;
    quint64 channels = 0;
    qint64 at = 16;
    for (int n = 0; n < kMaxChunks && at + 12 <= fileSize; ++n) {
        const QByteArray chunk = bytesAt(file, at, 12);
        const quint64 size = valueAt(chunk, 4, 8, true);
        if (size >= kImplausible)
            return s;
        if (chunk.startsWith("PROP") && bytesAt(file, at + 12, 4) == "SND ") {
            const qint64 end = qMin(fileSize, at + 12 + qint64(size));
            for (qint64 sub = at + 16; sub + 12 <= end;) {
                const QByteArray part = bytesAt(file, sub, 16);
                const quint64 partSize = valueAt(part, 4, 8, true);
                if (partSize >= kImplausible)
                    return s;
                if (part.startsWith("FS  ") && part.size() >= 16)
                    rate = valueAt(part, 12, 4, true);
                if (part.startsWith("CHNL") && part.size() >= 14)
                    channels = valueAt(part, 12, 2, true);
                sub += 12 + qint64(partSize) + qint64(partSize & 1);
            }
        }
        if (chunk.startsWith("DSD ")) {
            if (rate == 0 || channels == 0)
                return s;
            s.micros = qint64(std::llround(double(size * 8 / channels) * 1e6 / double(rate)));
            s.bytes = at + 12 + qint64(size);
            return s;
        }
        at += 12 + qint64(size) + qint64(size & 1);
    }
    return s;
}

// A SoX file: ".SoX" (little-endian) or "XoS." (big-endian), the header's size, the count of samples (of all
// channels together; 0 when the writer did not know it), the sample rate as a double and the channel count. Its
// samples are 32-bit.
StatedLength readSox(QIODevice& file)
{
    StatedLength s;
    const QByteArray head = bytesAt(file, 0, 28);
    if (head.size() < 28 || (!head.startsWith(".SoX") && !head.startsWith("XoS.")))
        return s;
    const bool big = head.startsWith("XoS.");
    const quint64 headerSize = valueAt(head, 4, 4, big);
    const quint64 samples = valueAt(head, 8, 8, big);
    const quint64 rateBits = valueAt(head, 16, 8, big);
    const quint64 channels = valueAt(head, 24, 4, big);
    double rate = 0;
    std::memcpy(&rate, &rateBits, sizeof rate);
    if (headerSize < 28 || samples == 0 || samples >= kImplausible || channels == 0 || !std::isfinite(rate)
        || rate < 1.0)
        return s;
    s.micros = qint64(std::llround(double(samples / channels) * 1e6 / rate));
    s.bytes = qint64(headerSize + samples * 4);
    return s;
}

// A Musepack SV8 stream: "MPCK", then packets of a two-letter key and a size (counting key and size) written as
// 7-bit bytes whose top bit says that another follows. The stream header ("SH") holds a CRC, the version, the
// count of samples, the samples of silence in front, and the rate's index in its next byte's top three bits.
StatedLength readMusepack(QIODevice& file, qint64 at)
{
    StatedLength s;
    const QByteArray head = bytesAt(file, at, 64);
    if (!head.startsWith("MPCK"))
        return s;
    qsizetype p = 4;
    const auto number = [&head, &p](quint64* value) {
        *value = 0;
        for (int n = 0; n < 9; ++n) {
            if (p >= head.size())
                return false;
            const uchar byte = uchar(head.at(p++));
            *value = (*value << 7) | (byte & 0x7F);
            if (!(byte & 0x80))
                return true;
        }
        return false;
    };
    const qsizetype key = p;
    p += 2;
    quint64 size = 0;
    if (!number(&size) || head.mid(key, 2) != "SH")
        return s;
    p += 4; // the CRC
    quint64 samples = 0;
    quint64 silence = 0;
    if (p >= head.size() || uchar(head.at(p++)) != 8 || !number(&samples) || !number(&silence) || p >= head.size())
        return s;
    static constexpr double kRates[] = {44100, 48000, 37800, 32000};
    const int rate = uchar(head.at(p)) >> 5;
    if (rate >= 4 || samples <= silence || samples >= kImplausible)
        return s;
    s.micros = qint64(std::llround(double(samples - silence) * 1e6 / kRates[rate]));
    s.librariesEstimate = true;
    return s;
}

// An FLV file: "FLV", its version and flags, the size of that header, then tags, each after the size of the one
// before. Its first tag is a script whose "onMetaData" array holds its duration (in seconds) and its size, among
// other numbers, strings and flags, in AMF0: a type byte, then a double, a flag byte, or a 16-bit length and text.
StatedLength readFlv(QIODevice& file)
{
    StatedLength s;
    const QByteArray head = bytesAt(file, 0, 9);
    if (head.size() < 9 || !head.startsWith("FLV"))
        return s;
    const qint64 tagAt = qint64(valueAt(head, 5, 4, true)) + 4;
    const QByteArray tag = bytesAt(file, tagAt, 11);
    if (tag.size() < 11 || uchar(tag.at(0)) != 18)
        return s;
    const QByteArray body = bytesAt(file, tagAt + 11, qMin<qint64>(qint64(valueAt(tag, 1, 3, true)), 64 * 1024));
    static const QByteArray name = QByteArray("\x02\x00\x0aonMetaData", 13);
    if (!body.startsWith(name) || body.size() < name.size() + 1)
        return s;
    qsizetype p = name.size();
    const uchar kind = uchar(body.at(p++));
    if (kind == 0x08)
        p += 4; // an array's count, which writers do not always keep right
    else if (kind != 0x03)
        return s;
    double duration = -1;
    double size = -1;
    for (int n = 0; n < kMaxChunks && p + 3 <= body.size(); ++n) {
        const qsizetype keyLength = qsizetype(valueAt(body, p, 2, true));
        const QByteArray key = body.mid(p + 2, keyLength);
        p += 2 + keyLength;
        if (p >= body.size() || (keyLength == 0 && uchar(body.at(p)) == 0x09))
            break;
        const uchar type = uchar(body.at(p++));
        if (type == 0x00 && p + 8 <= body.size()) {
            const quint64 bits = valueAt(body, p, 8, true);
            double value = 0;
            std::memcpy(&value, &bits, sizeof value);
            if (key == "duration")
                duration = value;
            else if (key == "filesize")
                size = value;
            p += 8;
        } else if (type == 0x01) {
            p += 1;
        } else if (type == 0x02 && p + 2 <= body.size()) {
            p += 2 + qsizetype(valueAt(body, p, 2, true));
        } else {
            break; // a nested value: the numbers writers put first are read
        }
    }
    if (std::isfinite(duration) && duration > 0 && duration < 1e9)
        s.micros = qint64(std::llround(duration * 1e6));
    if (std::isfinite(size) && size >= 1 && size < double(kImplausible))
        s.bytes = qint64(size);
    return s;
}

// The size a Matroska file states for itself: its EBML header, then its segment, whose size (an EBML number: the
// count of leading zero bits of its first byte gives its length) reaches to the end of the file; a size of all
// ones, which a writer leaves when it did not know it, states none.
StatedLength readMatroska(QIODevice& file)
{
    StatedLength s;
    const QByteArray head = bytesAt(file, 0, 64);
    qsizetype p = 0;
    const auto number = [&head, &p](quint64* value, bool* unknown) {
        if (p >= head.size() || head.at(p) == 0)
            return false;
        const uchar first = uchar(head.at(p));
        int length = 1;
        while (!(first & (0x80 >> (length - 1))))
            ++length;
        if (p + length > head.size())
            return false;
        quint64 v = first & (0xFF >> length);
        bool ones = v == quint64(0xFF >> length);
        for (int i = 1; i < length; ++i) {
            v = (v << 8) | uchar(head.at(p + i));
            ones = ones && uchar(head.at(p + i)) == 0xFF;
        }
        p += length;
        *value = v;
        *unknown = ones;
        return true;
    };
    if (!head.startsWith(QByteArray::fromHex("1A45DFA3")))
        return s;
    p = 4;
    quint64 size = 0;
    bool unknown = false;
    if (!number(&size, &unknown) || unknown || size > quint64(head.size()))
        return s;
    p += qsizetype(size);
    if (head.mid(p, 4) != QByteArray::fromHex("18538067"))
        return s;
    p += 4;
    if (number(&size, &unknown) && !unknown && size < kImplausible)
        s.bytes = qint64(p) + qint64(size);
    return s;
}

// An MP4 box read from its head: its type of four letters, where it begins, and where its body begins and ends
// (a 32-bit size; 1: a 64-bit size follows the type; 0: to the end of the file). None where the bytes there do
// not read as a box.
struct Box {
    QByteArray type;
    qint64 body = 0;
    qint64 end = 0;
};

std::optional<Box> boxAt(QIODevice& file, qint64 at, qint64 fileSize)
{
    const QByteArray head = bytesAt(file, at, 16);
    if (head.size() < 8)
        return std::nullopt;
    const QByteArray type = head.mid(4, 4);
    if (!std::all_of(type.begin(), type.end(), [](char c) { return std::isalnum(uchar(c)) || c == ' ' || c == '-'; }))
        return std::nullopt;
    quint64 size = valueAt(head, 0, 4, true);
    qint64 body = at + 8;
    if (size == 0)
        return Box{type, body, fileSize};
    if (size == 1) {
        size = head.size() == 16 ? valueAt(head, 8, 8, true) : 0;
        body += 8;
    }
    if (size < quint64(body - at) || size >= kImplausible)
        return std::nullopt;
    return Box{type, body, at + qint64(size)};
}

// What the movie box of a fragmented MP4 states: whether the file is fragmented (the movie box holds "mvex"),
// and the length of all its fragments in microseconds that "mehd" states (-1 without one).
struct Fragments {
    bool fragmented = false;
    qint64 micros = -1;
};

Fragments readMoov(QIODevice& file, const Box& moov)
{
    Fragments f;
    quint64 timescale = 0;
    quint64 duration = 0;
    for (qint64 at = moov.body; at + 8 <= moov.end;) {
        const std::optional<Box> box = boxAt(file, at, moov.end);
        if (!box || box->end > moov.end)
            break;
        if (box->type == "mvhd") {
            // A version byte and 3 of flags; two times of 4 bytes (version 1: 8) before the timescale.
            const QByteArray head = bytesAt(file, box->body, 32);
            const int skip = !head.isEmpty() && head.at(0) == 1 ? 20 : 12;
            if (head.size() >= skip + 4)
                timescale = valueAt(head, skip, 4, true);
        } else if (box->type == "mvex") {
            f.fragmented = true;
            for (qint64 in = box->body; in + 8 <= box->end;) {
                const std::optional<Box> child = boxAt(file, in, box->end);
                if (!child || child->end > box->end)
                    break;
                if (child->type == "mehd") {
                    // A version byte and 3 of flags, then the fragment duration: 4 bytes (version 1: 8).
                    const QByteArray head = bytesAt(file, child->body, 12);
                    const int size = !head.isEmpty() && head.at(0) == 1 ? 8 : 4;
                    if (head.size() >= 4 + size)
                        duration = valueAt(head, 4, size, true);
                }
                in = child->end;
            }
        }
        at = box->end;
    }
    if (f.fragmented && timescale > 0 && duration > 0 && duration < kImplausible / 1000000)
        f.micros = qint64(duration * 1000000 / timescale);
    return f;
}

// The size an MP4 (QuickTime) file states for itself: the sum of its top-level boxes, walked to the end of the
// file. Bytes that do not read as a box end them (what a tool appended is no part of the file). A fragmented file
// states its length only in "mehd", which writers may leave out; one without it that ends inside a box is cut.
StatedLength readMp4(QIODevice& file)
{
    StatedLength s;
    const qint64 fileSize = file.size();
    qint64 at = 0;
    Fragments fragments;
    while (at + 8 <= fileSize) {
        const std::optional<Box> box = boxAt(file, at, fileSize);
        if (!box)
            break;
        if (box->type == "moov" && box->end <= fileSize)
            fragments = readMoov(file, *box);
        at = box->end;
    }
    if (at > 0)
        s.bytes = at;
    if (fragments.fragmented) {
        s.micros = fragments.micros;
        s.statesNone = fragments.micros <= 0;
        // Past the last whole box: the rest of a box, or fewer bytes than a box's head.
        s.cutShort = s.statesNone && (at > fileSize || (at < fileSize && fileSize - at < 8));
    }
    return s;
}

// The body of a WAV format chunk (also a Wave64 one): the sample format, rate and bytes per sample frame.
void readWaveFormat(const QByteArray& body, bool bigEndian, WaveHeader* h)
{
    if (body.size() < 16)
        return;
    quint64 tag = valueAt(body, 0, 2, bigEndian);
    // The extensible form names its sample format in the first two bytes of its sub-format.
    if (tag == 0xFFFE && body.size() >= 26)
        tag = valueAt(body, 24, 2, bigEndian);
    h->fixedSampleSize = fixedSizeFormat(tag);
    h->sampleRate = quint32(valueAt(body, 4, 4, bigEndian));
    h->blockAlign = int(valueAt(body, 12, 2, bigEndian));
}

// The chunk names of a Wave64 file: 16-byte GUIDs whose first four bytes spell the RIFF name ("riff", "wave",
// "fmt ", "data").
QByteArray wave64Id(const char* name)
{
    static const QByteArray riff = QByteArray::fromHex("2E91CF11A5D628DB04C10000");
    static const QByteArray other = QByteArray::fromHex("F3ACD3118CD100C04F8EDB8A");
    return QByteArray(name, 4) + (std::strcmp(name, "riff") == 0 ? riff : other);
}

// A Wave64 file: "riff", its size, "wave", then chunks each named by its GUID and followed by its size as a
// 64-bit little-endian count that includes the 24 bytes of its head, aligned to 8 bytes. The format chunk's body
// is a WAV one.
WaveHeader readWave64(QIODevice& file)
{
    WaveHeader h;
    const QByteArray start = bytesAt(file, 0, 40);
    if (start.size() < 40 || !start.startsWith(wave64Id("riff")) || start.mid(24, 16) != wave64Id("wave"))
        return h;
    const qint64 fileSize = file.size();
    qint64 at = 40;
    for (int n = 0; n < kMaxChunks && at + 24 <= fileSize; ++n) {
        const QByteArray head = bytesAt(file, at, 24);
        if (head.size() < 24)
            break;
        const quint64 size = valueAt(head, 16, 8, false);
        if (size < 24 || size >= kImplausible)
            break;
        const QByteArray id = head.left(16);
        if (id == wave64Id("fmt ")) {
            readWaveFormat(bytesAt(file, at + 24, qint64(qMin<quint64>(size - 24, 40))), false, &h);
        } else if (id == wave64Id("data")) {
            h.dataOffset = at + 24;
            h.dataBytes = qint64(size - 24);
            return h;
        }
        at += qint64((size + 7) & ~quint64(7));
    }
    return h;
}

} // namespace

qint64 WaveHeader::statedMicros() const
{
    if (dataBytes < 0 || !fixedSampleSize || blockAlign <= 0 || sampleRate == 0)
        return -1;
    const double frames = double(dataBytes / blockAlign);
    return qint64(std::llround(frames * 1e6 / double(sampleRate)));
}

QByteArray bytesAt(QIODevice& file, qint64 at, qint64 size)
{
    if (at < 0 || size <= 0 || at >= file.size() || !file.seek(at))
        return {};
    return file.read(size);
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
        const std::optional<Chunk> chunk = chunkAt(file, at, big);
        if (!chunk)
            break;
        const QByteArray& id = chunk->id;
        const quint32 size = chunk->size;
        if (id == "ds64" && wide) {
            const QByteArray body = bytesAt(file, at + 8, 24);
            if (body.size() == 24) {
                const quint64 stated = valueAt(body, 8, 8, false);
                if (stated != 0 && stated < (quint64(1) << 62))
                    wideDataBytes = qint64(stated);
            }
        } else if (id == "fmt ") {
            readWaveFormat(bytesAt(file, at + 8, qMin<qint64>(size, 40)), big, &h);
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

StatedLength statedLength(QIODevice& file)
{
    const QByteArray start = bytesAt(file, 0, 16);
    const bool wave64 = start.startsWith(wave64Id("riff"));
    if (beginsAsWave(start) || wave64) {
        const WaveHeader h = wave64 ? readWave64(file) : readWave(file);
        StatedLength s;
        s.micros = h.statedMicros();
        if (h.dataOffset >= 0 && h.dataBytes >= 0)
            s.bytes = h.dataOffset + h.dataBytes;
        return s;
    }
    if (start.startsWith(asfHeaderId()))
        return readAsf(file);
    if (start.startsWith("RIFF"))
        return readAvi(file);
    if (start.startsWith("FLV"))
        return readFlv(file);
    if (start.startsWith("caff"))
        return readCaf(file);
    if (start.startsWith("Creative Voice"))
        return readVoc(file);
    if (start.startsWith("MMMD"))
        return readMmf(file);
    if (start.startsWith("DSD "))
        return readDsf(file);
    if (start.startsWith("FRM8"))
        return readDff(file);
    if (start.startsWith(QByteArray::fromHex("8000")))
        return readAdx(file);
    const StatedLength aud = readWestwoodAud(file);
    if (aud.micros > 0)
        return aud;
    if (start.startsWith(QByteArray::fromHex("1A45DFA3")))
        return readMatroska(file);
    if (start.mid(4, 4) == "ftyp" || start.mid(4, 4) == "moov" || start.mid(4, 4) == "free")
        return readMp4(file);
    const StatedLength musepack = readMusepack(file, audioStart(file));
    if (musepack.micros > 0)
        return musepack;
    return readSox(file);
}

qint64 id3v2Length(const QByteArray& head)
{
    // "ID3", the version (never 0xFF), the flags, and the size of what follows the 10-byte header as four
    // 7-bit bytes; a flag marks a 10-byte footer.
    if (head.size() < 10 || !head.startsWith("ID3") || uchar(head.at(3)) == 0xFF || uchar(head.at(4)) == 0xFF)
        return 0;
    qint64 size = 0;
    for (int i = 6; i < 10; ++i) {
        if (uchar(head.at(i)) >= 0x80)
            return 0;
        size = (size << 7) | uchar(head.at(i));
    }
    return 10 + size + ((uchar(head.at(5)) & 0x10) ? 10 : 0);
}

qint64 audioStart(QIODevice& file)
{
    qint64 at = 0;
    const qint64 fileSize = file.size();
    // Writers may put several ID3v2 tags one after the other.
    for (int n = 0; n < 8; ++n) {
        const qint64 whole = id3v2Length(bytesAt(file, at, 10));
        if (whole == 0)
            break;
        if (whole > fileSize - at)
            break;
        at += whole;
    }
    // A FLAC file's metadata blocks (its picture among them) come before its frames: "fLaC", then blocks with a
    // 4-byte head whose first bit marks the last one and whose next 24 bits give the length of what follows.
    if (bytesAt(file, at, 4) != "fLaC")
        return at;
    qint64 block = at + 4;
    for (int n = 0; n < kMaxChunks; ++n) {
        const QByteArray head = bytesAt(file, block, 4);
        if (head.size() < 4)
            return at;
        block += 4 + qint64(valueAt(head, 1, 3, true));
        if (block > fileSize)
            return at;
        if (uchar(head.at(0)) & 0x80)
            return block;
    }
    return at;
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
