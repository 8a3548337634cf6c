#include "intake/PictureParameters.h"

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <memory>

extern "C" {
#include <libavformat/avformat.h>
}

namespace {

struct ParametersDeleter {
    void operator()(AVCodecParameters* p) const { avcodec_parameters_free(&p); }
};
using Parameters = std::shared_ptr<AVCodecParameters>;

// One picture: its bytes and what the demuxer stated of it before the examination (which the result depends on
// as well), and the parameters the examination found.
struct Known {
    PictureBytes picture;
    AVCodecID codec = AV_CODEC_ID_NONE;
    int width = 0, height = 0;
    Parameters found;
};

bool sameStatement(const Known& a, const Known& b)
{
    return a.codec == b.codec && a.width == b.width && a.height == b.height;
}

class Store {
public:
    // A few pictures: those of the albums being taken in.
    static constexpr int kKept = 16;

    // The picture kept for these bytes and this statement; none when they are met for the first time.
    Known find(const Known& before, const AVStream* st)
    {
        const char* data = reinterpret_cast<const char*>(st->attached_pic.data);
        QMutexLocker lock(&m_mutex);
        for (const Known& k : std::as_const(m_known)) {
            if (k.picture.hash == before.picture.hash && sameStatement(k, before)
                && PictureBytes::same(k.picture.bytes.constData(), k.picture.bytes.size(), data, st->attached_pic.size))
                return k;
        }
        return {};
    }

    void add(const AVStream* st, const Known& before)
    {
        Known k = before;
        k.found = Parameters(avcodec_parameters_alloc(), ParametersDeleter());
        if (!k.found || avcodec_parameters_copy(k.found.get(), st->codecpar) < 0)
            return;
        QMutexLocker lock(&m_mutex);
        for (const Known& known : std::as_const(m_known)) {
            if (known.picture.hash == k.picture.hash && sameStatement(known, k)
                && PictureBytes::same(known.picture.bytes, k.picture.bytes))
                return;
        }
        m_known.prepend(k);
        if (m_known.size() > kKept)
            m_known.removeLast();
    }

private:
    QMutex m_mutex;
    QList<Known> m_known;
};

Store& store()
{
    static Store s;
    return s;
}

bool isPicture(const AVStream* st)
{
    return (st->disposition & AV_DISPOSITION_ATTACHED_PIC) && st->attached_pic.size > 0
           && st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO;
}

} // namespace

namespace PictureParameters {

// What the demuxer stated of a stream's picture before the examination, its bytes (kept from an earlier stream, or
// copied for the store) and whether they were met for the first time.
struct Pictures::Stream {
    Known before;
    bool firstMet = false;
    const void* data = nullptr; // where the libraries held the bytes then
    int size = 0;
};

Pictures::Pictures() = default;
Pictures::~Pictures() = default;

void Pictures::fillKnown(AVFormatContext* context)
{
    m_streams.clear();
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        AVStream* st = context->streams[i];
        Stream s;
        if (isPicture(st)) {
            Known& before = s.before;
            const char* data = reinterpret_cast<const char*>(st->attached_pic.data);
            s.data = data;
            s.size = st->attached_pic.size;
            before.picture.hash = PictureBytes::hashOf(data, st->attached_pic.size);
            before.codec = st->codecpar->codec_id;
            before.width = st->codecpar->width;
            before.height = st->codecpar->height;
            const Known kept = store().find(before, st);
            if (kept.found) {
                avcodec_parameters_copy(st->codecpar, kept.found.get());
                before.picture.bytes = kept.picture.bytes;
            } else {
                before.picture.bytes = QByteArray(data, st->attached_pic.size);
                s.firstMet = true;
            }
        }
        m_streams.append(s);
    }
}

void Pictures::remember(const AVFormatContext* context)
{
    for (unsigned i = 0; i < context->nb_streams && i < unsigned(m_streams.size()); ++i) {
        const AVStream* st = context->streams[i];
        const Stream& s = m_streams.at(int(i));
        // Only a picture met for the first time, and only parameters that tell all a description states.
        if (!s.firstMet || !isPicture(st) || st->codecpar->width <= 0 || st->codecpar->format < 0)
            continue;
        store().add(st, s.before);
    }
}

PictureBytes Pictures::bytesOf(const AVFormatContext* context, unsigned stream,
                               std::shared_ptr<const void>* owner) const
{
    const AVStream* st = context->streams[stream];
    const AVPacket& picture = st->attached_pic;
    if (picture.size <= 0)
        return {};
    const char* data = reinterpret_cast<const char*>(picture.data);
    // The bytes fillKnown found or copied, while the stream holds the picture it held then.
    if (stream < unsigned(m_streams.size())) {
        const Stream& s = m_streams.at(int(stream));
        if (!s.before.picture.bytes.isEmpty() && s.data == data && s.size == picture.size)
            return s.before.picture;
    }
    AVBufferRef* buffer = picture.buf ? av_buffer_ref(picture.buf) : nullptr;
    if (!buffer)
        return PictureBytes::of(QByteArray(data, picture.size));
    *owner = std::shared_ptr<const void>(buffer, [](const void* b) {
        AVBufferRef* ref = static_cast<AVBufferRef*>(const_cast<void*>(b));
        av_buffer_unref(&ref);
    });
    return PictureBytes::of(QByteArray::fromRawData(data, picture.size));
}

} // namespace PictureParameters
