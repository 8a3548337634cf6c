#pragma once
#include "ConvertFixtures.h"

// The codec panel as it opens, all twelve pages.
namespace CodecPageDefaults {

inline CodecSettings codec(int page) { return ConvertFixtures::defaultCodec(page); }

inline ConvertSettings settings(int page)
{
    ConvertSettings s = ConvertFixtures::defaultSettings(page);
    s.codec = codec(page);
    return s;
}

// Selects an Opus radio button; the group keeps the other two off.
inline void selectOpusMode(CodecSettings& s, const char* button)
{
    for (const char* b : {"OPUSVBR", "OPUSCONSTRAINEDVBR", "OPUSCBR"})
        s.setChecked(b, QLatin1String(b) == QLatin1String(button));
}

} // namespace CodecPageDefaults
