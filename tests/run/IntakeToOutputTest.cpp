// Sources through the real intake into real outputs. The length an output is judged by is the source's real
// one: where the container only guesses it from the bit rate (raw AAC, an MP3 without a frame count) its packets
// are counted, and everywhere it is the exact length, not the whole seconds the list shows. Long tag values reach
// the outputs whole, and a failed CUE track is named by its number and title. Real intake, real conversion run
// and merge, the shipped transcoder.
#include "RunTestSupport.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <QHash>
#include <QRegularExpression>
#include <QStandardPaths>

#include "codecs/CodecDefaults.h"
#include "convert/OutputCheck.h"
#include "intake/Intake.h"
#include "intake/MediaProbe.h"
#include "merge/MergeRun.h"

namespace {

const QStringList kCodecs{"MP3", "AAC", "FLAC", "ALAC", "OGG", "AC3", "WAV", "WMA", "MP2", "AIFF", "OPUS", "WAVPACK"};

// Runs the transcoder (or another build of it) on generated input; true when it wrote the file.
bool transcode(const QStringList& args, const QString& path, const QString& program = TestSupport::transcoder())
{
    const ToolProcess::Result r = TestSupport::runTool(
        program,
        QStringList{QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y")}
            + args + QStringList{path},
        120000);
    return r.ok() && QFile::exists(path);
}

// 3 s of silence, then 5 s of loud noise. The first frames are tiny, so a length guessed from their bit rate
// comes out far too long (minutes for the AAC stream).
bool quietThenLoud(const QString& path, const QStringList& codecArgs)
{
    return transcode(QStringList{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                 QStringLiteral("anullsrc=r=44100:cl=stereo:d=3"), QStringLiteral("-f"),
                                 QStringLiteral("lavfi"), QStringLiteral("-i"),
                                 QStringLiteral("anoisesrc=d=5:a=0.8:r=44100"), QStringLiteral("-filter_complex"),
                                 QStringLiteral("[1]aformat=channel_layouts=stereo[n];[0][n]concat=n=2:v=0:a=1")}
                         + codecArgs,
                     path);
}

bool cutTo(const QString& path, qint64 bytes)
{
    QFile f(path);
    return f.resize(bytes);
}

// Writes size into the data chunk's size field of a WAV file the transcoder made.
bool setWavDataSize(const QString& path, quint32 size)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite))
        return false;
    const qsizetype at = f.read(4096).indexOf("data");
    QByteArray field;
    for (int i = 0; i < 4; ++i)
        field.append(char((size >> (8 * i)) & 0xff));
    return at > 0 && f.seek(at + 4) && f.write(field) == 4;
}

double outputSeconds(const QString& path) { return OutputCheck::read(path).seconds; }

// Rewrites the format chunk of a PCM WAV made by the transcoder: its format tag, and its channel count with the
// sizes that follow from it (the same bytes then read as that many channels).
bool restateWav(const QString& path, quint16 formatTag, quint16 channels)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite))
        return false;
    QByteArray bytes = f.readAll();
    const qsizetype fmt = bytes.indexOf("fmt ");
    if (fmt < 0)
        return false;
    const auto put = [&bytes](qsizetype at, quint32 value, int size) {
        for (int i = 0; i < size; ++i)
            bytes[at + i] = char((value >> (8 * i)) & 0xff);
    };
    const auto get = [&bytes](qsizetype at, int size) {
        quint32 value = 0;
        for (int i = 0; i < size; ++i)
            value |= quint32(uchar(bytes.at(at + i))) << (8 * i);
        return value;
    };
    const quint32 rate = get(fmt + 12, 4);
    const quint32 bytesPerSample = get(fmt + 22, 2) / 8;
    put(fmt + 8, formatTag, 2);
    put(fmt + 10, channels, 2);
    put(fmt + 16, rate * channels * bytesPerSample, 4);
    put(fmt + 20, channels * bytesPerSample, 2);
    return f.seek(0) && f.write(bytes) == bytes.size();
}

// A second of FLAC whose header blocks are kept and whose frames are overwritten with noise.
bool noisyFlacFrames(const QString& path)
{
    if (!TestSupport::makeTone(path, 1.0, {QStringLiteral("-c:a"), QStringLiteral("flac")}))
        return false;
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite))
        return false;
    QByteArray bytes = f.readAll();
    // "fLaC", then blocks with a 4-byte head: the first bit marks the last block, the next 24 bits give the length
    qsizetype at = 4;
    bool last = false;
    while (!last && at + 4 <= bytes.size()) {
        last = uchar(bytes.at(at)) & 0x80;
        at +=
            4 + ((qsizetype(uchar(bytes.at(at + 1))) << 16) | (uchar(bytes.at(at + 2)) << 8) | uchar(bytes.at(at + 3)));
    }
    quint32 seed = 11;
    for (qsizetype i = at; i < bytes.size(); ++i)
        bytes[i] = char((seed = seed * 1103515245u + 12345u) >> 16);
    return last && f.seek(0) && f.write(bytes) == bytes.size();
}

// A PNG picture of noise, about 1 MB: it does not compress.
QByteArray noisyPng() { return TestSupport::noisyPng(580); }

// Every failed file is named in a run's report: in its box, or behind its details once the list is long.
QStringList failureLines(const Dialogs::Request& box)
{
    return (box.details.isEmpty() ? box.informative : box.details).split(QLatin1Char('\n'));
}

} // namespace

class IntakeToOutputTest : public RunFixture {
protected:
    void SetUp() override
    {
        RunFixture::SetUp();
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        MediaProbe::setTimeoutMs(25000);
        services.intake.setMaxParallel(4);
    }
    void TearDown() override
    {
        services.intake.cancelAll();
        RunFixture::TearDown();
    }

    // Hands the files to the intake, as a drop does, and waits until it has taken all of them.
    void intake(const QStringList& paths)
    {
        QSignalSpy done(&services.intake, &Intake::finished);
        services.intake.take(paths);
        ASSERT_TRUE(done.wait(120000));
    }

    // The kinds of source whose container guesses its length, as the intake queues them: a raw AAC stream, an
    // MP3 without a frame count, and a constant-rate one without a frame count that ends in an APEv2 tag with a
    // large PNG cover and an ID3v1 tag.
    void queueGuessedLengths()
    {
        const QString aac = sources + QStringLiteral("/raw.aac");
        const QString mp3 = sources + QStringLiteral("/noframecount.mp3");
        const QString tagged = sources + QStringLiteral("/tagged at end.mp3");
        ASSERT_TRUE(quietThenLoud(
            aac, {QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-b:a"), QStringLiteral("256k")}));
        ASSERT_TRUE(quietThenLoud(mp3, {QStringLiteral("-c:a"), QStringLiteral("libmp3lame"), QStringLiteral("-q:a"),
                                        QStringLiteral("0"), QStringLiteral("-write_xing"), QStringLiteral("0")}));
        ASSERT_TRUE(
            quietThenLoud(tagged, {QStringLiteral("-c:a"), QStringLiteral("libmp3lame"), QStringLiteral("-b:a"),
                                   QStringLiteral("128k"), QStringLiteral("-write_xing"), QStringLiteral("0")}));
        ASSERT_TRUE(TestSupport::append(
            tagged, TestSupport::apeTag("Cover Art (Front)", "cover.png" + QByteArray(1, '\0') + noisyPng())
                        + TestSupport::id3v1Tag("Tagged")));
        intake({aac, mp3, tagged});
        ASSERT_EQ(model().count(), kGuessed);
    }
    static constexpr int kGuessed = 3;
};

// The rows show the counted length, and every codec's output of each source is kept: it is as long as the
// source really is.
TEST_F(IntakeToOutputTest, GuessedLengthsAreCountedAndEveryCodecsOutputIsKept)
{
    queueGuessedLengths();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(dialogs.log.size(), 0);
    for (int i = 0; i < kGuessed; ++i) {
        const QueueRow& r = model().row(i);
        SCOPED_TRACE(r[colFileName].toStdString());
        EXPECT_EQ(r[colDuration], QStringLiteral("00:00:08"));
        EXPECT_NEAR(double(r.lengthMicros) / 1e6, 8.0, 0.1);
        EXPECT_NEAR(OutputCheck::expectedSeconds(r), 8.0, 0.1);
    }
    // Each source once per codec: the rows as the intake made them, each with its own output codec.
    const QueueRow rows[kGuessed] = {model().row(0), model().row(1), model().row(2)};
    model().clear();
    for (const QString& codecName : kCodecs) {
        for (QueueRow r : rows) {
            r[colCodecOverride] = codecName;
            r[colFileName] = codecName + QLatin1Char('-') + r[colFileName];
            model().appendRow(r);
        }
    }
    pref.setIndex(QStringLiteral("PrefAllowedThreads"), 4, QStringLiteral("4"));

    ASSERT_TRUE(convert(300000));

    EXPECT_EQ(dialogs.countOf(Dialogs::Message), 0) << run().lastReport().toStdString();
    for (int i = 0; i < model().count(); ++i) {
        const QueueRow& r = model().row(i);
        SCOPED_TRACE(r[colFileName].toStdString());
        EXPECT_EQ(r[colConverted], QStringLiteral("1"));
        EXPECT_GT(outputSeconds(r[colOutputPath]), 7.9);
    }
}

// A merge of the sources is judged by their real lengths together.
TEST_F(IntakeToOutputTest, MergeOfGuessedLengthsIsKept)
{
    queueGuessedLengths();
    ASSERT_FALSE(HasFatalFailure());
    codec = CodecDefaults::defaults();
    pref.setIndex(QStringLiteral("SilenceGap"), 0, QStringLiteral("No Gap"));
    QDir().mkpath(output);
    const QString chosen = output + QStringLiteral("/Merged");
    dialogs.saveFileAnswers << chosen;

    QSignalSpy ended(&services.merge, &MergeRun::mergeFinished);
    globalFunctions::startMerging(services.merge);
    ASSERT_TRUE(!ended.isEmpty() || ended.wait(300000));

    EXPECT_EQ(services.merge.lastOutcome(), MergeRun::Outcome::Succeeded) << services.merge.lastReport().toStdString();
    EXPECT_EQ(dialogs.countOf(Dialogs::Message), 0);
    EXPECT_GT(outputSeconds(services.merge.outputPath()), 8.0 * kGuessed - 0.1);
}

// A source that holds less than its header states fails by the exact length, also under one second and where
// the shortfall hides in the fraction of the displayed seconds; the whole files of the same kind pass. A WAV
// file is judged by the size its header states, unless that is a size writers use for "unknown".
TEST_F(IntakeToOutputTest, SourcesHoldingLessThanTheyStateFailByTheExactLength)
{
    pref.setChecked(QStringLiteral("PrefRemoveSourceFile"), true);
    struct Case {
        QString file;
        double seconds;   // what the file states
        double keptShare; // the share of its bytes left (1: whole)
        QString cause;    // empty: converts
        QStringList args = {};
        qint64 dataSize = -1; // written into the WAV header's data size (-1: as the transcoder wrote it)
    };
    const QString cutWav = QStringLiteral("Only 1.1 s of 2.0 s could be read.");
    const QList<Case> cases{
        {QStringLiteral("short.flac"), 0.78, 0.55, QStringLiteral(" of 0.8 s could be read.")},
        {QStringLiteral("cut.mp3"), 19.72, 19.01 / 19.72, QStringLiteral(" of 19.7 s could be read.")},
        {QStringLiteral("sound-short.flac"), 0.78, 1.0, {}},
        {QStringLiteral("sound-long.mp3"), 19.72, 1.0, {}},
        {QStringLiteral("cut.wav"), 2.0, 0.567, cutWav},
        {QStringLiteral("cut 24 bit.wav"), 2.0, 0.567, cutWav, {QStringLiteral("-c:a"), QStringLiteral("pcm_s24le")}},
        {QStringLiteral("cut rf64.wav"), 2.0, 0.567, cutWav, {QStringLiteral("-rf64"), QStringLiteral("always")}},
        {QStringLiteral("cut.aiff"), 2.0, 0.567, cutWav},
        // 1.17 s of samples: never "1.2 s"
        {QStringLiteral("cut short of a tenth.wav"), 2.0, 0.585, cutWav},
        {QStringLiteral("sound.wav"), 2.0, 1.0, {}},
        {QStringLiteral("size unknown.wav"), 2.0, 0.567, {}, {}, 0xFFFFFFFF},
        {QStringLiteral("size unknown 0.wav"), 2.0, 0.567, {}, {}, 0},
        {QStringLiteral("size unknown F0.wav"), 2.0, 0.567, {}, {}, 0xFFFFFFF0},
    };
    QStringList paths;
    for (const Case& c : cases) {
        const QString path = sources + QLatin1Char('/') + c.file;
        ASSERT_TRUE(TestSupport::makeTone(path, c.seconds, c.args));
        if (c.dataSize >= 0) {
            ASSERT_TRUE(setWavDataSize(path, quint32(c.dataSize)));
        }
        if (c.keptShare < 1.0) {
            ASSERT_TRUE(cutTo(path, qint64(double(QFileInfo(path).size()) * c.keptShare)));
        }
        paths << path;
    }
    intake(paths);
    ASSERT_EQ(model().count(), cases.size());
    for (int i = 0; i < model().count(); ++i)
        model().setCell(i, colCodecOverride, QStringLiteral("WAV"));

    ASSERT_TRUE(convert());

    const QString report = dialogs.log.isEmpty() ? QString() : dialogs.log.last().informative;
    QStringList trashed;
    for (int i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.file.toStdString());
        const QueueRow& r = model().row(i);
        EXPECT_EQ(r[colConverted], c.cause.isEmpty() ? QStringLiteral("1") : QStringLiteral("0"));
        if (c.cause.isEmpty()) {
            trashed << r.sourcePath;
            continue;
        }
        EXPECT_TRUE(QFile::exists(r.sourcePath));
        EXPECT_EQ(r[colOutputPath], QString());
        const QString line = report.split(QLatin1Char('\n')).filter(c.file + QStringLiteral(": ")).value(0);
        EXPECT_TRUE(line.contains(c.cause)) << report.toStdString();
    }
    QStringList trashedNow = actions.trashed;
    trashedNow.sort();
    trashed.sort();
    EXPECT_EQ(trashedNow, trashed);
    // Only the sound outputs are left.
    EXPECT_EQ(QDir(output).entryList(QDir::Files),
              (QStringList{QStringLiteral("size unknown 0.wav"), QStringLiteral("size unknown F0.wav"),
                           QStringLiteral("size unknown.wav"), QStringLiteral("sound-long.wav"),
                           QStringLiteral("sound-short.wav"), QStringLiteral("sound.wav")}));
}

// Every kind of file the program accepts that a transcoder can write, as a 10 s tone: the whole file, and copies
// of it cut short, keeping the first 70 % and 40 % of its bytes, through the real intake and a real conversion
// with "remove source" on. Where the header states the length, a cut copy fails by it and keeps its source; a
// copy whose index went with its end (an MP4 with its index at the end) is turned away when it is added; where
// the file states no length (raw streams, MPEG program and transport streams, Ogg, DV), what is there is all
// there is, and the copy converts as a whole file would. Every whole file converts. The files are written by
// Debian's transcoder, which has every muxer.
TEST_F(IntakeToOutputTest, EveryAcceptedKindCutShortFailsByTheLengthItStates)
{
    pref.setChecked(QStringLiteral("PrefRemoveSourceFile"), true);
    enum class Cut { FailsByLength, TurnedAway, Converts };
    struct Kind {
        QString label;     // the file's name without its share, unique, so that the outputs are too
        QString extension; // one of the accepted ones
        QStringList args;  // the transcoder's arguments after the inputs
        Cut cut;
        bool picture = false; // also a moving picture (some containers need one)
    };
    const auto a = [](std::initializer_list<const char*> list) {
        QStringList out;
        for (const char* item : list)
            out << QLatin1String(item);
        return out;
    };
    const QList<Kind> kinds{
        // ASF: its header states the play duration and the file's size
        {"wma", "wma", a({"-c:a", "wmav2"}), Cut::FailsByLength},
        {"wmv", "wmv", a({"-c:v", "wmv2", "-c:a", "wmav2"}), Cut::FailsByLength, true},
        {"asf", "asf", a({"-c:a", "wmav1"}), Cut::FailsByLength},
        {"dvr-ms", "dvr-ms", a({"-c:a", "wmav2", "-f", "asf"}), Cut::FailsByLength},
        // AVI: the RIFF size and each stream's length
        {"avi", "avi", a({"-c:a", "libmp3lame"}), Cut::FailsByLength},
        {"avi pcm", "avi", a({"-c:a", "pcm_s16le"}), Cut::FailsByLength},
        {"divx", "divx", a({"-c:v", "mpeg4", "-c:a", "libmp3lame", "-f", "avi"}), Cut::FailsByLength, true},
        {"xvid", "xvid", a({"-c:a", "pcm_s16le", "-f", "avi"}), Cut::FailsByLength},
        // SoX: its count of samples
        {"sox", "sox", {}, Cut::FailsByLength},
        // the libraries keep the stated length: FLAC's sample count, Matroska's segment duration, the length
        // in an MP4 index at the start, AIFF's frame count, an MP3's frame count, ...
        {"wav", "wav", {}, Cut::FailsByLength},
        {"aiff", "aiff", {}, Cut::FailsByLength},
        {"aifc", "aifc", a({"-c:a", "pcm_s16be", "-f", "aiff"}), Cut::FailsByLength},
        {"flac", "flac", {}, Cut::FailsByLength},
        {"wavpack", "wv", {}, Cut::FailsByLength},
        {"mp3", "mp3", a({"-c:a", "libmp3lame"}), Cut::FailsByLength},
        {"mkv", "mkv", a({"-c:a", "flac"}), Cut::FailsByLength},
        {"webm", "webm", a({"-c:a", "libopus"}), Cut::FailsByLength},
        {"m4a", "m4a", a({"-c:a", "aac", "-movflags", "+faststart"}), Cut::FailsByLength},
        // fragments without a stated length: one that ends inside a fragment is cut
        {"m4a fragments", "m4a", a({"-c:a", "aac", "-movflags", "frag_keyframe+empty_moov"}), Cut::TurnedAway},
        {"m4v", "m4v", a({"-c:a", "aac", "-movflags", "+faststart", "-f", "mp4"}), Cut::FailsByLength},
        {"mov", "mov", a({"-c:a", "pcm_s16be", "-movflags", "+faststart"}), Cut::FailsByLength},
        {"3g2", "3g2", a({"-c:a", "aac", "-ar", "16000", "-ac", "1", "-movflags", "+faststart"}), Cut::FailsByLength},
        {"flv", "flv", a({"-c:a", "libmp3lame"}), Cut::FailsByLength},
        {"rm", "rm", a({"-c:a", "ac3"}), Cut::FailsByLength},
        {"rmvb", "rmvb", a({"-c:a", "ac3", "-f", "rm"}), Cut::FailsByLength},
        {"mxf", "mxf", a({"-c:v", "mpeg2video", "-c:a", "pcm_s16le", "-ar", "48000"}), Cut::FailsByLength, true},
        {"gxf", "gxf", a({"-c:v", "mpeg2video", "-c:a", "pcm_s16le", "-ar", "48000", "-ac", "1"}), Cut::FailsByLength,
         true},
        // an MP4 index at the end goes with the cut
        {"mp4", "mp4", a({"-c:a", "aac"}), Cut::TurnedAway},
        {"m4r", "m4r", a({"-c:a", "alac", "-f", "ipod"}), Cut::TurnedAway},
        {"mov index at end", "mov", a({"-c:a", "aac"}), Cut::TurnedAway},
        {"3gp", "3gp", a({"-c:a", "aac", "-ar", "16000", "-ac", "1"}), Cut::TurnedAway},
        {"mj2", "mj2", a({"-c:a", "aac", "-f", "mp4"}), Cut::TurnedAway},
        // no stated length
        {"mp3 no frame count", "mp3", a({"-c:a", "libmp3lame", "-write_xing", "0"}), Cut::Converts},
        {"aac", "aac", a({"-c:a", "aac"}), Cut::Converts},
        {"ac3", "ac3", {}, Cut::Converts},
        {"eac3", "eac3", {}, Cut::Converts},
        {"dca", "dca", a({"-c:a", "dca", "-strict", "-2", "-ar", "48000", "-f", "dts"}), Cut::Converts},
        {"mp2", "mp2", a({"-c:a", "mp2"}), Cut::Converts},
        {"mp1", "mp1", a({"-c:a", "mp2", "-f", "mp2"}), Cut::Converts},
        {"mlp", "mlp", a({"-c:a", "mlp", "-strict", "-2", "-ar", "48000"}), Cut::Converts},
        {"gsm", "gsm", a({"-c:a", "libgsm", "-ar", "8000", "-ac", "1", "-f", "gsm"}), Cut::Converts},
        {"roq", "roq", a({"-c:a", "roq_dpcm", "-ar", "22050"}), Cut::Converts},
        {"mpg", "mpg", a({"-c:a", "mp2"}), Cut::Converts},
        {"vob", "vob", a({"-c:a", "ac3"}), Cut::Converts},
        {"dvd", "dvd", a({"-c:a", "ac3", "-f", "dvd"}), Cut::Converts},
        {"evo", "evo", a({"-c:a", "ac3", "-f", "vob"}), Cut::Converts},
        {"vdr", "vdr", a({"-c:a", "mp2", "-f", "mpeg"}), Cut::Converts},
        {"mod", "mod", a({"-c:a", "mp2", "-f", "mpeg"}), Cut::Converts},
        {"ts", "ts", a({"-c:a", "mp2"}), Cut::Converts},
        {"m2t", "m2t", a({"-c:a", "mp2", "-f", "mpegts"}), Cut::Converts},
        {"trp", "trp", a({"-c:a", "mp2", "-f", "mpegts"}), Cut::Converts},
        {"m2ts", "m2ts", a({"-c:a", "ac3", "-f", "mpegts", "-mpegts_m2ts_mode", "1"}), Cut::Converts},
        {"mts", "mts", a({"-c:a", "ac3", "-f", "mpegts", "-mpegts_m2ts_mode", "1"}), Cut::Converts},
        {"tod", "tod", a({"-c:a", "ac3", "-f", "mpegts"}), Cut::Converts},
        {"ogg", "ogg", a({"-c:a", "libvorbis"}), Cut::Converts},
        {"ogm", "ogm", a({"-c:a", "libvorbis", "-f", "ogg"}), Cut::Converts},
        {"ogv", "ogv", a({"-c:a", "libopus", "-f", "ogg"}), Cut::Converts},
        {"swf", "swf", a({"-c:a", "libmp3lame"}), Cut::Converts},
        {"dv", "dv", a({"-s", "720x576", "-r", "25", "-pix_fmt", "yuv420p", "-c:a", "pcm_s16le", "-ar", "48000"}),
         Cut::Converts, true},
    };
    const QList<int> shares{100, 70, 40};
    const auto name = [](const Kind& k, int share) {
        return QStringLiteral("%1 %2.%3").arg(k.label).arg(share).arg(k.extension);
    };
    QStringList paths;
    for (const Kind& k : kinds) {
        const QString whole = dir.path() + QStringLiteral("/whole.") + k.extension;
        QStringList args{
            QStringLiteral("-nostdin"), QStringLiteral("-v"),
            QStringLiteral("error"),    QStringLiteral("-y"),
            QStringLiteral("-f"),       QStringLiteral("lavfi"),
            QStringLiteral("-i"),       QStringLiteral("sine=frequency=440:sample_rate=44100:duration=10")};
        if (k.picture)
            args << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
                 << QStringLiteral("testsrc=size=720x576:rate=25:duration=10");
        args << QStringLiteral("-ac") << QStringLiteral("2") << k.args << whole;
        const ToolProcess::Result made = TestSupport::runTool(TestSupport::debianTranscoder(), args, 60000);
        ASSERT_TRUE(made.ok()) << k.label.toStdString() << ": " << made.output.toStdString();
        const QByteArray bytes = [&whole] {
            QFile f(whole);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        ASSERT_FALSE(bytes.isEmpty());
        QFile::remove(whole);
        for (int share : shares) {
            const QString path = sources + QLatin1Char('/') + name(k, share);
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            ASSERT_TRUE(f.write(bytes.left(bytes.size() * share / 100)) > 0);
            paths << path;
        }
    }
    intake(paths);
    QHash<QString, int> rowOf;
    for (int i = 0; i < model().count(); ++i) {
        rowOf.insert(model().row(i)[colFileName], i);
        model().setCell(i, colCodecOverride, QStringLiteral("WAV"));
    }
    const qsizetype messagesBefore = dialogs.log.size();

    ASSERT_TRUE(convert(600000));

    ASSERT_GT(dialogs.log.size(), messagesBefore);
    const QStringList report = failureLines(dialogs.log.last());
    QStringList trashed;
    static const QRegularExpression shortfall(QStringLiteral("^Only (\\d+\\.\\d) s of 10\\.0 s could be read\\.$"));
    for (const Kind& k : kinds) {
        for (int share : shares) {
            const QString file = name(k, share);
            SCOPED_TRACE(file.toStdString());
            const QString source = sources + QLatin1Char('/') + file;
            const Cut expected = share == 100 ? Cut::Converts : k.cut;
            if (expected == Cut::TurnedAway) {
                EXPECT_FALSE(rowOf.contains(file));
                EXPECT_TRUE(QFile::exists(source));
                continue;
            }
            ASSERT_TRUE(rowOf.contains(file));
            const QueueRow& r = model().row(rowOf.value(file));
            const QString line = report.filter(file + QStringLiteral(": ")).value(0);
            if (expected == Cut::Converts) {
                EXPECT_EQ(r[colConverted], QStringLiteral("1")) << line.toStdString();
                EXPECT_GT(outputSeconds(r[colOutputPath]), share / 10.0 - 1.1);
                trashed << r.sourcePath;
                continue;
            }
            EXPECT_EQ(r[colConverted], QStringLiteral("0"));
            EXPECT_EQ(r[colOutputPath], QString());
            EXPECT_TRUE(QFile::exists(source));
            // What was read: at most the share of the bytes kept, and at least half of it (the container's own
            // bytes and a moving picture take their part of what was kept).
            const QRegularExpressionMatch m = shortfall.match(line.mid(file.size() + 2));
            EXPECT_TRUE(m.hasMatch()) << line.toStdString();
            if (m.hasMatch()) {
                EXPECT_LE(m.captured(1).toDouble(), share / 10.0 + 0.2);
                EXPECT_GE(m.captured(1).toDouble(), share / 20.0);
            }
        }
    }
    QStringList trashedNow = actions.trashed;
    trashedNow.sort();
    trashed.sort();
    EXPECT_EQ(trashedNow, trashed);
}

// A track of a CUE image that fails is named by its number and title, not only by the image's file name.
TEST_F(IntakeToOutputTest, FailedCueTrackIsNamedByNumberAndTitle)
{
    const QString image = sources + QStringLiteral("/Live.flac");
    ASSERT_TRUE(TestSupport::makeTone(image, 6.0, {QStringLiteral("-c:a"), QStringLiteral("flac")}, 8000, 1));
    // It states 6 s and holds about half of them: the last track is not there.
    ASSERT_TRUE(cutTo(image, QFileInfo(image).size() / 2));
    QFile sheet(sources + QStringLiteral("/Live.cue"));
    ASSERT_TRUE(sheet.open(QIODevice::WriteOnly));
    sheet.write("FILE \"Live.flac\" WAVE\n"
                "  TRACK 01 AUDIO\n    TITLE \"Opening\"\n    INDEX 01 00:00:00\n"
                "  TRACK 02 AUDIO\n    TITLE \"Middle\"\n    INDEX 01 00:01:00\n"
                "  TRACK 03 AUDIO\n    TITLE \"Closing Song\"\n    INDEX 01 00:04:00\n");
    sheet.close();
    dialogs.askAnswers = {0};
    intake({image});
    ASSERT_EQ(model().count(), 3);
    for (int i = 0; i < 3; ++i)
        model().setCell(i, colCodecOverride, QStringLiteral("WAV"));

    ASSERT_TRUE(convert());

    EXPECT_EQ(model().row(0)[colConverted], QStringLiteral("1"));
    EXPECT_EQ(model().row(2)[colConverted], QStringLiteral("0"));
    ASSERT_FALSE(dialogs.log.isEmpty());
    const QStringList lines = dialogs.log.last().informative.split(QLatin1Char('\n'));
    EXPECT_FALSE(lines.filter(QStringLiteral("Live.flac, track 3 \"Closing Song\": ")).isEmpty())
        << dialogs.log.last().informative.toStdString();
}

namespace {

// A ProTracker module of four channels ("M.K."): one pattern that plays a looped square wave on its first channel
// for eight rows and then breaks off, which ends the song: 0.96 s at the default speed. Its sample holds that many
// periods of the wave (64 bytes each); the loop plays the first. With 15 samples, it is the older Soundtracker's
// kind, without the tag.
QByteArray proTrackerModule(int periods = 1, int samples = 31)
{
    const auto bytes = [](std::initializer_list<int> values) {
        QByteArray out;
        for (int v : values)
            out.append(char(v));
        return out;
    };
    QByteArray module = QByteArray("Square").leftJustified(20, '\0'); // the song's name
    // 31 sample headers: a name of 22 bytes; length, finetune, volume, loop start and loop length (lengths and
    // starts in 16-bit words, big-endian)
    const int words = 32 * periods;
    module += QByteArray(22, '\0') + bytes({words >> 8, words & 0xff, 0, 64, 0, 0, 0, 32});
    for (int i = 1; i < samples; ++i)
        module += QByteArray(22, '\0') + bytes({0, 0, 0, 0, 0, 0, 0, 1});
    module += bytes({1, 127});       // one position in the song; the restart position, unused
    module += QByteArray(128, '\0'); // the order of positions: pattern 0
    if (samples == 31)
        module += "M.K.";
    // Pattern 0: 64 rows of four channels, four bytes a cell (sample and period, sample and effect, parameter).
    QByteArray pattern(64 * 4 * 4, '\0');
    pattern.replace(0, 4, bytes({0x01, 0xac, 0x10, 0x00}));      // row 1, channel 1: sample 1 at period 428 (a C)
    pattern.replace(7 * 16, 4, bytes({0x00, 0x00, 0x0d, 0x00})); // row 8, channel 1: pattern break
    module += pattern;
    for (int i = 0; i < periods; ++i)
        module += QByteArray(32, char(0x40)) + QByteArray(32, char(0xc0)); // sample 1: periods of a square wave
    return module;
}

// A module written byte by byte, and where its sample data begin.
struct Module {
    QByteArray bytes;
    qsizetype sampleData = 0;
};

// Numbers as the PC trackers write them: little-endian.
QByteArray le(quint32 value, int size)
{
    QByteArray out;
    for (int i = 0; i < size; ++i)
        out.append(char((value >> (8 * i)) & 0xff));
    return out;
}

void putLe(QByteArray& bytes, qsizetype at, quint32 value, int size) { bytes.replace(at, size, le(value, size)); }

// 20,000 frames of a 16-bit sine (about 2.4 s at the trackers' middle C), for each module's one sample: 40 kB,
// so that even a cut of 0.3 % takes more than a few bytes of it.
constexpr int kSampleFrames = 20000;
QList<qint16> sineFrames()
{
    QList<qint16> frames;
    for (int i = 0; i < kSampleFrames; ++i)
        frames << qint16(12000.0 * std::sin(double(i) * 2.0 * M_PI / 19.0));
    return frames;
}

// A Scream Tracker 3 module: two channels, one 16-bit sample, one pattern that plays the sample on its first
// row and breaks off after eight rows (0.96 s at speed 6 and tempo 125); the song ends after it. The header's
// parts lie at 16-byte paragraphs, as the format points at them.
Module screamTracker3Module()
{
    QByteArray m = QByteArray("Sine").leftJustified(28, '\0');
    m += QByteArray("\x1a\x10\0\0", 4);                                        // end of text, kind: module
    m += le(2, 2) + le(1, 2) + le(1, 2) + le(0, 2) + le(0x1320, 2) + le(2, 2); // positions, instruments, patterns,
                                                                               // flags, tracker, unsigned samples
    m += "SCRM";
    m += QByteArray("\x40\x06\x7d\xb0\x00\x00", 6) + QByteArray(8, '\0') + le(0, 2); // volumes, speed, tempo
    m += QByteArray("\x00\x08", 2) + QByteArray(30, char(0xff)); // channel 1 left, channel 2 right, no others
    m += QByteArray("\x00\xff", 2);                              // positions: pattern 0, end of song
    const qsizetype pointers = m.size();
    m += le(0, 2) + le(0, 2); // the instrument's and the pattern's paragraphs, filled in below
    const auto toParagraph = [&m] { m += QByteArray((16 - m.size() % 16) % 16, '\0'); };
    toParagraph();
    const qsizetype instrument = m.size();
    putLe(m, pointers, quint32(instrument / 16), 2);
    m += QByteArray(1, '\1') + QByteArray("SINE.RAW").leftJustified(12, '\0');
    m += QByteArray(3, '\0');                        // the data's paragraph, filled in below
    m += le(kSampleFrames, 4) + le(0, 4) + le(0, 4); // length, no loop
    m += QByteArray("\x40\x00\x00\x04", 4);          // volume, packing: none, flags: 16-bit
    m += le(8363, 4) + QByteArray(12, '\0');         // middle C's rate
    m += QByteArray("Sine").leftJustified(28, '\0') + "SCRS";
    toParagraph();
    const qsizetype pattern = m.size();
    putLe(m, pointers + 2, quint32(pattern / 16), 2);
    // Rows of channel events ending with 0: channel 1 plays C-5 with the sample; row 8 breaks off (effect C).
    QByteArray rows = QByteArray("\x20\x50\x01\x00", 4) + QByteArray(6, '\0') + QByteArray("\x80\x03\x00\x00", 4);
    rows += QByteArray(56, '\0');
    m += le(quint32(rows.size() + 2), 2) + rows;
    toParagraph();
    const qsizetype data = m.size();
    m[instrument + 13] = char((data / 16) >> 16);
    putLe(m, instrument + 14, quint32((data / 16) & 0xffff), 2);
    for (qint16 f : sineFrames())
        m += le(quint16(f) ^ 0x8000u, 2);
    return {m, data};
}

// A Fast Tracker 2 module: two channels, one pattern of eight rows that plays the instrument's one 16-bit sample
// on its first row (0.96 s), one instrument. Sample data are stored as differences. From version 1.04 the pattern
// comes before the instrument, whose sample data follow its sample's header; before, the instrument comes first
// and the sample data last.
Module fastTracker2Module(quint16 version = 0x0104)
{
    QByteArray m = QByteArray("Extended Module: ") + QByteArray("Sine").leftJustified(20, '\0') + '\x1a';
    m += QByteArray("FastTracker v2.00").leftJustified(20, ' ') + le(version, 2) + le(276, 4);
    m += le(1, 2) + le(0, 2) + le(2, 2) + le(1, 2) + le(1, 2) + le(1, 2) + le(6, 2) + le(125, 2); // one position
    m += QByteArray(256, '\0');                                                                   // of pattern 0
    QByteArray rows = QByteArray("\x83\x31\x01\x80", 4); // C-4 with instrument 1; the second channel empty
    for (int row = 1; row < 8; ++row)
        rows += QByteArray("\x80\x80", 2);
    const QByteArray pattern = le(9, 4) + QByteArray(1, '\0') + le(8, 2) + le(quint32(rows.size()), 2) + rows;
    // The instrument: its header of 263 bytes, then its sample's header of 40 bytes.
    QByteArray instrument = le(263, 4) + QByteArray("Sine").leftJustified(22, '\0') + QByteArray(1, '\0') + le(1, 2);
    instrument += le(40, 4);
    instrument = instrument.leftJustified(263, '\0'); // no keymap, no envelopes
    instrument += le(kSampleFrames * 2, 4) + le(0, 4) + le(0, 4);
    instrument += QByteArray("\x40\x00\x10\x80\x00\x00", 6) + QByteArray("Sine").leftJustified(22, '\0'); // 16-bit
    m += version >= 0x0104 ? pattern + instrument : instrument + pattern;
    const qsizetype data = m.size();
    qint16 previous = 0;
    for (qint16 f : sineFrames()) {
        m += le(quint16(qint16(f - previous)), 2);
        previous = f;
    }
    return {m, data};
}

// An Impulse Tracker module without instruments: one 16-bit sample, one pattern of eight rows that plays it on
// its first row (0.96 s); the song ends after it.
Module impulseTrackerModule()
{
    QByteArray m = QByteArray("IMPM") + QByteArray("Sine").leftJustified(26, '\0') + le(0x1004, 2);
    m += le(2, 2) + le(0, 2) + le(1, 2) + le(1, 2);           // positions, instruments, samples, patterns
    m += le(0x0214, 2) + le(0x0214, 2) + le(1, 2) + le(0, 2); // made by and for version 2.14, stereo, no message
    m += QByteArray("\x80\x30\x06\x7d\x80\x00", 6) + le(0, 2) + le(0, 4) + le(0, 4);
    m += QByteArray(64, char(32)) + QByteArray(64, char(64)); // the channels' panning and volume
    m += QByteArray("\x00\xff", 2);                           // positions: pattern 0, end of song
    const qsizetype pointers = m.size();
    m += le(0, 4) + le(0, 4); // the sample's and the pattern's offsets, filled in below
    const qsizetype sample = m.size();
    putLe(m, pointers, quint32(sample), 4);
    m += QByteArray("IMPS") + QByteArray("SINE.RAW").leftJustified(12, '\0') + QByteArray("\x00\x40\x03\x40", 4);
    m += QByteArray("Sine").leftJustified(26, '\0') + QByteArray("\x01\x20", 2); // signed samples, panning
    m += le(kSampleFrames, 4) + le(0, 4) + le(0, 4) + le(8363, 4) + le(0, 4) + le(0, 4);
    m += le(0, 4) + le(0, 4); // the data's offset, filled in below; no vibrato
    const qsizetype pattern = m.size();
    putLe(m, pointers + 4, quint32(pattern), 4);
    // Channel 1 with a mask: note C-5 and instrument 1; each row ends with 0.
    const QByteArray rows = QByteArray("\x81\x03\x3c\x01\x00", 5) + QByteArray(7, '\0');
    m += le(quint32(rows.size()), 2) + le(8, 2) + le(0, 4) + rows;
    const qsizetype data = m.size();
    putLe(m, sample + 72, quint32(data), 4);
    for (qint16 f : sineFrames())
        m += le(quint16(f), 2);
    return {m, data};
}

} // namespace

// A tracker module, which the intake takes (Debian's libavformat reads it through an outside library), converts
// with the shipped transcoder: it is not turned away as damaged.
TEST_F(IntakeToOutputTest, TrackerModuleConverts)
{
    const QString path = sources + QStringLiteral("/Square.mod");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(proTrackerModule()), 2172);
    file.close();
    intake({path});
    ASSERT_EQ(model().count(), 1) << (dialogs.log.isEmpty() ? QString() : dialogs.log.last().informative).toStdString();
    EXPECT_NEAR(double(model().row(0).lengthMicros) / 1e6, 0.96, 0.01);
    model().setCell(0, colCodecOverride, QStringLiteral("FLAC"));

    ASSERT_TRUE(convert());

    EXPECT_EQ(dialogs.countOf(Dialogs::Message), 0) << run().lastReport().toStdString();
    const QueueRow& r = model().row(0);
    EXPECT_EQ(r[colConverted], QStringLiteral("1"));
    EXPECT_GT(outputSeconds(r[colOutputPath]), 0.95);
}

namespace {

// Runs Debian's transcoder (which has every encoder and muxer) with these arguments; true when it wrote path.
bool debianMakes(const QStringList& args, const QString& path)
{
    return transcode(args, path, TestSupport::debianTranscoder());
}

QStringList lavfi(const QString& source)
{
    return {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), source};
}

QStringList words(std::initializer_list<const char*> list)
{
    QStringList out;
    for (const char* item : list)
        out << QLatin1String(item);
    return out;
}

} // namespace

// Whether an output holds all of the audio its source holds, with "remove source" on, through the real intake and
// transcoder. Files that state their length exactly (a count of samples, a duration in the header), 60 s long and
// cut to 98.5, 90, 70 and 40 % of their bytes, fail by that length (a Musepack file by the count of samples in its
// header, not by the libraries' estimate; a CAF or Wave64 file by the size of its sample data, also cut by 0.3 %),
// and keep their sources; the whole ones convert. ALAC in CAF converts whole and is turned away cut, its packet
// table gone. A video's audio that is shorter than its picture, or begins later (also at the sizes and rates of
// real videos, whose AVI files are read to and fro), and audio shorter than a subtitle track beside it, is whole:
// its output is judged by the audio stream's own length. An MP3 without a frame count followed by other bytes (noise,
// another file) is whole: only frames that follow one another count. A tracker module that ends before its sample
// data is cut, and is turned away; a whole one converts, though a position past its song's length names a pattern
// it does not hold or its last sample lacks a few bytes. So is a fragmented MP4 file that states no length and ends
// inside a fragment. A list of files named as audio is no audio file.
TEST_F(IntakeToOutputTest, OutputsAreJudgedByTheAudioTheirSourcesHold)
{
    const QString mpcenc = QStandardPaths::findExecutable(QStringLiteral("mpcenc"));
    ASSERT_FALSE(mpcenc.isEmpty()) << "mpcenc (Debian package musepack-tools) makes the Musepack source";
    pref.setChecked(QStringLiteral("PrefRemoveSourceFile"), true);
    pref.setIndex(QStringLiteral("PrefAllowedThreads"), 4, QStringLiteral("4"));

    enum class Shape { Converts, FailsByLength, TurnedAway, NoAudioFile };
    struct Case {
        QString file;
        Shape shape;
        double seconds = 0; // a cut file's stated length; a whole file's least output
    };
    QList<Case> cases;
    QStringList paths;
    const auto keep = [&](const QString& name, const QByteArray& bytes, Shape shape, double seconds) {
        const QString path = sources + QLatin1Char('/') + name;
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
        cases << Case{name, shape, seconds};
        paths << path;
    };
    const auto bytesOf = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };

    // Kinds that state their length: 60 s of mono tone at a low rate, whole and cut; and a Musepack file of 10.03 s,
    // of which the libraries count only whole packets of 64 frames (8.36 s), cut by 5 to 15 %.
    struct Stating {
        QString label, extension;
        QStringList args;
        int rate = 8000;
        double seconds = 60;
        QList<double> shares = {98.5, 90.0, 70.0, 40.0}; // of the bytes kept in the cut copies
    };
    const QList<Stating> stating{
        {"wav", "wav", {}},
        {"flac", "flac", {}},
        {"wavpack", "wv", {}},
        {"aiff", "aiff", {}},
        {"sox", "sox", {}},
        {"wma", "wma", words({"-c:a", "wmav2"}), 22050},
        {"mka", "mka", words({"-c:a", "flac"})},
        {"m4a", "m4a", words({"-c:a", "aac", "-movflags", "+faststart"})},
        {"mp3", "mp3", words({"-c:a", "libmp3lame"})},
        // the size of the sample data (the libraries take the length from the bytes there)
        {"caf", "caf", words({"-c:a", "pcm_s16be"}), 8000, 60, {99.7, 98.5, 90.0, 40.0}},
        {"w64", "w64", {}, 8000, 60, {99.7, 98.5, 90.0, 40.0}},
        {"adx", "adx", words({"-c:a", "adpcm_adx"})},
        {"westwood aud", "aud", words({"-c:a", "adpcm_ima_ws", "-f", "wsaud"})},
        {"mpc", "mpc", {}, 32000},
        {"mpc 10 s", "mpc", {}, 44100, 10.03, {95.0, 90.0, 85.0}},
    };
    for (const Stating& k : stating) {
        const QString whole = dir.path() + QStringLiteral("/whole.") + k.extension;
        const QStringList tone =
            lavfi(QStringLiteral("sine=frequency=440:sample_rate=%1:duration=%2").arg(k.rate).arg(k.seconds));
        if (k.extension == QLatin1String("mpc")) {
            const QString wav = dir.path() + QStringLiteral("/for mpc.wav");
            ASSERT_TRUE(debianMakes(tone, wav));
            const ToolProcess::Result made = TestSupport::runTool(
                mpcenc, {QStringLiteral("--silent"), QStringLiteral("--overwrite"), wav, whole}, 120000);
            ASSERT_TRUE(made.ok()) << made.output.toStdString();
        } else {
            ASSERT_TRUE(debianMakes(tone + k.args, whole)) << k.label.toStdString();
        }
        const QByteArray bytes = bytesOf(whole);
        ASSERT_FALSE(bytes.isEmpty());
        keep(QStringLiteral("%1 whole.%2").arg(k.label, k.extension), bytes, Shape::Converts, k.seconds - 0.1);
        for (double share : k.shares) {
            keep(QStringLiteral("%1 %2.%3").arg(k.label).arg(share).arg(k.extension),
                 bytes.left(qsizetype(double(bytes.size()) * share / 100.0)), Shape::FailsByLength, k.seconds);
        }
    }

    // ALAC in CAF: its packet table follows the sample data, so a copy cut short lost it and is turned away.
    const QString alac = dir.path() + QStringLiteral("/alac.caf");
    ASSERT_TRUE(debianMakes(
        lavfi(QStringLiteral("sine=frequency=440:sample_rate=8000:duration=60")) + words({"-c:a", "alac"}), alac));
    const QByteArray alacBytes = bytesOf(alac);
    keep(QStringLiteral("alac whole.caf"), alacBytes, Shape::Converts, 59.9);
    keep(QStringLiteral("alac 90.caf"), alacBytes.left(alacBytes.size() * 9 / 10), Shape::TurnedAway, 0);

    // Creative Voice and SMAF files: the one states its sound in many blocks, the other the size of all it holds;
    // neither the length, so a copy cut short is turned away.
    const QList<QPair<QString, QStringList>> blocked{
        {"voc", words({"-c:a", "pcm_s16le"})},
        {"mmf", words({"-c:a", "adpcm_yamaha"})},
    };
    for (const auto& [extension, codecs] : blocked) {
        const QString whole = dir.path() + QStringLiteral("/whole.") + extension;
        ASSERT_TRUE(
            debianMakes(lavfi(QStringLiteral("sine=frequency=440:sample_rate=8000:duration=60")) + codecs, whole))
            << extension.toStdString();
        const QByteArray bytes = bytesOf(whole);
        keep(QStringLiteral("%1 whole.%1").arg(extension), bytes, Shape::Converts, 59.9);
        for (double share : {98.5, 40.0})
            keep(QStringLiteral("%1 %2.%1").arg(extension).arg(share),
                 bytes.left(qsizetype(double(bytes.size()) * share / 100.0)), Shape::TurnedAway, 0);
    }

    // One-bit audio (DSF, DSDIFF), which the transcoder reads but does not write: 10 s of mono at 2.8224 MHz, laid
    // out as its writers do, whole and cut.
    const auto little = [](quint64 value, int size) {
        QByteArray out;
        for (int i = 0; i < size; ++i)
            out += char((value >> (8 * i)) & 0xFF);
        return out;
    };
    const auto big = [&](quint64 value, int size) {
        QByteArray out = little(value, size);
        std::reverse(out.begin(), out.end());
        return out;
    };
    const quint64 dsdRate = 2822400;
    const QByteArray oneBit(qsizetype(dsdRate / 8 * 10), char(0x69)); // a byte of 8 samples of silence
    QByteArray dsfData = oneBit;
    dsfData.append(qsizetype(4096 - oneBit.size() % 4096) % 4096, char(0x69)); // whole blocks of 4096 bytes
    const QByteArray dsfFmt = "fmt " + little(52, 8) + little(1, 4) + little(0, 4) + little(1, 4) + little(1, 4)
                              + little(dsdRate, 4) + little(1, 4) + little(dsdRate * 10, 8) + little(4096, 4)
                              + little(0, 4);
    const QByteArray dsfBody = dsfFmt + "data" + little(12 + quint64(dsfData.size()), 8) + dsfData;
    const QByteArray dsf = "DSD " + little(28, 8) + little(28 + quint64(dsfBody.size()), 8) + little(0, 8) + dsfBody;
    const auto chunk = [&](const QByteArray& id, const QByteArray& body) {
        return id + big(quint64(body.size()), 8) + body + (body.size() % 2 ? QByteArray(1, '\0') : QByteArray());
    };
    const QByteArray prop = "SND " + chunk("FS  ", big(dsdRate, 4)) + chunk("CHNL", big(1, 2) + "C   ")
                            + chunk("CMPR", "DSD " + QByteArray(1, char(14)) + "not compressed");
    const QByteArray dffBody = "DSD " + chunk("FVER", big(0x01050000, 4)) + chunk("PROP", prop) + chunk("DSD ", oneBit);
    const QByteArray dff = "FRM8" + big(quint64(dffBody.size()), 8) + dffBody;
    for (const auto& [extension, bytes] :
         {qMakePair(QStringLiteral("dsf"), dsf), qMakePair(QStringLiteral("dff"), dff)}) {
        keep(QStringLiteral("%1 whole.%1").arg(extension), bytes, Shape::Converts, 9.9);
        for (double share : {98.5, 40.0})
            keep(QStringLiteral("%1 %2.%1").arg(extension).arg(share),
                 bytes.left(qsizetype(double(bytes.size()) * share / 100.0)), Shape::FailsByLength, 10.0);
    }

    // Videos of 10 s whose audio lasts 5 s, from the start or from 3 s on.
    const QStringList picture = lavfi(QStringLiteral("testsrc=size=64x48:rate=5:duration=10"));
    const QStringList audio = lavfi(QStringLiteral("sine=frequency=440:sample_rate=22050:duration=5"));
    const QList<QPair<QString, QStringList>> videos{
        {"wmv", words({"-c:v", "wmv2", "-c:a", "wmav2"})},
        {"avi", words({"-c:v", "mpeg4", "-c:a", "libmp3lame"})},
        {"mkv", words({"-c:v", "mpeg4", "-c:a", "flac"})},
        {"mp4", words({"-c:v", "mpeg4", "-c:a", "aac"})},
        {"flv", words({"-c:v", "flv", "-c:a", "libmp3lame", "-ar", "22050"})},
    };
    for (const auto& [extension, codecs] : videos) {
        const QString early = sources + QStringLiteral("/short audio.") + extension;
        const QString late = sources + QStringLiteral("/late audio.") + extension;
        ASSERT_TRUE(debianMakes(picture + audio + codecs, early)) << extension.toStdString();
        ASSERT_TRUE(debianMakes(picture + QStringList{QStringLiteral("-itsoffset"), QStringLiteral("3")} + audio
                                    + words({"-map", "0", "-map", "1"}) + codecs,
                                late))
            << extension.toStdString();
        for (const QString& path : {early, late}) {
            cases << Case{QFileInfo(path).fileName(), Shape::Converts, 4.9};
            paths << path;
        }
    }

    // Videos of 20 s at the sizes and rates of real ones, whose 10 s of audio begin at 3 s.
    const QList<QPair<QString, QStringList>> lateAudio{
        {"avi", words({"-c:v", "mpeg4", "-c:a", "libmp3lame"})},
        {"wmv", words({"-c:v", "wmv2", "-c:a", "wmav2"})},
        {"flv", words({"-c:v", "flv", "-c:a", "libmp3lame"})},
    };
    for (const QString& picture : {QStringLiteral("320x240:rate=25"), QStringLiteral("640x480:rate=30")}) {
        for (const auto& [extension, codecs] : lateAudio) {
            const QString path = sources + QStringLiteral("/late audio %1.%2").arg(picture.left(7), extension);
            ASSERT_TRUE(debianMakes(lavfi(QStringLiteral("testsrc=size=%1:duration=20").arg(picture))
                                        + QStringList{QStringLiteral("-itsoffset"), QStringLiteral("3")}
                                        + lavfi(QStringLiteral("sine=frequency=440:sample_rate=44100:duration=10"))
                                        + words({"-map", "0", "-map", "1"}) + codecs,
                                    path))
                << path.toStdString();
            cases << Case{QFileInfo(path).fileName(), Shape::Converts, 9.9};
            paths << path;
        }
    }

    // Audio of 10 s with a subtitle track shown until 11 s: the file lasts as long as its subtitle, the audio is
    // whole.
    const QString subtitles = dir.path() + QStringLiteral("/lines.srt");
    {
        QFile srt(subtitles);
        ASSERT_TRUE(srt.open(QIODevice::WriteOnly));
        srt.write("1\n00:00:00,500 --> 00:00:02,000\nFirst\n\n2\n00:00:09,000 --> 00:00:11,000\nLast\n\n");
    }
    const QList<QPair<QString, QStringList>> subtitled{
        {"m4a subs.mp4", words({"-c:a", "aac", "-c:s", "mov_text"})},
        {"mka subs.mkv", words({"-c:a", "flac", "-c:s", "srt"})},
    };
    for (const auto& [name, codecs] : subtitled) {
        const QString path = sources + QLatin1Char('/') + name;
        ASSERT_TRUE(debianMakes(lavfi(QStringLiteral("sine=frequency=440:sample_rate=22050:duration=10"))
                                    + QStringList{QStringLiteral("-i"), subtitles} + words({"-map", "0", "-map", "1"})
                                    + codecs,
                                path))
            << name.toStdString();
        cases << Case{name, Shape::Converts, 9.9};
        paths << path;
    }

    // A fragmented MP4 file with a fragment for every packet (thousands of boxes) and no fragment duration: it
    // states no length, so one that ends inside a fragment is cut, and is turned away.
    const QString fragmented = dir.path() + QStringLiteral("/fragmented.m4a");
    ASSERT_TRUE(
        debianMakes(lavfi(QStringLiteral("sine=frequency=440:sample_rate=44100:duration=60"))
                        + words({"-c:a", "aac", "-movflags", "frag_keyframe+empty_moov", "-frag_duration", "1"}),
                    fragmented));
    const QByteArray fragments = bytesOf(fragmented);
    keep(QStringLiteral("fragmented whole.m4a"), fragments, Shape::Converts, 59.9);
    keep(QStringLiteral("fragmented 90.m4a"), fragments.left(fragments.size() * 9 / 10 + 100), Shape::TurnedAway, 0);

    // A constant-rate MP3 without a frame count, followed by noise or by another MP3 with its tag.
    const QString mp3 = dir.path() + QStringLiteral("/plain.mp3");
    ASSERT_TRUE(debianMakes(lavfi(QStringLiteral("sine=frequency=440:sample_rate=44100:duration=20"))
                                + words({"-ac", "2", "-c:a", "libmp3lame", "-b:a", "128k", "-write_xing", "0"}),
                            mp3));
    const QString second = dir.path() + QStringLiteral("/second.mp3");
    ASSERT_TRUE(debianMakes(lavfi(QStringLiteral("sine=frequency=880:sample_rate=44100:duration=3"))
                                + words({"-c:a", "libmp3lame", "-metadata", "title=Second"}),
                            second));
    const QByteArray plain = bytesOf(mp3);
    keep(QStringLiteral("noise 300 kB after.mp3"), plain + TestSupport::noise(300000, 3), Shape::Converts, 19.9);
    keep(QStringLiteral("noise 1 MB after.mp3"), plain + TestSupport::noise(1000000, 5), Shape::Converts, 19.9);
    keep(QStringLiteral("file after.mp3"), plain + bytesOf(second), Shape::Converts, 19.9);
    // A few bytes damaged in the middle: a decoder finds the frames again after them, and so does the length.
    QByteArray damaged = plain;
    damaged.replace(damaged.size() / 2, 300, TestSupport::noise(300, 7));
    keep(QStringLiteral("damaged in the middle.mp3"), damaged, Shape::Converts, 19.8);

    // A module whose sample data are all there, and one cut inside them. It plays whole with a stray position past
    // the song's length naming a pattern the file does not hold, or with its last sample two bytes short.
    const QByteArray module = proTrackerModule(64);
    keep(QStringLiteral("whole module.mod"), module, Shape::Converts, 0.95);
    QByteArray stray = module;
    stray[20 + 31 * 30 + 2 + 5] = char(3); // position 6 of a song of one: pattern 4
    keep(QStringLiteral("stray position module.mod"), stray, Shape::Converts, 0.95);
    keep(QStringLiteral("2 bytes short module.mod"), module.left(module.size() - 2), Shape::Converts, 0.95);
    keep(QStringLiteral("cut module.mod"), module.left(module.size() - 1000), Shape::TurnedAway, 0);
    const QByteArray soundTracker = proTrackerModule(64, 15);
    // The older kind reads the byte after the song's length as its tempo: its eight rows last a little less.
    keep(QStringLiteral("whole module.stk"), soundTracker, Shape::Converts, 0.9);
    keep(QStringLiteral("cut module.stk"), soundTracker.left(soundTracker.size() - 1000), Shape::TurnedAway, 0);
    keep(QStringLiteral("module before its samples.stk"), soundTracker.left(600 + 1024), Shape::TurnedAway, 0);
    // Modules of the PC trackers, each with 40 kB of sample data: whole, cut a little and a lot into their
    // samples, and cut where their sample data begin.
    const QList<QPair<QString, Module>> trackers{
        {QStringLiteral("s3m"), screamTracker3Module()},
        {QStringLiteral("xm"), fastTracker2Module()},
        {QStringLiteral("1.03.xm"), fastTracker2Module(0x0103)},
        {QStringLiteral("it"), impulseTrackerModule()},
    };
    for (const auto& [extension, tracker] : trackers) {
        const QByteArray& bytes = tracker.bytes;
        keep(QStringLiteral("whole module.") + extension, bytes, Shape::Converts, 0.95);
        for (double share : {99.7, 98.5, 90.0, 40.0}) {
            keep(QStringLiteral("module %1.%2").arg(share).arg(extension),
                 bytes.left(qsizetype(double(bytes.size()) * share / 100.0)), Shape::TurnedAway, 0);
        }
        keep(QStringLiteral("module before its samples.") + extension, bytes.left(tracker.sampleData),
             Shape::TurnedAway, 0);
    }

    // A list of files to play one after the other, named as audio and naming one of the files beside it: it is no
    // audio file.
    keep(QStringLiteral("list.mp3"), "ffconcat version 1.0\nfile 'wav whole.wav'\n", Shape::NoAudioFile, 0);

    intake(paths);
    QHash<QString, int> rowOf;
    for (int i = 0; i < model().count(); ++i) {
        rowOf.insert(model().row(i)[colFileName], i);
        model().setCell(i, colCodecOverride, QStringLiteral("WAV"));
    }
    // What the intake said of the files it turned away (the whole list behind the details button where the box
    // lists only the first of them).
    const QString refusal = dialogs.log.isEmpty()
                                ? QString()
                                : dialogs.log.last().text + QLatin1Char('\n') + dialogs.log.last().informative
                                      + QLatin1Char('\n') + dialogs.log.last().details;
    const qsizetype messagesBefore = dialogs.log.size();

    ASSERT_TRUE(convert(600000));

    ASSERT_GT(dialogs.log.size(), messagesBefore);
    const QStringList report = failureLines(dialogs.log.last());
    static const QRegularExpression shortfall(
        QStringLiteral("^Only (\\d+\\.\\d) s of (\\d+\\.\\d) s could be read\\.$"));
    QStringList trashed;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        const QString source = sources + QLatin1Char('/') + c.file;
        if (c.shape == Shape::TurnedAway || c.shape == Shape::NoAudioFile) {
            EXPECT_FALSE(rowOf.contains(c.file));
            const QString reason =
                c.shape == Shape::TurnedAway ? QStringLiteral(": cut short") : QStringLiteral(": not an audio file");
            EXPECT_TRUE(refusal.contains(c.file + reason)) << refusal.toStdString();
            EXPECT_TRUE(QFile::exists(source));
            continue;
        }
        ASSERT_TRUE(rowOf.contains(c.file));
        const QueueRow& r = model().row(rowOf.value(c.file));
        const QString line = report.filter(c.file + QStringLiteral(": ")).value(0);
        if (c.shape == Shape::Converts) {
            EXPECT_EQ(r[colConverted], QStringLiteral("1")) << line.toStdString();
            EXPECT_GE(outputSeconds(r[colOutputPath]), c.seconds);
            EXPECT_GE(double(r.lengthMicros) / 1e6, c.seconds);
            trashed << r.sourcePath;
            continue;
        }
        EXPECT_EQ(r[colConverted], QStringLiteral("0"));
        EXPECT_EQ(r[colOutputPath], QString());
        EXPECT_TRUE(QFile::exists(source));
        const QRegularExpressionMatch m = shortfall.match(line.mid(c.file.size() + 2));
        EXPECT_TRUE(m.hasMatch()) << line.toStdString();
        if (m.hasMatch()) {
            EXPECT_NEAR(m.captured(2).toDouble(), c.seconds, 0.25);
            EXPECT_LT(m.captured(1).toDouble(), c.seconds - 0.1);
        }
    }
    QStringList trashedNow = actions.trashed;
    trashedNow.sort();
    trashed.sort();
    EXPECT_EQ(trashedNow, trashed);
}

// Tag values are taken whole, however long: a title of 200 two-byte characters comes out of the intake and into
// every output that keeps titles as it went in, not cut after 255 bytes inside a character.
TEST_F(IntakeToOutputTest, LongTagValuesComeOutWhole)
{
    const QString title(200, QChar(0x00DC));                                  // "Ü", two bytes each
    const QString artist = QStringLiteral("a") + QString(140, QChar(0x20AC)); // "€", three bytes each
    const QString src = sources + QStringLiteral("/long tags.flac");
    ASSERT_TRUE(TestSupport::makeTone(src, 0.5,
                                      {QStringLiteral("-metadata"), QStringLiteral("title=") + title,
                                       QStringLiteral("-metadata"), QStringLiteral("artist=") + artist}));
    intake({src});
    ASSERT_EQ(model().count(), 1);
    EXPECT_EQ(model().row(0)[colTitle], title);
    EXPECT_EQ(model().row(0)[colArtist], artist);

    const QStringList codecs{"MP3", "AAC", "FLAC", "ALAC", "OGG", "WMA", "OPUS", "WAVPACK"};
    const QueueRow row = model().row(0);
    model().clear();
    for (const QString& codecName : codecs) {
        QueueRow r = row;
        r[colCodecOverride] = codecName;
        model().appendRow(r);
    }
    pref.setIndex(QStringLiteral("PrefAllowedThreads"), 4, QStringLiteral("4"));

    ASSERT_TRUE(convert());

    EXPECT_EQ(dialogs.countOf(Dialogs::Message), 0) << run().lastReport().toStdString();
    for (int i = 0; i < codecs.size(); ++i) {
        SCOPED_TRACE(codecs[i].toStdString());
        const QString out = model().row(i)[colOutputPath];
        EXPECT_EQ(TestSupport::probeValue(out, QStringLiteral("TAG:title")), title);
        EXPECT_EQ(TestSupport::probeValue(out, QStringLiteral("TAG:artist")), artist);
    }
}

// Sources the transcoder stops at are reported in plain words, never in the transcoder's own terms ("Decoder
// (codec none) not found for input stream #0:0", "Error while processing the decoded data for stream #0:0"), and
// keep their sources. Real files through the real intake and the shipped transcoder.
TEST_F(IntakeToOutputTest, SourcesTheTranscoderCannotTakeAreReportedInPlainWords)
{
    pref.setChecked(QStringLiteral("PrefRemoveSourceFile"), true);
    const auto wav = [](quint16 formatTag, quint16 channels) {
        return [=](const QString& path) {
            // 0.5 s of mono 16-bit samples: 44,100 bytes, whole frames of 30 channels too
            return TestSupport::makeTone(path, 0.5, {QStringLiteral("-bitexact")}, 44100, 1)
                   && restateWav(path, formatTag, channels);
        };
    };
    struct Case {
        QString file;
        std::function<bool(const QString&)> make;
        QString cause;
    };
    const QList<Case> cases{
        // a format tag no decoder knows
        {QStringLiteral("unknown.wav"), wav(0x3412, 1),
         QStringLiteral("The file's audio is in a format that cannot be decoded.")},
        // 30 channels without a word on their speakers: no way down to the two of an MP3
        {QStringLiteral("thirty.wav"), wav(1, 30),
         QStringLiteral("The file's channels cannot be mixed to the chosen format's channels")},
        // a FLAC whose header is whole and whose frames are noise: the transcoder finds no frame and calls it done
        {QStringLiteral("frames.flac"), noisyFlacFrames, QStringLiteral("The output holds no audio.")},
    };
    QStringList paths;
    for (const Case& c : cases) {
        const QString path = sources + QLatin1Char('/') + c.file;
        ASSERT_TRUE(c.make(path)) << c.file.toStdString();
        paths << path;
    }
    intake(paths);
    ASSERT_EQ(model().count(), cases.size())
        << (dialogs.log.isEmpty() ? QString() : dialogs.log.last().informative).toStdString();
    for (int i = 0; i < model().count(); ++i)
        model().setCell(i, colCodecOverride, QStringLiteral("MP3"));

    ASSERT_TRUE(convert());

    ASSERT_FALSE(dialogs.log.isEmpty());
    const QString report = dialogs.log.last().informative;
    for (int i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.file.toStdString());
        EXPECT_EQ(model().row(i)[colConverted], QStringLiteral("0"));
        EXPECT_TRUE(QFile::exists(model().row(i).sourcePath));
        const QString line = report.split(QLatin1Char('\n')).filter(c.file + QStringLiteral(": ")).value(0);
        EXPECT_TRUE(line.startsWith(c.file + QStringLiteral(": ") + c.cause)) << report.toStdString();
    }
    for (const char* internal : {"stream #", "codec", "Decoder", "filter", "Error while"})
        EXPECT_FALSE(report.contains(QLatin1String(internal), Qt::CaseInsensitive)) << report.toStdString();
    EXPECT_TRUE(actions.trashed.isEmpty());
}
