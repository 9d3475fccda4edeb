// The host's value types: strings, filter lists, matrices, boxes, intervals, tables.
#include "geom/box3.h"
#include "geom/matrix3.h"
#include "interval.h"
#include "strclass.h"
#include "tab.h"

#include <cmath>
#include <string>

#include <gtest/gtest.h>

namespace {

TEST(WStrTest, ToCStrIsUtf8) {
  struct Case {
    const char* name;
    const wchar_t* wide;
    std::string narrow;
  };
  // The letters j and z also end the hex escapes before them; a letter from a to f in their place
  // would be read as part of the number. The lone surrogate has no UTF-8 form and becomes U+FFFD,
  // which is EF BF BD.
  const Case cases[] = {
      {"ascii", L"scene.nyv", "scene.nyv"},
      {"latin-1", L"d\u00e9j\u00e0", "d\xC3\xA9j\xC3\xA0"},
      {"outside the BMP", L"\U0001F600", "\xF0\x9F\x98\x80"},
      {"unpaired surrogate", L"a\xD800z", "a\xEF\xBF\xBDz"},
      {"empty", L"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(std::string(WStr(c.wide).ToCStr().data()), c.narrow) << c.name;
  EXPECT_STREQ(CStr("d\xC3\xA9j\xC3\xA0").ToWStr().data(), L"d\u00e9j\u00e0");
  // The byte FF cannot occur in UTF-8, so it is replaced by a single U+FFFD and the text before it
  // is kept.
  EXPECT_STREQ(CStr("bad\xFF").ToWStr().data(), L"bad\uFFFD");
}

TEST(WStrTest, EndsWithWithAndWithoutCase) {
  WStr path(L"C:/Scenes/Frame.NYV");
  EXPECT_TRUE(path.EndsWith(WStr(L".NYV")));
  EXPECT_FALSE(path.EndsWith(WStr(L".nyv")));
  // Passing false as the second argument makes the comparison ignore case; without it the case has
  // to match.
  EXPECT_TRUE(path.EndsWith(WStr(L".nyv"), false));
  EXPECT_TRUE(path.EndsWith(L'V'));
  EXPECT_TRUE(path.EndsWith(L'v', false));
  // A suffix longer than the text is simply no match, while the empty suffix matches. An empty
  // text ends with no character.
  EXPECT_FALSE(path.EndsWith(WStr(L"longer than the path itself, surely")));
  EXPECT_TRUE(path.EndsWith(WStr(L"")));
  WStr empty;
  EXPECT_FALSE(empty.EndsWith(L'/'));
  EXPECT_TRUE(empty.isNull());
}

TEST(WStrTest, DataForWriteEndsAtTheWrittenTerminator) {
  WStr s(L"abc");
  // The argument is room to write in, not the new length. After x and the terminator the length is
  // 1, neither the old 3 nor the requested 10, and the append below continues right after the x.
  wchar_t* buffer = s.dataForWrite(10);
  buffer[0] = L'x';
  buffer[1] = L'\0';
  EXPECT_EQ(s.Length(), 1);
  s += WStr(L"yz");
  EXPECT_STREQ(s.data(), L"xyz");
  // Returns the number of characters written, 7 for "frame-7", and replaces the former content.
  EXPECT_EQ(s.printf(L"%ls-%d", L"frame", 7), 7);
  EXPECT_STREQ(s.data(), L"frame-7");
}

TEST(FilterListTest, PairsOfDescriptionAndPattern) {
  FilterList filters;
  filters.Append(L"Orbenza Nyv(*.nyv)");
  filters.Append(L"*.nyv");
  filters.Append(L"All(*.*)");
  filters.Append(L"*.*");
  // The index counts pairs and not strings: pair 1 consists of the third and fourth appended
  // strings. Past the last pair the answer is null.
  EXPECT_STREQ(filters.GetFilterDescriptor(0), L"Orbenza Nyv(*.nyv)");
  EXPECT_STREQ(filters.GetFilterExtension(0), L"*.nyv");
  EXPECT_STREQ(filters.GetFilterExtension(1), L"*.*");
  EXPECT_EQ(filters.GetFilterDescriptor(2), nullptr);
  const MCHAR* joined = filters;
  // The length is given because the text contains terminators, at which a plain conversion would
  // stop. It is 18 + 5 + 8 + 3 characters, one terminator after each string and one more to close
  // the list, 39 in all.
  std::wstring all(joined, 39);
  EXPECT_EQ(all, std::wstring(L"Orbenza Nyv(*.nyv)\0*.nyv\0All(*.*)\0*.*\0\0", 39));
}

// Compares four rows of three columns, the last row being the translation, with a tolerance
// because products and inverses are rounded.
void ExpectNear(const Matrix3& a, const Matrix3& b) {
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(a[r][c], b[r][c], 1e-5f) << "element " << r << "," << c;
  }
}

TEST(Matrix3Test, RowVectorsAndInverse) {
  Matrix3 identity;
  EXPECT_TRUE(identity.IsIdentity());
  Matrix3 m = RotateZMatrix(0.5f) * ScaleMatrix(Point3(2.0f, 4.0f, 0.5f)) * TransMatrix(Point3(1.0f, -2.0f, 8.0f));
  ExpectNear(m * Inverse(m), identity);
  ExpectNear(Inverse(m) * m, identity);
  // Points carry the translation, vectors do not.
  Matrix3 t = TransMatrix(Point3(1.0f, 2.0f, 3.0f));
  // With the translation, (1,1,1) moves by (1,2,3) to (2,3,4). VectorTransform leaves the
  // translation out and returns the vector as it was.
  EXPECT_EQ(Point3(1.0f, 1.0f, 1.0f) * t, Point3(2.0f, 3.0f, 4.0f));
  EXPECT_EQ(t.VectorTransform(Point3(1.0f, 1.0f, 1.0f)), Point3(1.0f, 1.0f, 1.0f));
  // Row vectors: scale first, then translate.
  Matrix3 st = ScaleMatrix(Point3(2.0f, 2.0f, 2.0f)) * t;
  // (1,0,0) doubles to (2,0,0) and then moves to (3,2,3). Translating first would give (4,4,6), so
  // the result fixes the order of multiplication.
  EXPECT_EQ(Point3(1.0f, 0.0f, 0.0f) * st, Point3(3.0f, 2.0f, 3.0f));
  // A singular matrix inverts to the identity rather than to infinities.
  ExpectNear(Inverse(ScaleMatrix(Point3(0.0f, 1.0f, 1.0f))), identity);
}

TEST(Matrix3Test, OrthogonalizeKeepsAxisLengths) {
  Matrix3 m;
  m.SetRow(0, Point3(2.0f, 0.0f, 0.0f));
  m.SetRow(1, Point3(1.0f, 1.0f, 0.0f));
  m.SetRow(2, Point3(0.0f, 0.5f, 0.5f));
  m.Orthogonalize();
  // The % operator is the dot product, so zero means that the two rows are perpendicular.
  EXPECT_NEAR(m.GetRow(0) % m.GetRow(1), 0.0f, 1e-6f);
  EXPECT_NEAR(m.GetRow(0) % m.GetRow(2), 0.0f, 1e-6f);
  EXPECT_NEAR(m.GetRow(1) % m.GetRow(2), 0.0f, 1e-6f);
  EXPECT_NEAR(m.GetRow(0).Length(), 2.0f, 1e-6f);
  // Row 1 went in as (1,1,0) with the length sqrt(2), and has to keep that length although its
  // direction changes.
  EXPECT_NEAR(m.GetRow(1).Length(), std::sqrt(2.0f), 1e-6f);
}

TEST(Box3Test, EmptyBoxesGrow) {
  Box3 box;
  EXPECT_TRUE(box.IsEmpty());
  box += Box3();
  EXPECT_TRUE(box.IsEmpty()) << "an empty box adds nothing";
  box += Point3(1.0f, 2.0f, 3.0f);
  EXPECT_FALSE(box.IsEmpty());
  // A box around one point has no extent and still is not empty, so a zero width must not be taken
  // as a sign of emptiness.
  EXPECT_EQ(box.Width(), Point3(0.0f, 0.0f, 0.0f));
  box += Box3(Point3(-1.0f, 0.0f, 0.0f), Point3(0.5f, 4.0f, 0.25f));
  EXPECT_EQ(box.pmin, Point3(-1.0f, 0.0f, 0.0f));
  // Each coordinate takes the larger of the point (1,2,3) and the corner (0.5,4,0.25), which gives
  // (1,4,3).
  EXPECT_EQ(box.pmax, Point3(1.0f, 4.0f, 3.0f));
}

TEST(IntervalTest, ForeverNeverAndIntersection) {
  EXPECT_TRUE(FOREVER.InInterval(0));
  EXPECT_TRUE(FOREVER.InInterval(TIME_PosInfinity));
  EXPECT_FALSE(NEVER.InInterval(TIME_NegInfinity));
  EXPECT_TRUE(Interval().Empty());
  Interval a(0, 100);
  // Both ends belong to an interval. The overlap here runs from 50 to 100, while one starting at
  // 101 shares nothing with it.
  EXPECT_EQ(a & Interval(50, 200), Interval(50, 100));
  EXPECT_TRUE((a & Interval(101, 200)).Empty());
  EXPECT_EQ(a & FOREVER, a);
}

TEST(TabTest, InsertAppendDelete) {
  Tab<int> tab;
  int values[] = {1, 2, 3};
  EXPECT_EQ(tab.Append(3, values), 0);
  int nine = 9;
  // The table now holds 1, 9, 2, 3. Position 7 is beyond the end, so the next insert answers -1
  // and changes nothing.
  EXPECT_EQ(tab.Insert(1, 1, &nine), 1);
  EXPECT_EQ(tab.Insert(7, 1, &nine), -1);
  // Removes 1 and 9 and returns the number of elements left, not the number deleted.
  EXPECT_EQ(tab.Delete(0, 2), 2);
  ASSERT_EQ(tab.Count(), 2);
  EXPECT_EQ(tab[0], 2);
  EXPECT_EQ(tab[1], 3);
  EXPECT_EQ(tab.Delete(5, 1), 2) << "out of range deletes nothing";
}

}  // namespace
