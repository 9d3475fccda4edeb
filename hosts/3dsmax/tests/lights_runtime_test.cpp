// The runtime's standard, photometric and sky lights.

// Host stand-in control
#include "hostrt/lights_control.h"
#include "hostrt/materials_objects.h"
#include "hostrt/reset.h"

// Host SDK
#include "iparamb2.h"

// Third party
#include <gtest/gtest.h>

// Standard library
#include <stdexcept>
#include <vector>

namespace {

// Resets the host on both sides of a test, so neither earlier leftovers nor this test's own lights
// and maps reach the next one.
class LightsRuntimeTest : public ::testing::Test {
 protected:
  void SetUp() override { hostrt::ResetHost(); }
  void TearDown() override { hostrt::ResetHost(); }
};

TEST_F(LightsRuntimeTest, StandardLightClassFollowsItsType) {
  // Pairs a light type with the first part of its class ID; the second part is 0 for all of them.
  struct Case {
    int type;
    unsigned long classA;
  };
  const Case cases[] = {{OMNI_LIGHT, OMNI_LIGHT_CLASS_ID},
                        {TSPOT_LIGHT, SPOT_LIGHT_CLASS_ID},
                        {DIR_LIGHT, DIR_LIGHT_CLASS_ID},
                        {FSPOT_LIGHT, FSPOT_LIGHT_CLASS_ID},
                        {TDIR_LIGHT, TDIR_LIGHT_CLASS_ID}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    auto light = hostrt::MakeStandardLight(c.type);
    EXPECT_EQ(light->Type(), c.type);
    EXPECT_EQ(light->SuperClassID(), static_cast<SClass_ID>(LIGHT_CLASS_ID));
    // The expected value depends on the row: only the omni light converts to the omni class, and
    // the spot and directional lights must refuse. Each light still counts as a subclass of its
    // own class.
    EXPECT_EQ(light->CanConvertToType(Class_ID(OMNI_LIGHT_CLASS_ID, 0)) != 0, c.type == OMNI_LIGHT);
    EXPECT_TRUE(light->IsSubClassOf(Class_ID(c.classA, 0)));
  }
  // A number that is none of the five types throws instead of falling back to some default light.
  EXPECT_THROW(hostrt::MakeStandardLight(7), std::invalid_argument);
}

TEST_F(LightsRuntimeTest, StandardLightValuesAreKeyed) {
  auto light = hostrt::MakeStandardLight(OMNI_LIGHT);
  light->AddIntensityKey(0, 1.0f);
  light->AddIntensityKey(100, 3.0f);
  light->SetColor(Point3(255.0f, 128.0f, 0.0f));
  Interval valid = FOREVER;
  // Halfway between the keys the value is 1 + (3 - 1) * 0.5 = 2. Since it changes with time, the
  // validity passed in as FOREVER shrinks to the single time 50.
  EXPECT_FLOAT_EQ(light->GetIntensity(50, valid), 2.0f);
  EXPECT_EQ(valid.Start(), 50);
  EXPECT_EQ(valid.End(), 50);
  Interval always = FOREVER;
  // The colour has no keys, so reading it must leave the interval untouched.
  const Point3 color = light->GetRGBColor(30, always);
  EXPECT_FLOAT_EQ(color.y, 128.0f);
  EXPECT_TRUE(always == FOREVER);
  // After the last key the value is held and not extrapolated.
  EXPECT_FLOAT_EQ(light->GetIntensity(200), 3.0f);
}

TEST_F(LightsRuntimeTest, PhotometricLightAnswersItsShapeAndWebBlock) {
  auto light = hostrt::MakePhotometricLight(LightscapeLight::CYLINDER_TYPE);
  light->SetShapePoints({Point3(1.0f, 0.0f, 0.0f), Point3(2.0f, 0.0f, 0.0f), Point3(3.0f, 0.0f, 0.0f)});
  // The result is the full number of points whatever the buffer holds. A null buffer with count 0
  // therefore asks for the size, and a buffer of two receives two points while the answer stays 3.
  EXPECT_EQ(light->GetShape(nullptr, 0), 3);
  std::vector<Point3> two(2);
  EXPECT_EQ(light->GetShape(two.data(), 2), 3);
  EXPECT_FLOAT_EQ(two[1].x, 2.0f);
  EXPECT_TRUE(light->IsSubClassOf(LIGHTSCAPE_LIGHT_CLASS));
  EXPECT_EQ(light->Type(), LightscapeLight::CYLINDER_TYPE);

  light->SetDistribution(LightscapeLight::WEB_DIST);
  light->SetWebFile(L"lamp.ies");
  light->SetWebRotation(10.0f, 20.0f, 30.0f);
  // The web settings are read back through the parameter block: parameter 0 is the file, and 1 and
  // 3 are the first and last rotation angles.
  IParamBlock2* web = light->GetParamBlockByID(3);
  ASSERT_NE(web, nullptr);
  EXPECT_EQ(web->SuperClassID(), static_cast<SClass_ID>(0x82));
  EXPECT_EQ(std::wstring(web->GetStr(0, 0, 0)), L"lamp.ies");
  EXPECT_FLOAT_EQ(web->GetFloat(1, 0, 0), 10.0f);
  EXPECT_FLOAT_EQ(web->GetFloat(3, 0, 0), 30.0f);
  EXPECT_EQ(light->GetDistribution(), LightscapeLight::WEB_DIST);

  light->SetFlux(1200.0f);
  light->AddKelvinKey(0, 3000.0f);
  light->AddKelvinKey(100, 5000.0f);
  EXPECT_FLOAT_EQ(light->GetResultingFlux(0), 1200.0f);
  // Kelvin is interpolated between its keys: 3000 + (5000 - 3000) * 0.5 = 4000.
  EXPECT_FLOAT_EQ(light->GetKelvin(50), 4000.0f);
  EXPECT_THROW(hostrt::MakePhotometricLight(531), std::invalid_argument);
  EXPECT_THROW(hostrt::MakePhotometricLight(544), std::invalid_argument);
}

TEST_F(LightsRuntimeTest, SkyLightSubsAreItsBlocks) {
  auto sky = hostrt::MakeSkyLight();
  Texmap* map = hostrt::KeepTexmap(std::make_unique<hostrt::BitmapTexture>(L"sky.png"));
  // Both calls return the index of the new sub. The first is a sub without an object, so
  // SubAnim(0) is null and code that walks the subs has to expect that.
  EXPECT_EQ(sky->AddOtherSub(), 0);
  EXPECT_EQ(sky->AddMapBlock(map), 1);
  EXPECT_EQ(sky->NumSubs(), 2);
  EXPECT_EQ(sky->SubAnim(0), nullptr);
  auto* block = dynamic_cast<IParamBlock2*>(sky->SubAnim(1));
  ASSERT_NE(block, nullptr);
  Texmap* read = nullptr;
  Interval validity;
  // The map is parameter 2 of the block, and it must come back as the same pointer, not as a copy.
  EXPECT_TRUE(block->GetValue(2, 0, read, validity, 0));
  EXPECT_EQ(read, map);
  EXPECT_TRUE(sky->CanConvertToType(SKY_LIGHT_CLASS_ID));
  EXPECT_FALSE(sky->CanConvertToType(Class_ID(OMNI_LIGHT_CLASS_ID, 0)));
}

}  // namespace
