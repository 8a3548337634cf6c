/*
 * Turns a snapshot of the audio processing controls into the values a job takes, with the loudness
 * target read from the chosen item's text.
 */
#include "settings/FilterJob.h"

#include <QRegularExpression>

#include "settings/SettingsFile.h"
#include "settings/SettingKeys.h"

double loudnessTargetOf(const QString& itemText)
{
    QString t = itemText;
    t.remove(QStringLiteral("LUFS"));
    // Anchored at the start, so in "-24 (ATSC A/85)" the 85 is not considered. The decimal point
    // must be followed by digits.
    static const QRegularExpression number(QStringLiteral("^\\s*([-+]?\\d+(\\.\\d+)?)"));
    const auto m = number.match(t);
    return m.hasMatch() ? m.captured(1).toDouble() : 0.0;
}

FilterJobValues filterJobValues(const FilterSettings& f)
{
    FilterJobValues v;
    v.doNormalizing = SettingKeys::read(f, SettingKeys::peakNormalize);
    v.NormalizeValue = SettingKeys::read(f, SettingKeys::peakToZero) ? 0 : 1;
    v.doscan128 = SettingKeys::read(f, SettingKeys::loudnessNormalize);
    const QString menu = SettingKeys::control(SettingKeys::loudnessTarget);
    const QString target =
        f.has(menu) ? f.text(menu) : SettingsFile::loudnessTargetItems().at(SettingKeys::loudnessTarget.initial);
    v.setTargetLUFS = loudnessTargetOf(target);
    v.earwax = SettingKeys::read(f, SettingKeys::earwax);
    return v;
}
