// The length a file's header states, read beside the libraries: real files written by Debian's transcoder (which
// has every muxer), whole, cut short, and with the values writers put where they did not know the length. A
// value meaning "unknown", or a header cut off before it says anything, states no length, so that nothing is
// judged by it.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <algorithm>
#include <functional>

#include "TestSupport.h"
#include "intake/StatedSizes.h"

namespace {

// Writes value (little-endian, size bytes) at the given offset from the start of the first occurrence of marker.
void put(QByteArray& bytes, const QByteArray& marker, qsizetype offset, quint64 value, int size)
{
    // The offset counts from the marker's first byte, so put(b, "RIFF", 4, ...) skips the four
    // letters and writes the size field behind them. A missing marker is a fatal failure, but
    // ASSERT leaves just this helper: the caller has to check HasFatalFailure() before it uses the
    // bytes.
    const qsizetype at = bytes.indexOf(marker);
    ASSERT_GE(at, 0);
    // Overwrites in place, so the file keeps its length: 3 in four bytes becomes 03 00 00 00.
    for (int i = 0; i < size; ++i)
        bytes[at + offset + i] = char((value >> (8 * i)) & 0xff);
}

// Runs the reader on bytes in memory, through a new device for each call, so no read position
// carries over from an earlier one.
StatedSizes::StatedLength statedOf(const QByteArray& bytes)
{
    QBuffer buffer;
    // The data have to be set before open(), as QBuffer ignores setData() while it is open.
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return StatedSizes::statedLength(buffer);
}

} // namespace

// For each kind the transcoder writes a tone of 2 seconds. The reader then gets it whole, cut to
// 60 %, cut inside the header, and cut with an "unknown" value put in.
TEST(StatedSizes, HeadersStateTheirLengthUnlessTheyMarkItUnknown)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Sixteen bytes that mark the file properties in a WMA file. The offsets 40 and 88 used below
    // count from the first of them.
    const QByteArray asfFileProperties = QByteArray::fromHex("A1DCAB8C47A9CF118EE400C00C205365");
    // A negative seconds means that the reader must state nothing for this kind. A kind with fewer
    // than two "unknown" values leaves the function empty, and the loop skips it.
    struct Kind {
        const char* file;
        QStringList args;
        double seconds;                                 // what the whole file states
        std::function<void(QByteArray&)> unknown = {};  // writes what a writer that did not know the length writes
        std::function<void(QByteArray&)> unknown2 = {}; // another such value, where the kind has one
    };
    // The seconds are what the header says, not how long the tone is: the WMA file states 2.042
    // for the 2 seconds asked for.
    const QList<Kind> kinds{
        {"k.wma",
         {"-c:a", "wmav2"},
         2.042,
         // marked as a broadcast (still being written): its values are not final
         [&](QByteArray& b) { put(b, asfFileProperties, 88, 3, 4); },
         // no file size
         [&](QByteArray& b) { put(b, asfFileProperties, 40, 0, 8); }},
        {"k.avi",
         {"-c:a", "pcm_s16le"},
         2.0,
         // no length for the audio stream
         [](QByteArray& b) { put(b, "auds", 32, 0, 4); },
         // a RIFF size for "unknown"
         [](QByteArray& b) { put(b, "RIFF", 4, 0xFFFFFFFF, 4); }},
        {"k.sox",
         {},
         2.0,
         // no count of samples
         [](QByteArray& b) { put(b, ".SoX", 8, 0, 8); }},
        {"k.wav", {}, 2.0, [](QByteArray& b) { put(b, "data", 4, 0xFFFFFFFF, 4); }},
        // the libraries' own business: nothing is read beside them
        {"k.flac", {}, -1},
        {"k.mp3", {"-c:a", "libmp3lame"}, -1},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.file);
        const QString path = dir.filePath(QLatin1String(k.file));
        // The kind's own options go between the input and the path, so they apply to the output
        // file.
        ASSERT_TRUE(TestSupport::runTool(TestSupport::debianTranscoder(),
                                         QStringList{"-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                                                     "sine=frequency=440:sample_rate=44100:duration=2", "-ac", "2"}
                                             + k.args + QStringList{path})
                        .ok());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray whole = f.readAll();

        const StatedSizes::StatedLength stated = statedOf(whole);
        // With no length stated there is nothing for the cuts below to contradict.
        if (k.seconds < 0) {
            EXPECT_EQ(stated.micros, -1);
            continue;
        }
        EXPECT_NEAR(double(stated.micros) / 1e6, k.seconds, 0.005);
        EXPECT_FALSE(stated.holdsLess(whole.size()));
        // Cut short: the header says more than is there.
        const QByteArray cut = whole.left(whole.size() * 6 / 10);
        // The header at the front is still intact here. For the WAV file, 2 seconds at 44100 Hz
        // with two channels of 16-bit samples are 352800 bytes of data, and the cut file holds
        // about 211700.
        EXPECT_TRUE(statedOf(cut).holdsLess(cut.size()));
        // The length comes from the header, so it must not shrink with the file.
        EXPECT_EQ(statedOf(cut).micros, stated.micros);
        // Cut within the header: nothing stated.
        for (qsizetype keep : {4, 20})
            EXPECT_FALSE(statedOf(whole.left(keep)).holdsLess(keep)) << keep;
        // The values go into the cut file because the whole one gives false from holdsLess()
        // anyway. The cut one was just found too short, so a false now can come from nothing but
        // the value put in.
        for (const auto& unknown : {k.unknown, k.unknown2}) {
            if (!unknown)
                continue;
            // A fresh copy for each value, so the second is tried without the first.
            QByteArray marked = cut;
            unknown(marked);
            // Catches a put() that did not find its marker; the unchanged bytes would otherwise go
            // on to the check below.
            ASSERT_FALSE(HasFatalFailure());
            EXPECT_FALSE(statedOf(marked).holdsLess(marked.size()));
        }
    }
}

// A fragmented MP4 file states its length only in "mehd", which writers may leave out. Without it the file states
// none, and one that ends inside a fragment is known to be cut; with it, that length is the file's, whole or cut.
TEST(StatedSizes, FragmentedMp4StatesItsLengthOnlyInItsFragmentDuration)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("fragmented.mp4"));
    // A fragment for every packet: more boxes than a walk of the first few thousand would see.
    ASSERT_TRUE(TestSupport::runTool(TestSupport::debianTranscoder(),
                                     {"-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                                      "sine=frequency=440:sample_rate=44100:duration=60", "-c:a", "aac", "-movflags",
                                      "frag_keyframe+empty_moov", "-frag_duration", "1", path})
                    .ok());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray whole = f.readAll();
    // A fragment duration of 1 is one microsecond, so each AAC packet of 1024 samples gets a
    // fragment of its own: 60 x 44100 / 1024 is about 2584. If the transcoder grouped packets, the
    // file would no longer be long enough to test a walk over many boxes.
    ASSERT_GT(whole.count("moof"), 2048);

    const auto big = [](const QByteArray& b, qsizetype at) { return qFromBigEndian<quint32>(b.constData() + at); };
    // Gives the file a "mehd" box of the given duration, in the movie's timescale, at the start of its "mvex".
    const auto withDuration = [&](QByteArray b, double seconds) {
        // indexOf() finds the box's type, which stands behind its four-byte size, so the box
        // itself starts 4 bytes earlier.
        const qsizetype moov = b.indexOf("moov") - 4;
        const qsizetype mvhd = b.indexOf("mvhd") - 4;
        const qsizetype mvex = b.indexOf("mvex") - 4;
        // In a version 0 "mvhd" the timescale follows the size, the type, the version with flags
        // and two times of four bytes each: 5 x 4 = 20.
        const quint32 timescale = big(b, mvhd + 20);
        // The size 16, the type, and the version with flags. The four bytes appended next hold the
        // duration, at offset 12: with a timescale of 1000, 60 seconds would be stored as 60000.
        QByteArray mehd = QByteArray::fromHex("000000106d65686400000000");
        mehd.append(4, '\0');
        qToBigEndian(quint32(seconds * timescale), mehd.data() + 12);
        // Goes in right behind the 8-byte header of "mvex". Both "moov" and "mvex" start before
        // this point, so the positions found above still hold afterwards.
        b.insert(mvex + 8, mehd);
        // The new box lies inside "mvex", and that inside "moov", so both sizes have to grow by
        // its 16 bytes. Otherwise a reader that steps from box to box by their sizes would land in
        // the wrong place.
        qToBigEndian(big(b, mvex) + 16, b.data() + mvex);
        qToBigEndian(big(b, moov) + 16, b.data() + moov);
        return b;
    };
    // cutShort and holdsLess answer for different files: the first for one that states no length
    // but ends inside a fragment, the second for one whose stated length needs more than is there.
    // No row below expects both.
    struct Case {
        const char* name;
        QByteArray bytes;
        bool statesNone;
        bool cutShort;
        double seconds; // the length it states; -1 for none
        bool holdsLess;
    };
    const QByteArray dated = withDuration(whole, 60.0);
    const QList<Case> cases{
        {"whole", whole, true, false, -1, false},
        {"cut at 90 %", whole.left(whole.size() * 9 / 10 + 3), true, true, -1, false},
        {"cut at 20 %", whole.left(whole.size() / 5 + 100), true, true, -1, false},
        {"whole with mehd", dated, false, false, 60.0, false},
        {"cut with mehd", dated.left(dated.size() * 9 / 10 + 3), false, false, 60.0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const StatedSizes::StatedLength stated = statedOf(c.bytes);
        EXPECT_EQ(stated.statesNone, c.statesNone);
        EXPECT_EQ(stated.cutShort, c.cutShort);
        if (c.seconds < 0)
            EXPECT_EQ(stated.micros, -1);
        else
            EXPECT_NEAR(double(stated.micros) / 1e6, c.seconds, 0.001);
        EXPECT_EQ(stated.holdsLess(c.bytes.size()), c.holdsLess);
    }
}

namespace {

// Lowest byte first, in exactly size bytes: le(276, 4) gives 14 01 00 00. Bits that do not fit are
// dropped without notice, so the size has to suit the value.
QByteArray le(quint32 value, int size)
{
    QByteArray out;
    for (int i = 0; i < size; ++i)
        out.append(char((value >> (8 * i)) & 0xff));
    return out;
}

// le() cuts the value to the wanted size before the bytes are turned round: be(500, 2) gives 01
// F4.
QByteArray be(quint32 value, int size)
{
    QByteArray out = le(value, size);
    std::reverse(out.begin(), out.end());
    return out;
}

// Fills fields that may stay zero. Literals below that contain null bytes are given with their
// length, because QByteArray would otherwise end them at the first null.
QByteArray zeros(int size) { return QByteArray(size, '\0'); }

bool moduleCut(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return StatedSizes::moduleCutShort(buffer);
}

// A module of one kind with one sample of kSample bytes, and where that sample's data begin.
constexpr int kSample = 1000;
// samples is an offset into bytes, and exactly kSample bytes follow it. kSample has to stay even,
// because some headers count two-byte words, and below 65536, because some hold the length in two
// bytes.
struct Built {
    QByteArray bytes;
    qsizetype samples = 0;
};

// The head has to be complete up to the sample data, with its sizes and offsets already counting
// the kSample bytes to come. The sample is put last, so bytes taken off the end are taken from it.
Built withSample(QByteArray head)
{
    const qsizetype at = head.size();
    QByteArray data(kSample, '\0');
    // A pattern of values from 0 to 127 instead of plain silence: byte 18 is 126, and byte 19 is
    // 133 & 127 = 5.
    for (int i = 0; i < kSample; ++i)
        data[i] = char((i * 7) & 0x7f);
    return {head + data, at};
}

} // namespace

// A tracker module of every kind whose header lists its data is cut short when it ends before the sample data
// its header lists (more than a few bytes of it), also where it ends right where they begin; a whole one, or one
// that lacks only a few bytes at the end of its last sample, is not. Each kind is built here byte by byte, with
// one sample.
TEST(StatedSizes, ModulesEndingBeforeTheirListedSamplesAreCut)
{
    // The size counts the body without the eight bytes of id and size. No padding byte is added,
    // so the body should have an even length.
    const auto riffChunk = [](const char* id, const QByteArray& body) {
        return QByteArray(id) + le(body.size(), 4) + body;
    };
    // Replaces as many bytes as it brings, so nothing behind them moves and positions counted from
    // the start of the file stay valid.
    const auto set = [](QByteArray& bytes, int at, const QByteArray& value) { bytes.replace(at, value.size(), value); };
    struct Kind {
        const char* name;
        std::function<Built()> build;
    };
    // The sizes and offsets written into these headers are worked out from the bytes laid down
    // around them. A byte added or removed in a builder means that its numbers have to be worked
    // out again.
    const QList<Kind> kinds{
        {"ProTracker",
         [] {
             // The length counts words, so 500 stands for 1000 bytes. The title has 20 bytes, the
             // 31 sample headers 30 each and the order list 2 + 128, which puts "M.K." at 1080,
             // where this format has its signature.
             QByteArray m = zeros(20) + zeros(22) + be(kSample / 2, 2) + QByteArray("\0\x40\0\0\0\x01", 6);
             for (int i = 1; i < 31; ++i)
                 m += zeros(22) + QByteArray("\0\0\0\x40\0\0\0\x01", 8);
             m += QByteArray("\x01\x7f", 2) + zeros(128) + "M.K." + zeros(1024);
             return withSample(m);
         }},
        {"MultiTracker",
         [] {
             QByteArray m = QByteArray("MTM\x10") + zeros(20) + le(1, 2) + QByteArray("\0\0", 2) + le(0, 2);
             m += QByteArray("\x01\x00\x40\x04", 4) + zeros(32);
             m += zeros(22) + le(kSample, 4) + zeros(8) + QByteArray("\0\x40\0", 3);
             // Behind the 66-byte header and the 37-byte sample header come 128 orders, one track
             // of 64 x 3 bytes and one pattern of 32 x 2 bytes, so the sample starts at 487.
             return withSample(m + zeros(128) + zeros(192) + zeros(64));
         }},
        {"Composer 669",
         [] {
             QByteArray m = QByteArray("if") + zeros(108) + QByteArray("\x01\x01\x00", 3) + zeros(384);
             return withSample(m + zeros(13) + le(kSample, 4) + zeros(8) + zeros(1536));
         }},
        {"PolyTracker",
         [] {
             QByteArray m = zeros(28) + QByteArray("\x1a\x03\x02\x00", 4) + le(1, 2) + le(1, 2) + le(1, 2) + le(4, 2);
             m += zeros(4) + "PTMF" + zeros(16) + zeros(32) + zeros(256) + zeros(256);
             // 608 bytes stand before this 80-byte sample header, so its offset field says 688,
             // the place right behind it.
             m += QByteArray(1, '\1') + zeros(17) + le(608 + 80, 4) + le(kSample, 4) + zeros(50) + "PTMS";
             return withSample(m);
         }},
        {"Farandole",
         [] {
             // The stated header length is 98 fixed bytes and the 771 that follow them, 869 in
             // all. The eight bytes after that are a bit map of the samples present, with the bit
             // of the first one set.
             QByteArray m = QByteArray("FAR\xfe", 4) + zeros(40) + "\r\n\x1a" + le(98 + 771, 2) + zeros(47) + le(0, 2);
             m += zeros(771) + QByteArray("\x01", 1) + zeros(7) + zeros(32) + le(kSample, 4) + zeros(12);
             return withSample(m);
         }},
        {"UltraTracker",
         [] {
             QByteArray m = QByteArray("MAS_UTrack_V001") + zeros(32) + QByteArray(1, '\0') + QByteArray(1, '\1');
             m += zeros(44) + le(0, 4) + le(0, 4) + le(0, 4) + le(kSample, 4) + zeros(4);
             m += zeros(256) + QByteArray("\0\0", 2) + QByteArray("\xfc\x40\0\0\0\0\0", 7); // 64 empty rows
             return withSample(m);
         }},
        {"Scream Tracker 2",
         [] {
             // The sample's place is given in paragraphs of 16 bytes: 48 + 31 x 32 + 128 + 1024 =
             // 2192, which is paragraph 137. The data therefore have to begin at a multiple of 16.
             QByteArray m = zeros(20) + "!Scream!" + QByteArray("\x1a\x02\x02\x15\x60\x01\x40", 7) + zeros(13);
             m += zeros(14) + le(2192 / 16, 2) + le(kSample, 2) + zeros(14);
             for (int i = 1; i < 31; ++i)
                 m += zeros(32);
             return withSample(m + zeros(128) + zeros(1024));
         }},
        {"Oktalyzer",
         [=] {
             QByteArray m = QByteArray("OKTASONG") + riffChunk("CMOD", zeros(8));
             // riffChunk() wrote the size little-endian, but this format is big-endian. The field
             // stands behind the 8-byte signature and the 4-byte id, at 12.
             m.replace(12, 4, be(8, 4));
             m += QByteArray("SAMP") + be(32, 4) + zeros(20) + be(kSample, 4) + zeros(8);
             return withSample(m + "SBOD" + be(kSample, 4));
         }},
        {"OctaMED",
         [] {
             // What shows the cut here is the file's own total length, 52 + 1000; the rest of the
             // head is zero and lists no sample.
             const QByteArray head = QByteArray("MMD0") + be(52 + kSample, 4) + zeros(44);
             return withSample(head);
         }},
        {"DigiBooster Pro",
         [] {
             QByteArray m = QByteArray("DBM0") + QByteArray("\x02\x00\0\0", 4);
             m += QByteArray("INFO") + be(10, 4) + be(1, 2) + be(1, 2) + be(1, 2) + be(1, 2) + be(4, 2);
             return withSample(m + "SMPL" + be(8 + kSample, 4) + be(1, 4) + be(kSample, 4));
         }},
        {"Digitrakker",
         [] {
             QByteArray m = QByteArray("DMDL\x11") + "IS" + le(60, 4) + QByteArray(1, '\1') + zeros(59);
             return withSample(m + "SA" + le(kSample, 4));
         }},
        {"X-Tracker",
         [] {
             QByteArray m = QByteArray("DDMF\x0a") + zeros(61) + "SMPI" + le(30, 4) + QByteArray(1, '\1') + zeros(29);
             return withSample(m + "SMPD" + le(4 + kSample, 4) + le(kSample, 4));
         }},
        {"Fast Tracker 2, version 1.03",
         [] {
             // The header size, 276, is counted from its own field at byte 60: 4 + 8 x 2 + 256.
             // The instrument is filled up to its stated 263 bytes, and the sample header of 4 +
             // 14 + 22 bytes matches the 40 given there.
             QByteArray m = QByteArray("Extended Module: ") + zeros(20) + "\x1a" + zeros(20) + le(0x0103, 2);
             m += le(276, 4) + le(1, 2) + le(0, 2) + le(2, 2) + le(1, 2) + le(1, 2) + le(1, 2) + le(6, 2) + le(125, 2);
             m += zeros(256) + (le(263, 4) + zeros(23) + le(1, 2) + le(40, 4)).leftJustified(263, '\0');
             m += le(kSample, 4) + QByteArray("\0\0\0\0\0\0\0\0\x40\0\0\x80\0\0", 14) + zeros(22);
             return withSample(m + le(9, 4) + zeros(1) + le(64, 2) + le(0, 2)); // the patterns after the headers
         }},
        {"Scream Tracker Music Interface Kit",
         [] {
             QByteArray m = zeros(20) + "!Scream!" + le(0x1a, 2) + le(0, 2) + le(0, 2) + le(5, 2) + le(0, 2);
             m += zeros(4) + QByteArray("\x40\x60", 2) + le(1, 4) + le(0, 2) + le(1, 2) + le(0, 2) + zeros(6) + "SCRM";
             m += zeros(16) + le(6, 2) + zeros(14); // the sample table at paragraph 5, naming paragraph 6
             // This sample header starts at 6 x 16 = 96 and has 80 bytes, so the data begin at
             // 176, the paragraph 11 that it names.
             m += QByteArray(1, '\1') + zeros(12) + QByteArray(1, '\0') + le(11, 2) + le(kSample, 4) + zeros(60);
             return withSample(m);
         }},
        {"Protracker Studio (PSM16)",
         [=] {
             QByteArray m = QByteArray("PSM\xfe", 4) + zeros(59) + "\x1a" + zeros(82);
             set(m, 65, QByteArray("\x10", 1));          // the format's version
             set(m, 76, le(1, 2) + le(4, 2) + le(4, 2)); // one sample, four channels
             set(m, 94, le(150, 4));
             // The sample header begins at 150, right behind "PSAH", and has 64 bytes, so the data
             // stand at 214.
             m += QByteArray("PSAH") + zeros(37) + le(214, 4) + zeros(4) + le(1, 2) + zeros(1) + le(kSample, 4);
             return withSample(m + zeros(12));
         }},
        {"General Digital Music",
         [=] {
             QByteArray m = QByteArray("GDM\xfe", 4) + zeros(64) + "\r\n\x1a" + "GMFS" + zeros(82);
             set(m, 75, QByteArray("\x01", 1)); // version 1.0
             set(m, 116, le(1, 2));             // first written as an Amiga module
             set(m, 123, le(157, 4));
             set(m, 128, le(159, 4) + le(221, 4));
             // Two bytes of orders at 157, then 62 bytes of sample header from 159 on, so the data
             // begin at 221. These are the three offsets set above.
             return withSample(m + le(2, 2) + zeros(45) + le(kSample, 4) + zeros(13));
         }},
        {"Imago Orpheus",
         [=] {
             QByteArray m = zeros(34) + le(0, 2) + le(1, 2) + zeros(10) + QByteArray("\x06\x7d\x40\x30", 4);
             m += zeros(8) + "IM10" + zeros(512) + zeros(256); // speed, tempo, volume, amplification
             m += zeros(378) + le(1, 2) + "II10";
             return withSample(m + zeros(16) + le(kSample, 4) + zeros(40) + "IS10");
         }},
        {"DigiBooster 1",
         [=] {
             QByteArray m = QByteArray("DIGI Booster module\0", 20) + "V1.6" + QByteArray("\x16\x04\x00", 3);
             m += zeros(19) + QByteArray("\0\0", 2) + zeros(128) + be(kSample, 4) + zeros(430);
             return withSample(m + zeros(32 + 31 * 30) + zeros(1024));
         }},
        {"CDFM Composer",
         [=] {
             QByteArray m = QByteArray(1, '\6') + zeros(2977);
             set(m, 418 + 4, le(kSample, 4));
             // The table of 128 x 4 bytes from 2466 on ends at 2978, exactly the end of the
             // header, so nothing is written past it.
             for (int i = 0; i < 128; ++i)
                 set(m, 2466 + 4 * i, le(3, 4)); // each pattern the same 3 bytes: end of pattern
             return withSample(m + QByteArray("\x40\x3f\x60", 3));
         }},
        {"ASYLUM",
         [] {
             QByteArray m = QByteArray("ASYLUM Music Format V1.0\0", 25).leftJustified(32, '\0');
             m += QByteArray("\x06\x7d\x01\x01\x01\x00", 6) + zeros(256);
             m += zeros(25) + le(kSample, 4) + zeros(8) + zeros(63 * 37);
             return withSample(m + zeros(2048));
         }},
        {"DSMI AMF, version 14",
         [] {
             QByteArray m = QByteArray("AMF\x0e") + zeros(32) + QByteArray("\x01\x01\x01\x00\x04", 5);
             m += zeros(32) + QByteArray("\x7d\x06", 2) + le(64, 2) + le(1, 2) + le(1, 2) + le(1, 2) + le(1, 2);
             m += QByteArray(1, '\1') + zeros(45) + le(1, 4) + le(kSample, 4) + le(8363, 2) + QByteArray(1, '\x40');
             m += zeros(8) + le(1, 2) + le(1, 2) + QByteArray("\0\x00\x30\x01", 4); // one track of one note
             return withSample(m);
         }},
        {"DSMI AMF, version 8",
         [] {
             // Unlike version 14 above, this one has two bytes for the sample's length, and no
             // channel count, panning, tempo or pattern length.
             QByteArray m = QByteArray("AMF\x08") + zeros(32) + QByteArray("\x01\x01\x01\x00", 4);
             m += le(1, 2) + le(1, 2) + le(1, 2) + le(1, 2);
             m += QByteArray(1, '\0') + zeros(45) + le(1, 4) + le(kSample, 2) + le(8363, 2) + QByteArray(1, '\x40');
             m += zeros(4) + le(1, 2) + le(1, 2) + QByteArray("\0\x00\x30\x01", 4);
             return withSample(m);
         }},
        {"Disorder Tracker 2",
         [] {
             QByteArray m = QByteArray("PLM\x1a\x60\x10") + zeros(48) + QByteArray("\x04\x00\x40\x40\x7d\x06", 6);
             m += zeros(32) + QByteArray("\x01\x00", 2) + le(0, 2) + le(100, 4);
             // The file header has 96 bytes (0x60), and the offset behind it says 100, which is
             // where this sample header starts. It has 71 bytes (0x47), so the data begin at 171.
             m += QByteArray("PLS\x1a\x47\x10") + zeros(44) + QByteArray("\x0f\x40\x00", 3) + le(8363, 2);
             return withSample(m + zeros(12) + le(kSample, 4));
         }},
        {"Digital Tracker",
         [] {
             QByteArray m = QByteArray("D.T.") + be(14, 4) + be(0, 2) + QByteArray("\xff\x08", 2) + zeros(2);
             m += be(6, 2) + be(125, 2) + be(0, 4) + "S.Q." + be(8, 4) + be(1, 2) + zeros(2) + be(0, 4);
             m += "INST" + be(2 + 50, 4) + be(1, 2) + zeros(4) + be(kSample, 4) + zeros(42);
             // The chunk's size also counts the two-byte sample number that stands before the
             // data.
             return withSample(m + "DAIT" + be(2 + kSample, 4) + be(0, 2));
         }},
        {"DSIK without RIFF",
         [] {
             QByteArray m = QByteArray("DSMF") + zeros(4) + le(0, 4) + "DSMF" + "SONG" + le(192, 4) + zeros(28);
             m += le(0x100, 2) + zeros(6) + le(1, 2) + le(1, 2) + le(0, 2) + le(4, 2) + zeros(148);
             m += "INST" + le(64 + kSample, 4) + zeros(14) + le(0, 2) + zeros(1) + QByteArray(1, '\x40');
             return withSample(m + le(kSample, 4) + zeros(42));
         }},
        {"Soundtracker Pro II, version 0",
         [] {
             QByteArray m = QByteArray("STP3") + be(0, 2) + QByteArray("\x01\x40", 2) + zeros(128) + be(6, 2);
             m += be(0, 2) + be(0x1a00, 2) + be(0, 2) + zeros(4) + be(50, 2) + zeros(50) + be(1, 2) + be(82, 2);
             m += be(1, 2) + zeros(62) + be(kSample, 4) + QByteArray("\x40\0", 2) + zeros(14);
             return withSample(m + be(1, 2) + zeros(4 * 4 * 64));
         }},
        {"Soundtracker Pro II, version 2",
         [] {
             QByteArray m = QByteArray("STP3") + be(2, 2) + QByteArray("\x01\x40", 2) + zeros(128) + be(6, 2);
             m += be(0, 2) + be(0x1a00, 2) + be(0, 2) + zeros(4) + be(50, 2) + zeros(50) + be(1, 2) + be(0, 2);
             m += be(1, 2) + be(2 + 26, 4) + QByteArray("a\0\0b\0\0", 6) + be(kSample, 4) + QByteArray("\x40\0", 2);
             // A pattern of this version carries its own size, 64 rows and 4 channels, and 0xffff
             // ends the list; version 0 above writes a count of patterns instead.
             m += zeros(14) + be(0, 2) + be(0, 2) + be(64, 2) + be(4, 2) + zeros(4 * 4 * 64) + be(0xffff, 2);
             return withSample(m + be(0xffff, 2) + zeros(34));
         }},
        {"Extreme's Tracker",
         [] {
             QByteArray m = QByteArray("Extreme\x1e\x01\x03\x01", 11) + le(1, 2) + le(1, 2) + zeros(1) + le(0, 2);
             m += le(kSample, 4) + zeros(8) + QByteArray("\0\0\0\x7f\0", 5);
             // The byte 4 is the length of "song", and the 3 is the size of the packed pattern,
             // the three bytes at the end.
             m += QByteArray("\x04song\0\0\0\0\0\0", 11) + le(0, 2) + le(0, 2) + le(3, 4) + QByteArray("\xff\0\0", 3);
             return withSample(m);
         }},
        {"Karl Morton's music",
         [] {
             QByteArray m = QByteArray("SONG") + le(1108 + 4, 4) + QByteArray("song").leftJustified(32, '\0');
             for (int i = 0; i < 31; ++i)
                 m += QByteArray("s").leftJustified(32, '\0') + QByteArray("\0\x40", 2);
             m += le(0, 2) + le(4, 4) + le(0, 4) + le(4, 4) + zeros(4);
             // Chunk sizes of this format count their own 8 bytes of id and size as well: 8, then
             // 32 of name and two 4-byte numbers, then the sample, 1048 in all.
             return withSample(m + "SMPL" + le(8 + 40 + kSample, 4) + QByteArray("s").leftJustified(32, '\0') + le(0, 4)
                               + le(kSample, 4));
         }},
        {"Ice Tracker",
         [] {
             QByteArray m = zeros(20) + zeros(22) + be(kSample / 2, 2) + QByteArray("\0\x40\0\0\0\x01", 6);
             m += zeros(30 * 30) + QByteArray("\x01\x04", 2) + QByteArray("\0\x01\x02\x03", 4) + zeros(508);
             return withSample(m + QByteArray("MTN\0", 4) + zeros(4 * 256));
         }},
        {"SoundFX",
         [] {
             // The length stands in the table of 15 x 4 bytes that opens the file; the sample's
             // own 30-byte header leaves it zero.
             QByteArray m = be(kSample, 4) + zeros(56) + "SONG" + be(0x3000, 2) + zeros(14);
             m += zeros(24) + QByteArray("\0\x40\0\0\0\x01", 6) + zeros(14 * 30) + QByteArray("\x01\x00", 2);
             return withSample(m + zeros(128) + zeros(1024));
         }},
        {"Soundtracker (15 samples)",
         [] {
             // This kind has no signature, so its header can be told just by its values. It takes
             // 20 + 15 x 30 + 2 + 128 = 600 bytes, before one pattern of 1024.
             QByteArray m = QByteArray("song").leftJustified(20, '\0');
             m += zeros(22) + be(kSample / 2, 2) + QByteArray("\0\x40\0\0\0\x01", 6);
             for (int i = 1; i < 15; ++i)
                 m += zeros(22) + QByteArray("\0\0\0\0\0\0\0\x01", 8);
             return withSample(m + QByteArray("\x01\x78", 2) + zeros(128) + zeros(1024));
         }},
        {"ProTracker 3.6 (IFF)",
         [] { return withSample(QByteArray("FORM") + be(4 + 8 + kSample, 4) + "MODLPTDT" + be(kSample, 4)); }},
        {"Galaxy Sound System (packed)",
         [] {
             QByteArray m = QByteArray("MUSE\xde\xad\xbe\xaf", 8) + le(24 + kSample, 4) + le(0, 4);
             return withSample(m + le(kSample, 4) + le(4 * kSample, 4));
         }},
        {"MMCMP (packed)",
         [] {
             QByteArray m = QByteArray("ziRCONia") + le(14, 2) + le(0x1310, 2) + le(1, 2) + le(kSample, 4);
             // The block table is at 24, and its one entry says 28, where the block's header
             // begins. That header and its one sub-block take 28 bytes, so the packed data start
             // at 56.
             m += le(24, 4) + zeros(2) + le(28, 4);
             m += le(kSample, 4) + le(kSample, 4) + le(0, 4) + le(1, 2) + zeros(6) + le(0, 4) + le(kSample, 4);
             return withSample(m);
         }},
        {"XPK (packed)",
         [] {
             // The stated size leaves out the first 8 bytes of the file: 4 + 4 + 20 further bytes
             // of header make the 28 added to the data.
             const QByteArray m = QByteArray("XPKF") + be(28 + kSample, 4) + "SQSH" + be(4 * kSample, 4);
             return withSample(m + zeros(20));
         }},
        {"MO3, version 5", [] { return withSample(QByteArray("MO3\x05", 4) + le(4 * kSample, 4) + le(kSample, 4)); }},
        {"Unreal package",
         [] {
             // The header is 36 bytes long, so the export table is said to start at 36, and its 14
             // bytes end at 50, where the data begin. The size uses a packed number: 0x68 holds 40
             // and a mark that more follows, 0x0f adds 15 x 64 = 960, together 1000.
             QByteArray m = QByteArray("\xc1\x83\x2a\x9e", 4) + le(61, 2) + zeros(6);
             m += le(1, 4) + le(0, 4) + le(1, 4) + le(36, 4) + le(1, 4) + le(0, 4);
             // The one export: its class, parent, package, name and flags, then its size (1000) and offset (50).
             m += QByteArray(2, '\0') + zeros(4) + QByteArray(1, '\0') + zeros(4) + QByteArray("\x68\x0f\x32", 3);
             return withSample(m);
         }},
        {"RIFF (DSIK)",
         [] {
             // The RIFF size leaves out its own first 8 bytes: 4 for "DSMF", 8 for the chunk's id
             // and size, 64 for the sample header, then the data.
             const QByteArray m =
                 QByteArray("RIFF") + le(4 + 8 + 64 + kSample, 4) + "DSMF" + "INST" + le(64 + kSample, 4);
             return withSample(m + zeros(64));
         }},
        {"Epic MegaGames",
         [] {
             const QByteArray m = QByteArray("PSM ") + le(4 + 8 + kSample, 4) + "FILE" + "DSMP" + le(kSample, 4);
             return withSample(m);
         }},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        const Built b = k.build();
        EXPECT_FALSE(moduleCut(b.bytes));
        EXPECT_FALSE(moduleCut(b.bytes.left(b.bytes.size() - 20))); // a writer's few bytes
        // With 20 bytes missing a module still passes, with 100 it does not. The limit lies
        // somewhere between, and this test does not fix where.
        EXPECT_TRUE(moduleCut(b.bytes.left(b.bytes.size() - 100)));
        // The header is whole here and not one byte of the sample is left.
        EXPECT_TRUE(moduleCut(b.bytes.left(b.samples)));
    }
    // Files of other kinds are no modules.
    EXPECT_FALSE(moduleCut(QByteArray("RIFF") + le(0, 4) + "WAVE"));
    // Some kinds above have no signature, so a run of null bytes must not be taken for a module
    // with empty fields.
    EXPECT_FALSE(moduleCut(zeros(4000)));
}
