// Own header
#include "arccosine.h"

// Standard library
#include <cmath>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define ARCCOSINE_SSE2 1
#endif

namespace {

// asin(x) = x + x * R(x^2) on [0, 0.5], R a rational approximation whose error lies far below
// single precision, so that rounding the double result to float is all that remains.
constexpr double kP[] = {1.66666666666666657415e-01, -3.25565818622400915405e-01, 2.01212532134862925881e-01,
                         -4.00555345006794114027e-02, 7.91534994289814532176e-04, 3.47933107596021167570e-05};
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

#ifdef ARCCOSINE_SSE2
__m128d Select(__m128d mask, __m128d ifSet, __m128d ifClear) {
  return _mm_or_pd(_mm_and_pd(mask, ifSet), _mm_andnot_pd(mask, ifClear));
}

// c[0] + z (c[1] + z (c[2] + ...)), from the last coefficient inwards as in the scalar form.
template <int N>
__m128d Horner(__m128d z, const double (&c)[N]) {
  __m128d r = _mm_set1_pd(c[N - 1]);
  for (int i = N - 2; i >= 0; --i) {
    r = _mm_add_pd(_mm_set1_pd(c[i]), _mm_mul_pd(z, r));
  }
  return r;
}

// Two lanes of ScalarArcCosine, each operation the same one.
__m128d VectorArcCosine(__m128d x) {
  const __m128d ax = _mm_andnot_pd(_mm_set1_pd(-0.0), x);
  const __m128d small = _mm_cmple_pd(ax, _mm_set1_pd(0.5));
  const __m128d z = Select(small, _mm_mul_pd(x, x), _mm_mul_pd(_mm_sub_pd(_mm_set1_pd(1.0), ax), _mm_set1_pd(0.5)));
  const __m128d s = Select(small, x, _mm_sqrt_pd(z));
  const __m128d p = _mm_mul_pd(z, Horner(z, kP));
  const __m128d q = _mm_add_pd(_mm_set1_pd(1.0), _mm_mul_pd(z, Horner(z, kQ)));
  const __m128d asinS = _mm_add_pd(s, _mm_mul_pd(s, _mm_div_pd(p, q)));
  const __m128d twice = _mm_mul_pd(_mm_set1_pd(2.0), asinS);
  const __m128d large = Select(_mm_cmplt_pd(x, _mm_setzero_pd()), _mm_sub_pd(_mm_set1_pd(kPi), twice), twice);
  return Select(small, _mm_sub_pd(_mm_set1_pd(kHalfPi), asinS), large);
}
#endif

}  // namespace

float ArcCosine(float x) { return static_cast<float>(ScalarArcCosine(static_cast<double>(x))); }

void ArcCosines(const float* in, float* out, std::size_t count) {
  std::size_t i = 0;
#ifdef ARCCOSINE_SSE2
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
