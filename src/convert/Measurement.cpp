/*
 * Prepares the pass that measures a source's level and turns what the tool prints into a gain in
 * decibels. The kind of pass selects the filter, the pattern used to read the output, and the
 * formula for the gain, so the same kind has to be passed to each step. A missing or unreadable
 * number travels through as an empty optional and ends as no gain, never as a gain of zero.
 */
#include "convert/Measurement.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace Measurement {

namespace {
// The number right after a label ("I:", "max_volume:") in text, blanks skipped.
std::optional<double> numberAfter(const QString& text, const QRegularExpression& re)
{
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    bool ok = false;
    const double v = m.captured(1).toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}
} // namespace

Kind kindFor(bool doscan128, bool doNormalizing)
{
    if (doscan128)
        return Kind::Loudness;
    if (doNormalizing)
        return Kind::Peak;
    return Kind::None;
}

QStringList arguments(Kind kind, const QString& source)
{
    switch (kind) {
    case Kind::Loudness:
        // The null format with "-" as target decodes the whole source and writes no file;
        // "-nostats" keeps the progress lines out of the output that is parsed afterwards.
        return {QStringLiteral("-nostats"),
                QStringLiteral("-i"),
                source,
                QStringLiteral("-filter_complex"),
                QStringLiteral("ebur128"),
                QStringLiteral("-f"),
                QStringLiteral("null"),
                QStringLiteral("-")};
    case Kind::Peak:
        return {QStringLiteral("-nostats"),
                QStringLiteral("-i"),
                source,
                QStringLiteral("-af"),
                QStringLiteral("volumedetect"),
                QStringLiteral("-f"),
                QStringLiteral("null"),
                QStringLiteral("-")};
    case Kind::None:
        break;
    }
    return {};
}

std::optional<double> integratedLoudness(const QByteArray& output)
{
    const QString text = QString::fromUtf8(output);
    const qsizetype summary = text.lastIndexOf(QLatin1String("Summary:"));
    if (summary < 0)
        return std::nullopt;
    // The block reads "Integrated loudness:" and then "I:  -23.9 LUFS".
    static const QRegularExpression integrated(
        QStringLiteral("Integrated loudness:\\s*\\n\\s*I:\\s*([-+]?\\d+(?:\\.\\d+)?)\\s*LUFS"));
    // The search begins at the last summary, so earlier ones can't match. Text such as "-inf" or
    // "nan" in place of digits doesn't match either and gives nothing.
    return numberAfter(text.mid(summary), integrated);
}

std::optional<double> maxVolume(const QByteArray& output)
{
    static const QRegularExpression re(QStringLiteral("max_volume:\\s*([-+]?\\d+(?:\\.\\d+)?)\\s*dB"));
    const QString text = QString::fromUtf8(output);
    // The filter reports once, when it ends: take the last report.
    const qsizetype at = text.lastIndexOf(QLatin1String("max_volume:"));
    if (at < 0)
        return std::nullopt;
    return numberAfter(text.mid(at), re);
}

std::optional<double> measuredValue(Kind kind, const QByteArray& output)
{
    switch (kind) {
    case Kind::Loudness:
        return integratedLoudness(output);
    case Kind::Peak:
        return maxVolume(output);
    case Kind::None:
        break;
    }
    return std::nullopt;
}

std::optional<double> gain(Kind kind, std::optional<double> measured, double targetLufs, int normalizeValue)
{
    if (!measured)
        return std::nullopt;
    switch (kind) {
    case Kind::Loudness:
        // With a target of -16 and a measured -23.9 the gain is 7.9 dB; a source louder than the
        // target gets a negative one.
        return targetLufs - *measured;
    case Kind::Peak:
        // A peak of -3.2 dB gives 3.2, or 2.2 when normalizeValue is 1. A peak of -0.5 then gives
        // -0.5, so the sound is turned down.
        return -*measured - (normalizeValue == 1 ? 1.0 : 0.0);
    case Kind::None:
        break;
    }
    return std::nullopt;
}

QString gainText(double gainDb)
{
    // Hundredths are plenty for a gain; "+ 0.0" turns a rounded -0 into 0.
    const double rounded = std::round(gainDb * 100.0) / 100.0 + 0.0;
    // The shortest form drops trailing zeros and 'f' rules out an exponent: 7.8999999 is rounded
    // to 7.9 and reads "7.9", while -0.004 reads "0".
    return QString::number(rounded, 'f', QLocale::FloatingPointShortest);
}

} // namespace Measurement
