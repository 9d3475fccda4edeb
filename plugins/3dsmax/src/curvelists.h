// The values a shape carries into curve geometry: the hair values of its custom attribute, and
// per spline the Bezier control points with a radius and a colour for each.
#pragma once

// Host SDK
#include "color.h"
#include "geom/point3.h"
#include "maxtypes.h"

// Standard library
#include <vector>

class Object;
class Spline3D;

// Name of the custom attribute that the hair script adds to the shapes it makes.
extern const wchar_t* const kHairAttributeName;

// Thickness and colours of hair; the defaults stand for shapes without the hair attribute.
struct HairValues {
  float startRadius = 1.0f;
  float endRadius = 1.0f;
  Color rootColor = Color(0.8f, 0.8f, 0.8f);
  Color tipColor = Color(0.8f, 0.8f, 0.8f);
  float hueVariation = 10.0f;
  float valueVariation = 50.0f;
};

// The hair values of obj at t: every custom attribute named kHairAttributeName, in order, sets
// them from its parameter block 0 (a later one overwrites an earlier one). isHair tells whether
// any such attribute was found.
HairValues ReadHairValues(Object* obj, TimeValue t, bool& isHair);

// One spline as a cubic Bezier curve: the start point, then per segment the out handle of its
// knot, the in handle of the next knot and the segment's end point; radius and colour run
// linearly over the control points from root to tip. A spline without segments gives empty
// lists (it has no curve to draw).
struct CurveLists {
  std::vector<Point3> points;
  std::vector<float> radii;
  std::vector<Color> colors;
};
CurveLists SplineCurveLists(Spline3D& spline, const HairValues& hair);

// Whether root and tip colours are the same, component by component.
bool SameColor(const Color& a, const Color& b);
