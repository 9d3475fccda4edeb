// Builder of spline shapes: the editable spline shape with its knots and handles, or a shape that
// makes no Bezier form.
#include "maxsceneload/scene_builders.h"

// Host SDK and control API
#include "hostrt/shapes_control.h"
#include "splshape.h"

namespace maxscene {

namespace {

Point3 ToPoint3(const Vector3& v) { return Point3(v[0], v[1], v[2]); }

}  // namespace

std::unique_ptr<Object> BuildShapeObject(const ShapeDesc& desc, BuildContext&, std::string& error) {
  if (!desc.canMakeBezier) {
    if (!desc.splines.empty()) {
      error = "a shape that makes no Bezier form holds no splines here";
      return nullptr;
    }
    std::unique_ptr<ShapeObject> shape = hostrt::MakeShapeWithoutBezier();
    shape->SetThickness(0, desc.thickness);
    return shape;
  }
  auto shape = std::make_unique<SplineShape>();
  for (const SplineDesc& spline : desc.splines) {
    Spline3D* made = shape->shape.NewSpline(KTYPE_BEZIER, KTYPE_BEZIER);
    for (const KnotDesc& knot : spline.knots) {
      made->AddKnot(SplineKnot(KTYPE_BEZIER, 0, ToPoint3(knot.point), ToPoint3(knot.inVec), ToPoint3(knot.outVec)));
    }
    made->SetClosed(spline.closed ? 1 : 0);
  }
  shape->SetRenderable(desc.renderable ? TRUE : FALSE);
  shape->SetThickness(0, desc.thickness);
  return shape;
}

}  // namespace maxscene
