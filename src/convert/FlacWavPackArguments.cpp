#include "convert/FlacWavPackArguments.h"

#include "codecs/CodecKeys.h"

#include <QFileInfo>

#include <algorithm>
#include <utility>

namespace CodecArguments {

namespace {

// The encoder's defaults per compression level 0 … 12 (no level chosen means level 5).
constexpr int defaultLevel = 5;
constexpr int levelMinPartition[13] = {2, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
constexpr int levelMaxPartition[13] = {2, 2, 3, 3, 3, 8, 8, 8, 8, 8, 8, 8, 8};
// Levels 1 and 2 start the prediction order search at 0, which only their own fixed predictor can use.
constexpr bool levelSearchesFromZero(int level) { return level == 1 || level == 2; }

} // namespace

QStringList flacEncoderOptions(const CodecSettings& s)
{
    QStringList a;

    // "Default", then the four LPC types by their names.
    static const char* const lpcTypes[] = {nullptr, "none", "fixed", "levinson", "cholesky"};
    const int lpc = CodecKeys::read(s, CodecKeys::audioFLACLPC);
    if (lpc >= 1 && lpc <= 4)
        a << QStringLiteral("-lpc_type") << QLatin1String(lpcTypes[lpc]);

    static const char* const methods[] = {nullptr, "estimation", "2level", "4level", "8level", "search", "log"};
    const int method = CodecKeys::read(s, CodecKeys::audioFLACSearchMethod);
    if (method >= 1 && method <= 6)
        a << QStringLiteral("-prediction_order_method") << QLatin1String(methods[method]);

    static const char* const modes[] = {nullptr, "indep", "left_side", "right_side", "mid_side"};
    const int mode = CodecKeys::read(s, CodecKeys::audioFLACDecorrelation);
    if (mode >= 1 && mode <= 4)
        a << QStringLiteral("-ch_mode") << QLatin1String(modes[mode]);

    // "15" is the encoder's own default. "0" means "let the encoder decide" as well: a precision of 0 bits
    // would be written into the stream as an invalid value, and the file could not be decoded.
    const int precision = CodecKeys::read(s, CodecKeys::audioFLACprecision);
    if (precision >= 1 && precision <= 14)
        a << QStringLiteral("-lpc_coeff_precision") << QString::number(precision);

    const int levelIndex = CodecKeys::read(s, CodecKeys::audioFLACCompressionLevel);
    const int level = levelIndex >= 1 && levelIndex <= 12 ? levelIndex : defaultLevel;

    // Items "Default", "0" … "8". The encoder fails (or crashes) unless both orders are known and in order, so
    // one chosen order brings the level's other order with it, moved so that the chosen one stays as asked.
    const int minIndex = CodecKeys::read(s, CodecKeys::audioFLACminpartition);
    const int maxIndex = CodecKeys::read(s, CodecKeys::audioFLACmaxpartition);
    const bool minChosen = minIndex >= 1 && minIndex <= 9;
    const bool maxChosen = maxIndex >= 1 && maxIndex <= 9;
    if (minChosen || maxChosen) {
        int minOrder = minChosen ? minIndex - 1 : levelMinPartition[level];
        int maxOrder = maxChosen ? maxIndex - 1 : levelMaxPartition[level];
        if (minOrder > maxOrder) {
            if (minChosen && maxChosen)
                std::swap(minOrder, maxOrder);
            else if (minChosen)
                maxOrder = minOrder;
            else
                minOrder = maxOrder;
        }
        a << QStringLiteral("-min_partition_order") << QString::number(minOrder);
        a << QStringLiteral("-max_partition_order") << QString::number(maxOrder);
    }

    if (levelIndex >= 1 && levelIndex <= 12)
        a << QStringLiteral("-compression_level") << QString::number(levelIndex);

    // A Levinson or Cholesky predictor with an order search that starts at 0 can crash the encoder.
    if ((lpc == 3 || lpc == 4) && levelSearchesFromZero(level))
        a << QStringLiteral("-min_prediction_order") << QStringLiteral("1");
    return a;
}

void buildFLACArguments(const BranchContext& ctx, JobCommand& job)
{
    const CodecSettings& s = ctx.codec;
    QStringList& a = job.branchArguments;
    a = QStringList{QStringLiteral("-acodec"), QStringLiteral("flac")};
    a << QStringLiteral("-ac") << channelCount(CodecKeys::read(s, CodecKeys::audioFLACChannels));
    a << QStringLiteral("-ar") << hertz(CodecKeys::readText(s, CodecKeys::audioFLACSampleRate));
    appendTags(ctx, a);
    if (!ignoreMetadata(ctx.pref)) {
        // Any source, an Opus one too: the cover goes in after the conversion.
        job.coverPath = chooseCover(ctx, job, false);
        job.addflacPic = !job.coverPath.isEmpty();
    }
    a << flacEncoderOptions(s);
    appendEarwaxAndNoVideo(ctx, a);
}

QStringList withArtistAsAuthor(const QStringList& tags, bool keepArtist)
{
    QStringList out = tags;
    for (int i = 1; i < out.size(); i += 2) {
        if (out.at(i - 1) == QLatin1String("-metadata") && out.at(i).startsWith(QLatin1String("artist="))) {
            const QString artist = out.at(i);
            out[i] = QStringLiteral("author=") + artist.mid(7);
            if (keepArtist) {
                out.insert(i + 1, artist);
                out.insert(i + 1, QStringLiteral("-metadata"));
            }
            break;
        }
    }
    return out;
}

void buildWavPackArguments(const BranchContext& ctx, JobCommand& job)
{
    const CodecSettings& s = ctx.codec;
    QStringList& a = job.branchArguments;
    a = QStringList{QStringLiteral("-acodec"), QStringLiteral("wavpack")};
    a << QStringLiteral("-ac") << channelCount(CodecKeys::read(s, CodecKeys::audioChannelsWACPACK));
    a << QStringLiteral("-ar") << hertz(CodecKeys::readText(s, CodecKeys::audioSampleRateWAVPACK));

    // The transcoder cannot put a picture into a WavPack file: a chosen cover file is written into the APE tag
    // after the conversion. The cached cover is never used here.
    const QString chosen = ctx.row[colCoverFile];
    if (chosen.size() > 1 && QFileInfo(chosen).isFile()) {
        job.coverPath = chosen;
        job.addWavPackPic = true;
    }

    // Without it the source's own tags would be copied, also those the user cleared and when no tags are
    // to be copied at all.
    a << QStringLiteral("-map_metadata") << QStringLiteral("-1");
    if (!ignoreMetadata(ctx.pref)) {
        // The tags twice: the first copy gives the artist as author, the second brings the artist back.
        const QStringList tags = tagArguments(ctx);
        a << withArtistAsAuthor(tags, false) << tags;
    }

    // "Fast Mode", "Normal", "High Quality", "Very High Quality": levels 0, the encoder's default, 2 and 3.
    const int quality = CodecKeys::read(s, CodecKeys::audioCompressionLevelWAVPAC);
    if (quality == 0 || quality == 2 || quality == 3)
        a << QStringLiteral("-compression_level") << QString::number(quality);
    appendEarwaxAndNoVideo(ctx, a);
    job.optionsBeforeOutput << QStringLiteral("-threads") << QStringLiteral("8");
}

} // namespace CodecArguments
