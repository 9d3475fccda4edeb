// Single-precision arc cosines, evaluated in double precision and rounded once: the correctly
// rounded result for every float in [-1, 1] but two, and several of them at a time where the
// processor has SIMD registers. One value and a run of values give the same bits.
#pragma once

// Standard library
#include <cstddef>

// acos(x) in radians for x in [-1, 1]; NaN for NaN. Values outside [-1, 1] must be clamped first.
float ArcCosine(float x);
// out[i] = ArcCosine(in[i]) for i below count; in and out may be the same array.
void ArcCosines(const float* in, float* out, std::size_t count);
