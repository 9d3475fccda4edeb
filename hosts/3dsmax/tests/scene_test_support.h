// Shared by the scene tests: a fresh scene per test, and small matrix helpers.
#pragma once

// Project
#include "host_transforms.h"
#include "hostrt/scene_control.h"

// Host SDK
#include "geom/matrix3.h"
#include "geom/point3.h"
#include "interval.h"

// Third-party
#include <gtest/gtest.h>

namespace scenetest {

class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override { hostrt::ResetScene(); }
  void TearDown() override { hostrt::ResetScene(); }
};

using hosttest::Translation;

inline void ExpectRow(const Matrix3& m, int row, const Point3& expected) {
  const Point3 actual = m.GetRow(row);
  EXPECT_FLOAT_EQ(actual.x, expected.x) << "row " << row;
  EXPECT_FLOAT_EQ(actual.y, expected.y) << "row " << row;
  EXPECT_FLOAT_EQ(actual.z, expected.z) << "row " << row;
}

inline void ExpectInterval(const Interval& actual, TimeValue start, TimeValue end) {
  EXPECT_EQ(actual.Start(), start);
  EXPECT_EQ(actual.End(), end);
}

}  // namespace scenetest
