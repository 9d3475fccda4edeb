// The single-precision arc cosine of the corner weights.

// Own header
#include "arccosine.h"

// Third party
#include <gtest/gtest.h>

// Standard library
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace {

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof(float)) == 0; }

float CorrectlyRounded(float x) { return static_cast<float>(std::acos(static_cast<long double>(x))); }

TEST(ArcCosineTest, EdgesOfTheRangeAndOfItsPieces) {
  struct Case {
    const char* name;
    float x;
    float expected;
  };
  const float below = std::nextafter(0.5f, 0.0f);
  const float above = std::nextafter(0.5f, 1.0f);
  const Case cases[] = {
      {"one", 1.0f, 0.0f},
      {"minus one", -1.0f, CorrectlyRounded(-1.0f)},
      {"zero", 0.0f, CorrectlyRounded(0.0f)},
      {"minus zero", -0.0f, CorrectlyRounded(0.0f)},
      {"half", 0.5f, CorrectlyRounded(0.5f)},
      {"minus half", -0.5f, CorrectlyRounded(-0.5f)},
      {"just below half", below, CorrectlyRounded(below)},
      {"just above half", above, CorrectlyRounded(above)},
      {"just below one", std::nextafter(1.0f, 0.0f), CorrectlyRounded(std::nextafter(1.0f, 0.0f))},
      {"smallest subnormal", std::numeric_limits<float>::denorm_min(), CorrectlyRounded(0.0f)},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(SameBits(ArcCosine(c.x), c.expected)) << c.name << ": " << ArcCosine(c.x);
  }
  EXPECT_TRUE(std::isnan(ArcCosine(std::numeric_limits<float>::quiet_NaN())));
  EXPECT_EQ(ArcCosine(-1.0f), 3.14159274f);
}

TEST(ArcCosineTest, RunsAgreeWithSingleValuesAndAreCorrectlyRounded) {
  // Every 997th float of [0, 1] and its negative, then NaN, in a run whose length is no multiple of
  // four, so that both the SIMD body and the scalar tail are read.
  std::vector<float> in;
  for (std::uint32_t bits = 0;; bits += 997) {
    float x;
    std::memcpy(&x, &bits, sizeof x);
    if (x > 1.0f) break;
    in.push_back(x);
    in.push_back(-x);
  }
  in.push_back(std::numeric_limits<float>::quiet_NaN());
  if (in.size() % 4 == 0) in.push_back(0.25f);
  std::vector<float> out(in.size());
  ArcCosines(in.data(), out.data(), in.size());
  std::size_t misrounded = 0;
  for (std::size_t i = 0; i < in.size(); ++i) {
    ASSERT_TRUE(SameBits(out[i], ArcCosine(in[i]))) << in[i];
    if (!std::isnan(in[i]) && !SameBits(out[i], CorrectlyRounded(in[i]))) ++misrounded;
  }
  EXPECT_EQ(misrounded, 0u);
  // In place, as the corner weights use it.
  std::vector<float> same = in;
  ArcCosines(same.data(), same.data(), same.size());
  EXPECT_EQ(std::memcmp(same.data(), out.data(), out.size() * sizeof(float)), 0);
}

}  // namespace
