// The host's normalisation of a vector, inline for the conversion's inner loops: each component
// divided by the length, a zero vector left as it is. The three divisions go as one SIMD
// division where there is one, which gives the same bits.
#pragma once

// Project
#include "simdsupport.h"

// Host SDK
#include <geom/point3.h>

inline Point3 UnitVector(const Point3& p) {
  const float length = p.Length();
  if (length == 0.0f) {
    return p;
  }
#ifdef NYV_SIMD_SSE2
  alignas(16) float q[4];
  _mm_store_ps(q, _mm_div_ps(_mm_set_ps(1.0f, p.z, p.y, p.x), _mm_set1_ps(length)));
  return Point3(q[0], q[1], q[2]);
#else
  return Point3(p.x / length, p.y / length, p.z / length);
#endif
}
