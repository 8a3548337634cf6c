#pragma once
#include <QByteArray>
#include <QtGlobal>

class QIODevice;

// What a file's own header and trailer state about where its audio lies, read with a few small reads and no
// decoding: the sample data a WAV header announces (RIFF, RIFX, RF64, BW64, Wave64), or a CAF one, the length the
// header of an ASF (WMA, WMV), AVI, FLV, SoX or Musepack file states, the size a tracker module's header gives its
// patterns and samples, and where the audio of a file lies between the tags writers put before it (ID3v2, FLAC's
// metadata blocks) and append to it (APEv2, Lyrics3, ID3v1).
namespace StatedSizes {

// What the header of a WAV file states about its sample data.
struct WaveHeader {
    qint64 dataOffset = -1; // where the sample data begins; -1: no data chunk found
    // How many bytes of sample data the header states; -1 where it states a size writers use for "unknown" (0,
    // 0xFFFFFFFF, 0xFFFFFFF0 and the like) or none at all.
    qint64 dataBytes = -1;
    // The data are samples of a fixed size (PCM, float, A-law, mu-law), so bytes give time exactly.
    bool fixedSampleSize = false;
    int blockAlign = 0;     // bytes per sample frame (all channels)
    quint32 sampleRate = 0; // frames per second

    // The length the header states, in microseconds; -1 when it states none that gives a length.
    qint64 statedMicros() const;
};

// The size bytes of file from at (fewer where it ends sooner; none where at is not in it).
QByteArray bytesAt(QIODevice& file, qint64 at, qint64 size);

// The unsigned number of size bytes (at most 8) at at in bytes, big- or little-endian; bytes must hold them.
quint64 valueAt(const QByteArray& bytes, qsizetype at, int size, bool bigEndian);

// The length of the ID3v2 tag whose first bytes are head (its 10-byte header, its body, and the footer a flag
// announces); 0 where head begins no tag the libraries skip. Ten bytes are read.
qint64 id3v2Length(const QByteArray& head);

// True for the first bytes of a WAV file ("RIFF"/"RIFX"/"RF64"/"BW64" with "WAVE"); 12 bytes are enough.
bool beginsAsWave(const QByteArray& firstBytes);

// Walks the chunks of a WAV file from its start up to its data chunk. A file that is no WAV file gives a header
// with dataOffset -1.
WaveHeader readWave(QIODevice& file);

// The length a file's header states for its audio, and the size it states for the file: a file that is shorter
// holds less than its header promises (one cut short in copying), and the libraries then take the length from
// what is there. Each value is -1 where the header states none, or states one that writers use for "unknown".
struct StatedLength {
    qint64 micros = -1; // the length of the audio in microseconds
    qint64 bytes = -1;  // how long the file is by its header (for a WAV file: up to the end of its sample data)
    // The libraries only estimate this kind's length (a Musepack SV8 file, whose length they count in whole
    // packets of up to 64 frames and come out short; a CAF file whose packets vary in size, whose length they
    // count in whole packets with the frames its encoder put before and after the sound, and come out long): the
    // header's length is the file's, whole or not.
    bool librariesEstimate = false;
    // A kind that states its length, in a form that states none: a fragmented MP4 file without a fragment
    // duration, a CAF file whose packet table counts whole packets. Its length is only what the libraries
    // measure.
    bool statesNone = false;
    // The file ends inside a part of it that states no length (a fragment of an MP4 file of that form, a block
    // of a Creative Voice file, the chunk of a SMAF file): it was cut short, by how much nothing tells.
    bool cutShort = false;

    // The header states a length, and the file ends before the header says it does.
    bool holdsLess(qint64 fileSize) const { return micros > 0 && bytes > fileSize; }
};

// The stated length of a WAV (RIFF, RIFX, RF64, BW64, Wave64), CAF, ADX, Westwood AUD, DSF, DSDIFF, ASF, AVI, FLV, SoX
// or Musepack SV8 file, and the size a Matroska or MP4 file states for itself (its segment, its top-level boxes; a
// fragmented MP4 file the length of its fragments where it states one); whether a Creative Voice or SMAF file ends
// inside one of its parts; for any other file nothing. An ASF file states its play duration less its preroll (unless it
// is marked as a broadcast, whose values are not final), an AVI file the length of its first audio stream, a CAF file
// the frames of its sample data (where its packets have one size, else those its packet table counts) and where that
// data ends, an ADX file its count of samples, a Westwood AUD file the bytes its data decode to, a DSF file its count
// of samples and a DSDIFF file the size of its sample data, an FLV file the duration and size in its metadata, a SoX
// file its count of samples, a Musepack SV8 file its count of samples less the silence its encoder put in front.
StatedLength statedLength(QIODevice& file);

// True for a tracker module that ends before the data its header lists: past its patterns and the sample data its
// header gives each sample or instrument (by size, or by offset and size), or the length it states for itself, more
// than a few bytes (32) are missing. Such a module lost sample data: it still plays its patterns, over silence.
// Known are the modules of Fast Tracker 2 (1.02 to 1.04), Impulse Tracker (and its extended form), Scream Tracker 2
// and 3 and its Music Interface Kit, the Amiga's modules of 31 samples with a tag naming their channels and of 15
// without, Ice Tracker, SoundFX, MultiTracker, Composer 669, PolyTracker, Farandole, UltraTracker, Oktalyzer,
// OctaMED, DigiBooster 1 and Pro, Digitrakker, X-Tracker, General Digital Music, Imago Orpheus, CDFM Composer,
// ASYLUM, both kinds of Epic MegaGames' modules, those in a RIFF or IFF file that state their size, and the objects
// of an Unreal package. Of a packed module (MMCMP, XPK, Galaxy Sound System, MO3 from its fifth version) only the
// packed size it states is known. False for any other file (ModuleSizes.cpp).
bool moduleCutShort(QIODevice& file);

// The offset at which the audio of a file begins: past the ID3v2 tags at its start (the libraries skip them in
// front of every format) and, in a FLAC file, past its metadata blocks (where its pictures are); 0 when there are
// none.
qint64 audioStart(QIODevice& file);

// The offset at which the audio of a raw stream ends: the file's size less the tags at its end (APEv2 with or
// without its header, Lyrics3 v1 and v2, ID3v1), in whatever order they follow each other.
qint64 audioEnd(QIODevice& file);

} // namespace StatedSizes
