// Own header
#include "conversions.h"

// Host SDK
#include <geom/matrix3.h>
#include <units.h>

// Standard library
#include <cmath>
#include <cstdint>
#include <limits>

// Brings host units, times and transforms into the ranges and types the scene library takes.
// UnitsPerMeter leaves the factor to the switch here, and the AnimationRange methods widen tick
// differences to 64 bits before dividing.
float UnitsPerMeterOfType(int unitType) {
  switch (unitType) {
    case UNITS_INCHES:
      return 39.37008f;
    case UNITS_FEET:
      return 3.28084f;
    case UNITS_MILES:
      return 1.0f / 1609.344f;
    case UNITS_MILLIMETERS:
      return 1000.0f;
    case UNITS_CENTIMETERS:
      return 100.0f;
    case UNITS_KILOMETERS:
      return 0.001f;
    default:
      return 1.0f;
  }
}

std::int32_t SaturatedInt(double value) {
  // NaN fails both comparisons below and would otherwise reach the cast.
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
  if (value <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(value);
}

float UnitsPerMeter() {
  int unitType = UNITS_METERS;
  float scale = 1.0f;
#if MAX_RELEASE >= 24000
  GetSystemUnitInfo(&unitType, &scale);
#else
  GetMasterUnitInfo(&unitType, &scale);
#endif
  return UnitsPerMeterOfType(unitType);
}

float AnimationRange::TimeToMs(TimeValue t) const {
  // Whole frames first; the product is taken in 64 bits so that a long range at a high frame rate
  // cannot overflow.
  const std::int64_t frames = (static_cast<std::int64_t>(t) - start) / ticksPerFrame;
  // With start 0 and 160 ticks a frame, t = 400 gives 2 whole frames, so 66 ms.
  return static_cast<float>(frames * kMsPerFrame);
}

float AnimationRange::FrameCount() const {
  const std::int64_t ticks = static_cast<std::int64_t>(end) - start;
  // A partial last frame counts as a fraction: 400 ticks at 160 a frame give 3.5.
  return 1.0f + static_cast<float>(ticks) / static_cast<float>(ticksPerFrame);
}

std::int64_t AnimationRange::LastFrame() const {
  const std::int64_t step = ticksPerFrame > 0 ? ticksPerFrame : 1;
  const std::int64_t ticks = static_cast<std::int64_t>(end) - start;
  // The sign is tested first because division truncates toward zero: -1 / 160 would give frame 0.
  return ticks < 0 ? -1 : ticks / step;
}

qelMatrix ToQelMatrix(const Matrix3& m) {
  // The loop leaves column 3 as the default constructor set it.
  qelMatrix result;
  for (int row = 0; row < 4; ++row) {
    const Point3 values = m.GetRow(row);
    result(row, 0) = static_cast<double>(values.x);
    result(row, 1) = static_cast<double>(values.y);
    result(row, 2) = static_cast<double>(values.z);
  }
  return result;
}
