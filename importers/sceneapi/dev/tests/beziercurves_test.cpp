// Curve sets: their parameters, the order in which they stand, and the optional parts.
#include "beziercurves.h"

#include "curvematerial.h"
#include "node_scene.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using scenetext::Kind;

TEST(BezierCurves, ParametersAndTheirOrder) {
  struct Case {
    const char* name;
    bool full;
    std::vector<std::string> parameters;
  };
  const Case cases[] = {
      {"defaults leave out order, per-point radii and colours", false, {"radius", "fitToCubic", "p", "nvertices"}},
      {"everything set", true, {"radius", "order", "fitToCubic", "p", "nvertices", "pr", "pcol"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    qel::BezierCurves curves("Hair");
    curves.add_point(0, 0, 0);
    curves.add_point(0.5f, 0.25f, 1.25f);
    curves.add_point(1, 1, -8.125f);
    curves.add_curve(3);
    if (c.full) {
      curves.set_order(4);
      curves.set_radius(0.25f);
      curves.set_fit_to_cubic();
      for (float r : {0.5f, 0.25f, 0.125f}) curves.add_point_radius(r);
      for (int i = 0; i < 3; ++i) curves.add_point_color(0.5f, 0.25f, 1.0f);
    }
    EXPECT_EQ(curves.curve_count(), 1u);
    const auto doc = nodetest::read_scene([&](qel::qelSceneapi_oo& scene) { scene.add(curves); });
    const scenetext::Node& object = doc.get(Kind::Object, "Hair");
    const scenetext::Node* geometry = object.find_child(Kind::Geometry);
    ASSERT_NE(geometry, nullptr);
    EXPECT_EQ(geometry->type, "qel_curves");
    std::vector<std::string> names;
    for (const auto& p : geometry->parameters) names.push_back(p.name.text);
    EXPECT_EQ(names, c.parameters);
    EXPECT_EQ(geometry->parameter("radius").number(), c.full ? 0.25 : 1.0);
    EXPECT_EQ(geometry->parameter("fitToCubic").on(), c.full);
    EXPECT_EQ(geometry->parameter("p").array().values, (std::vector<double>{0, 0, 0, 0.5, 0.25, 1.25, 1, 1, -8.125}));
    EXPECT_EQ(geometry->parameter("nvertices").array().integers, std::vector<std::int32_t>{3});
    if (c.full) {
      EXPECT_EQ(geometry->parameter("order").integer(), 4);
      EXPECT_EQ(geometry->parameter("pr").array().kind, 'f');
      EXPECT_EQ(geometry->parameter("pr").array().values, (std::vector<double>{0.5, 0.25, 0.125}));
      EXPECT_EQ(geometry->parameter("pcol").array().kind, 'c');
      EXPECT_EQ(geometry->parameter("pcol").array().count, 9u);
    }
    // No flags, no validation messages for curves.
    EXPECT_EQ(object.find_child(Kind::Flags), nullptr);
    EXPECT_TRUE(doc.find_all(Kind::Error).empty());
  }
}

// Covers what stays out and what does not: a curve set without a material writes only its
// geometry, yet still writes empty "p" and "nvertices" arrays.
TEST(BezierCurves, MaterialOnlyWhenSetAndEmptyArraysStillWritten) {
  qel::BezierCurves bare("Bare");
  qel::BezierCurves dressed("Dressed");
  dressed.add_point(0, 0, 0);
  dressed.add_curve(1);
  dressed.set_material(std::make_shared<qel::CurveMaterial>("curve"));
  const auto doc = nodetest::read_scene([&](qel::qelSceneapi_oo& scene) {
    scene.add(bare);
    bare.define(scene);  // curves have no definition form
    scene.add(dressed);
  });
  // One object for each add; a third would mean that define had written something.
  ASSERT_EQ(doc.find_all(Kind::Object).size(), 2u);

  const scenetext::Node& object = doc.get(Kind::Object, "Bare");
  ASSERT_EQ(object.children.size(), 1u);
  EXPECT_EQ(object.children[0].kind, Kind::Geometry);
  const scenetext::Node& geometry = object.children[0];
  EXPECT_EQ(geometry.parameter("p").array().count, 0u);
  EXPECT_EQ(geometry.parameter("nvertices").array().count, 0u);
  // The define call must also leave no mark on the curves, or a later write could refer to an id
  // that was never defined.
  EXPECT_FALSE(bare.is_defined());

  const scenetext::Node& with_material = doc.get(Kind::Object, "Dressed");
  const scenetext::Node* material = with_material.find_child(Kind::Material, "curve");
  ASSERT_NE(material, nullptr);
  // Offsets give the position in the written text, so this checks that the geometry stands before
  // the material.
  EXPECT_LT(with_material.find_child(Kind::Geometry)->offset, material->offset);
}

TEST(BezierCurves, MemorySizeCountsAllFourArrays) {
  qel::BezierCurves curves("c");
  curves.add_point(0, 0, 0);
  curves.add_point(1, 1, 1);
  curves.add_point_radius(0.5f);
  curves.add_curve(2);
  curves.add_point_color(1, 1, 1);
  // Six coordinates, one radius, one point count and three colour components make 11 elements of 4
  // bytes, 44 in all. The single radius for two points shows that the arrays are counted as
  // filled, not per point.
  EXPECT_EQ(curves.memory_size(), 4u * (6 + 1 + 1 + 3));
}

}  // namespace
