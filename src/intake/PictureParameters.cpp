#include "intake/PictureParameters.h"

#include <QByteArray>
#include <QHashFunctions>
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
    size_t hash = 0;
    QByteArray bytes;
    AVCodecID codec = AV_CODEC_ID_NONE;
    int width = 0, height = 0;
    Parameters found;
};

class Store {
public:
    // A few pictures: those of the albums being taken in.
    static constexpr int kKept = 16;

    Parameters find(const AVStream* st)
    {
        const size_t hash = hashOf(st);
        QMutexLocker lock(&m_mutex);
        for (const Known& k : std::as_const(m_known)) {
            if (k.hash == hash && same(k, st))
                return k.found;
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
            if (known.hash == k.hash && known.bytes == k.bytes && known.codec == k.codec && known.width == k.width
                && known.height == k.height)
                return;
        }
        m_known.prepend(k);
        if (m_known.size() > kKept)
            m_known.removeLast();
    }

    static size_t hashOf(const AVStream* st)
    {
        return qHashBits(st->attached_pic.data, size_t(st->attached_pic.size), qGlobalQHashSeed());
    }

private:
    static bool same(const Known& k, const AVStream* st)
    {
        const AVCodecParameters* p = st->codecpar;
        return k.codec == p->codec_id && k.width == p->width && k.height == p->height
               && k.bytes.size() == st->attached_pic.size
               && memcmp(k.bytes.constData(), st->attached_pic.data, size_t(st->attached_pic.size)) == 0;
    }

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

// What the demuxer stated of each picture before the examination, per stream; kept on the context's side.
thread_local QList<Known> t_before;

} // namespace

namespace PictureParameters {

void fillKnown(AVFormatContext* context)
{
    t_before.clear();
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        AVStream* st = context->streams[i];
        Known before;
        if (isPicture(st)) {
            before.hash = Store::hashOf(st);
            before.codec = st->codecpar->codec_id;
            before.width = st->codecpar->width;
            before.height = st->codecpar->height;
            if (const Parameters found = store().find(st))
                avcodec_parameters_copy(st->codecpar, found.get());
            else
                before.bytes = QByteArray(reinterpret_cast<const char*>(st->attached_pic.data), st->attached_pic.size);
        }
        t_before.append(before);
    }
}

void remember(const AVFormatContext* context)
{
    for (unsigned i = 0; i < context->nb_streams && i < unsigned(t_before.size()); ++i) {
        const AVStream* st = context->streams[i];
        const Known& before = t_before.at(int(i));
        // Only a picture met for the first time, and only parameters that tell all a description states.
        if (before.bytes.isEmpty() || !isPicture(st) || st->codecpar->width <= 0 || st->codecpar->format < 0)
            continue;
        store().add(st, before);
    }
    t_before.clear();
}

QByteArray bytesOf(const AVStream* stream, std::shared_ptr<const void>* owner)
{
    const AVPacket& picture = stream->attached_pic;
    if (picture.size <= 0)
        return {};
    AVBufferRef* buffer = picture.buf ? av_buffer_ref(picture.buf) : nullptr;
    if (!buffer)
        return QByteArray(reinterpret_cast<const char*>(picture.data), picture.size);
    *owner = std::shared_ptr<const void>(buffer, [](const void* b) {
        AVBufferRef* ref = static_cast<AVBufferRef*>(const_cast<void*>(b));
        av_buffer_unref(&ref);
    });
    return QByteArray::fromRawData(reinterpret_cast<const char*>(picture.data), picture.size);
}

} // namespace PictureParameters
