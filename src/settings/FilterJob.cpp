#include "settings/FilterJob.h"

#include <QRegularExpression>

#include "settings/SettingsFile.h"
#include "settings/SettingKeys.h"

double loudnessTargetOf(const QString& itemText)
{
    QString t = itemText;
    t.remove(QStringLiteral("LUFS"));
    static const QRegularExpression number(QStringLiteral("^\\s*([-+]?\\d+(\\.\\d+)?)"));
    const auto m = number.match(t);
    return m.hasMatch() ? m.captured(1).toDouble() : 0.0;
}

FilterJobValues filterJobValues(const FilterSettings& f)
{
    FilterJobValues v;
    v.doNormalizing = SettingKeys::read(f, SettingKeys::peakNormalize);
    v.NormalizeValue = f.checked(QStringLiteral("FilterPeakZerodb")) ? 0 : 1;
    v.doscan128 = SettingKeys::read(f, SettingKeys::loudnessNormalize);
    const QString target = f.has(QStringLiteral("FilterEBUValue")) ? f.text(QStringLiteral("FilterEBUValue"))
                                                                   : SettingsFile::loudnessTargetItems().at(3);
    v.setTargetLUFS = loudnessTargetOf(target);
    v.earwax = SettingKeys::read(f, SettingKeys::earwax);
    return v;
}
