// Display modes of the X server's primary output through XRandR.
#pragma once

#include <memory>
#include <vector>

#include "conDesktop.h"

namespace launcher {

// Modes of the primary output (the first connected output with a screen when
// none is marked primary): size, refresh = dot clock / (h total × v total)
// rounded to whole hertz, and 32 bits on a depth-24 screen. nullptr when no X
// server answers or it has no XRandR.
std::unique_ptr<TFixedDisplay> QueryXRandRDisplay();

// Refresh rate in whole hertz of a mode line; 0 when the timings are empty
// (virtual servers report modes without timings).
int RefreshFromTimings(unsigned long dotClock, unsigned hTotal, unsigned vTotal,
                       bool doubleScan, bool interlaced);

// Colour depth offered for a screen of the given depth.
int BitsForDepth(int depth);

}  // namespace launcher
