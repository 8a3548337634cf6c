#pragma once
#include <QString>

#include "app/ControlValues.h"

// What the audio processing sheet hands to each job: the four normalisation values of the job record and the
// earwax request for the arguments. Controls missing from the snapshot count with their initial state.
struct FilterJobValues {
    bool doNormalizing = false; // FilterNormalize checked
    int NormalizeValue = 1;     // 0: peak to 0 dB (FilterPeakZerodb selected), 1: peak to -1 dB
    bool doscan128 = false;     // FilterEBU128 checked
    double setTargetLUFS = -23; // number at the start of FilterEBUValue's text, "LUFS" removed
    bool earwax = false;        // FilterEARWax checked
};

FilterJobValues filterJobValues(const FilterSettings& filter);

// The loudness target of a FilterEBUValue item text ("-24 LUFS (ATSC A/85)" gives -24); 0 when it starts with
// no number.
double loudnessTargetOf(const QString& itemText);
