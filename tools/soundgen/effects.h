// The game's four wave effects, synthesised.
#pragma once

#include "tools/soundgen/synth.h"

#include <vector>

namespace soundgen {

struct EffectDesign {
    const char* fileName;
    Signal (*make)();
    double peakDb; // the level the file is scaled to
};

// start.wav, go.wav, cap.wav and bomb.wav.
const std::vector<EffectDesign>& effectDesigns();

// The design's samples, scaled to its peak level.
Signal render(const EffectDesign& design);

} // namespace soundgen
