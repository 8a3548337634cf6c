#include "settings/FilterJob.h"

#include <QRegularExpression>

#include "settings/SettingsFile.h"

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
    v.doNormalizing = f.checked(QStringLiteral("FilterNormalize"));
    v.NormalizeValue = f.checked(QStringLiteral("FilterPeakZerodb")) ? 0 : 1;
    v.doscan128 = f.checked(QStringLiteral("FilterEBU128"));
    const QString target = f.has(QStringLiteral("FilterEBUValue")) ? f.text(QStringLiteral("FilterEBUValue"))
                                                                   : SettingsFile::loudnessTargetItems().at(3);
    v.setTargetLUFS = loudnessTargetOf(target);
    v.earwax = f.checked(QStringLiteral("FilterEARWax"));
    return v;
}
