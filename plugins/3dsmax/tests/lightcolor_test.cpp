// Colour of photometric lights from their colour temperature.

// Project
#include "lightcolor.h"
#include "plugin_fixture.h"

// Host control (scenes built in code)
#include <hostrt/lights_control.h>

// Third party
#include <gtest/gtest.h>

// Standard library
#include <cmath>
#include <limits>

namespace {

struct ColorCase {
  const char* name;
  float kelvin;
  float x, y;
  float r, g, b;
};

// The renderer's reference colours of the black-body colour computation.
const ColorCase kColorCases[] = {
    {"candle", 1000.0f, 0.65286f, 0.34437f, 1.0000f, 0.1490f, -0.5816f},
    {"incandescent", 2700.0f, 0.45989f, 0.41069f, 0.9855f, 0.6666f, 0.3419f},
    {"halogen", 3000.0f, 0.43697f, 0.40417f, 0.9477f, 0.6816f, 0.4042f},
    {"daylight", 6500.0f, 0.31359f, 0.32379f, 0.7493f, 0.7300f, 0.7464f},
    {"blue_sky", 10000.0f, 0.28070f, 0.28846f, 0.6914f, 0.7337f, 0.8622f},
};

TEST(LightColorTest, TemperaturesGiveTheReferenceColours) {
  for (const ColorCase& c : kColorCases) {
    SCOPED_TRACE(c.name);
    // The references are rounded to five and four decimals: half a unit of the last one.
    const Chromaticity xyz = BlackBodyChromaticity(c.kelvin);
    EXPECT_NEAR(xyz.x, c.x, 5e-6);
    EXPECT_NEAR(xyz.y, c.y, 5e-6);
    const LightRgb rgb = TemperatureColor(c.kelvin);
    EXPECT_NEAR(rgb.r, c.r, 5e-5);
    EXPECT_NEAR(rgb.g, c.g, 5e-5);
    EXPECT_NEAR(rgb.b, c.b, 5e-5);
  }
}

TEST(LightColorTest, RedIsLimitedToOneAndNegativeBlueStays) {
  const LightRgb rgb = TemperatureColor(1000.0f);
  EXPECT_EQ(rgb.r, 1.0f);
  EXPECT_LT(rgb.b, -0.5f);
}

// Chromaticity of the Planckian locus in CIE 1931 (published tables, four decimals).
struct LocusPoint {
  float kelvin;
  float x, y;
};
const LocusPoint kPlanckianLocus[] = {
    {1000.0f, 0.6527f, 0.3446f},  {1500.0f, 0.5857f, 0.3931f},  {2000.0f, 0.5266f, 0.4133f},
    {2500.0f, 0.4770f, 0.4137f},  {3000.0f, 0.4369f, 0.4041f},  {3500.0f, 0.4053f, 0.3907f},
    {4000.0f, 0.3805f, 0.3768f},  {5000.0f, 0.3451f, 0.3516f},  {6000.0f, 0.3221f, 0.3318f},
    {7000.0f, 0.3064f, 0.3166f},  {8000.0f, 0.2952f, 0.3048f},  {9000.0f, 0.2869f, 0.2956f},
    {10000.0f, 0.2807f, 0.2883f}, {20000.0f, 0.2565f, 0.2577f},
};

TEST(LightColorTest, ChromaticityFollowsThePlanckianLocus) {
  for (const LocusPoint& p : kPlanckianLocus) {
    SCOPED_TRACE(p.kelvin);
    const Chromaticity c = BlackBodyChromaticity(p.kelvin);
    // Sampling the spectrum every 10 nm keeps the locus within a few ten-thousandths.
    EXPECT_NEAR(c.x, p.x, 5e-4);
    EXPECT_NEAR(c.y, p.y, 5e-4);
    EXPECT_NEAR(c.x + c.y + c.z, 1.0f, 1e-6);
  }
}

TEST(LightColorTest, PlanckRadianceFollowsPlancksLaw) {
  // At 550 nm and 6500 K: c1 / l^5 / (exp(c2 / (l T)) - 1).
  const double l = static_cast<double>(5.5e-07f);
  const double lt = static_cast<double>(5.5e-07f * 6500.0f);
  const double expected = 3.741832e-16 * std::pow(l, -5.0) / (std::exp(0.01438786 / lt) - 1.0);
  EXPECT_FLOAT_EQ(PlanckRadiance(5.5e-07f, 6500.0f), static_cast<float>(expected));
  EXPECT_EQ(PlanckRadiance(5.5e-07f, 0.0f), 0.0f);
}

// Temperatures without a defined chromaticity give black instead of infinities or NaN: at 100 K
// every sample is zero; at 150 K the samples sum to so little that its reciprocal overflows.
TEST(LightColorTest, TemperaturesWithoutChromaticityGiveBlack) {
  const float cases[] = {0.0f, -500.0f, 100.0f, 150.0f, std::numeric_limits<float>::quiet_NaN()};
  for (float kelvin : cases) {
    SCOPED_TRACE(kelvin);
    const LightRgb rgb = TemperatureColor(kelvin);
    EXPECT_EQ(rgb.r, 0.0f);
    EXPECT_EQ(rgb.g, 0.0f);
    EXPECT_EQ(rgb.b, 0.0f);
  }
  // Zero sums come back as they are.
  const Chromaticity zero = BlackBodyChromaticity(0.0f);
  EXPECT_EQ(zero.x + zero.y + zero.z, 0.0f);
}

class LightColorHostTest : public PluginFixture {};

TEST_F(LightColorHostTest, LightColorReadsTheLightsTemperatureAtTheTime) {
  auto light = hostrt::MakePhotometricLight(LightscapeLight::POINT_TYPE);
  light->AddKelvinKey(0, 1000.0f);
  light->AddKelvinKey(4800, 6500.0f);
  const LightRgb early = LightColor(light.get(), 0);
  const LightRgb late = LightColor(light.get(), 4800);
  EXPECT_EQ(early.r, TemperatureColor(1000.0f).r);
  EXPECT_EQ(early.b, TemperatureColor(1000.0f).b);
  EXPECT_EQ(late.g, TemperatureColor(6500.0f).g);
  EXPECT_NEAR(late.b, 0.7464f, 1e-4);
}

}  // namespace
