// The conversions between host values and scene-library values that every conversion shares:
// units, times and matrices (the text conversions are in textconversion.h).
#pragma once

// Project
#include "qeltypes.h"

// Host SDK
#include <maxtypes.h>

// Standard library
#include <cstddef>
#include <cstdint>
#include <string>

class Matrix3;

// Scene units per meter from the host's system unit type; 1 for meters and unknown types. The
// scale the host returns with the type is not used.
float UnitsPerMeter();

// The factor of one unit type (UNITS_INCHES ... UNITS_KILOMETERS); 1 for any other type.
float UnitsPerMeterOfType(int unitType);

// Truncation toward zero to int (1234.9 gives 1234); values beyond the int range saturate and a
// NaN gives 0, where a plain conversion would be undefined.
std::int32_t SaturatedInt(double value);

// The host's animation range, the export time and the frame step, in ticks.
struct AnimationRange {
  TimeValue start = 0;
  TimeValue end = 0;
  TimeValue time = 0;
  TimeValue ticksPerFrame = 1;

  // The fixed length of a frame in the renderer's animations, whatever the host's frame rate.
  static constexpr int kMsPerFrame = 33;

  // Milliseconds at kMsPerFrame a frame: whole frames since start (truncated toward zero) times
  // kMsPerFrame.
  float TimeToMs(TimeValue t) const;
  // Number of frames of the range, both ends included: 1 + (end - start) / ticksPerFrame, the
  // difference taken in 64 bits so that no range of the host overflows it.
  float FrameCount() const;
  // The range's length in seconds at kMsPerFrame a frame: FrameCount() * 33 * 0.001, the
  // first product in float and the second in Real. The keyed animations take it in double
  // (DurationSeconds<double>), the vertex animation in float throughout (DurationSeconds<float>);
  // the two may differ in the last bit (3 frames: 0.0989999995 and 0.0990000069).
  template <typename Real>
  float DurationSeconds() const {
    return static_cast<float>(FrameCount() * static_cast<float>(kMsPerFrame) * static_cast<Real>(0.001));
  }
  // The number of the last frame at or before end: (end - start) / ticksPerFrame, in 64 bits;
  // -1 when end lies before start.
  std::int64_t LastFrame() const;

  // Calls visit(t) for t = start, start + ticksPerFrame, ... for every frame at or before end, and
  // stops early when visit returns false. The times are summed in 64 bits, so a range ending at
  // the last tick the host has ends after its last frame; a step below 1 is taken as 1.
  template <typename Visit>
  void ForEachFrame(Visit visit) const {
    const std::int64_t step = ticksPerFrame > 0 ? ticksPerFrame : 1;
    for (std::int64_t t = start; t <= end; t += step) {
      if (!visit(static_cast<TimeValue>(t))) return;
    }
  }
};

// A host transform (4 rows of 3) as a scene matrix: the rows go to rows 0 to 3, columns 0 to 2;
// the fourth column is (0, 0, 0, 1).
qelMatrix ToQelMatrix(const Matrix3& m);
