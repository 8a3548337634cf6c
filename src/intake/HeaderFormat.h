#pragma once
#include <QByteArray>

class QIODevice;
struct AVInputFormat;

// Which of the libraries' demuxers a file's first bytes name beyond doubt, so that it can be opened with that
// demuxer instead of having the libraries guess. Their guess runs every demuxer's test over the first 2 kB, and
// again over twice as much for as long as none is sure, and it cannot be sure before it sees past an ID3v2 tag:
// behind a tag holding a large picture it runs every test some eight times over the picture's bytes.
//
// A file is named only where the libraries' own guess would give the same demuxer at its highest score:
//   - an MPEG audio stream (layer I, II or III), behind an ID3v2 tag or not, whose first frames chain: seven
//     frames one after the other, each header where the last frame ends and none holding more than two false
//     headers like its own ("mp3");
//   - "fLaC" with a sound stream-info block, behind an ID3v2 tag or not ("flac");
//   - RIFF/RIFX with WAVE, or RF64/BW64 with WAVE and its ds64 chunk ("wav"), unless its first 512 bytes could be
//     an ACT recording, which begins with a WAV header too;
//   - FORM with AIFF or AIFC ("aiff"); an Ogg page of version 0 ("ogg"); "MAC " of a Monkey's Audio version the
//     libraries read ("ape"); a WavPack block ("wv"); "caff" of version 1 ("caf").
// Anything else is left to the libraries' guess: a tag followed by something else (ADTS AAC, another tag, bytes
// that are no frame), a raw FLAC stream, MP4, Matroska and every other kind.
namespace HeaderFormat {

// The demuxer's name; empty where the first bytes leave any doubt. Reads the file's first 512 bytes and, behind
// an ID3v2 tag, at most 16 kB from where the tag ends; where the device stands afterwards is undefined.
QByteArray demuxerName(QIODevice& file);

// That demuxer of the libraries; nullptr where the first bytes leave any doubt (or the libraries lack it).
const AVInputFormat* demuxer(QIODevice& file);

} // namespace HeaderFormat
