// Own header
#include "arccosine.h"

// Project
#include "simdsupport.h"

// Standard library
#include <cmath>

namespace {

// asin(x) = x + x * R(x^2) on [0, 0.5], R a rational approximation whose error lies far below
// single precision, so that rounding the double result to float is all that remains.
constexpr double kP[] = {1.66666666666666657415e-01,  -3.25565818622400915405e-01, 2.01212532134862925881e-01,
                         -4.00555345006794114027e-02, 7.91534994289814532176e-04,  3.47933107596021167570e-05};
constexpr double kQ[] = {-2.40339491173441421878e+00, 2.02094576023350569471e+00, -6.88283971605453293030e-01,
                         7.70381505559019352791e-02};
constexpr double kHalfPi = 1.57079632679489661923;
constexpr double kPi = 3.14159265358979323846;

// acos(x) = pi/2 - asin(x) for |x| <= 0.5; beyond, acos(|x|) = 2 asin(sqrt((1 - |x|) / 2)), and
// acos(x) = pi - acos(|x|) for negative x. Every step is one IEEE double operation in a fixed
// order, so the scalar and the vector form agree bit for bit.
double ScalarArcCosine(double x) {
  const double ax = std::fabs(x);
  const bool small = ax <= 0.5;
  const double z = small ? x * x : (1.0 - ax) * 0.5;
  const double s = small ? x : std::sqrt(z);
  double p = kP[5];
  for (int i = 4; i >= 0; --i) {
    p = kP[i] + z * p;
  }
  p = z * p;
  double q = kQ[3];
  for (int i = 2; i >= 0; --i) {
    q = kQ[i] + z * q;
  }
  q = 1.0 + z * q;
  const double asinS = s + s * (p / q);
  if (small) {
    return kHalfPi - asinS;
  }
  const double twice = 2.0 * asinS;
  return x < 0.0 ? kPi - twice : twice;
}

// The vector forms write the three outcomes as one: acos = a + b * asinS with (a, b) = (pi/2, -1)
// for |x| <= 0.5, (0, 2) for x > 0.5 and (pi, -2) for x < -0.5. Each of these is the scalar
// form's operation exactly: b * asinS only negates or doubles, and 0 + y is y.
#ifdef NYV_SIMD_SSE2
__m128d Select(__m128d mask, __m128d ifSet, __m128d ifClear) {
  return _mm_or_pd(_mm_and_pd(mask, ifSet), _mm_andnot_pd(mask, ifClear));
}

// Two lanes of ScalarArcCosine.
inline __m128d VectorArcCosine(__m128d x) {
  const __m128d sign = _mm_set1_pd(-0.0);
  const __m128d ax = _mm_andnot_pd(sign, x);
  const __m128d small = _mm_cmple_pd(ax, _mm_set1_pd(0.5));
  const __m128d z = Select(small, _mm_mul_pd(x, x), _mm_mul_pd(_mm_sub_pd(_mm_set1_pd(1.0), ax), _mm_set1_pd(0.5)));
  const __m128d s = Select(small, x, _mm_sqrt_pd(z));
  __m128d p = _mm_set1_pd(kP[5]);
  for (int i = 4; i >= 0; --i) {
    p = _mm_add_pd(_mm_set1_pd(kP[i]), _mm_mul_pd(z, p));
  }
  p = _mm_mul_pd(z, p);
  __m128d q = _mm_set1_pd(kQ[3]);
  for (int i = 2; i >= 0; --i) {
    q = _mm_add_pd(_mm_set1_pd(kQ[i]), _mm_mul_pd(z, q));
  }
  q = _mm_add_pd(_mm_set1_pd(1.0), _mm_mul_pd(z, q));
  const __m128d asinS = _mm_add_pd(s, _mm_mul_pd(s, _mm_div_pd(p, q)));
  const __m128d negative = _mm_cmplt_pd(x, _mm_setzero_pd());
  const __m128d a = Select(small, _mm_set1_pd(kHalfPi), _mm_and_pd(negative, _mm_set1_pd(kPi)));
  const __m128d b = Select(small, _mm_set1_pd(-1.0), _mm_or_pd(_mm_and_pd(negative, sign), _mm_set1_pd(2.0)));
  return _mm_add_pd(a, _mm_mul_pd(b, asinS));
}
#endif

#ifdef NYV_SIMD_AVX
// Four lanes of ScalarArcCosine, for processors with AVX (three-operand and 256-bit registers,
// no fused multiply-add, so every operation rounds as in the scalar form).
// Selections by bit masks: blends of comparisons are lowered lane by lane by some compilers.
NYV_TARGET_AVX inline __m256d WideSelect(__m256d mask, __m256d ifSet, __m256d ifClear) {
  return _mm256_or_pd(_mm256_and_pd(mask, ifSet), _mm256_andnot_pd(mask, ifClear));
}

NYV_TARGET_AVX inline __m256d WideArcCosine(__m256d x) {
  const __m256d sign = _mm256_set1_pd(-0.0);
  const __m256d ax = _mm256_andnot_pd(sign, x);
  const __m256d small = _mm256_cmp_pd(ax, _mm256_set1_pd(0.5), _CMP_LE_OQ);
  const __m256d z = WideSelect(small, _mm256_mul_pd(x, x),
                               _mm256_mul_pd(_mm256_sub_pd(_mm256_set1_pd(1.0), ax), _mm256_set1_pd(0.5)));
  const __m256d s = WideSelect(small, x, _mm256_sqrt_pd(z));
  __m256d p = _mm256_set1_pd(kP[5]);
  for (int i = 4; i >= 0; --i) {
    p = _mm256_add_pd(_mm256_set1_pd(kP[i]), _mm256_mul_pd(z, p));
  }
  p = _mm256_mul_pd(z, p);
  __m256d q = _mm256_set1_pd(kQ[3]);
  for (int i = 2; i >= 0; --i) {
    q = _mm256_add_pd(_mm256_set1_pd(kQ[i]), _mm256_mul_pd(z, q));
  }
  q = _mm256_add_pd(_mm256_set1_pd(1.0), _mm256_mul_pd(z, q));
  const __m256d asinS = _mm256_add_pd(s, _mm256_mul_pd(s, _mm256_div_pd(p, q)));
  const __m256d negative = _mm256_cmp_pd(x, _mm256_setzero_pd(), _CMP_LT_OQ);
  const __m256d a = WideSelect(small, _mm256_set1_pd(kHalfPi), _mm256_and_pd(negative, _mm256_set1_pd(kPi)));
  const __m256d b =
      WideSelect(small, _mm256_set1_pd(-1.0), _mm256_or_pd(_mm256_and_pd(negative, sign), _mm256_set1_pd(2.0)));
  return _mm256_add_pd(a, _mm256_mul_pd(b, asinS));
}

NYV_TARGET_AVX std::size_t WideArcCosines(const float* in, float* out, std::size_t count) {
  std::size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m256d low = WideArcCosine(_mm256_cvtps_pd(_mm_loadu_ps(in + i)));
    const __m256d high = WideArcCosine(_mm256_cvtps_pd(_mm_loadu_ps(in + i + 4)));
    _mm_storeu_ps(out + i, _mm256_cvtpd_ps(low));
    _mm_storeu_ps(out + i + 4, _mm256_cvtpd_ps(high));
  }
  return i;
}
#endif

}  // namespace

float ArcCosine(float x) { return static_cast<float>(ScalarArcCosine(static_cast<double>(x))); }

void ArcCosines(const float* in, float* out, std::size_t count) {
  std::size_t i = 0;
#ifdef NYV_SIMD_AVX
  if (ProcessorHasAvx()) {
    i = WideArcCosines(in, out, count);
  }
#endif
#ifdef NYV_SIMD_SSE2
  for (; i + 4 <= count; i += 4) {
    const __m128 x = _mm_loadu_ps(in + i);
    const __m128d low = VectorArcCosine(_mm_cvtps_pd(x));
    const __m128d high = VectorArcCosine(_mm_cvtps_pd(_mm_movehl_ps(x, x)));
    _mm_storeu_ps(out + i, _mm_movelh_ps(_mm_cvtpd_ps(low), _mm_cvtpd_ps(high)));
  }
#endif
  for (; i < count; ++i) {
    out[i] = ArcCosine(in[i]);
  }
}
