#include "convert/OutputCheck.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/error.h>
}

#include "convert/JobScheduler.h"
#include "convert/ProgressParser.h"
#include "queue/QueueRow.h"

namespace OutputCheck {

namespace {

double toSeconds(int64_t value, AVRational base)
{
    if (value == AV_NOPTS_VALUE || value <= 0)
        return -1;
    return double(value) * av_q2d(base);
}

QString avError(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromUtf8(text);
}

} // namespace

Reading read(const QString& path)
{
    Reading r;
    AVFormatContext* context = nullptr;
    const QByteArray name = QFile::encodeName(path);
    int rc = avformat_open_input(&context, name.constData(), nullptr, nullptr);
    if (rc < 0) {
        r.error = avError(rc);
        return r;
    }
    r.opened = true;
    rc = avformat_find_stream_info(context, nullptr);
    const int audio = rc < 0 ? rc : av_find_best_stream(context, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (audio >= 0) {
        r.audio = true;
        const AVStream* stream = context->streams[audio];
        // The audio stream's own length where the container keeps one (a cover picture may make the whole
        // file's differ), else the container's.
        r.seconds = toSeconds(stream->duration, stream->time_base);
        if (r.seconds < 0)
            r.seconds = toSeconds(context->duration, AVRational{1, AV_TIME_BASE});
    } else if (rc < 0) {
        r.error = avError(rc);
    }
    avformat_close_input(&context);
    return r;
}

double statedShortfall(double frameSeconds)
{
    return kShortfallSeconds + kShortfallFrames * std::clamp(frameSeconds, 0.0, kShortfallFrameSeconds);
}

bool isTooShort(double seconds, double expected, double allowance)
{
    if (expected <= 0)
        return false;
    if (allowance < 0)
        allowance = std::max(kShortfallSeconds, kShortfallShare * expected);
    return expected - seconds > allowance;
}

QString secondsText(double seconds) { return QString::number(std::max(0.0, seconds), 'f', 1) + QStringLiteral(" s"); }

QString readSecondsText(double seconds)
{
    // Down to the tenth, with a margin for the binary fraction of a length that is a whole tenth (1.1 s as
    // 1.0999…), so that it is not shown a tenth short.
    return secondsText(std::floor(std::max(0.0, seconds) * 10.0 + 1e-6) / 10.0);
}

QString problem(const Reading& reading, double expected, double allowance)
{
    // A file that does not open as media, one with no audio stream, or one of no length (a container that holds
    // no audio frame) holds no audio.
    if (!reading.opened || !reading.audio || reading.seconds <= 0)
        return QStringLiteral("The output holds no audio.");
    if (isTooShort(reading.seconds, expected, allowance))
        return QStringLiteral("Only %1 of %2 could be read.")
            .arg(readSecondsText(reading.seconds), secondsText(expected));
    return {};
}

QString rawProblem(const QString& path, int bytesPerSecond, double expected)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.size() <= 0 || bytesPerSecond <= 0)
        return QStringLiteral("The output holds no audio.");
    const double seconds = double(info.size()) / bytesPerSecond;
    if (isTooShort(seconds, expected))
        return QStringLiteral("Only %1 of %2 could be read.").arg(readSecondsText(seconds), secondsText(expected));
    return {};
}

double expectedSeconds(const QueueRow& row)
{
    if (row[colSplitSegment] == QLatin1String("1"))
        return std::max(0.0, JobScheduler::leadingNumber(row[colSegmentLength]));
    // The length the probe measured, to the microsecond; the duration text is rounded down to whole seconds.
    if (row.lengthMicros >= 0)
        return double(row.lengthMicros) / 1e6;
    const std::optional<double> duration =
        ProgressParser::timeOf(QByteArray("time=") + row[colDuration].trimmed().toLatin1());
    if (duration && *duration > 0)
        return *duration;
    return std::max(0.0, JobScheduler::leadingNumber(row[colDurationSeconds]));
}

double allowedShortfall(const QueueRow& row)
{
    if (row[colSplitSegment] == QLatin1String("1") || !row.lengthStated || row.lengthMicros <= 0)
        return -1;
    return statedShortfall(double(row.frameMicros) / 1e6);
}

} // namespace OutputCheck
