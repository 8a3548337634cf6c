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
        return b.size() < size ? 0 : valueAt(b, 0, size, bigEndian);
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

// The patterns and samples of an Amiga module: after 20 bytes of song name, `count` sample headers of 30 bytes (a
// name of 22, then the length in 16-bit words, big-endian), the song's length and restart and 128 positions naming
// patterns; from `patternsAt` the patterns, then the samples one after the other. The patterns stored are those up
// to the highest one the positions name. Writers leave stray entries past the song's length, and may store the
// patterns those name or not: where the file is shorter than the count over all 128 positions, only the positions
// the song plays count.
qint64 amigaEnd(Reader& in, int count, qint64 patternsAt, qint64 patternBytes)
{
    const qint64 songLengthAt = 20 + count * 30;
    qint64 samples = 0;
    for (int i = 0; i < count; ++i)
        samples += qint64(in.be(20 + i * 30 + 22, 2)) * 2;
    const int songLength = std::clamp(int(in.u8(songLengthAt)), 1, 128);
    int patterns = 0;
    int songPatterns = 0;
    for (int i = 0; i < 128; ++i) {
        const int pattern = int(in.u8(songLengthAt + 2 + i)) + 1;
        patterns = std::max(patterns, pattern);
        if (i < songLength)
            songPatterns = std::max(songPatterns, pattern);
    }
    const qint64 all = patternsAt + patterns * patternBytes + samples;
    return in.size() >= all ? all : patternsAt + songPatterns * patternBytes + samples;
}

// The Amiga modules of 31 samples with a four-letter tag naming their channels ("M.K.", "8CHN", "16CH" ...) after
// the positions; patterns of 64 rows of 4 bytes a channel.
std::optional<qint64> amigaModule(Reader& in)
{
    constexpr qint64 kHeader = 20 + 31 * 30 + 2 + 128 + 4;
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
    return amigaEnd(in, 31, kHeader, 64 * channels * 4);
}

// The first Amiga modules, of 15 samples and no tag: four channels, the patterns right after the positions. Having
// no tag, they are known by a header no other kind would hold: names without control codes, no fine tuning, volumes
// up to 64, sample lengths up to 64 KiB, at most 128 positions naming at most 64 patterns, some sample sounding.
std::optional<qint64> soundTracker(Reader& in)
{
    constexpr qint64 kHeader = 20 + 15 * 30 + 2 + 128;
    const QByteArray head = in.bytes(0, kHeader);
    if (head.size() < kHeader)
        return std::nullopt;
    const auto controls = [&head](qint64 from, qint64 count) {
        return std::count_if(head.begin() + from, head.begin() + from + count,
                             [](char c) { return c != 0 && uchar(c) < 0x20; });
    };
    qint64 invalid = controls(0, 20);
    if (invalid > 5)
        return std::nullopt;
    quint64 lengths = 0;
    int volumes = 0;
    for (int i = 0; i < 15; ++i) {
        const qint64 at = 20 + 30 * i;
        invalid += controls(at, 22);
        const quint64 length = in.be(at + 22, 2);
        if (invalid > 48 || in.u8(at + 25) > 64 || in.u8(at + 24) != 0 || length > 32768)
            return std::nullopt;
        lengths += length;
        volumes |= in.u8(at + 25);
    }
    const QByteArray positions = head.mid(20 + 15 * 30 + 2, 128);
    const int highest = uchar(*std::max_element(positions.begin(), positions.end()));
    if (lengths == 0 || volumes == 0 || in.u8(470) > 128 || in.u8(471) > 220 || highest > 63)
        return std::nullopt;
    return amigaEnd(in, 15, kHeader, 64 * 4 * 4);
}

// Ice Tracker and SoundTracker 2.6: the sample headers of the 31-sample Amiga module, the count of positions and of
// tracks at 950, four tracks a position, "MTN\0" or "IT10" at 1464; the tracks (64 rows of 4 bytes), then the
// samples one after the other.
std::optional<qint64> iceTracker(Reader& in)
{
    const QByteArray tag = in.bytes(1464, 4);
    if (tag != QByteArray("MTN\0", 4) && tag != "IT10")
        return std::nullopt;
    qint64 samples = 0;
    for (int i = 0; i < 31; ++i)
        samples += qint64(in.be(20 + i * 30 + 22, 2)) * 2;
    in.reaches(1468 + 256 * qint64(in.u8(951)) + samples);
    return in.reach();
}

// SoundFX: the lengths of its 15 samples in bytes (32-bit, big-endian) and "SONG", or of 31 and "SO31" (also
// MultiMedia Sound's); the tempo, 14 bytes, sample headers of 30 bytes, the count of positions, the restart and
// 128 positions (4 bytes more with 31 samples); the patterns up to the highest the song plays (64 rows of four
// 4-byte events), then the samples one after the other.
std::optional<qint64> soundFx(Reader& in)
{
    int count = 0;
    if (in.bytes(60, 4) == "SONG")
        count = 15;
    else if (in.bytes(124, 4) == "SO31")
        count = 31;
    else
        return std::nullopt;
    qint64 samples = 0;
    for (int i = 0; i < count; ++i)
        samples += qint64(in.be(4 * i, 4));
    const qint64 song = 4 * count + 4 + 2 + 14 + 30 * count;
    const int positions = std::min(128, int(in.u8(song)));
    int patterns = 0;
    for (int i = 0; i < positions; ++i)
        patterns = std::max(patterns, int(in.u8(song + 2 + i)) + 1);
    in.reaches(song + 130 + (count == 31 ? 4 : 0) + 1024 * qint64(patterns) + samples);
    return in.reach();
}

// A Scream Tracker 3 instrument of 80 bytes at `at` (0: none): a sample (kind 1) holds the offset of its data
// (three bytes: the high one first, at 13), its length in samples at 16, its packing at 30 (4: ADPCM, 4 bits a
// sample after a table of 16 bytes) and its flags at 31 (2: stereo, 4: 16-bit).
void screamTracker3Sample(Reader& in, qint64 at)
{
    if (at == 0)
        return;
    in.reaches(at + 80);
    if (in.u8(at) != 1)
        return;
    const qint64 data = qint64((in.u8(at + 13) << 16) | in.le(at + 14, 2)) * 16;
    const quint64 length = in.le(at + 16, 4);
    if (length == 0 || data == 0 || length > kLargestPart)
        return;
    const int flags = in.u8(at + 31);
    const qint64 bytes =
        in.u8(at + 30) == 4 ? 16 + qint64(length + 1) / 2 : qint64(length) * (flags & 4 ? 2 : 1) * (flags & 2 ? 2 : 1);
    in.reaches(data + bytes);
}

// Scream Tracker 3: "SCRM" at 44; the counts of positions, instruments and patterns at 32; the positions at 96,
// then the instruments' and the patterns' offsets in 16-byte paragraphs. A pattern starts with the size of its
// packed rows.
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
    for (quint64 i = 0; i < instruments; ++i)
        screamTracker3Sample(in, qint64(in.le(pointers + 2 * qint64(i), 2)) * 16);
    for (quint64 i = 0; i < patterns; ++i) {
        const qint64 at = qint64(in.le(pointers + 2 * qint64(instruments + i), 2)) * 16;
        if (at != 0)
            in.reaches(at + std::max<qint64>(2, qint64(in.le(at, 2))));
    }
    return in.reach();
}

// Fast Tracker 2: "Extended Module: ", the version at 58 (1.02 to 1.04); at 60 the size of the header from there,
// the count of patterns at 70 and of instruments at 72. Each pattern has the size of its header and, at 7 (at 6 in
// version 1.02), of its packed rows; each instrument its size, its count of samples at 27 and after it the headers
// of its samples. A sample header states the length of its data in bytes; a byte of 0xAD at 17 marks ADPCM (4 bits
// a sample after a table of 16 bytes). From version 1.04 the patterns follow the header, and each instrument's
// sample data its sample headers; before, the instruments come first, then the patterns, then all sample data.
std::optional<qint64> fastTracker2(Reader& in)
{
    const quint64 version = in.le(58, 2);
    if (in.bytes(0, 17) != "Extended Module: " || version < 0x0102 || version > 0x0104)
        return std::nullopt;
    const quint64 patterns = in.le(70, 2);
    const quint64 instruments = in.le(72, 2);
    if (patterns > kMostParts || instruments > kMostParts)
        return std::nullopt;
    const auto readPatterns = [&](qint64 at) -> std::optional<qint64> {
        for (quint64 i = 0; i < patterns && at <= in.size(); ++i) {
            const qint64 head = qint64(in.le(at, 4));
            if (head < 8)
                return std::nullopt;
            at += head + qint64(in.le(at + (version == 0x0102 ? 6 : 7), 2));
        }
        in.reaches(at);
        return at;
    };
    const bool dataFollowHeaders = version == 0x0104;
    std::optional<qint64> at = 60 + qint64(in.le(60, 4));
    if (dataFollowHeaders && !(at = readPatterns(*at)))
        return std::nullopt;
    qint64 allData = 0;
    for (quint64 i = 0; i < instruments && *at <= in.size(); ++i) {
        const qint64 head = qint64(in.le(*at, 4));
        const quint64 count = in.le(*at + 27, 2);
        if (head < 29 || count > 256)
            return std::nullopt;
        if (count == 0) {
            *at += head;
            in.reaches(*at);
            continue;
        }
        const qint64 sampleHead = std::max<qint64>(40, qint64(in.le(*at + 29, 4)));
        *at += head;
        qint64 data = 0;
        for (quint64 s = 0; s < count; ++s) {
            const qint64 sample = *at + qint64(s) * sampleHead;
            const quint64 length = in.le(sample, 4);
            if (length > kLargestPart)
                return std::nullopt;
            data += in.u8(sample + 17) == 0xAD ? 16 + qint64(length + 1) / 2 : qint64(length);
        }
        *at += qint64(count) * sampleHead;
        if (dataFollowHeaders)
            *at += data;
        else
            allData += data;
        in.reaches(*at);
    }
    if (!dataFollowHeaders) {
        if (!(at = readPatterns(*at)))
            return std::nullopt;
        in.reaches(*at + allData);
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
// Digitrakker ("DMDL", two-letter ids; "IS" lists the samples, "SA" holds them), X-Tracker ("DDMF", a header of
// 66 bytes; "SMPI" lists the samples, "SMPD" holds them) and Digital Tracker ("D.T.", then the size of the rest of
// its header, 14 to 256 bytes, and type 0; big-endian sizes; "INST" lists the samples, "DAIT" holds them), and the
// DSIK modules without a RIFF header ("DSMF", the chunks from 16, the first "SONG" with the count of samples at 38;
// each "INST" holds one sample). Each chunk states its size: one that runs past the end was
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
        int countAt;       // where in the listing chunk the count of samples is
        int countSize;     // its bytes
        quint64 countMask; // the bits of it that count
    };
    static constexpr std::array<Kind, 5> kKinds{{
        {"DBM0", 8, 4, true, "INFO", "SMPL", 2, 2, 0xFFFF},
        {"DMDL", 5, 2, false, "IS", "SA", 0, 1, 0xFF},
        {"DDMF", 66, 4, false, "SMPI", "SMPD", 0, 1, 0xFF},
        {"D.T.", 8, 4, true, "INST", "DAIT", 0, 2, 0x7FFF},
        {"DSMF", 16, 4, false, "SONG", "INST", 38, 2, 0xFFFF},
    }};
    const QByteArray tag = in.bytes(0, 4);
    const auto kind = std::find_if(kKinds.begin(), kKinds.end(), [&tag](const Kind& k) { return tag == k.tag; });
    if (kind == kKinds.end())
        return std::nullopt;
    qint64 at = kind->first;
    if (tag == "D.T.") {
        if (in.be(4, 4) < 14 || in.be(4, 4) > 256 || in.be(8, 2) != 0)
            return std::nullopt;
        at += qint64(in.be(4, 4));
    }
    if (tag == "DSMF" && in.bytes(16, 4) != "SONG")
        return std::nullopt;
    bool listsSamples = false;
    bool holdsSamples = false;
    const int head = kind->idSize + 4;
    for (quint64 n = 0; n < kMostParts && at + head <= in.size(); ++n) {
        const QByteArray id = in.bytes(at, kind->idSize);
        const qint64 size = qint64(kind->bigEndian ? in.be(at + kind->idSize, 4) : in.le(at + kind->idSize, 4));
        if (id == kind->listing) {
            const qint64 countAt = at + head + kind->countAt;
            const quint64 count = kind->bigEndian ? in.be(countAt, kind->countSize) : in.le(countAt, kind->countSize);
            listsSamples = (count & kind->countMask) > 0;
        }
        holdsSamples = holdsSamples || id == kind->holding;
        at += head + size;
        in.reaches(at);
    }
    if (listsSamples && !holdsSamples)
        in.reaches(in.size() + 1);
    return in.reach();
}

// Scream Tracker Music Interface Kit: "SCRM" at 60; the offsets of the tables of patterns and of samples at 32
// and 34 (in 16-byte paragraphs), their counts at 48 and 50; each sample an instrument of Scream Tracker 3.
std::optional<qint64> screamTrackerKit(Reader& in)
{
    if (in.bytes(60, 4) != "SCRM")
        return std::nullopt;
    const qint64 table = qint64(in.le(34, 2)) * 16;
    const quint64 count = in.le(50, 2);
    if (count > kMostParts)
        return std::nullopt;
    for (quint64 i = 0; i < count; ++i)
        screamTracker3Sample(in, qint64(in.le(table + 2 * qint64(i), 2)) * 16);
    return in.reach();
}

// Protracker Studio's first kind (Epic MegaGames): "PSM\xFE"; the count of samples at 76; the offsets of the
// patterns at 90 and of the sample headers at 94, the size of all patterns at 102. A sample header of 64 bytes
// holds the offset of its data at 37 and their length in bytes at 48.
std::optional<qint64> protrackerStudio(Reader& in)
{
    if (in.bytes(0, 4) != QByteArray("PSM\xFE", 4))
        return std::nullopt;
    const quint64 count = in.le(76, 2);
    if (count > 255)
        return std::nullopt;
    in.reaches(qint64(in.le(90, 4)) + qint64(in.le(102, 4)));
    const qint64 headers = qint64(in.le(94, 4));
    for (quint64 i = 0; i < count; ++i) {
        const qint64 at = headers + 64 * qint64(i);
        in.reaches(at + 64);
        const quint64 length = in.le(at + 48, 4);
        if (length > 0 && length < kLargestPart)
            in.reaches(qint64(in.le(at + 37, 4)) + qint64(length));
    }
    return in.reach();
}

// General Digital Music: "GDM\xFE" and "GMFS" at 71; the offset of the patterns at 123 and the last one's number
// at 127; the offsets of the sample headers and of the sample data at 128 and 132, the last sample's number at 136;
// the song message's offset and size at 137. A sample header of 62 bytes states its length in bytes at 45; the
// samples lie one after the other, each pattern starts with its size.
std::optional<qint64> generalDigitalMusic(Reader& in)
{
    if (in.bytes(0, 4) != QByteArray("GDM\xFE", 4) || in.bytes(71, 4) != "GMFS")
        return std::nullopt;
    qint64 at = qint64(in.le(123, 4));
    for (int i = 0; i <= in.u8(127) && at < in.size(); ++i)
        at += std::max<qint64>(2, qint64(in.le(at, 2)));
    in.reaches(at);
    const qint64 headers = qint64(in.le(128, 4));
    qint64 samples = 0;
    for (int i = 0; i <= in.u8(136); ++i)
        samples += qint64(in.le(headers + 62 * i + 45, 4));
    in.reaches(headers + 62 * (qint64(in.u8(136)) + 1));
    in.reaches(qint64(in.le(132, 4)) + samples);
    if (in.le(141, 4) > 0)
        in.reaches(qint64(in.le(137, 4)) + qint64(in.le(141, 4)));
    return in.reach();
}

// Imago Orpheus: "IM10" at 60; the counts of patterns and instruments at 34; a header of 576 bytes and 256
// positions; the patterns, each starting with its size; the instruments of 384 bytes, each with its count of
// samples at 378 followed by those samples: a header of 64 bytes ("IS10" at 60, the length in bytes at 16) and
// its data.
std::optional<qint64> imagoOrpheus(Reader& in)
{
    if (in.bytes(60, 4) != "IM10")
        return std::nullopt;
    const quint64 patterns = in.le(34, 2);
    const quint64 instruments = in.le(36, 2);
    if (patterns > kMostParts || instruments > kMostParts)
        return std::nullopt;
    qint64 at = 576 + 256;
    for (quint64 i = 0; i < patterns && at < in.size(); ++i)
        at += std::max<qint64>(4, qint64(in.le(at, 2)));
    for (quint64 i = 0; i < instruments && at < in.size(); ++i) {
        const quint64 count = in.le(at + 378, 2);
        at += 384;
        for (quint64 s = 0; s < count && at < in.size(); ++s) {
            const quint64 length = in.le(at + 16, 4);
            const bool sample = in.bytes(at + 60, 4) == "IS10";
            at += 64;
            if (sample && length < kLargestPart)
                at += qint64(length);
        }
    }
    in.reaches(at);
    return in.reach();
}

// DigiBooster 1: "DIGI Booster module\0"; the count of channels at 25, whether the patterns are packed at 26, the
// last pattern's number at 46; the lengths of 31 samples in bytes (32-bit, big-endian) at 176. After a header of
// 610 bytes, the song's and the samples' names (1572 bytes in all), the patterns (packed: each with its size;
// else 64 rows of 4 bytes a channel), then the samples one after the other.
std::optional<qint64> digiBooster(Reader& in)
{
    if (in.bytes(0, 20) != QByteArray("DIGI Booster module\0", 20))
        return std::nullopt;
    const qint64 channels = in.u8(25);
    qint64 at = 1572;
    for (int i = 0; i <= in.u8(46) && at < in.size(); ++i)
        at += in.u8(26) ? 2 + qint64(in.be(at, 2)) : 64 * 4 * channels;
    qint64 samples = 0;
    for (int i = 0; i < 31; ++i)
        samples += qint64(in.be(176 + 4 * i, 4));
    in.reaches(at + samples);
    return in.reach();
}

// CDFM Composer: no tag, known by its header of 1954 bytes: the speed (1 to 15) first; 32 sample names of 13
// bytes from 2, each ending in 0; 32 sample headers of 16 bytes from 418 (0, then the length in bytes, at most
// 1 MiB); FM instruments; 256 positions naming at most 128 patterns. Then the offsets and sizes of 128 patterns
// (counted from 2978, where they begin) and after the last pattern the samples one after the other. One with no
// sample data has nothing to check.
std::optional<qint64> cdfmComposer(Reader& in)
{
    const QByteArray head = in.bytes(0, 2978);
    if (head.size() < 2978 || in.u8(0) < 1 || in.u8(0) > 15)
        return std::nullopt;
    qint64 samples = 0;
    for (int i = 0; i < 32; ++i) {
        const quint64 length = in.le(418 + 16 * i + 4, 4);
        if (head.at(2 + 13 * i + 12) != 0 || head.at(930 + 13 * i + 12) != 0 || in.le(418 + 16 * i, 4) != 0
            || length > 0xFFFFF)
            return std::nullopt;
        samples += qint64(length);
    }
    for (int i = 0; i < 256; ++i) {
        if (in.u8(1698 + i) >= 128 && in.u8(1698 + i) != 0xFF)
            return std::nullopt;
    }
    if (samples == 0)
        return std::nullopt;
    in.reaches(2978 + qint64(in.le(1954 + 4 * 127, 4)) + qint64(in.le(2466 + 4 * 127, 4)) + samples);
    return in.reach();
}

// ASYLUM Music Format: "ASYLUM Music Format V1.0\0"; the counts of samples and patterns at 34; a header of 38
// bytes, 256 positions, 64 sample headers of 37 bytes (the length in bytes at 25), the patterns (64 rows of 8
// channels of 4 bytes), then the samples one after the other.
std::optional<qint64> asylum(Reader& in)
{
    if (in.bytes(0, 25) != QByteArray("ASYLUM Music Format V1.0\0", 25) || in.u8(34) > 64)
        return std::nullopt;
    qint64 samples = 0;
    for (int i = 0; i < in.u8(34); ++i)
        samples += qint64(in.le(38 + 256 + 37 * i + 25, 4));
    in.reaches(38 + 256 + 64 * 37 + 2048 * qint64(in.u8(35)) + samples);
    return in.reach();
}

// Files that state their whole size, counted from the start: the IFF form of ProTracker 3.6 ("FORM", a big-endian
// size, "MODL"), Galaxy Sound System's packed modules ("MUSE", the size at 8, then that of the packed data after
// the header of 24 bytes at 16), MMCMP's packed modules (from the table of block offsets at 18, each block with a
// header of 20 bytes, the count of its parts at 12 and its packed size at 4, then 8 bytes a part and the data),
// XPK's packed files ("XPKF", the size of what follows the first 8 bytes) and MO3 files from their fifth version
// (the size of the packed song at 8; the samples' sizes lie packed inside it). The sizes of the packed samples
// are known only after unpacking.
std::optional<qint64> packedWhole(Reader& in)
{
    const QByteArray head = in.bytes(0, 24);
    if (head.startsWith("FORM") && head.mid(8, 4) == "MODL") {
        in.reaches(8 + qint64(in.be(4, 4)));
    } else if (head.startsWith("MUSE")
               && (head.mid(4, 4) == QByteArray("\xDE\xAD\xBE\xAF", 4)
                   || head.mid(4, 4) == QByteArray("\xDE\xAD\xBA\xBE", 4))) {
        in.reaches(qint64(in.le(8, 4)));
        in.reaches(24 + qint64(in.le(16, 4)));
    } else if (head.startsWith("ziRCONia")) {
        const qint64 table = qint64(in.le(18, 4));
        const quint64 blocks = in.le(12, 2);
        for (quint64 i = 0; i < blocks; ++i) {
            const qint64 at = qint64(in.le(table + 4 * qint64(i), 4));
            in.reaches(at + 20 + 8 * qint64(in.le(at + 12, 2)) + qint64(in.le(at + 4, 4)));
        }
    } else if (head.startsWith("XPKF")) {
        in.reaches(8 + qint64(in.be(4, 4)));
    } else if (head.startsWith("MO3") && in.u8(3) >= 5) {
        in.reaches(12 + qint64(in.le(8, 4)));
    } else {
        return std::nullopt;
    }
    return in.reach();
}

// A number of an Unreal package: the low 6 bits of the first byte, and 7 more from each byte after while the
// previous one has its top bit (0x40 in the first) set; 0x80 in the first byte makes it negative.
qint64 unrealIndex(Reader& in, qint64& at)
{
    uchar b = in.u8(at++);
    const bool negative = b & 0x80;
    qint64 value = b & 0x3F;
    for (int shift = 6; (b & (shift == 6 ? 0x40 : 0x80)) && shift < 34; shift += 7) {
        b = in.u8(at++);
        value |= qint64(b & 0x7F) << shift;
    }
    return negative ? -value : value;
}

// An Unreal package (its music, .umx): "\xC1\x83\x2A\x9E", the version at 4; the counts and offsets of its names,
// exports and imports at 12. Each export names its class, its parent, (from version 60) its package, its name, its
// flags (4 bytes), its size and, when that is not 0, its offset: the module lies inside one of these objects.
std::optional<qint64> unrealPackage(Reader& in)
{
    if (in.bytes(0, 4) != QByteArray("\xC1\x83\x2A\x9E", 4))
        return std::nullopt;
    const quint64 version = in.le(4, 2);
    const quint64 exports = in.le(20, 4);
    if (exports > kMostParts)
        return std::nullopt;
    qint64 at = qint64(in.le(24, 4));
    for (quint64 i = 0; i < exports && at < in.size(); ++i) {
        unrealIndex(in, at);
        unrealIndex(in, at);
        if (version >= 60)
            at += 4;
        unrealIndex(in, at);
        at += 4;
        const qint64 size = unrealIndex(in, at);
        if (size > 0) {
            const qint64 offset = unrealIndex(in, at);
            if (offset > 0)
                in.reaches(offset + size);
        }
    }
    in.reaches(at);
    return in.reach();
}

// DSMI's Advanced Module Format: "AMF", the version (1, or 8 to 14) at 3, then the counts of samples, positions
// and tracks at 36 and, from version 9, the channels (1 to 32; earlier ones have 4 and no such byte). After it
// the channels' panning (16 bytes, 32 from version 12), from version 13 tempo and speed, for each position (from
// version 14 its length, 2 bytes) a track number per channel, the sample headers (59 bytes, 65 from version 10;
// some writers of version 10 kept the short ones: the long ones read from them make no sense), a track map of 2
// bytes a track naming tracks up to the highest stored, each stored track with a count of 3-byte events (3 bytes
// more in version 1) and a type, then the data of each sample number the headers name, one after the other.
std::optional<qint64> dsmiAmf(Reader& in)
{
    const int version = in.u8(3);
    if (in.bytes(0, 3) != "AMF" || version > 14 || (version < 8 && version != 1))
        return std::nullopt;
    const int samples = in.u8(36);
    const int channels = version >= 9 ? in.u8(40) : 4;
    if (channels < 1 || channels > 32)
        return std::nullopt;
    qint64 at = version >= 9 ? 41 : 40;
    at += version >= 12 ? 32 : version >= 9 ? 16 : 0;
    at += version >= 13 ? 2 : 0;
    at += qint64(in.u8(37)) * ((version >= 14 ? 2 : 0) + channels * 2);
    const auto valid = [&](qint64 header, bool wide) {
        const quint64 length = wide ? in.le(header + 50, 4) : in.le(header + 50, 2);
        const quint64 loopStart = wide ? in.le(header + 57, 4) : in.le(header + 55, 2);
        const quint64 loopEnd = wide ? in.le(header + 61, 4) : in.le(header + 57, 2);
        return in.u8(header) <= 1 && in.le(header + 46, 4) <= quint64(samples) && length <= 0x100000
               && in.u8(header + (wide ? 56 : 54)) <= 64 && (!wide || (loopStart <= length && loopEnd <= length));
    };
    bool wide = version >= 10;
    if (version == 10) {
        for (int i = 0; i < samples && wide; ++i)
            wide = valid(at + 65 * i, true);
    }
    const qint64 headerSize = wide ? 65 : 59;
    std::array<quint64, 256> lengths{};
    for (int i = 0; i < samples; ++i) {
        const qint64 header = at + headerSize * i;
        if (!valid(header, wide))
            return std::nullopt;
        const quint64 index = in.le(header + 46, 4);
        if (index > 0 && lengths.at(index) == 0)
            lengths.at(index) = wide ? in.le(header + 50, 4) : in.le(header + 50, 2);
    }
    at += headerSize * samples;
    quint64 tracks = 0;
    for (quint64 i = 0; i < in.le(38, 2); ++i)
        tracks = std::max(tracks, in.le(at + 2 * qint64(i), 2));
    at += 2 * qint64(in.le(38, 2));
    for (quint64 i = 0; i < tracks && at < in.size(); ++i) {
        const quint64 events = in.le(at, 2);
        at += 3 + (events > 0 ? qint64(events) * 3 + (version == 1 ? 3 : 0) : 0);
    }
    for (const quint64 length : lengths)
        at += qint64(length);
    in.reaches(at);
    return in.reach();
}

// Disorder Tracker 2: "PLM\x1A", the size of the header (at least 96) at 4, version 0x10, the channels (1 to 32)
// at 54, the counts of samples and patterns at 92 and of positions at 94. After the header 4 bytes a position,
// then the offsets of the patterns and of the samples. Each sample is a header ("PLS\x1A", its size at 4, the
// length of the data in bytes at 67) and its data right after it, wherever its offset puts it.
std::optional<qint64> disorderTracker(Reader& in)
{
    const qint64 headerSize = in.u8(4);
    if (in.bytes(0, 4) != "PLM\x1A" || headerSize < 96 || in.u8(5) != 0x10 || in.u8(54) < 1 || in.u8(54) > 32)
        return std::nullopt;
    const qint64 offsets = headerSize + 4 * qint64(in.le(94, 2)) + 4 * qint64(in.u8(93));
    for (int i = 0; i < in.u8(92); ++i) {
        const qint64 at = qint64(in.le(offsets + 4 * i, 4));
        if (at == 0)
            continue;
        in.reaches(at + 71);
        if (in.bytes(at, 4) == "PLS\x1A")
            in.reaches(at + in.u8(at + 4) + qint64(in.le(at + 67, 4)));
    }
    return in.reach();
}

// Soundtracker Pro II: "STP3", the version (0 to 2) at 4, the positions (at most 128) at 6, the pattern length
// at 7, a timer count (not 0) at 140, 50 MIDI bytes counted at 148, the samples at 200 and the size of a sample's
// header at 202; a header of 204 bytes. Each sample: its number (not 0), from version 2 its header's size plus 2,
// the header (a path and a name: 31 and 30 bytes before version 2, each ending in 0 after it and then padded to
// an even size, between them a byte of flags), whose first 4 bytes give the length in bytes, and from version 1
// a count of loops of 8 bytes each. Then the patterns: version 0 counts them and stores 4 channels of the pattern
// length; later ones, up to 128 ending with 0xFFFF, state their number, length and channels. Later ones then
// hold scripts (a number, ending with 0xFFFF, 2 bytes, a size and that many bytes) and 34 bytes of drum pads.
// The samples that have a length follow one after the other, by their numbers.
std::optional<qint64> soundtrackerPro(Reader& in)
{
    const quint64 version = in.be(4, 2);
    const quint64 count = in.be(200, 2);
    if (in.bytes(0, 4) != "STP3" || version > 2 || in.u8(6) > 128 || in.be(140, 2) == 0 || in.be(148, 2) != 50
        || count > kMostParts)
        return std::nullopt;
    std::array<quint64, 4000> lengths{};
    qint64 at = 204;
    const auto string = [&in](qint64 from, int most) {
        const QByteArray text = in.bytes(from, most);
        const qsizetype end = text.indexOf('\0');
        return from + (end < 0 ? most : end + 1);
    };
    for (quint64 i = 0; i < count && at < in.size(); ++i) {
        const quint64 number = in.be(at, 2);
        if (at + 2 > in.size())
            break;
        if (number == 0 || number >= lengths.size())
            return std::nullopt;
        at += 2;
        qint64 size = qint64(in.be(202, 2));
        if (version == 2) {
            size = qint64(in.be(at, 4)) - 2;
            at += 4;
        }
        qint64 header = at + 62;
        if (version == 2) {
            header = string(string(at, 257) + 1, 31);
            header += (header - at) % 2;
        }
        lengths.at(number) = in.be(header, 4);
        at += size;
        if (version >= 1)
            at += 2 + 8 * qint64(in.be(at, 2));
    }
    if (version == 0) {
        at += 2 + qint64(in.be(at, 2)) * 4 * 4 * in.u8(7);
    } else {
        int patterns = 0;
        for (; patterns < 128 && at < in.size() && in.be(at, 2) != 0xFFFF; ++patterns)
            at += 6 + 4 * qint64(in.be(at + 2, 2)) * qint64(in.be(at + 4, 2));
        at += patterns < 128 ? 2 : 0;
        for (quint64 i = 0; i < kMostParts && at < in.size() && in.be(at, 2) != 0xFFFF; ++i)
            at += 8 + qint64(in.be(at + 4, 4));
        at += 2 + 34;
    }
    for (const quint64 length : lengths)
        at += qint64(length);
    in.reaches(at);
    return in.reach();
}

// Extreme's Tracker: "Extreme", version 1.x (its high byte 1 at 8), the channels less one in the low 5 bits at 9,
// the counts of samples at 10, of patterns at 11 and of positions at 13, and at 16 the size of extra data after
// the header of 18 bytes. Then sample headers of 17 bytes (the length in samples first, the flags at 16: 0x84 for
// 16 bits, 0x03 for packed), texts each led by its length (the song's name, the samples', the channels' and the
// patterns'), a packed song message led by its size (2 bytes), 2 bytes a position, each pattern led by its size
// (4 bytes), then the samples one after the other: a packed one is led by 9 bytes, its packed size at 4.
std::optional<qint64> extremesTracker(Reader& in)
{
    if (in.bytes(0, 7) != "Extreme" || in.u8(8) != 1)
        return std::nullopt;
    const int samples = in.u8(10);
    const quint64 patterns = in.le(11, 2);
    const qint64 sampleHeaders = 18 + qint64(in.le(16, 2));
    qint64 at = sampleHeaders + 17 * samples;
    const int texts = 1 + samples + (in.u8(9) & 0x1F) + 1 + int(patterns);
    for (int i = 0; i < texts && at < in.size(); ++i)
        at += 1 + in.u8(at);
    at += 2 + qint64(in.le(at, 2));
    at += 2 * qint64(in.le(13, 2));
    for (quint64 i = 0; i < patterns && at < in.size(); ++i)
        at += 4 + qint64(in.le(at, 4));
    for (int i = 0; i < samples && at <= in.size(); ++i) {
        const qint64 header = sampleHeaders + 17 * i;
        const uchar flags = in.u8(header + 16);
        if (flags & 0x03)
            at += 9 + qint64(in.le(at + 4, 4));
        else
            at += qint64(in.le(header, 4)) * ((flags & 0x84) ? 2 : 1);
    }
    in.reaches(at);
    return in.reach();
}

// Karl Morton's music: chunks of an id and a size that counts their 8-byte head too, little-endian. The first is
// "SONG" (at most 256 KiB): a name of 32 bytes ending in 0, 31 sample references of 34 bytes, 2 bytes of 0, the
// channels (1 to 4) and at 1104 the size of the music, which fills the rest of the chunk. Each "SMPL" that follows
// holds one sample; a song with none lost them all.
std::optional<qint64> karlMorton(Reader& in)
{
    const quint64 songSize = in.le(4, 4);
    if (in.bytes(0, 4) != "SONG" || songSize < 1108 || songSize > 0x40000 || songSize - 1108 != in.le(1104, 4)
        || in.le(1094, 2) != 0 || in.le(1096, 4) < 1 || in.le(1096, 4) > 4 || !in.bytes(8, 32).contains('\0'))
        return std::nullopt;
    bool holdsSamples = false;
    qint64 at = 0;
    for (quint64 n = 0; n < kMostParts && at + 8 <= in.size(); ++n) {
        holdsSamples = holdsSamples || in.bytes(at, 4) == "SMPL";
        at += std::max<qint64>(8, qint64(in.le(at + 4, 4)));
        in.reaches(at);
    }
    if (!holdsSamples)
        in.reaches(in.size() + kMostParts);
    return in.reach();
}

// The module kinds whose headers list their data, in the order they are tried: each answers only for its own.
using Measure = std::optional<qint64> (*)(Reader&);
constexpr Measure kMeasures[] = {
    fastTracker2,        impulseTracker,  screamTracker3,  screamTrackerKit, protrackerStudio,
    generalDigitalMusic, imagoOrpheus,    digiBooster,     asylum,           dsmiAmf,
    disorderTracker,     soundtrackerPro, extremesTracker, karlMorton,       polyTracker,
    farandole,           ultraTracker,    multiTracker,    oktalyzer,        med,
    statedWhole,         packedWhole,     unrealPackage,   chunked,          iceTracker,
    amigaModule,         soundFx,         composer669,     screamTracker2,   cdfmComposer,
    soundTracker,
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
