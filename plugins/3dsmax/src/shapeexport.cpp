// Shapes and hair as curve geometry.
#include "sceneexporter.h"

// Project
#include "conversions.h"
#include "convertedobject.h"
#include "curvelists.h"
#include "sceneapi.h"
#include "textconversion.h"

// Host SDK
#include "object.h"
#include "shape.h"
#include "spline3d.h"

// Standard library
#include <memory>
#include <vector>

namespace {

// Turns a shape or hair node into one set of cubic Bezier curves and writes it through the
// wrapper. The node's evaluated object is converted to a spline shape, then to a Bezier shape,
// whose splines become point, radius and colour lists. Hair and ordinary shapes share this path
// but differ in which tests they must pass and where the overall radius comes from.
const Class_ID kSplineShapeClass(10, 0);

// Equal root and tip colours need only one diffuse colour; otherwise the material reads the
// colours stored per curve point. Variations are scaled differently: 50 gives a hue of 0.05 but a
// value of 0.5.
std::shared_ptr<qel::Material> CurveMaterialFor(const HairValues& hair) {
  if (SameColor(hair.rootColor, hair.tipColor)) {
    auto diffuse = std::make_shared<qel::Diffuse>("curve");
    diffuse->set_color(hair.rootColor.r, hair.rootColor.g, hair.rootColor.b);
    return diffuse;
  }
  auto material = std::make_shared<qel::CurveMaterial>("curve");
  material->set_vertex_color(true);
  material->set_hue(hair.hueVariation * 0.001f);
  material->set_value(hair.valueVariation * 0.01f);
  return material;
}

}  // namespace

bool SceneExporter::ExportShape(INode* node) {
  const TimeValue t = range.time;
  Object* obj = node->EvalWorldState(t, TRUE).obj;
  if (obj == nullptr) {
    return false;
  }
  ViewExp& view = ip->GetViewExp(nullptr);
  Box3 worldBox;
  obj->GetWorldBoundBox(t, node, &view, worldBox);
  // Grown before the tests below, so a shape that is then skipped still counts towards the scene's
  // bounds.
  sceneBounds += worldBox;

  bool isHair = false;
  const HairValues hair = ReadHairValues(obj, t, isHair);
  // Hair passes regardless of the general curves option and, in an update, even when its node is
  // unchanged.
  if (!isHair && (!options->generalCurves || !IsChanged(node))) {
    return false;
  }

  if (!obj->CanConvertToType(kSplineShapeClass)) {
    return false;
  }
  const ConvertedObject converted(obj, obj->ConvertToType(t, kSplineShapeClass));
  auto* shape = static_cast<ShapeObject*>(converted.get());
  if (shape == nullptr) {
    return false;
  }
  if (!isHair && shape->IsRenderable() == 0) {
    return false;
  }

  BezierShape bezier;
  if (shape->CanMakeBezier()) {
    shape->MakeBezier(t, bezier);
  }

  auto curves = std::make_shared<qel::BezierCurves>(ToNarrow(node->GetName()));
  curves->set_material(CurveMaterialFor(hair));

  std::vector<CurveLists> splines;
  for (int s = 0; s < bezier.SplineCount(); ++s) {
    CurveLists lists = SplineCurveLists(*bezier.GetSpline(s), hair);
    // A spline without segments has no curve; it is left out.
    if (!lists.points.empty()) {
      splines.push_back(std::move(lists));
    }
  }
  for (const CurveLists& lists : splines) {
    for (const Point3& p : lists.points) {
      curves->add_point(p.x, p.y, p.z);
    }
    curves->add_curve(static_cast<int>(lists.points.size()));
    for (float radius : lists.radii) {
      curves->add_point_radius(radius);
    }
    for (const Color& c : lists.colors) {
      curves->add_point_color(c.r, c.g, c.b);
    }
  }

  Box3 localBox;
  obj->GetLocalBoundBox(t, node, &view, localBox);
  if (isHair) {
    const float diagonal = (localBox.pmax - localBox.pmin).FLength();
    // Hair width follows the object's size: a diagonal of 200 with a multiplier of 1 gives a
    // radius of 0.02.
    curves->set_radius((0.0001f * options->curveRadiusMultiplier) * diagonal);
  } else {
    Interval forever = FOREVER;
    curves->set_radius(shape->GetThickness(t, forever) * options->curveRadiusMultiplier);
  }
  curves->set_order(4);
  curves->write(*wrapper);
  return true;
}
