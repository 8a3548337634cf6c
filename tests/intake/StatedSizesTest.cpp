// The length a file's header states, read beside the libraries: real files written by Debian's transcoder (which
// has every muxer), whole, cut short, and with the values writers put where they did not know the length. A
// value meaning "unknown", or a header cut off before it says anything, states no length, so that nothing is
// judged by it.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <functional>

#include "TestSupport.h"
#include "intake/StatedSizes.h"

namespace {

// Writes value (little-endian, size bytes) at the given offset from the start of the first occurrence of marker.
void put(QByteArray& bytes, const QByteArray& marker, qsizetype offset, quint64 value, int size)
{
    const qsizetype at = bytes.indexOf(marker);
    ASSERT_GE(at, 0);
    for (int i = 0; i < size; ++i)
        bytes[at + offset + i] = char((value >> (8 * i)) & 0xff);
}

StatedSizes::StatedLength statedOf(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return StatedSizes::statedLength(buffer);
}

} // namespace

TEST(StatedSizes, HeadersStateTheirLengthUnlessTheyMarkItUnknown)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray asfFileProperties = QByteArray::fromHex("A1DCAB8C47A9CF118EE400C00C205365");
    struct Kind {
        const char* file;
        QStringList args;
        double seconds;                                 // what the whole file states
        std::function<void(QByteArray&)> unknown = {};  // writes what a writer that did not know the length writes
        std::function<void(QByteArray&)> unknown2 = {}; // another such value, where the kind has one
    };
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
        ASSERT_TRUE(TestSupport::runTool(TestSupport::debianTranscoder(),
                                         QStringList{"-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                                                     "sine=frequency=440:sample_rate=44100:duration=2", "-ac", "2"}
                                             + k.args + QStringList{path})
                        .ok());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray whole = f.readAll();

        const StatedSizes::StatedLength stated = statedOf(whole);
        if (k.seconds < 0) {
            EXPECT_EQ(stated.micros, -1);
            continue;
        }
        EXPECT_NEAR(double(stated.micros) / 1e6, k.seconds, 0.005);
        EXPECT_FALSE(stated.holdsLess(whole.size()));
        // Cut short: the header says more than is there.
        const QByteArray cut = whole.left(whole.size() * 6 / 10);
        EXPECT_TRUE(statedOf(cut).holdsLess(cut.size()));
        EXPECT_EQ(statedOf(cut).micros, stated.micros);
        // Cut within the header: nothing stated.
        for (qsizetype keep : {4, 20})
            EXPECT_FALSE(statedOf(whole.left(keep)).holdsLess(keep)) << keep;
        for (const auto& unknown : {k.unknown, k.unknown2}) {
            if (!unknown)
                continue;
            QByteArray marked = cut;
            unknown(marked);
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
    ASSERT_GT(whole.count("moof"), 2048);

    const auto big = [](const QByteArray& b, qsizetype at) { return qFromBigEndian<quint32>(b.constData() + at); };
    // Gives the file a "mehd" box of the given duration, in the movie's timescale, at the start of its "mvex".
    const auto withDuration = [&](QByteArray b, double seconds) {
        const qsizetype moov = b.indexOf("moov") - 4;
        const qsizetype mvhd = b.indexOf("mvhd") - 4;
        const qsizetype mvex = b.indexOf("mvex") - 4;
        const quint32 timescale = big(b, mvhd + 20);
        QByteArray mehd = QByteArray::fromHex("000000106d65686400000000");
        mehd.append(4, '\0');
        qToBigEndian(quint32(seconds * timescale), mehd.data() + 12);
        b.insert(mvex + 8, mehd);
        qToBigEndian(big(b, mvex) + 16, b.data() + mvex);
        qToBigEndian(big(b, moov) + 16, b.data() + moov);
        return b;
    };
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
