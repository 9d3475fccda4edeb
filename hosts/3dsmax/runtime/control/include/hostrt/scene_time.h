// Control API of the scene's time and units.
#pragma once

// Host SDK
#include "maxtypes.h"

namespace hostrt {

// The time slider; the same as Interface::SetTime(t, FALSE).
void SetSceneTime(TimeValue t);
// The animation range, inclusive. end before start is refused (std::invalid_argument).
void SetAnimationRange(TimeValue start, TimeValue end);
// Ticks per frame (4800 ticks make a second; 160 is 30 frames a second). Below 1 is refused.
void SetSceneTicksPerFrame(int ticks);
// The system unit: type 0 inches, 1 feet, 2 miles, 3 millimeters, 4 centimeters, 5 meters,
// 6 kilometers (other values are kept as given), and the number of those units per scene unit.
void SetSceneUnits(int type, float scale);
// Number of SetTime calls that asked for a redraw since the last reset.
int RedrawRequestCount();

}  // namespace hostrt
