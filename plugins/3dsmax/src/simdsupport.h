// Which SIMD forms of the mesh conversion's inner loops this build has, and whether this
// processor runs the widest. x86-64 always has SSE2; with GCC and Clang on x86 the loops are also
// built for AVX (without fused multiply-add, so every operation rounds as in the scalar form) and
// chosen at run time. Elsewhere only the scalar forms exist.
#pragma once

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define NYV_SIMD_SSE2 1
#endif

#if defined(NYV_SIMD_SSE2) && defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#define NYV_SIMD_AVX 1
#define NYV_TARGET_AVX __attribute__((target("avx")))
#endif

// True when the AVX forms may run; asked of the processor once.
bool ProcessorHasAvx();
