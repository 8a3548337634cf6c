#include "intake/AvProbe.h"

#include <QFile>
#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <mutex>
#include <sys/stat.h>

extern "C" {
#include <libavformat/avformat.h>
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

// Routes this thread's log lines into a buffer for as long as it lives.
class CaptureScope {
public:
    explicit CaptureScope(QByteArray* buffer)
    {
        installLogCapture();
        t_capture = buffer;
        t_printPrefix = 1;
    }
    ~CaptureScope() { t_capture = nullptr; }
    CaptureScope(const CaptureScope&) = delete;
    CaptureScope& operator=(const CaptureScope&) = delete;
};

struct Stop {
    AvProbe::Clock::time_point deadline;
    const std::atomic_bool* cancel;
    bool stopped() const
    {
        return (cancel && cancel->load(std::memory_order_relaxed)) || AvProbe::Clock::now() >= deadline;
    }
};

int interrupted(void* opaque) { return static_cast<const Stop*>(opaque)->stopped() ? 1 : 0; }

QString errorText(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromUtf8(text);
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

} // namespace

namespace AvProbe {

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

    const QByteArray name = QFile::encodeName(path);
    Stop stop{deadline, cancel};
    CaptureScope capture(&report.text);

    Input input;
    input.context = avformat_alloc_context();
    if (!input.context) {
        report.completed = true;
        report.error = plainError(AVERROR(ENOMEM));
        return report;
    }
    input.context->interrupt_callback.callback = interrupted;
    input.context->interrupt_callback.opaque = &stop;

    AVDictionary* options = nullptr;
    // As the transcoder does for every input: look at all programs of a transport stream.
    av_dict_set(&options, "scan_all_pmts", "1", AV_DICT_DONT_OVERWRITE);
    int rc = avformat_open_input(&input.context, name.constData(), nullptr, &options);
    av_dict_free(&options);
    if (rc < 0) {
        // avformat_open_input frees the context on failure
        input.context = nullptr;
        if (stop.stopped())
            return report;
        report.completed = true;
        report.error = plainError(rc);
        logLine("%s: %s\n", name, errorText(rc).toUtf8());
        return report;
    }

    rc = avformat_find_stream_info(input.context, nullptr);
    if (stop.stopped())
        return report;
    if (rc < 0) {
        logLine("%s: %s\n", name, QByteArrayLiteral("could not find codec parameters"));
        if (input.context->nb_streams == 0) {
            report.completed = true;
            report.error = plainError(AVERROR_INVALIDDATA);
            return report;
        }
    }
    av_dump_format(input.context, 0, name.constData(), 0);

    for (unsigned i = 0; i < input.context->nb_streams; ++i) {
        const AVStream* s = input.context->streams[i];
        if (s->codecpar->codec_type != AVMEDIA_TYPE_VIDEO)
            continue;
        if ((s->disposition & AV_DISPOSITION_ATTACHED_PIC) && s->attached_pic.size > 0) {
            if (report.picture.isEmpty())
                report.picture = QByteArray(reinterpret_cast<const char*>(s->attached_pic.data),
                                            s->attached_pic.size);
        } else {
            report.videoWithoutPicture = true;
        }
    }
    report.completed = true;
    return report;
}

} // namespace AvProbe
