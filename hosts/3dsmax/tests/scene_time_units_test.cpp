// Time slider, animation range, frame rate and the system unit, under the names of each host version.

// Project
#include "scene_test_support.h"

// Host SDK
#include "GetCOREInterface.h"
#include "units.h"

// Third-party
#include <gtest/gtest.h>

// Standard library
#include <stdexcept>
#include <vector>

namespace {

// The inherited SetUp resets the scene before each test, so time, range, frame rate and units left
// over from one test do not reach the next.
class SceneTimeUnitsTest : public scenetest::SceneTest {};

// The host renamed the unit functions at release 24000. This helper and ScaleIn hide the
// difference, so the same expectations hold for both sets of names.
void ReadUnits(int* type, float* scale) {
#if MAX_RELEASE >= 24000
  GetSystemUnitInfo(type, scale);
#else
  GetMasterUnitInfo(type, scale);
#endif
}

double ScaleIn(int type) {
#if MAX_RELEASE >= 24000
  return GetSystemUnitScale(type);
#else
  return GetMasterScale(type);
#endif
}

TEST_F(SceneTimeUnitsTest, FreshSceneHasTheHostDefaults) {
  Interface* core = GetCOREInterface();
  EXPECT_EQ(core->GetTime(), 0);
  EXPECT_EQ(GetTicksPerFrame(), 160);
  // At 160 ticks per frame, 16000 ticks make a range of 100 frames.
  EXPECT_EQ(core->GetAnimRange(), Interval(0, 16000));
  // Starts from values the call is not expected to return, so an output left unwritten fails the
  // checks.
  int type = -1;
  float scale = 0.0f;
  ReadUnits(&type, &scale);
  EXPECT_EQ(type, UNITS_INCHES);
  EXPECT_FLOAT_EQ(scale, 1.0f);
}

TEST_F(SceneTimeUnitsTest, TimeSliderRangeAndFrameRate) {
  Interface* core = GetCOREInterface();
  // FALSE suppresses the redraw, so the count stays at 0; the default argument in the next call
  // requests one and takes it to 1.
  core->SetTime(320, FALSE);
  EXPECT_EQ(core->GetTime(), 320);
  EXPECT_EQ(hostrt::RedrawRequestCount(), 0);
  core->SetTime(480);
  EXPECT_EQ(core->GetTime(), 480);
  EXPECT_EQ(hostrt::RedrawRequestCount(), 1);
  hostrt::SetSceneTime(-160);
  EXPECT_EQ(core->GetTime(), -160);

  hostrt::SetAnimationRange(0, 100);
  // Changing the frame rate does not rescale the range: 0..100 stays in ticks.
  hostrt::SetSceneTicksPerFrame(10);
  EXPECT_EQ(core->GetAnimRange(), Interval(0, 100));
  EXPECT_EQ(GetTicksPerFrame(), 10);
  core->SetAnimRange(Interval(-50, 50));
  EXPECT_EQ(core->GetAnimRange(), Interval(-50, 50));

  // The control API throws for a reversed range or a zero rate, whereas the host's own
  // SetTicksPerFrame ignores -4 without a sign. In each case the earlier values, 10 and -50..50,
  // remain.
  EXPECT_THROW(hostrt::SetAnimationRange(100, 0), std::invalid_argument);
  EXPECT_THROW(hostrt::SetSceneTicksPerFrame(0), std::invalid_argument);
  SetTicksPerFrame(-4);
  EXPECT_EQ(GetTicksPerFrame(), 10);
  EXPECT_EQ(core->GetAnimRange(), Interval(-50, 50));
}

TEST_F(SceneTimeUnitsTest, UnitSettingIsReportedAsGiven) {
  struct UnitCase {
    const char* name;
    int type;
    float scale;
  };
  const std::vector<UnitCase> cases = {
      {"inches", UNITS_INCHES, 1.0f},
      {"feet", UNITS_FEET, 2.5f},
      {"miles", UNITS_MILES, 1.0f},
      {"millimeters", UNITS_MILLIMETERS, 0.5f},
      {"centimeters", UNITS_CENTIMETERS, 1.0f},
      {"meters", UNITS_METERS, 1.0f},
      {"kilometers", UNITS_KILOMETERS, 0.25f},
      {"unknown type kept", 7, 1.0f},
  };
  // The last case uses a type outside the named units, 7, which must be stored and returned
  // unchanged instead of being rejected.
  for (const UnitCase& c : cases) {
    SCOPED_TRACE(c.name);
    hostrt::SetSceneUnits(c.type, c.scale);
    int type = -1;
    float scale = 0.0f;
    ReadUnits(&type, &scale);
    EXPECT_EQ(type, c.type);
    EXPECT_FLOAT_EQ(scale, c.scale);
  }
  // Both outputs may be null; the check is that the call returns.
  ReadUnits(nullptr, nullptr);
}

TEST_F(SceneTimeUnitsTest, UnitScaleConvertsOneSceneUnitIntoTheAskedType) {
  // One scene unit is 2 cm here, so it measures 20 mm or 0.02 m: the type scale and the unit's own
  // multiplier both enter the result.
  hostrt::SetSceneUnits(UNITS_CENTIMETERS, 2.0f);
  EXPECT_DOUBLE_EQ(ScaleIn(UNITS_MILLIMETERS), 20.0);
  EXPECT_DOUBLE_EQ(ScaleIn(UNITS_METERS), 0.02);
  hostrt::SetSceneUnits(UNITS_INCHES, 1.0f);
  EXPECT_NEAR(ScaleIn(UNITS_CENTIMETERS), 2.54, 1e-12);
  EXPECT_DOUBLE_EQ(ScaleIn(UNITS_FEET), 1.0 / 12.0);
  // A type without a known length gives 1.0 as a neutral factor.
  EXPECT_DOUBLE_EQ(ScaleIn(42), 1.0);
}

}  // namespace
