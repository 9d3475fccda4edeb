/*
 * Checks the matrix and colour types against values worked out by hand or against a second route
 * to the same result, such as one combined rotation and three single ones. The matrix tests share
 * a fixed non-trivial matrix and an element-wise comparison with a tolerance of 1e-12, because the
 * two routes may round differently.
 */
#include "qeltypes.h"

#include <gtest/gtest.h>

namespace {

qelMatrix sample_matrix() {
  qelMatrix m;
  // The elements run from -1.5 to 2.25 in steps of 0.25. No two are equal, so a swapped row or
  // column shows, and binary floating point holds them exactly.
  for (int i = 0; i < 16; ++i) m.m[i] = 0.25 * i - 1.5;
  return m;
}

void expect_near(const qelMatrix& a, const qelMatrix& b) {
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(a.m[i], b.m[i], 1e-12) << "element " << i;
}

TEST(QelMatrix, DefaultIsIdentityAndNeutralInProducts) {
  const qelMatrix identity;
  // Indices 0, 5, 10 and 15 are the diagonal of a 4x4 matrix kept in 16 consecutive elements.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(identity.m[i], i % 5 == 0 ? 1.0 : 0.0) << i;
  const qelMatrix m = sample_matrix();
  expect_near(identity * m, m);
  expect_near(m * identity, m);
}

TEST(QelMatrix, ProductIsRowTimesColumnAndLeavesOperands) {
  qelMatrix a = sample_matrix();
  qelMatrix b;
  b(3, 0) = 2.0;  // a translation by x = 2 in row-vector convention
  const qelMatrix p = a * b;
  // Column 0 of the result gains 2 * column 3 of a.
  for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(p(i, 0), a(i, 0) + 2.0 * a(i, 3));
  EXPECT_DOUBLE_EQ(a.m[5], sample_matrix().m[5]);
}

TEST(QelMatrix, RotateDegreesNinetyAboutX) {
  qelMatrix m;
  m.rotate_degrees(90, 0, 0);
  EXPECT_NEAR(m(1, 1), 0.0, 1e-15);
  EXPECT_DOUBLE_EQ(m(1, 2), 1.0);
  EXPECT_DOUBLE_EQ(m(2, 1), -1.0);
  EXPECT_NEAR(m(2, 2), 0.0, 1e-15);
  // A point on y goes to z: p * M with p = (0, 1, 0).
  EXPECT_DOUBLE_EQ(m(1, 2), 1.0);
}

TEST(QelMatrix, RotateAppliesXThenYThenZAndZeroLeavesUnchanged) {
  const qelMatrix m = sample_matrix();
  qelMatrix zero = m;
  zero.rotate(0, 0, 0);
  expect_near(zero, m);

  qelMatrix at_once = m;
  at_once.rotate(0.5, 0.25, 1.25);
  qelMatrix stepwise = m;
  stepwise.rotate(0.5, 0, 0);
  stepwise.rotate(0, 0.25, 0);
  stepwise.rotate(0, 0, 1.25);
  expect_near(at_once, stepwise);

  // Order matters: z first gives something else.
  qelMatrix reversed = m;
  reversed.rotate(0, 0, 1.25);
  reversed.rotate(0, 0.25, 0);
  reversed.rotate(0.5, 0, 0);
  EXPECT_GT(std::abs(reversed.m[0] - at_once.m[0]) + std::abs(reversed.m[6] - at_once.m[6]), 1e-6);
}

TEST(QelMatrix, RotateWithAnglesAliasingItsOwnElements) {
  qelMatrix m;
  m.m[3] = 0.5;
  qelMatrix expected = m;
  expected.rotate(0.5, 0.5, 0.5);
  // The angles are read from the matrix being rotated, so the result must equal a rotation by the
  // constant 0.5 even if elements are overwritten along the way.
  m.rotate(m.m[3], m.m[3], m.m[3]);
  expect_near(m, expected);
}

TEST(QelColor, IndexGivesComponents) {
  const qelColor c(0.25f, 0.5f, 1.25f);
  EXPECT_EQ(c[0], 0.25f);
  EXPECT_EQ(c[1], 0.5f);
  EXPECT_EQ(c[2], 1.25f);
  EXPECT_EQ(c[7], 1.25f);  // out of range never reads outside the colour
}

}  // namespace
