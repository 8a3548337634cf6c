#pragma once

#include <QList>
#include <memory>

#include "intake/PictureBytes.h"

struct AVFormatContext;
struct AVStream;

// The libraries learn what an attached picture is (its size, pixel format, colours) by decoding its header during
// the stream examination: for a cover of 134 kB that costs a probe as much again as the audio's own. The tracks
// of an album carry the same picture, and the same bytes always give the same parameters: the parameters found
// for a picture are handed to the next stream that holds the same bytes, and the libraries then skip that decode.
// What a description states of the picture stays what the decode states. Safe to use from several threads.
namespace PictureParameters {

// The attached pictures of one probe, from before the stream examination until the description is taken.
class Pictures {
public:
    Pictures();
    ~Pictures();
    Pictures(const Pictures&) = delete;
    Pictures& operator=(const Pictures&) = delete;

    // Before the stream examination: each attached picture met before (the same bytes, as the demuxer gave them)
    // gets the parameters found then.
    void fillKnown(AVFormatContext* context);

    // After it: the parameters found for each attached picture, kept for the next stream that holds the same bytes.
    void remember(const AVFormatContext* context);

    // The bytes of the stream's attached picture and their digest. A picture met before comes in the buffer kept
    // then; else the bytes are not copied: *owner keeps the libraries' buffer that holds them (copied where the
    // libraries share no buffer).
    PictureBytes bytesOf(const AVFormatContext* context, unsigned stream, std::shared_ptr<const void>* owner) const;

private:
    struct Stream;
    QList<Stream> m_streams; // per stream, as fillKnown found them
};

} // namespace PictureParameters
