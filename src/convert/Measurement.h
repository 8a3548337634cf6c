#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// The measuring pass that may run before a conversion, and the gain it leads to: EBU R128 loudness
// normalisation to a target, or peak normalisation to 0 dB or -1 dB.
namespace Measurement {

enum class Kind { None, Loudness, Peak };

// Which pass a job runs: loudness wins when both are asked for.
Kind kindFor(bool doscan128, bool doNormalizing);

// The transcoder arguments of a pass over the whole source (nothing for Kind::None).
QStringList arguments(Kind kind, const QString& source);

// The integrated loudness of the "Summary:" block the ebur128 filter prints when it ends. The tool prints
// running "I:" values on every frame and, with some inputs, an early summary of an empty graph before the
// real one, so only the last summary counts. Nothing when the output holds none.
std::optional<double> integratedLoudness(const QByteArray& output);
// The "max_volume:" of the volumedetect filter, in dB. Nothing when the output holds none.
std::optional<double> maxVolume(const QByteArray& output);

// The value a pass measured, read from its output.
std::optional<double> measuredValue(Kind kind, const QByteArray& output);

// The gain in dB: target minus loudness; minus the peak, one dB less when normalizeValue is 1 (peak to -1 dB).
// Nothing when the pass measured nothing: then no gain is applied at all.
std::optional<double> gain(Kind kind, std::optional<double> measured, double targetLufs, int normalizeValue);

// A gain as the filter takes it: decimal, no exponent, no trailing zeros ("-4.5", "3.2", "0").
QString gainText(double gainDb);

} // namespace Measurement
