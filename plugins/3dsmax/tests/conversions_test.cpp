// The shared conversions: units, times and matrices.

// Own header
#include "conversions.h"

// Project
#include "plugin_fixture.h"

// Host SDK
#include <geom/matrix3.h>
#include <units.h>

// Third party
#include <gtest/gtest.h>

// Standard library
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

TEST(AnimationRange, CountsWholeFramesAt33Milliseconds) {
  for (const int ticksPerFrame : {160, 80, 200}) {
    const AnimationRange range{320, 320 + 10 * ticksPerFrame, 0, ticksPerFrame};
    EXPECT_EQ(range.TimeToMs(320), 0.0f) << ticksPerFrame;
    EXPECT_EQ(range.TimeToMs(320 + 2 * ticksPerFrame), 66.0f) << ticksPerFrame;
    // Part of a frame does not count.
    EXPECT_EQ(range.TimeToMs(320 + 2 * ticksPerFrame + ticksPerFrame / 2), 66.0f) << ticksPerFrame;
    EXPECT_EQ(range.FrameCount(), 11.0f) << ticksPerFrame;
  }
  const AnimationRange hundredFrames{0, 100 * 160, 0, 160};
  EXPECT_EQ(hundredFrames.TimeToMs(100 * 160), 3300.0f);
  // A range that is not a whole number of frames long.
  const AnimationRange partial{0, 100, 0, 40};
  EXPECT_EQ(partial.FrameCount(), 3.5f);
  // 70 million frames of one tick: the milliseconds lie beyond the range of a 32-bit integer.
  const AnimationRange longRange{0, 100000000, 0, 1};
  EXPECT_EQ(longRange.TimeToMs(70000000), 2310000000.0f);
}

// The scenes hold the durations to the bit, so the two precisions must stay apart.
TEST(AnimationRange, DurationsKeepThePrecisionOfTheirAnimation) {
  struct Case {
    const char* label;
    AnimationRange range;
    float keyed;   // DurationSeconds<double>
    float vertex;  // DurationSeconds<float>
  };
  const Case cases[] = {
      {"3 frames", {0, 2 * 160, 0, 160}, 0x1.958106p-4f, 0x1.958108p-4f},
      {"101 frames", {0, 100 * 160, 0, 160}, 0x1.aa9fbep+1f, 0x1.aa9fcp+1f},
      {"3.5 frames", {0, 100, 0, 40}, 0x1.d91688p-4f, 0x1.d91688p-4f},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.range.DurationSeconds<double>(), c.keyed) << c.label;
    EXPECT_EQ(c.range.DurationSeconds<float>(), c.vertex) << c.label;
  }
}

TEST(AnimationRange, FramesEndAtTheLastFrameAtOrBeforeTheEndOfAnyRange) {
  struct Case {
    const char* label;
    AnimationRange range;
    std::int64_t lastFrame;
    float frameCount;
    std::vector<TimeValue> first;  // the first frames visited
    TimeValue last;                // the last frame visited
  };
  const TimeValue kMax = 2147483647;
  const TimeValue kMin = -2147483647 - 1;
  const Case cases[] = {
      {"ordinary", {0, 100, 0, 10}, 10, 11.0f, {0, 10, 20}, 100},
      {"ending at the last tick", {kMax - 47, kMax, 0, 10}, 4, 5.7f, {kMax - 47, kMax - 37}, kMax - 7},
      {"one frame at the last tick", {kMax, kMax, 0, 160}, 0, 1.0f, {kMax}, kMax},
      {"every tick the host has", {kMin, kMax, 0, 1 << 30}, 3, 5.0f, {kMin, -1073741824}, 1073741824},
      {"end before start", {10, 0, 0, 1}, -1, -9.0f, {}, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.range.LastFrame(), c.lastFrame) << c.label;
    EXPECT_FLOAT_EQ(c.range.FrameCount(), c.frameCount) << c.label;
    std::vector<TimeValue> visited;
    c.range.ForEachFrame([&visited](TimeValue t) {
      visited.push_back(t);
      return visited.size() < 100;
    });
    ASSERT_EQ(static_cast<std::int64_t>(visited.size()), c.lastFrame + 1) << c.label;
    if (visited.empty()) continue;
    EXPECT_TRUE(std::equal(c.first.begin(), c.first.end(), visited.begin())) << c.label;
    EXPECT_EQ(visited.back(), c.last) << c.label;
  }
  // The visit may stop the walk.
  int calls = 0;
  AnimationRange{0, 100, 0, 10}.ForEachFrame([&calls](TimeValue) { return ++calls < 3; });
  EXPECT_EQ(calls, 3);
}

TEST(SaturatedInt, TruncatesAndSaturatesWhereAPlainConversionIsUndefined) {
  EXPECT_EQ(SaturatedInt(1234.9), 1234);
  EXPECT_EQ(SaturatedInt(-1234.9), -1234);
  EXPECT_EQ(SaturatedInt(3e9), 2147483647);
  EXPECT_EQ(SaturatedInt(-3e9), -2147483647 - 1);
  EXPECT_EQ(SaturatedInt(std::nan("")), 0);
  // Light powers come as floats: the largest float below 2^31 still truncates.
  EXPECT_EQ(SaturatedInt(2147483520.0f), 2147483520);
  EXPECT_EQ(SaturatedInt(2147483648.0f), 2147483647);
  EXPECT_EQ(SaturatedInt(-2147483648.0f), -2147483647 - 1);
  EXPECT_EQ(SaturatedInt(std::nanf("")), 0);
}

TEST(ToQelMatrix, PutsRowsFirstAndTheTranslationInRowThree) {
  Matrix3 identity;
  identity.IdentityMatrix();
  const qelMatrix q = ToQelMatrix(identity);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(q.m[i], i % 5 == 0 ? 1.0 : 0.0) << i;

  Matrix3 m(Point3(0.5f, 0.25f, -8.125f), Point3(1.25f, 2.0f, 3.0f), Point3(4.0f, 5.0f, 6.0f),
            Point3(1.0f, 2.0f, 3.0f));
  const double expected[16] = {0.5, 0.25, -8.125, 0, 1.25, 2, 3, 0, 4, 5, 6, 0, 1, 2, 3, 1};
  const qelMatrix converted = ToQelMatrix(m);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(converted.m[i], expected[i]) << i;
}

TEST_F(PluginFixture, UnitsPerMeterFollowsTheSystemUnitTypeOnly) {
  struct Case {
    const char* label;
    int type;
    float factor;
  };
  const Case cases[] = {
      {"inches", UNITS_INCHES, 39.37008f},
      {"feet", UNITS_FEET, 3.28084f},
      {"miles", UNITS_MILES, 0.000621371f},
      {"millimeters", UNITS_MILLIMETERS, 1000.0f},
      {"centimeters", UNITS_CENTIMETERS, 100.0f},
      {"meters", UNITS_METERS, 1.0f},
      {"kilometers", UNITS_KILOMETERS, 0.001f},
      {"unknown type", 7, 1.0f},
      {"negative type", -1, 1.0f},
  };
  for (const Case& c : cases) {
    // The scale the host keeps with the type changes nothing.
    hostrt::SetSceneUnits(c.type, 2.5f);
    EXPECT_FLOAT_EQ(UnitsPerMeter(), c.factor) << c.label;
  }
}

}  // namespace
