// How far a tracker module's header says its data reach, format by format: the patterns and the sample data it
// lists, by the sizes and offsets it gives them. A module that ends before that lost some of its samples, and
// would still play its patterns over silence for their whole length.
#include "intake/StatedSizes.h"

#include <QIODevice>
#include <algorithm>
#include <array>
#include <cctype>
#include <optional>

namespace StatedSizes {

namespace {

// Reads numbers anywhere in a module through a small window. Every read notes how far into the file it wanted to
// go, so a header whose own tables run past the end of the file counts as cut as well.
class Reader {
public:
    explicit Reader(QIODevice& file) : m_file(file), m_size(file.size()) {}

    qint64 size() const { return m_size; }
    // The furthest byte a read or a listed part of the file reached, counted from the start.
    qint64 reach() const { return m_reach; }
    void reaches(qint64 end) { m_reach = std::max(m_reach, end); }

    QByteArray bytes(qint64 at, qint64 count)
    {
        reaches(at + count);
        if (at < 0 || count <= 0 || at >= m_size)
            return {};
        if (at < m_windowAt || at + count > m_windowAt + m_window.size()) {
            if (!m_file.seek(at))
                return {};
            m_windowAt = at;
            m_window = m_file.read(std::max<qint64>(count, kWindow));
        }
        return m_window.mid(at - m_windowAt, count);
    }
    // An unsigned number of size bytes; 0 for bytes past the end.
    quint64 le(qint64 at, int size) { return number(at, size, false); }
    quint64 be(qint64 at, int size) { return number(at, size, true); }
    uchar u8(qint64 at) { return uchar(le(at, 1)); }

private:
    quint64 number(qint64 at, int size, bool bigEndian)
    {
        const QByteArray b = bytes(at, size);
        if (b.size() < size)
            return 0;
        quint64 v = 0;
        for (int i = 0; i < size; ++i)
            v = (v << 8) | uchar(b.at(bigEndian ? i : size - 1 - i));
        return v;
    }

    static constexpr qint64 kWindow = 64 * 1024;
    QIODevice& m_file;
    qint64 m_size;
    qint64 m_reach = 0;
    QByteArray m_window;
    qint64 m_windowAt = 0;
};

// Counts and sizes past these are no real module's: a header that holds one is not what it seems.
constexpr quint64 kMostParts = 4096;
constexpr quint64 kLargestPart = quint64(1) << 32;

// The Amiga modules of 31 samples with a four-letter tag naming their channels ("M.K.", "8CHN", "16CH" ...):
// 20 bytes of song name, 31 sample headers of 30 bytes (a name of 22, then the length in 16-bit words,
// big-endian), the song's length and restart, 128 positions naming patterns, the tag; the patterns, then the
// samples one after the other. The patterns stored are those up to the highest one the positions name. Writers
// leave stray entries past the song's length, and may store the patterns those name or not: where the file is
// shorter than the count over all 128 positions, only the positions the song plays count.
std::optional<qint64> amigaModule(Reader& in)
{
    constexpr qint64 kHeader = 20 + 31 * 30 + 2 + 128 + 4;
    constexpr qint64 kSongLength = 20 + 31 * 30;
    const QByteArray tag = in.bytes(kHeader - 4, 4);
    int channels = 0;
    if (tag == "M.K." || tag == "M!K!" || tag == "FLT4" || tag == "4CHN")
        channels = 4;
    else if (tag.size() == 4 && tag.mid(1) == "CHN" && tag.at(0) >= '1' && tag.at(0) <= '9')
        channels = tag.at(0) - '0';
    else if (tag.size() == 4 && tag.mid(2) == "CH" && std::isdigit(uchar(tag.at(0))) && std::isdigit(uchar(tag.at(1))))
        channels = (tag.at(0) - '0') * 10 + (tag.at(1) - '0');
    if (channels <= 0 || channels > 32)
        return std::nullopt;
    qint64 samples = 0;
    for (int i = 0; i < 31; ++i)
        samples += qint64(in.be(20 + i * 30 + 22, 2)) * 2;
    const int songLength = std::clamp(int(in.u8(kSongLength)), 1, 128);
    int patterns = 0;
    int songPatterns = 0;
    for (int i = 0; i < 128; ++i) {
        const int pattern = int(in.u8(kSongLength + 2 + i)) + 1;
        patterns = std::max(patterns, pattern);
        if (i < songLength)
            songPatterns = std::max(songPatterns, pattern);
    }
    const qint64 patternBytes = 64 * channels * 4;
    const qint64 all = kHeader + patterns * patternBytes + samples;
    return in.size() >= all ? all : kHeader + songPatterns * patternBytes + samples;
}

// Scream Tracker 3: "SCRM" at 44; the counts of positions, instruments and patterns at 32; the positions at 96,
// then the instruments' and the patterns' offsets in 16-byte paragraphs. A sample instrument (kind 1) holds the
// offset of its data (three bytes: the high one first, at 13), its length in samples at 16, its packing at 30 (4:
// ADPCM, 4 bits a sample after a table of 16 bytes) and its flags at 31 (2: stereo, 4: 16-bit). A pattern starts
// with the size of its packed rows.
std::optional<qint64> screamTracker3(Reader& in)
{
    if (in.bytes(44, 4) != "SCRM" || in.u8(29) != 0x10)
        return std::nullopt;
    const quint64 positions = in.le(32, 2);
    const quint64 instruments = in.le(34, 2);
    const quint64 patterns = in.le(36, 2);
    if (instruments > kMostParts || patterns > kMostParts)
        return std::nullopt;
    const qint64 pointers = 96 + qint64(positions);
    for (quint64 i = 0; i < instruments; ++i) {
        const qint64 at = qint64(in.le(pointers + 2 * qint64(i), 2)) * 16;
        if (at == 0)
            continue;
        in.reaches(at + 80);
        if (in.u8(at) != 1)
            continue;
        const qint64 data = qint64((in.u8(at + 13) << 16) | in.le(at + 14, 2)) * 16;
        const quint64 length = in.le(at + 16, 4);
        if (length == 0 || data == 0 || length > kLargestPart)
            continue;
        const int flags = in.u8(at + 31);
        const qint64 bytes = in.u8(at + 30) == 4 ? 16 + qint64(length + 1) / 2
                                                 : qint64(length) * (flags & 4 ? 2 : 1) * (flags & 2 ? 2 : 1);
        in.reaches(data + bytes);
    }
    for (quint64 i = 0; i < patterns; ++i) {
        const qint64 at = qint64(in.le(pointers + 2 * qint64(instruments + i), 2)) * 16;
        if (at != 0)
            in.reaches(at + std::max<qint64>(2, qint64(in.le(at, 2))));
    }
    return in.reach();
}

// Fast Tracker 2 (version 1.04): "Extended Module: "; at 60 the size of the header from there, the count of
// patterns at 70 and of instruments at 72. The patterns follow the header, each with the size of its header and,
// at 7, of its packed rows; then the instruments, each with its size, its count of samples at 27, and after it the
// headers of its samples and their data, one after the other. A sample header states the length of its data in
// bytes; a byte of 0xAD at 17 marks ADPCM (4 bits a sample after a table of 16 bytes).
std::optional<qint64> fastTracker2(Reader& in)
{
    if (in.bytes(0, 17) != "Extended Module: " || in.le(58, 2) != 0x0104)
        return std::nullopt;
    const quint64 patterns = in.le(70, 2);
    const quint64 instruments = in.le(72, 2);
    if (patterns > kMostParts || instruments > kMostParts)
        return std::nullopt;
    qint64 at = 60 + qint64(in.le(60, 4));
    for (quint64 i = 0; i < patterns && at <= in.size(); ++i) {
        const qint64 head = qint64(in.le(at, 4));
        if (head < 9)
            return std::nullopt;
        at += head + qint64(in.le(at + 7, 2));
    }
    in.reaches(at);
    for (quint64 i = 0; i < instruments && at <= in.size(); ++i) {
        const qint64 head = qint64(in.le(at, 4));
        const quint64 count = in.le(at + 27, 2);
        if (head < 29 || count > 256)
            return std::nullopt;
        if (count == 0) {
            at += head;
            in.reaches(at);
            continue;
        }
        const qint64 sampleHead = std::max<qint64>(40, qint64(in.le(at + 29, 4)));
        at += head;
        qint64 data = at + qint64(count) * sampleHead;
        in.reaches(data);
        for (quint64 s = 0; s < count; ++s) {
            const qint64 sample = at + qint64(s) * sampleHead;
            const quint64 length = in.le(sample, 4);
            if (length > kLargestPart)
                return std::nullopt;
            const qint64 bytes = in.u8(sample + 17) == 0xAD ? 16 + qint64(length + 1) / 2 : qint64(length);
            data += bytes;
        }
        at = data;
        in.reaches(at);
    }
    return in.reach();
}

// The bytes of a sample packed the Impulse Tracker way: for each channel, blocks of a 16-bit size and that many
// bytes, each block unpacking to 32768 8-bit or 16384 16-bit samples.
qint64 packedSampleBytes(Reader& in, qint64 at, quint64 length, bool wide, bool stereo)
{
    const quint64 perBlock = wide ? 0x4000 : 0x8000;
    qint64 p = at;
    for (int channel = 0; channel < (stereo ? 2 : 1); ++channel) {
        for (quint64 left = length; left > 0 && p < in.size();) {
            p += 2 + qint64(in.le(p, 2));
            left -= std::min(left, perBlock);
        }
    }
    in.reaches(p);
    return p - at;
}

// Impulse Tracker (and its extension by newer trackers, which appends its own data): "IMPM"; the counts of
// positions, instruments, samples and patterns at 32; the message's size at 54 and offset at 56; the positions at
// 192, then 32-bit offsets of the instruments, the samples and the patterns. A sample header ("IMPS", 80 bytes)
// has its flags at 18 (1: it has data, 2: 16-bit, 4: stereo, 8: packed), its conversion at 46 (255: ADPCM), its
// length in samples at 48 and the offset of its data at 72. A pattern starts with the size of its packed rows and
// 6 bytes more.
std::optional<qint64> impulseTracker(Reader& in)
{
    if (in.bytes(0, 4) != "IMPM")
        return std::nullopt;
    const quint64 positions = in.le(32, 2);
    const quint64 instruments = in.le(34, 2);
    const quint64 sampleCount = in.le(36, 2);
    const quint64 patterns = in.le(38, 2);
    if (instruments > kMostParts || sampleCount > kMostParts || patterns > kMostParts)
        return std::nullopt;
    if (in.le(46, 2) & 1) // a message
        in.reaches(qint64(in.le(56, 4)) + qint64(in.le(54, 2)));
    const qint64 table = 192 + qint64(positions);
    in.reaches(table + 4 * qint64(instruments + sampleCount + patterns));
    for (quint64 i = 0; i < sampleCount; ++i) {
        const qint64 at = qint64(in.le(table + 4 * qint64(instruments + i), 4));
        if (at == 0)
            continue;
        in.reaches(at + 80);
        const int flags = in.u8(at + 18);
        const quint64 length = in.le(at + 48, 4);
        const qint64 data = qint64(in.le(at + 72, 4));
        if (!(flags & 1) || length == 0 || data == 0 || length > kLargestPart)
            continue;
        qint64 bytes = 0;
        if (flags & 8)
            bytes = packedSampleBytes(in, data, length, flags & 2, flags & 4);
        else if (in.u8(at + 46) == 0xFF)
            bytes = 16 + qint64(length + 1) / 2;
        else
            bytes = qint64(length) * (flags & 2 ? 2 : 1) * (flags & 4 ? 2 : 1);
        in.reaches(data + bytes);
    }
    for (quint64 i = 0; i < patterns; ++i) {
        const qint64 at = qint64(in.le(table + 4 * qint64(instruments + sampleCount + i), 4));
        if (at != 0)
            in.reaches(at + 8 + qint64(in.le(at, 2)));
    }
    return in.reach();
}

// MultiTracker: "MTM" and a version; a header of 66 bytes with the count of tracks at 24, the last pattern at
// 26, the comment's size at 28 and the count of samples at 30; sample headers of 37 bytes (the length in bytes
// at 22); 128 positions; the tracks (192 bytes each), the patterns' track lists (64 bytes each), the comment, and
// the samples one after the other.
std::optional<qint64> multiTracker(Reader& in)
{
    if (in.bytes(0, 3) != "MTM")
        return std::nullopt;
    const qint64 count = in.u8(30);
    qint64 samples = 0;
    for (qint64 i = 0; i < count; ++i)
        samples += qint64(in.le(66 + 37 * i + 22, 4));
    in.reaches(66 + 37 * count + 128 + 192 * qint64(in.le(24, 2)) + 64 * (qint64(in.u8(26)) + 1) + qint64(in.le(28, 2))
               + samples);
    return in.reach();
}

// Composer 669 ("if", or "JN" for its extension): a header of 497 bytes with the counts of samples and patterns
// at 110; sample headers of 25 bytes (the length in bytes at 13); the patterns (1536 bytes each), and the samples
// one after the other.
std::optional<qint64> composer669(Reader& in)
{
    const QByteArray magic = in.bytes(0, 2);
    if (magic != "if" && magic != "JN")
        return std::nullopt;
    const qint64 count = in.u8(110);
    const qint64 patterns = in.u8(111);
    if (count > 64 || patterns > 128 || in.u8(112) >= 128)
        return std::nullopt;
    qint64 samples = 0;
    for (qint64 i = 0; i < count; ++i)
        samples += qint64(in.le(497 + 25 * i + 13, 4));
    in.reaches(497 + 25 * count + 1536 * patterns + samples);
    return in.reach();
}

// Scream Tracker 2: the tracker's name at 20, 0x1A and the kind 2 at 28; 31 sample headers of 32 bytes from 48
// (the offset of the data in 16-byte paragraphs at 14, the length in bytes at 16); 128 positions; patterns of
// 1024 bytes, their count at 33.
std::optional<qint64> screamTracker2(Reader& in)
{
    const QByteArray name = in.bytes(20, 8);
    if (in.u8(28) != 0x1A || in.u8(29) != 2 || name.size() < 8
        || !std::all_of(name.begin(), name.end(), [](char c) { return c >= 0x20 && c < 0x7F; }))
        return std::nullopt;
    in.reaches(48 + 31 * 32 + 128 + 1024 * qint64(in.u8(33)));
    for (int i = 0; i < 31; ++i) {
        const qint64 at = 48 + 32 * i;
        const qint64 data = qint64(in.le(at + 14, 2)) * 16;
        const qint64 length = qint64(in.le(at + 16, 2));
        if (data == 0 || length == 0)
            continue;
        in.reaches(data + length);
    }
    return in.reach();
}

// PolyTracker: "PTMF" at 44; the count of samples at 34; sample headers of 80 bytes from 608, each with its kind
// at 0 (1: a sample), the offset of its data at 18 and their length in bytes at 22.
std::optional<qint64> polyTracker(Reader& in)
{
    if (in.bytes(44, 4) != "PTMF")
        return std::nullopt;
    const quint64 count = in.le(34, 2);
    if (count > 255)
        return std::nullopt;
    for (quint64 i = 0; i < count; ++i) {
        const qint64 at = 608 + 80 * qint64(i);
        in.reaches(at + 80);
        const qint64 data = qint64(in.le(at + 18, 4));
        const qint64 length = qint64(in.le(at + 22, 4));
        if ((in.u8(at) & 3) != 1 || data == 0 || length == 0)
            continue;
        in.reaches(data + length);
    }
    return in.reach();
}

// Farandole: "FAR\xFE"; the size of the header to the patterns at 47 and of the message at 96; after the message,
// 256 positions, three bytes and the sizes of 256 patterns (16-bit); from the header's end the patterns; then a
// map of 64 bits naming the samples stored, each a header of 48 bytes (its length in bytes at 32) and its data.
std::optional<qint64> farandole(Reader& in)
{
    if (in.bytes(0, 4) != QByteArray("FAR\xFE", 4))
        return std::nullopt;
    const qint64 sizes = 98 + qint64(in.le(96, 2)) + 259;
    qint64 at = qint64(in.le(47, 2));
    for (int i = 0; i < 256; ++i)
        at += qint64(in.le(sizes + 2 * i, 2));
    const QByteArray map = in.bytes(at, 8);
    at += 8;
    for (int i = 0; i < 64 && map.size() == 8; ++i) {
        if (!(uchar(map.at(i / 8)) & (1 << (i % 8))))
            continue;
        const qint64 length = qint64(in.le(at + 32, 4));
        at += 48 + length;
        in.reaches(at);
    }
    return in.reach();
}

// UltraTracker: "MAS_UTrack_V00" and a version from '1' to '4'; at 47 the message's count of 32-byte lines; after
// it the count of samples and their headers (64 bytes, 66 from version 4: the first and last sample at 52, the
// flags at 61, 4: 16-bit); 256 positions, the counts of channels and patterns less one, from version 3 a panning
// per channel; each channel's track in each pattern, 64 rows of 5-byte events, a row repeated where an event starts
// with 0xFC and a count; then the samples one after the other.
std::optional<qint64> ultraTracker(Reader& in)
{
    const uchar version = in.u8(14);
    if (in.bytes(0, 14) != "MAS_UTrack_V00" || version < '1' || version > '4')
        return std::nullopt;
    qint64 at = 48 + 32 * qint64(in.u8(47));
    const qint64 count = in.u8(at++);
    const qint64 headSize = version >= '4' ? 66 : 64;
    qint64 samples = 0;
    for (qint64 i = 0; i < count; ++i) {
        const qint64 head = at + headSize * i;
        const quint64 first = in.le(head + 52, 4);
        const quint64 last = in.le(head + 56, 4);
        if (last > first && last - first < kLargestPart)
            samples += qint64(last - first) * (in.u8(head + 61) & 4 ? 2 : 1);
    }
    at += headSize * count + 256;
    const qint64 channels = qint64(in.u8(at)) + 1;
    const qint64 patterns = qint64(in.u8(at + 1)) + 1;
    at += 2 + (version >= '3' ? channels : 0);
    for (qint64 track = 0; track < channels * patterns && at < in.size(); ++track) {
        for (int row = 0; row < 64 && at < in.size();) {
            if (in.u8(at) == 0xFC) {
                row += std::max(1, int(in.u8(at + 1)));
                at += 7;
            } else {
                ++row;
                at += 5;
            }
        }
    }
    in.reaches(at + samples);
    return in.reach();
}

// Oktalyzer: "OKTASONG", then chunks of an id and a big-endian size. "SAMP" lists the samples, 32 bytes each with
// the length at 20; each sample with data has a "SBOD" chunk of its own.
std::optional<qint64> oktalyzer(Reader& in)
{
    if (in.bytes(0, 8) != "OKTASONG")
        return std::nullopt;
    qint64 listed = 0;
    qint64 stored = 0;
    qint64 at = 8;
    for (quint64 n = 0; n < kMostParts && at + 8 <= in.size(); ++n) {
        const QByteArray id = in.bytes(at, 4);
        const qint64 size = qint64(in.be(at + 4, 4));
        if (id == "SAMP") {
            for (qint64 s = 0; s + 32 <= size; s += 32)
                listed += qint64(in.be(at + 8 + s + 20, 4));
        } else if (id == "SBOD") {
            stored += size;
        }
        at += 8 + size;
        in.reaches(at);
    }
    // Sample data the list names and no chunk holds lie past the end.
    in.reaches(in.size() + std::max<qint64>(0, listed - stored));
    return in.reach();
}

// OctaMED and MED (MMD0 to MMD3): the module's whole length, big-endian, follows the tag.
std::optional<qint64> med(Reader& in)
{
    const QByteArray tag = in.bytes(0, 4);
    if (!tag.startsWith("MMD") || tag.size() < 4 || tag.at(3) < '0' || tag.at(3) > '3')
        return std::nullopt;
    in.reaches(qint64(in.be(4, 4)));
    return in.reach();
}

// A RIFF file (DSIK's modules, the uncompressed form of Galaxy Sound System's) and an Epic MegaGames module ("PSM "
// with "FILE"): the size of what follows the first 8 bytes, stated at 4.
std::optional<qint64> statedWhole(Reader& in)
{
    const QByteArray head = in.bytes(0, 12);
    if (!(head.startsWith("RIFF") || (head.startsWith("PSM ") && head.mid(8, 4) == "FILE")))
        return std::nullopt;
    const quint64 size = in.le(4, 4);
    if (size == 0 || size >= 0xFFFFFFF0u)
        return std::nullopt;
    in.reaches(8 + qint64(size));
    return in.reach();
}

// Modules of chunks: DigiBooster Pro ("DBM0", big-endian sizes; its "INFO" counts the samples, "SMPL" holds them),
// Digitrakker ("DMDL", two-letter ids; "IS" lists the samples, "SA" holds them) and X-Tracker ("DDMF", a header of
// 66 bytes; "SMPI" lists the samples, "SMPD" holds them). Each chunk states its size: one that runs past the end was
// cut, and a module that lists samples without the chunk that holds them ends before its sample data.
std::optional<qint64> chunked(Reader& in)
{
    struct Kind {
        const char* tag;
        qint64 first;   // where the chunks begin
        int idSize;     // the letters of a chunk's id
        bool bigEndian; // of its size
        const char* listing;
        const char* holding;
    };
    static constexpr std::array<Kind, 3> kKinds{{
        {"DBM0", 8, 4, true, "INFO", "SMPL"},
        {"DMDL", 5, 2, false, "IS", "SA"},
        {"DDMF", 66, 4, false, "SMPI", "SMPD"},
    }};
    const QByteArray tag = in.bytes(0, 4);
    const auto kind = std::find_if(kKinds.begin(), kKinds.end(), [&tag](const Kind& k) { return tag == k.tag; });
    if (kind == kKinds.end())
        return std::nullopt;
    bool listsSamples = false;
    bool holdsSamples = false;
    qint64 at = kind->first;
    const int head = kind->idSize + 4;
    for (quint64 n = 0; n < kMostParts && at + head <= in.size(); ++n) {
        const QByteArray id = in.bytes(at, kind->idSize);
        const qint64 size = qint64(kind->bigEndian ? in.be(at + kind->idSize, 4) : in.le(at + kind->idSize, 4));
        // The sample count: DBM's the second 16-bit value of its "INFO", the others' the first byte of the list.
        if (id == kind->listing)
            listsSamples = (kind->bigEndian ? in.be(at + head + 2, 2) : in.u8(at + head)) > 0;
        holdsSamples = holdsSamples || id == kind->holding;
        at += head + size;
        in.reaches(at);
    }
    if (listsSamples && !holdsSamples)
        in.reaches(in.size() + 1);
    return in.reach();
}

// The module kinds whose headers list their data, in the order they are tried: each answers only for its own.
using Measure = std::optional<qint64> (*)(Reader&);
constexpr Measure kMeasures[] = {
    fastTracker2, impulseTracker, screamTracker3, polyTracker, farandole,   ultraTracker,   multiTracker, oktalyzer,
    med,          statedWhole,    chunked,        amigaModule, composer669, screamTracker2,
};

} // namespace

bool moduleCutShort(QIODevice& file)
{
    for (const Measure measure : kMeasures) {
        Reader in(file);
        const std::optional<qint64> end = measure(in);
        if (!end)
            continue;
        // Writers differ by a few bytes at the end of the last sample: a module that lacks more than that lost
        // some of its data.
        constexpr qint64 kSlack = 32;
        return *end > in.size() + kSlack;
    }
    return false;
}

} // namespace StatedSizes
