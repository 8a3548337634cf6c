#include "intake/AvProbe.h"

#include "intake/BlockFile.h"
#include "intake/HeaderFormat.h"
#include "intake/PictureParameters.h"
#include "intake/StatedSizes.h"

#include <QFile>
#include <QHash>
#include <QMap>
#include <algorithm>
#include <optional>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <iterator>
#include <cstring>
#include <limits>
#include <mutex>
#include <sys/stat.h>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
}

namespace {

// The libraries have one log callback for the whole process. Each probing thread points this at its own buffer
// while it works; lines logged anywhere else (no buffer on that thread) are dropped.
thread_local QByteArray* t_capture = nullptr;
thread_local int t_printPrefix = 1;

void captureLog(void* context, int level, const char* format, va_list args)
{
    QByteArray* out = t_capture;
    // The transcoder prints up to its "info" level; the same cut keeps the text alike.
    if (!out || level > AV_LOG_INFO)
        return;
    char line[1024];
    va_list again;
    va_copy(again, args);
    const int needed = av_log_format_line2(context, level, format, args, line, sizeof line, &t_printPrefix);
    if (needed < 0) {
        va_end(again);
        return;
    }
    if (size_t(needed) < sizeof line) {
        out->append(line, needed);
    } else {
        QByteArray longer(needed + 1, '\0');
        int prefix = t_printPrefix;
        av_log_format_line2(context, level, format, again, longer.data(), int(longer.size()), &prefix);
        t_printPrefix = prefix;
        out->append(longer.constData(), needed);
    }
    va_end(again);
}

void installLogCapture()
{
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_callback(captureLog); });
}

// When reading stops: at the deadline, on the cancel flag, or once this context has read more than its share of
// bytes (the limit is raised from phase to phase; see AvProbe.h).
struct Stop {
    AvProbe::Clock::time_point deadline;
    const std::atomic_bool* cancel;
    const AVFormatContext* context = nullptr;
    qint64 byteLimit = AvProbe::kOpenReadBytes;
    bool overLimit = false;

    bool stopped() const
    {
        return (cancel && cancel->load(std::memory_order_relaxed)) || AvProbe::Clock::now() >= deadline;
    }
    qint64 bytesRead() const { return context && context->pb ? context->pb->bytes_read : 0; }
};

int interrupted(void* opaque)
{
    auto* stop = static_cast<Stop*>(opaque);
    if (stop->stopped())
        return 1;
    if (stop->bytesRead() > stop->byteLimit)
        stop->overLimit = true;
    return stop->overLimit ? 1 : 0;
}

QString errorText(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromUtf8(text);
}

// True when the system reads the file's first `limit` bytes (or all of it) without an error, within the probe's
// own deadline and cancel (a failing disk may block each read).
bool readsWithoutError(const QByteArray& name, qint64 limit, const Stop& stop)
{
    QFile f(QFile::decodeName(name));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QByteArray buffer(64 * 1024, Qt::Uninitialized);
    for (qint64 done = 0; done < limit;) {
        if (stop.stopped())
            return false;
        const qint64 n = f.read(buffer.data(), std::min<qint64>(buffer.size(), limit - done));
        if (n < 0)
            return false;
        if (n == 0)
            break;
        done += n;
    }
    return true;
}

// How much of a 16-bit WAV's samples are searched for a compressed stream written as samples: the DTS test looks
// past the first 4 kB and wants several frames there.
constexpr qint64 kWaveSearchBytes = 16 * 1024;

// Whether the first samples of a WAV file may be a compressed stream written as samples (a DTS or AC3 disc copied
// to WAV). The libraries search the samples of every 16-bit WAV for one with the test of every format they know,
// though only an audio stream they can find there is ever taken (DTS, AC3, E-AC3, and AAC, LATM, MP3 and TrueHD
// frames). Here only those formats' tests run, on the same bytes; true also when the samples cannot be read, so
// that the libraries look themselves.
bool mayHoldStreamAsSamples(QIODevice& file)
{
#if LIBAVFORMAT_VERSION_MAJOR < 61 // later versions keep a format's test to themselves
    const StatedSizes::WaveHeader header = StatedSizes::readWave(file);
    if (header.dataOffset < 0 || !file.seek(header.dataOffset))
        return true;
    QByteArray samples = file.read(kWaveSearchBytes);
    const int size = int(samples.size());
    samples.append(QByteArray(AVPROBE_PADDING_SIZE, '\0')); // the tests may read this far past the bytes
    AVProbeData data{};
    data.filename = "";
    data.buf = reinterpret_cast<unsigned char*>(samples.data());
    data.buf_size = size;
    for (const char* name : {"dts", "ac3", "eac3", "aac", "loas", "mp3", "truehd"}) {
        const AVInputFormat* format = av_find_input_format(name);
        // Scores from the retry score up are what the libraries look at again; they take a stream from 50 up.
        if (!format || !format->read_probe || format->read_probe(&data) > AVPROBE_SCORE_RETRY)
            return true;
    }
    return false;
#else
    Q_UNUSED(file);
    return true;
#endif
}

// Why a file did not open as media, in the user's words; the demuxer's own wording goes to the log.
QString plainError(int code)
{
    if (code == AVERROR_INVALIDDATA || code == AVERROR(EINVAL) || code == AVERROR_EOF)
        return QStringLiteral("not an audio file, or damaged");
    if (code == AVERROR(EACCES) || code == AVERROR(EPERM))
        return QStringLiteral("not readable");
    return QStringLiteral("cannot be read (%1)").arg(errorText(code));
}

void logLine(const char* format, const QByteArray& a, const QByteArray& b)
{
    av_log(nullptr, AV_LOG_ERROR, format, a.constData(), b.constData());
}

struct Input {
    AVFormatContext* context = nullptr;
    ~Input() { avformat_close_input(&context); }
};

// An audio stream whose sample rate and channels are known.
bool hasPlayableAudio(const AVFormatContext* ic)
{
    for (unsigned i = 0; i < ic->nb_streams; ++i) {
        const AVCodecParameters* p = ic->streams[i]->codecpar;
        if (p->codec_type == AVMEDIA_TYPE_AUDIO && p->sample_rate > 0 && p->ch_layout.nb_channels > 0)
            return true;
    }
    return false;
}

// The size of the frame whose header begins data: an MPEG audio frame (layer I, II or III, of MPEG-1, 2 or 2.5), an
// ADTS frame of AAC, or an AC3 or E-AC3 frame; 0 when data begins with no such header, -1 for a frame whose header
// states no size (a free-format MPEG audio frame). *kind receives the header's fields that stay the same from
// frame to frame.
int frameBytes(const uint8_t* data, int size, AVCodecID codec, quint32* kind)
{
    if (size < 7)
        return 0;
    if (codec == AV_CODEC_ID_AC3 || codec == AV_CODEC_ID_EAC3) {
        if (data[0] != 0x0B || data[1] != 0x77)
            return 0;
        const int bsid = data[5] >> 3;
        if (bsid > 10) { // E-AC3: the frame's size in 16-bit words, less one
            *kind = quint32(bsid) << 8 | (data[4] >> 6);
            return (((data[2] & 0x07) << 8) | data[3]) * 2 + 2;
        }
        // AC3: the rate's code and a code of the bit rate (two per rate, the second with a padding word at 44.1 kHz)
        const int rate = data[4] >> 6;
        const int code = data[4] & 0x3F;
        static constexpr int kKbits[19] = {32,  40,  48,  56,  64,  80,  96,  112, 128, 160,
                                           192, 224, 256, 320, 384, 448, 512, 576, 640};
        if (rate == 3 || code >= 38)
            return 0;
        *kind = quint32(bsid) << 8 | quint32(rate);
        const int kbits = kKbits[code / 2];
        const int words = rate == 0 ? 2 * kbits : rate == 1 ? kbits * 96000 / 44100 + (code & 1) : 3 * kbits;
        return words * 2;
    }
    if (data[0] != 0xFF)
        return 0;
    if (codec == AV_CODEC_ID_AAC) {
        if ((data[1] & 0xF6) != 0xF0)
            return 0;
        *kind = (quint32(data[1]) << 8) | (data[2] & 0xFC);
        return ((data[3] & 0x03) << 11) | (data[4] << 3) | (data[5] >> 5);
    }
    const int version = (data[1] >> 3) & 3; // 0: MPEG-2.5, 2: MPEG-2, 3: MPEG-1
    const int layer = 4 - ((data[1] >> 1) & 3);
    const int bitrateIndex = data[2] >> 4;
    const int rateIndex = (data[2] >> 2) & 3;
    if ((data[1] & 0xE0) != 0xE0 || version == 1 || layer == 4 || bitrateIndex == 15 || rateIndex == 3)
        return 0;
    *kind = (quint32(data[1] & 0xFE) << 8) | quint32(rateIndex);
    if (bitrateIndex == 0)
        return -1;
    static constexpr int kMpeg1[3][15] = {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
                                          {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
                                          {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}};
    static constexpr int kMpeg2[2][15] = {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
                                          {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}};
    static constexpr int kRates[3] = {44100, 48000, 32000};
    const bool mpeg1 = version == 3;
    const int kbits = mpeg1 ? kMpeg1[layer - 1][bitrateIndex] : kMpeg2[layer == 1 ? 0 : 1][bitrateIndex];
    const int rate = kRates[rateIndex] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
    const int padding = (data[2] >> 1) & 1;
    if (layer == 1)
        return (12 * kbits * 1000 / rate + padding) * 4;
    return (layer == 3 && !mpeg1 ? 72 : 144) * kbits * 1000 / rate + padding;
}

// Reads the packets of the audio stream to the end and gives the length they cover, in microseconds; nothing
// when reading was given up (deadline, cancel, or a limit of the stop) before the end. Packets that begin at or
// after audioEnd are no audio: a parser finds frame headers in the bytes of a tag appended to a raw stream (a
// cover picture in an APEv2 tag), and those would count as frames. In a raw MPEG audio, ADTS or AC3 stream (chained)
// a packet counts only where it is a frame of the size its header states that begins where the frame before it
// ended, with the same version, layer and rate, as a decoder follows them: the bytes of a damaged tag or of some
// other data after the audio (where the parser finds headers by chance, and hands on what lies between them) add
// nothing. After a break (a damaged frame) a decoder finds the frames again: a new chain of that kind counts once
// kResyncFrames of its frames follow one another, which bytes that only look like headers by chance never do; where
// none does within kResyncReadBytes of the break, the audio ended there (zeros or other data follow). Each packet
// is freed once counted, so nothing but the demuxer's own buffers is held.
constexpr int kResyncFrames = 4;
constexpr qint64 kResyncReadBytes = 1024 * 1024;

std::optional<int64_t> countedMicros(AVFormatContext* ic, int audio, qint64 audioEnd, Stop& stop, bool chained)
{
    AVPacket* packet = av_packet_alloc();
    if (!packet)
        return std::nullopt;
    const AVRational base = ic->streams[audio]->time_base;
    int64_t first = AV_NOPTS_VALUE;
    int64_t end = AV_NOPTS_VALUE;
    int64_t summed = 0;
    qint64 bytesAtLastPacket = stop.bytesRead();
    const qint64 total = stop.byteLimit;
    const AVCodecID codec = ic->streams[audio]->codecpar->codec_id;
    int64_t chainEnd = -1;
    quint32 chainKind = 0;
    bool broken = false;    // past a frame that did not follow the one before
    int64_t resyncEnd = -1; // where the last frame of a chain after a break ends
    qint64 brokenAt = 0;    // the bytes read when the chain broke
    struct Frame {
        int64_t pos, at, length;
    };
    QList<Frame> held; // its frames, counted once it holds kResyncFrames
    const auto count = [&](const Frame& f) {
        if (f.pos >= audioEnd)
            return;
        bytesAtLastPacket = stop.bytesRead();
        summed += f.length;
        if (f.at != AV_NOPTS_VALUE) {
            if (first == AV_NOPTS_VALUE || f.at < first)
                first = f.at;
            if (end == AV_NOPTS_VALUE || f.at + f.length > end)
                end = f.at + f.length;
        }
    };
    bool ended = false;
    for (;;) {
        const qint64 limit = broken ? std::min(total, brokenAt + kResyncReadBytes)
                                    : std::min(total, bytesAtLastPacket + AvProbe::kLengthReadStallBytes);
        stop.byteLimit = limit;
        const int rc = av_read_frame(ic, packet);
        if (rc < 0 && broken) {
            ended = true; // no frames found again after the break within the reading allowed: the audio ended there
            break;
        }
        if (rc < 0) {
            // The end of the file, or a read error past which nothing more can be had: what was read is the length.
            ended = rc != AVERROR_EXIT && !stop.stopped() && !stop.overLimit;
            break;
        }
        if (chained && packet->stream_index == audio) {
            quint32 kind = 0;
            const int bytes = frameBytes(packet->data, packet->size, codec, &kind);
            const bool frame = bytes != 0 && (bytes < 0 || bytes == packet->size);
            const bool chains = frame && (chainEnd < 0 || (packet->pos == chainEnd && kind == chainKind));
            if (!chains && chainEnd < 0) {
                chained = false; // a first packet that is no single frame: the stream is not cut into frames
            } else if (broken || !chains) {
                if (!broken)
                    brokenAt = stop.bytesRead();
                broken = true;
                const bool links = frame && kind == chainKind && packet->pos >= 0;
                if (!links || (!held.isEmpty() && packet->pos != resyncEnd))
                    held.clear();
                if (links) {
                    resyncEnd = packet->pos + packet->size;
                    held << Frame{packet->pos, packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts,
                                  std::max<int64_t>(0, packet->duration)};
                }
                av_packet_unref(packet);
                if (held.size() < kResyncFrames)
                    continue;
                // The frames are found again: count the chain's frames held so far, and follow it on.
                broken = false;
                chainEnd = resyncEnd;
                for (const Frame& f : held)
                    count(f);
                held.clear();
                continue;
            }
            chainEnd = packet->pos >= 0 ? packet->pos + packet->size : -1;
            chainKind = kind;
        }
        if (packet->stream_index == audio)
            count(Frame{packet->pos, packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts,
                        std::max<int64_t>(0, packet->duration)});
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    if (!ended)
        return std::nullopt;
    const int64_t covered = end != AV_NOPTS_VALUE ? end - first : summed;
    return av_rescale_q(std::max<int64_t>(0, covered), base, AV_TIME_BASE_Q);
}

// countedMicros under limits of its own: three quarters of the time the probe has left, and kLengthReadBytes more
// of reading. They are set on the probe's stop itself, not on another one: the file's reader took its own copy of
// the interrupt callback when the file was opened, so it asks the stop it was given then (a reader that seeks to
// and fro, as in an AVI file whose streams are not interleaved, reads many times the file's size). The probe's
// limits are in force again afterwards.
std::optional<int64_t> countedWithin(AVFormatContext* ic, int audio, qint64 audioEnd, Stop& stop, bool chained)
{
    const Stop probe = stop;
    const AvProbe::Clock::time_point now = AvProbe::Clock::now();
    stop.deadline = now + (probe.deadline - now) * 3 / 4;
    stop.byteLimit = stop.bytesRead() + AvProbe::kLengthReadBytes;
    stop.overLimit = false;
    const std::optional<int64_t> counted = countedMicros(ic, audio, audioEnd, stop, chained);
    stop = probe;
    return counted;
}

bool formatIs(const AVFormatContext* ic, const char* name)
{
    const char* own = ic->iformat ? ic->iformat->name : nullptr;
    return own && std::strncmp(own, name, std::strlen(name)) == 0;
}

// The first audio stream, the one a conversion takes; -1 when there is none.
int firstAudio(const AVFormatContext* ic)
{
    for (unsigned i = 0; i < ic->nb_streams; ++i) {
        if (ic->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO)
            return int(i);
    }
    return -1;
}

// A stream beside the audio a conversion takes that is no attached picture: a moving picture, a subtitle, text or
// data track, another audio stream. The file's length is that of its longest stream, which may be such a one.
bool hasStreamBesideAudio(const AVFormatContext* ic, int audio)
{
    for (unsigned i = 0; i < ic->nb_streams; ++i) {
        const AVStream* st = ic->streams[i];
        if (int(i) != audio && !(st->disposition & AV_DISPOSITION_ATTACHED_PIC))
            return true;
    }
    return false;
}

// The length of an audio stream as the file states it for that stream alone, in microseconds; -1 where it states
// none: an MP4 track's own duration, or the time a Matroska track's last block ends (its DURATION tag, which
// writers put at the end of the file) less the time its first begins.
qint64 ownStreamMicros(const AVFormatContext* ic, int audio)
{
    const AVStream* st = ic->streams[audio];
    if (formatIs(ic, "mov,")) {
        if (st->duration == AV_NOPTS_VALUE || st->duration <= 0)
            return -1;
        return av_rescale_q(st->duration, st->time_base, AV_TIME_BASE_Q);
    }
    if (!formatIs(ic, "matroska"))
        return -1;
    const AVDictionaryEntry* tag = av_dict_get(st->metadata, "DURATION", nullptr, 0);
    unsigned hours = 0;
    unsigned minutes = 0;
    double seconds = -1;
    if (!tag || std::sscanf(tag->value, "%u:%u:%lf", &hours, &minutes, &seconds) != 3 || minutes >= 60
        || !(seconds >= 0 && seconds < 60))
        return -1;
    qint64 end = qint64(std::llround((double(hours) * 3600 + minutes * 60 + seconds) * 1e6));
    if (st->start_time != AV_NOPTS_VALUE && st->start_time > 0)
        end -= av_rescale_q(st->start_time, st->time_base, AV_TIME_BASE_Q);
    return end > 0 ? end : -1;
}

// Containers whose header states the length of what they hold, to the sample or the millisecond, and whose
// length the libraries take from it: a count of samples or frames (WAV, Wave64, AIFF, FLAC, WavPack, Musepack,
// SoX, CAF, APE, TTA, TAK, AU, NIST SPHERE, AVI, and the game and device formats AST, RSO, KVAG, APM and Argonaut
// ASF), a duration (ASF, Matroska, MP4, FLV, RealMedia, MXF, GXF, WTV, SMJPEG). An MP3 states one only in its frame
// count, which the libraries keep; without one they estimate the length from the bit rate.
bool statesItsLength(const AVFormatContext* ic)
{
    static constexpr const char* kStating[] = {
        "wav", "w64",  "aiff", "flac",     "wv",  "mpc",   "mpc8",          "sox",
        "caf", "ape",  "tta",  "au",       "avi", "asf",   "matroska,webm", "mov,mp4,m4a,3gp,3g2,mj2",
        "flv", "rm",   "mxf",  "gxf",      "mp3", "tak",   "nistsphere",    "ast",
        "rso", "kvag", "apm",  "argo_asf", "wtv", "smjpeg"};
    if (!ic->iformat || ic->duration_estimation_method == AVFMT_DURATION_FROM_BITRATE)
        return false;
    return std::any_of(std::begin(kStating), std::end(kStating),
                       [ic](const char* name) { return std::strcmp(ic->iformat->name, name) == 0; });
}

// The bytes up to the end of their last whole UTF-8 character.
QByteArray wholeCharacters(const QByteArray& bytes)
{
    const qsizetype n = bytes.size();
    qsizetype lead = n - 1;
    while (lead >= 0 && lead > n - 4 && (uchar(bytes.at(lead)) & 0xC0) == 0x80)
        --lead;
    if (lead < 0)
        return bytes;
    const uchar c = uchar(bytes.at(lead));
    const qsizetype need = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 1;
    return n - lead < need ? bytes.left(lead) : bytes;
}

// Control characters at which the description breaks a tag value into lines (a line feed starts a new one).
bool breaksTagLine(char c) { return c == '\x08' || c == '\x0a' || c == '\x0b' || c == '\x0c' || c == '\x0d'; }

// The description prints each line of a tag value through a buffer of 256 bytes: a longer line loses everything
// after its 255th byte, often inside a character. Puts the whole lines of every tag back into the captured text.
// A first line is found by its tag's name in front of it ("title           : "); two lines that would still
// read alike after the cut cannot be told apart, and such a cut keeps only whole characters.
void restoreLongTagLines(QByteArray& text, const AVFormatContext* ic)
{
    constexpr qsizetype kCut = 255;
    QHash<QByteArray, QByteArray> whole; // the cut line as printed -> the whole line (empty: not one line only)
    const auto collect = [&whole](const AVDictionary* tags) {
        const AVDictionaryEntry* e = nullptr;
        while ((e = av_dict_get(tags, "", e, AV_DICT_IGNORE_SUFFIX))) {
            const QByteArray value(e->value);
            QByteArray label = QByteArray(e->key).leftJustified(16, ' ') + ": ";
            qsizetype from = 0;
            while (from <= value.size()) {
                qsizetype to = from;
                while (to < value.size() && !breaksTagLine(value.at(to)))
                    ++to;
                if (to - from > kCut) {
                    const QByteArray line = label + value.mid(from, to - from);
                    const QByteArray cut = line.left(label.size() + kCut);
                    const auto it = whole.constFind(cut);
                    if (it == whole.constEnd())
                        whole.insert(cut, line);
                    else if (*it != line)
                        whole[cut] = QByteArray();
                }
                // A line feed starts a line of its own, with an empty name in front; other breaks go on in place.
                label = to < value.size() && value.at(to) == '\x0a' ? QByteArray(16, ' ') + ": " : QByteArray();
                from = to + 1;
            }
        }
    };
    collect(ic->metadata);
    for (unsigned i = 0; i < ic->nb_streams; ++i)
        collect(ic->streams[i]->metadata);
    for (unsigned i = 0; i < ic->nb_chapters; ++i)
        collect(ic->chapters[i]->metadata);
    for (unsigned i = 0; i < ic->nb_programs; ++i)
        collect(ic->programs[i]->metadata);
    if (whole.isEmpty())
        return;

    // Where each cut line stands in the text, then the text rebuilt once with the replacements.
    QMap<qsizetype, QByteArray> at;
    for (auto it = whole.cbegin(); it != whole.cend(); ++it) {
        for (qsizetype p = text.indexOf(it.key()); p >= 0; p = text.indexOf(it.key(), p + it.key().size()))
            at.insert(p, it.key());
    }
    QByteArray out;
    qsizetype done = 0;
    for (auto it = at.cbegin(); it != at.cend(); ++it) {
        if (it.key() < done)
            continue;
        out += text.mid(done, it.key() - done);
        const QByteArray& line = whole.value(it.value());
        out += line.isEmpty() ? wholeCharacters(it.value()) : line;
        done = it.key() + it.value().size();
    }
    out += text.mid(done);
    text = out;
}

// Demuxers that read no media of their own: lists and scripts that name other files or addresses (concat
// scripts, HLS playlists, DASH manifests, IMF compositions, session descriptions and the network streams they
// lead to), numbered picture sequences, and text that holds only tags. A file one of them would read is turned
// away as no audio file before that demuxer opens anything, so what it names is never read.
bool readsNoMediaOfItsOwn(const char* name)
{
    static constexpr const char* kLists[] = {"concat", "hls",        "dash",       "imf",
                                             "sdp",    "rtp",        "rtsp",       "sap",
                                             "image2", "image2pipe", "ffmetadata", "webm_dash_manifest"};
    return std::any_of(std::begin(kLists), std::end(kLists),
                       [name](const char* list) { return std::strcmp(name, list) == 0; });
}

// The demuxers a probe may open a file with: every one the libraries have but those above, as a list of names.
const char* mediaDemuxers()
{
    static const QByteArray names = [] {
        QByteArray out;
        void* at = nullptr;
        while (const AVInputFormat* format = av_demuxer_iterate(&at)) {
            if (readsNoMediaOfItsOwn(format->name))
                continue;
            if (!out.isEmpty())
                out += ',';
            out += format->name;
        }
        return out;
    }();
    return names.constData();
}

// One probe under way: what its phases share. Each phase returns false where the probe ends with it: given up
// (the report not completed), or the file refused (completed, with its error).
struct Probing {
    Probing(const QString& path, AvProbe::Clock::time_point deadline, const std::atomic_bool* cancel,
            AvProbe::Report& out)
        : report(out), name(QFile::encodeName(path)), file(path), stop{deadline, cancel}
    {
        file.open(QIODevice::ReadOnly);
    }

    AvProbe::Report& report;
    const QByteArray name;
    BlockFile file; // the file's own header and trailer, read beside the libraries (see StatedSizes)
    Stop stop;
    Input input;
    bool examined = false;                // the streams were examined within the reading a probe may do
    PictureParameters::Pictures pictures; // the attached pictures, from the examination to the description

    AVFormatContext* context() const { return input.context; }
    // Ends the probe with the file refused for this reason; the libraries' own words go to the log.
    bool refuse(const QString& error, const QByteArray& logged)
    {
        report.completed = true;
        report.error = error;
        if (!logged.isEmpty())
            logLine("%s: %s\n", name, logged);
        return false;
    }
};

// The header: the file is opened and its header and tags read, within kOpenReadBytes.
bool openHeader(Probing& p)
{
    p.input.context = avformat_alloc_context();
    if (!p.input.context)
        return p.refuse(plainError(AVERROR(ENOMEM)), {});
    AVFormatContext* ic = p.input.context;
    p.stop.context = ic;
    ic->interrupt_callback.callback = interrupted;
    ic->interrupt_callback.opaque = &p.stop;

    // How much the stream examination may read and hold: the libraries' usual amounts, stated so that they hold
    // for every file (a packet count as well, since tiny packets hardly add up to bytes). Set on the context
    // itself: an option by name is looked up among every option the libraries know, for each probe.
    ic->probesize = 5000000;
    ic->max_analyze_duration = 5000000;
    ic->fps_probe_size = 0;
    ic->max_probe_packets = 2500;
    // Only demuxers of media files, and only files: no demuxer reaches an address on the network.
    ic->format_whitelist = av_strdup(mediaDemuxers());
    ic->protocol_whitelist = av_strdup("file");
    AVDictionary* options = nullptr;
    // As the transcoder does for every input: look at all programs of a transport stream.
    av_dict_set(&options, "scan_all_pmts", "1", AV_DICT_DONT_OVERWRITE);
    // The samples of a 16-bit WAV are searched for a compressed stream written as samples (a DTS or AC3 disc
    // copied to WAV): every format's test runs on the packets gathered, again each time they have doubled, up to
    // 32 packets of 4 kB; most of a probe's work for a short WAV. Such a stream shows its frames from its first
    // bytes on, so the test runs once, on the first packet. Where the tests of the streams that can be found there
    // find none in the first 16 kB, that packet is the smallest the demuxer reads; else it is those 16 kB.
    if (p.file.isOpen() && StatedSizes::beginsAsWave(p.file.peek(12))) {
        ic->max_probe_packets = 1;
        constexpr qint64 kSmallestPacket = 1024;
        const qint64 firstPacket = mayHoldStreamAsSamples(p.file) ? kWaveSearchBytes : kSmallestPacket;
        av_dict_set(&options, "max_size", QByteArray::number(firstPacket).constData(), 0);
    }
    // Where the first bytes name the demuxer beyond doubt, it is not guessed (see HeaderFormat).
    const AVInputFormat* named = p.file.isOpen() ? HeaderFormat::demuxer(p.file) : nullptr;
    const int rc = avformat_open_input(&p.input.context, p.name.constData(), named, &options);
    av_dict_free(&options);
    if (rc >= 0)
        return true;
    // avformat_open_input frees the context on failure
    p.input.context = nullptr;
    if (p.stop.stopped())
        return false;
    QString error = plainError(p.stop.overLimit ? AVERROR_INVALIDDATA : rc);
    // Demuxers also give up with an input/output error where the file's own structure runs past its end (a
    // FLAC header block longer than the file): a disk fault only when the system cannot read the file.
    if (rc == AVERROR(EIO) && !p.stop.overLimit && readsWithoutError(p.name, AvProbe::kOpenReadBytes, p.stop))
        error = QStringLiteral("damaged, or holds no audio that can be read");
    // A file that ends before the audio its header states, and whose end held what it cannot be read without (a
    // CAF file's packet table, an MP4 file's index): it was cut short.
    if (p.file.isOpen() && StatedSizes::statedLength(p.file).bytes > p.file.size())
        error = QStringLiteral("cut short: it ends before the audio its header states");
    return p.refuse(error, errorText(rc).toUtf8());
}

// The streams: their packets are read from the header on, within kExamineReadBytes more, until each stream's
// codec, rate and channels are known.
bool examineStreams(Probing& p)
{
    p.stop.byteLimit = p.stop.bytesRead() + AvProbe::kExamineReadBytes;
    p.pictures.fillKnown(p.context()); // an album's cover is examined once (see PictureParameters)
    const int rc = avformat_find_stream_info(p.context(), nullptr);
    p.pictures.remember(p.context());
    if (p.stop.stopped())
        return false;
    const AVFormatContext* ic = p.context();
    p.examined = !p.stop.overLimit;
    if (rc >= 0 && p.examined)
        return true;
    logLine("%s: %s\n", p.name, QByteArrayLiteral("could not find codec parameters"));
    // Nothing found, or read as far as a probe may without finding what the audio is.
    if (ic->nb_streams == 0 || (!p.examined && !hasPlayableAudio(ic)))
        return p.refuse(plainError(AVERROR_INVALIDDATA), {});
    return true;
}

// A length the container only estimates from the bit rate: a raw AAC stream, an MP3 without a frame count. The
// packets tell the real one; the description then states it, with the bit rate that goes with it.
bool countEstimatedLength(Probing& p, qint64 audioEnd)
{
    AVFormatContext* ic = p.context();
    if (ic->duration_estimation_method != AVFMT_DURATION_FROM_BITRATE)
        return true;
    p.report.durationMicros = -1;
    p.report.durationUnsure = true;
    const int audio = av_find_best_stream(ic, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (!p.examined || audio < 0)
        return true;
    const bool raw = formatIs(ic, "mp3") || formatIs(ic, "aac") || formatIs(ic, "ac3") || formatIs(ic, "eac3");
    const std::optional<int64_t> counted = countedWithin(ic, audio, audioEnd, p.stop, raw);
    if (p.stop.stopped())
        return false;
    if (counted) {
        p.report.durationMicros = *counted;
        p.report.durationUnsure = false;
        ic->duration = *counted;
    }
    return true;
}

// The libraries state the file's size over its length as the bit rate: a cover picture in an MP3's tags or a
// FLAC file's metadata would count as audio. The bit rate is that of the bytes between the tags, over the
// length they hold.
void statedBitRate(Probing& p, qint64 audioEnd)
{
    AVFormatContext* ic = p.context();
    if (!p.file.isOpen() || !ic->pb || ic->duration <= 0)
        return;
    const qint64 audioBytes = audioEnd - StatedSizes::audioStart(p.file);
    if (audioBytes > 0)
        ic->bit_rate = av_rescale(audioBytes, 8 * int64_t(AV_TIME_BASE), ic->duration);
}

// A file that lost part of what it holds, where nothing in it states by how much: it is refused, as a conversion
// of it would pass as whole.
bool refuseCutWithoutLength(Probing& p, const StatedSizes::StatedLength& stated)
{
    if (!p.examined || !p.file.isOpen())
        return true;
    // A module lists the length of each of its samples; a file that ends before their data does was cut short,
    // and would play its patterns over silence for their whole length.
    if (formatIs(p.context(), "libopenmpt") && StatedSizes::moduleCutShort(p.file))
        return p.refuse(QStringLiteral("cut short: it ends before the samples its header lists"),
                        QByteArrayLiteral("the module ends before its sample data"));
    // A fragmented MP4 file that states no length and ends inside a box, a Creative Voice file that ends inside
    // one of its blocks, a SMAF file shorter than its header states: what is there tells nothing of how much is
    // missing.
    if (stated.cutShort)
        return p.refuse(QStringLiteral("cut short: it ends inside one of its parts"),
                        QByteArrayLiteral("the file ends inside one of its boxes, blocks or chunks"));
    return true;
}

// A moving picture, or a subtitle, text or data track, may last longer than the audio beside it (audio that ends
// early or begins late, a subtitle shown after it ends): the length a conversion of the audio gives is the audio
// stream's own. Where the file states that for the stream (MP4, Matroska) it is taken; where it states only the
// whole file's (AVI, whose audio length counts any time before the audio begins; ASF; FLV), the audio packets are
// read to learn it. Either only where the file is as long as it states: a file cut short is judged by the whole
// file's length, as before.
bool audioOwnLength(Probing& p, const StatedSizes::StatedLength& stated)
{
    AVFormatContext* ic = p.context();
    const int audio = firstAudio(ic);
    const bool whole = stated.bytes > 0 && p.file.size() >= stated.bytes;
    if (!p.examined || audio < 0 || p.report.durationMicros <= 0 || !hasStreamBesideAudio(ic, audio) || !whole)
        return true;
    qint64 own = ownStreamMicros(ic, audio);
    // An AVI stream's header counts its audio from the file's start: audio it states to last as long as the file
    // is whole, and needs no reading.
    const AVStream* st = ic->streams[audio];
    const bool aviAudioCovers = formatIs(ic, "avi") && st->duration != AV_NOPTS_VALUE
                                && av_rescale_q(st->duration, st->time_base, AV_TIME_BASE_Q) >= p.report.durationMicros;
    if (own < 0 && !aviAudioCovers && (formatIs(ic, "avi") || formatIs(ic, "asf") || formatIs(ic, "flv"))) {
        const std::optional<int64_t> counted =
            countedWithin(ic, audio, std::numeric_limits<qint64>::max(), p.stop, false);
        if (p.stop.stopped())
            return false;
        own = counted && *counted > 0 ? *counted : -1;
    }
    if (own > 0 && own < p.report.durationMicros) {
        p.report.durationMicros = own;
        ic->duration = own;
    }
    return true;
}

// The length of one frame of the audio stream's codec. Where the libraries leave the frame unsized: WMA's 2048
// samples (its decoder may hold back the last frame of a stated play duration), Musepack's 1152, Opus's 960 at
// most. Other codecs that leave it unsized decode to their stated length (FLAC, Vorbis, samples of a fixed size).
qint64 frameMicros(const AVFormatContext* ic, int audio)
{
    const AVCodecParameters* par = ic->streams[audio]->codecpar;
    int frame = par->frame_size;
    if (frame <= 0) {
        const AVCodecID id = par->codec_id;
        const bool wma = id == AV_CODEC_ID_WMAV1 || id == AV_CODEC_ID_WMAV2 || id == AV_CODEC_ID_WMAPRO;
        frame = wma                                                          ? 2048
                : id == AV_CODEC_ID_MUSEPACK7 || id == AV_CODEC_ID_MUSEPACK8 ? 1152
                : id == AV_CODEC_ID_OPUS                                     ? 960
                                                                             : 0;
    }
    return par->sample_rate > 0 ? av_rescale(frame, AV_TIME_BASE, par->sample_rate) : 0;
}

// The length: the exact length of the audio, and whether it is one the file states (see Report).
bool measureLength(Probing& p)
{
    AVFormatContext* ic = p.context();
    AvProbe::Report& report = p.report;
    if (ic->duration != AV_NOPTS_VALUE && ic->duration >= 0)
        report.durationMicros = ic->duration;
    // Where the audio of the file ends, before the tags appended to it.
    const qint64 audioEnd = p.file.isOpen() ? StatedSizes::audioEnd(p.file) : std::numeric_limits<qint64>::max();
    if (!countEstimatedLength(p, audioEnd))
        return false;
    statedBitRate(p, audioEnd);
    const StatedSizes::StatedLength stated =
        p.examined && p.file.isOpen() ? StatedSizes::statedLength(p.file) : StatedSizes::StatedLength{};
    if (!refuseCutWithoutLength(p, stated))
        return false;
    // The header's length where the libraries only estimate one (a Musepack SV8 file, a CAF file with a packet
    // table).
    if (stated.librariesEstimate && stated.micros > 0 && stated.micros != report.durationMicros) {
        report.durationMicros = stated.micros;
        report.durationUnsure = false;
        ic->duration = stated.micros;
    }
    report.lengthStated = (statesItsLength(ic) && !stated.statesNone) || stated.librariesEstimate;
    if (!audioOwnLength(p, stated))
        return false;
    // A file that holds less than its header states (one cut short in copying): the libraries take the length
    // from what is there (a WAV, AVI or SoX file) or, where the file's size differs from the one the header
    // states, estimate it from what is there (an ASF file), so a job that converts only that would pass as
    // whole. The length to judge it by, and to show, is the one the header states, as for the containers whose
    // stated length the libraries keep (FLAC, Matroska, MP4, AIFF, an MP3 with a frame count).
    if (stated.holdsLess(p.file.size())) {
        report.durationMicros = stated.micros;
        report.durationUnsure = false;
        report.lengthStated = true;
        ic->duration = stated.micros;
    }
    report.lengthStated = report.lengthStated && !report.durationUnsure && report.durationMicros > 0;
    const int audio = firstAudio(ic);
    if (audio >= 0)
        report.frameMicros = frameMicros(ic, audio);
    return true;
}

// The description the transcoder would print, and the first attached picture.
void describe(Probing& p)
{
    AVFormatContext* ic = p.context();
    // Audio whose header names no channel layout (a 16-bit WAV or an AIFF) gets the usual layout for its
    // channel count, as the transcoder gives every input before it describes it ("stereo", not "2 channels").
    for (unsigned i = 0; i < ic->nb_streams; ++i) {
        AVCodecParameters* par = ic->streams[i]->codecpar;
        if (par->codec_type == AVMEDIA_TYPE_AUDIO && par->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC
            && par->ch_layout.nb_channels > 0) {
            const int channels = par->ch_layout.nb_channels;
            av_channel_layout_uninit(&par->ch_layout);
            av_channel_layout_default(&par->ch_layout, channels);
        }
    }
    p.stop.overLimit = false;
    av_dump_format(ic, 0, p.name.constData(), 0);
    restoreLongTagLines(p.report.text, ic);

    for (unsigned i = 0; i < ic->nb_streams; ++i) {
        const AVStream* s = ic->streams[i];
        if (s->codecpar->codec_type != AVMEDIA_TYPE_VIDEO)
            continue;
        if ((s->disposition & AV_DISPOSITION_ATTACHED_PIC) && s->attached_pic.size > 0) {
            if (p.report.picture.isEmpty()) {
                const PictureBytes picture = p.pictures.bytesOf(ic, i, &p.report.pictureOwner);
                p.report.picture = picture.bytes;
                p.report.pictureHash = picture.hash;
            }
        } else {
            p.report.videoWithoutPicture = true;
        }
    }
}

} // namespace

namespace AvProbe {

CaptureScope::CaptureScope(QByteArray* buffer)
{
    installLogCapture();
    t_capture = buffer;
    t_printPrefix = 1;
}

CaptureScope::~CaptureScope() { t_capture = nullptr; }

QString refusalFor(const QString& path)
{
    if (path.isEmpty())
        return QStringLiteral("not found");
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
        if (errno == EACCES)
            return QStringLiteral("not readable");
        return QStringLiteral("not found");
    }
    if (!S_ISREG(st.st_mode))
        return QStringLiteral("not a regular file");
    if (st.st_size == 0)
        return QStringLiteral("empty");
    return {};
}

Report probe(const QString& path, Clock::time_point deadline, const std::atomic_bool* cancel)
{
    Report report;
    report.refusal = refusalFor(path);
    if (!report.refusal.isEmpty()) {
        report.completed = true;
        return report;
    }
    CaptureScope capture(&report.text);
    Probing p(path, deadline, cancel, report);
    if (!openHeader(p) || !examineStreams(p) || !measureLength(p))
        return report;
    describe(p);
    report.completed = true;
    return report;
}

} // namespace AvProbe
