#pragma once
// The leanest loop that gives the intake's descriptions: each file opened and its streams examined with the
// same libraries, no further than the description needs (one packet searched for a stream disguised as another,
// which is enough for the files the benchmarks make), and its description printed as the transcoder prints it.
// Like the intake it opens a file with the demuxer its first bytes name, where they leave no doubt, and states the
// bit rate of the audio between the tags (a picture in the tags is no audio). What the intake does beyond that
// (its further looks at headers, the rows, the covers, the window) shows against it.
#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QStringList>
#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

extern "C" {
#include <libavformat/avformat.h>
}

#include "intake/AvProbe.h"
#include "intake/BlockFile.h"
#include "intake/HeaderFormat.h"
#include "intake/StatedSizes.h"

namespace LeanLoop {

// The description of one file, from its "Input #0" line on; empty when it did not open.
inline QByteArray describe(const QByteArray& name)
{
    QByteArray text;
    AvProbe::CaptureScope capture(&text);
    BlockFile file(QFile::decodeName(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    AVFormatContext* context = nullptr;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "max_probe_packets", "1", 0);
    const int rc = avformat_open_input(&context, name.constData(), HeaderFormat::demuxer(file), &options);
    av_dict_free(&options);
    if (rc < 0)
        return {};
    avformat_find_stream_info(context, nullptr);
    if (context->duration > 0) {
        const qint64 audioBytes = StatedSizes::audioEnd(file) - StatedSizes::audioStart(file);
        if (audioBytes > 0)
            context->bit_rate = av_rescale(audioBytes, 8 * int64_t(AV_TIME_BASE), context->duration);
    }
    // The usual layout for a channel count that comes without one, as the transcoder describes its inputs.
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        AVChannelLayout& layout = context->streams[i]->codecpar->ch_layout;
        if (layout.order == AV_CHANNEL_ORDER_UNSPEC && layout.nb_channels > 0)
            av_channel_layout_default(&layout, layout.nb_channels);
    }
    av_dump_format(context, 0, name.constData(), 0);
    avformat_close_input(&context);
    return text.mid(text.indexOf("Input #0"));
}

// Describes every file on `threads` threads; returns the wall time. descriptions (if given) gets them in order.
inline qint64 run(const QStringList& files, int threads, QList<QByteArray>* descriptions = nullptr)
{
    std::vector<QByteArray> names;
    for (const QString& f : files)
        names.push_back(QFile::encodeName(f));
    std::vector<QByteArray> texts(names.size());
    std::atomic_size_t next{0};
    QElapsedTimer clock;
    clock.start();
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&] {
            for (size_t i = next++; i < names.size(); i = next++)
                texts[i] = describe(names[i]);
        });
    }
    for (std::thread& w : workers)
        w.join();
    const qint64 ms = clock.elapsed();
    int failed = 0;
    for (const QByteArray& t : texts)
        failed += t.isEmpty() ? 1 : 0;
    if (failed > 0)
        std::fprintf(stderr, "the lean loop could not read %d files\n", failed);
    if (descriptions)
        *descriptions = QList<QByteArray>(texts.begin(), texts.end());
    return ms;
}

// Whether the intake's probe describes the first `kinds` files as the lean loop does; prints the first file that
// differs.
inline bool alike(const QStringList& files, const QList<QByteArray>& lean, int kinds)
{
    for (int i = 0; i < kinds && i < files.size() && i < lean.size(); ++i) {
        const AvProbe::Report report = AvProbe::probe(files.at(i), AvProbe::Clock::now() + std::chrono::seconds(25));
        const QByteArray ours = report.text.mid(report.text.indexOf("Input #0"));
        if (ours != lean.at(i)) {
            std::fprintf(stderr, "descriptions differ for %s:\n%s\n---\n%s\n", qPrintable(files.at(i)),
                         ours.constData(), lean.at(i).constData());
            return false;
        }
    }
    return true;
}

} // namespace LeanLoop
