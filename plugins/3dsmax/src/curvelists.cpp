/*
 * Reads the hair settings stored on an object and turns a spline into Bezier control points with a
 * radius and a color for each. ReadHairValues finds the attribute by name and collects its
 * parameters; the caller passes the resulting values to SplineCurveLists, which blends them from
 * root to tip. The three lists run in parallel, with 3 * segments + 1 entries each, or are all
 * empty for a spline without segments.
 */
#include "curvelists.h"

// Host SDK
#include "CustAttrib.h"
#include "ICustAttribContainer.h"
#include "iparamb2.h"
#include "object.h"
#include "spline3d.h"

const wchar_t* const kHairAttributeName = L"orbenza_hair_and_fur_data";

namespace {

// Parameter ids of the hair attribute (2, the delete flag, is not read here).
constexpr ParamID kStartRadius = 0;
constexpr ParamID kEndRadius = 1;
constexpr ParamID kRootColor = 3;
constexpr ParamID kTipColor = 4;
constexpr ParamID kHue = 5;
constexpr ParamID kValue = 6;

const MCHAR* AttributeName(CustAttrib* attribute) {
#if MAX_RELEASE >= 24000
  return attribute->GetName(true);
#else
  return attribute->GetName();
#endif
}

bool IsHairAttribute(CustAttrib* attribute) {
  const MCHAR* name = AttributeName(attribute);
  return name != nullptr && MSTR(name) == MSTR(kHairAttributeName);
}

void ReadFromBlock(IParamBlock2* block, TimeValue t, HairValues& values) {
  if (block == nullptr) {
    return;
  }
  // The call requires an interval, but it is not passed on: the values are good for time t alone.
  Interval validity;
  block->GetValue(kStartRadius, t, values.startRadius, validity, 0);
  block->GetValue(kEndRadius, t, values.endRadius, validity, 0);
  block->GetValue(kRootColor, t, values.rootColor, validity, 0);
  block->GetValue(kTipColor, t, values.tipColor, validity, 0);
  block->GetValue(kHue, t, values.hueVariation, validity, 0);
  block->GetValue(kValue, t, values.valueVariation, validity, 0);
}

}  // namespace

HairValues ReadHairValues(Object* obj, TimeValue t, bool& isHair) {
  HairValues values;
  isHair = false;
  ICustAttribContainer* container = obj->GetCustAttribContainer();
  if (container == nullptr) {
    return values;
  }
  // The search does not stop at the first match, so with several hair attributes the values read
  // last win. An attribute without a parameter block still sets isHair and leaves the values as
  // they were.
  for (int i = 0; i < container->GetNumCustAttribs(); ++i) {
    CustAttrib* attribute = container->GetCustAttrib(i);
    if (attribute != nullptr && IsHairAttribute(attribute)) {
      isHair = true;
      ReadFromBlock(attribute->GetParamBlock(0), t, values);
    }
  }
  return values;
}

CurveLists SplineCurveLists(Spline3D& spline, const HairValues& hair) {
  CurveLists lists;
  const int segments = spline.Segments();
  if (segments <= 0) {
    return lists;
  }
  const bool closed = spline.Closed() != 0;
  for (int k = 0; k < segments; ++k) {
    // Neighboring segments share a knot, so the start point is added for the first one alone and
    // each segment then adds three points. Two segments give 1 + 3 + 3 = 7.
    if (k == 0) {
      lists.points.push_back(spline.InterpBezier3D(0, 0.0f, 0));
    }
    // The last segment of a closed spline runs back to knot 0 and needs that knot's incoming
    // handle: with 4 segments, k = 3 leads to 0, not 4.
    const int next = (closed && k == segments - 1) ? 0 : k + 1;
    lists.points.push_back(spline.GetOutVec(k));
    lists.points.push_back(spline.GetInVec(next));
    lists.points.push_back(spline.InterpBezier3D(k, 1.0f, 0));
  }
  // Must equal the number of points added above. With at least one segment n is 4 or more, so the
  // division by n - 1 is sound.
  const int n = 3 * segments + 1;
  for (int i = 0; i < n; ++i) {
    // The blend follows the point index, not the length along the curve. One segment with radii
    // from 3 to 0 gets about 3, 2, 1 and 0.
    const float u = static_cast<float>(i) / static_cast<float>(n - 1);
    lists.radii.push_back(hair.startRadius + u * (hair.endRadius - hair.startRadius));
    const Color difference(hair.tipColor.r - hair.rootColor.r, hair.tipColor.g - hair.rootColor.g,
                           hair.tipColor.b - hair.rootColor.b);
    lists.colors.push_back(Color(hair.rootColor.r + u * difference.r, hair.rootColor.g + u * difference.g,
                                 hair.rootColor.b + u * difference.b));
  }
  return lists;
}

// Exact comparison without tolerance; a color with a NaN component is not even equal to itself.
bool SameColor(const Color& a, const Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b; }
