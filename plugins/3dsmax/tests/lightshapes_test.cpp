// Emissive meshes of photometric lights with an extent: shape polygons, cylinders and spheres.

// Project
#include "lightshapes.h"
#include "lightcolor.h"
#include "lightexporter.h"
#include "plugin_fixture.h"
#include "scene_capture.h"
#include "triangleobject.h"

// Host control (scenes built in code)
#include <hostrt/lights_control.h>

// Third party
#include <gtest/gtest.h>

// Standard library
#include <cmath>
#include <memory>
#include <vector>

namespace {

using scenetext::Kind;

constexpr double kPi = 3.14159265358979323846;

// Runs one builder on a mesh that has no vertices, which works because the builders derive the
// indices from the point count alone. The result is a flat list with three indices per triangle.
std::vector<int> Triangles(void (*build)(qel::TriangleObject&, int), int points) {
  qel::TriangleObject mesh("m");
  build(mesh, points);
  return mesh.triangles();
}

TEST(LightShapesTest, ShapePolygonsOfThreeAndFourPointsAreTriangulated) {
  EXPECT_EQ(Triangles(AddShapeLightTriangles, 3), (std::vector<int>{0, 1, 2}));
  // Four points are split as a fan from point 0. Any other count tried here gives no triangles,
  // and ExportShapeLight turns that into an error in the scene.
  EXPECT_EQ(Triangles(AddShapeLightTriangles, 4), (std::vector<int>{0, 1, 2, 0, 2, 3}));
  EXPECT_TRUE(Triangles(AddShapeLightTriangles, 5).empty());
  EXPECT_TRUE(Triangles(AddShapeLightTriangles, 0).empty());
}

TEST(LightShapesTest, CylinderOfEightPointsHasTwelveTriangles) {
  // Points 0 to 3 are the first ring and 4 to 7 the second. The first four triangles are the two
  // caps, with the second cap wound the other way so that the caps face away from each other. Then
  // come two triangles per side, the last pair closing the ring from point 3 back to point 0.
  const std::vector<int> expected = {0, 1, 2, 0, 2, 3, 4, 6, 5, 4, 7, 6, 0, 4, 5, 5, 1, 0,
                                     1, 5, 6, 6, 2, 1, 2, 6, 7, 7, 3, 2, 3, 4, 0, 4, 3, 7};
  EXPECT_EQ(Triangles(AddCylinderLightTriangles, 8), expected);
}

TEST(LightShapesTest, CylinderTrianglesStayInsideThePointList) {
  for (int n = 0; n <= 12; ++n) {
    SCOPED_TRACE(n);
    const std::vector<int> triangles = Triangles(AddCylinderLightTriangles, n);
    // The predicate and the builder have to agree for every count, since a caller that trusts the
    // predicate would otherwise write a mesh without triangles. Counts 0 and 1 are the ones that
    // cannot be built.
    EXPECT_EQ(IsCylinderBuildable(n), !triangles.empty());
    for (int index : triangles) {
      EXPECT_GE(index, 0);
      EXPECT_LT(index, n);
    }
    // Rings of one point keep only the closing side.
    const int h = n / 2;
    if (h >= 1) {
      // Each cap of h points has h - 2 triangles and the h sides have two each: 2(h - 2) + 2h = 4h
      // - 4, so 12 for n = 8. For h = 1 that formula would give 0, but the closing side still adds
      // its two. An odd n counts like n - 1: 5 points give h = 2 and 4 triangles.
      EXPECT_EQ(triangles.size(), static_cast<std::size_t>(3 * (h == 1 ? 2 : 4 * h - 4)));
    }
  }
}

TEST(LightShapesTest, SphereHas900UnitNormalsAnd1682Triangles) {
  qel::TriangleObject mesh("sphere");
  AddSphereLightGeometry(mesh, 2.0f);
  // 30 rings of 30 vertices are 900, with three floats each. Between them lie 29 * 29 quads of two
  // triangles, which makes 1682.
  ASSERT_EQ(mesh.vertices().size(), 2700u);
  ASSERT_EQ(mesh.normals().size(), 2700u);
  EXPECT_EQ(mesh.triangles().size(), 3u * 1682u);
  // Vertex 0 is the south pole: the sphere's axis is y, so y is minus the radius and x and z are
  // 0.
  EXPECT_NEAR(mesh.vertices()[0], 0.0f, 1e-6);
  EXPECT_FLOAT_EQ(mesh.vertices()[1], -2.0f);
  EXPECT_NEAR(mesh.vertices()[2], 0.0f, 1e-6);
  // The last ring collapses to the north pole.
  EXPECT_NEAR(mesh.vertices()[3 * 899 + 1], 2.0f, 1e-5);
  for (std::size_t v = 0; v < 900; ++v) {
    // Normals keep length 1 although the radius is 2; they must not be scaled with the vertices.
    const float* n = &mesh.normals()[3 * v];
    EXPECT_NEAR(std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]), 1.0f, 1e-5) << v;
  }
  // Vertex 30 i + j lies on ring i (rising from the south pole) at sector j (from +X towards +Z);
  // sector 29 comes back to sector 0.
  const double ring = kPi / 29.0;
  const float* v30 = &mesh.vertices()[3 * 30];
  EXPECT_NEAR(v30[0], 2.0 * std::sin(ring), 1e-6);
  EXPECT_NEAR(v30[1], -2.0 * std::cos(ring), 1e-6);
  EXPECT_NEAR(v30[2], 0.0, 1e-6);
  const float* v31 = &mesh.vertices()[3 * 31];
  EXPECT_NEAR(v31[0], 2.0 * std::cos(2.0 * kPi / 29.0) * std::sin(ring), 1e-6);
  EXPECT_NEAR(v31[2], 2.0 * std::sin(2.0 * kPi / 29.0) * std::sin(ring), 1e-6);
  // The normal is the vertex divided by the radius, which holds because the sphere is centred on
  // the origin.
  EXPECT_NEAR(mesh.normals()[3 * 31 + 2], v31[2] / 2.0f, 1e-6);
  // Vertex 59 is 30 + 29, sector 29 of ring 1. It repeats the position of vertex 30, so the quads
  // can run through to the seam without wrapping their indices.
  const float* v59 = &mesh.vertices()[3 * 59];
  for (int c = 0; c < 3; ++c) {
    EXPECT_NEAR(v59[c], v30[c], 1e-6) << c;
  }
  // The first quad of ring 0: (0, 1, 31) and (0, 31, 30).
  const std::vector<int> first(mesh.triangles().begin(), mesh.triangles().begin() + 6);
  EXPECT_EQ(first, (std::vector<int>{0, 1, 31, 0, 31, 30}));
}

// Calls the export methods for single shapes directly, without the dispatch in ExportLight. The
// object and material names are therefore the ones the test passes in, and no light counter is
// involved.
class LightShapesHostTest : public PluginFixture {
 protected:
  // Writes the light through the builder and returns the scene.
  template <class Build>
  scenetext::Document Write(Build build) {
    exporter = std::make_unique<LightExporter>(MakeOptions(), Core());
    build(*exporter, capture.oo());
    return capture.Read();
  }

  SceneCapture capture;
  std::unique_ptr<LightExporter> exporter;
};

// The 7 is simply part of the name the tests hand over; it shows that the material name is used as
// given.
const scenetext::Node& MeshLightShader(const scenetext::Document& doc) { return doc.get(Kind::Material, "Panel7"); }

TEST_F(LightShapesHostTest, DiffuseShapeLightOfFourPointsCarriesFourTimesItsLumen) {
  auto light = hostrt::MakePhotometricLight(LightscapeLight::AREA_TYPE);
  light->SetShapePoints(
      {Point3(0.0f, 0.0f, 0.0f), Point3(1.0f, 0.0f, 0.0f), Point3(1.0f, 1.0f, 0.0f), Point3(0.0f, 1.0f, 0.0f)});
  light->SetDistribution(LightscapeLight::DIFFUSE_DIST);
  light->SetFlux(1000.0f);
  light->SetKelvin(6500.0f);
  const scenetext::Document doc = Write([&](LightExporter& e, qel::qelSceneapi_oo& oo) {
    e.ExportShapeLight(light.get(), nullptr, oo, 0, "Panel", "Panel7");
  });
  const scenetext::Node& object = doc.get(Kind::Object, "Panel");
  const scenetext::Node* geometry = object.find(Kind::Geometry);
  ASSERT_NE(geometry, nullptr);
  EXPECT_EQ(geometry->type, "triangles");
  EXPECT_EQ(geometry->parameter("vertices").array().flat_numbers(),
            (std::vector<double>{0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}));
  EXPECT_EQ(geometry->parameter("triangles").array().flat_numbers(), (std::vector<double>{0, 1, 2, 0, 2, 3}));
  const scenetext::Node* shader = MeshLightShader(doc).find(Kind::Shader);
  ASSERT_NE(shader, nullptr);
  EXPECT_EQ(shader->type, "qel_mesh_light");
  EXPECT_TRUE(shader->parameter("lumen").on());
  // A flux of 1000 with the diffuse distribution is written as 4000. The three-point light below,
  // with no distribution set, keeps its 1000.
  EXPECT_DOUBLE_EQ(shader->parameter("power").number(), 4000.0);
  EXPECT_NEAR(shader->parameter("color").number(0), 0.7493, 1e-4);
  EXPECT_NEAR(shader->parameter("color").number(2), 0.7464, 1e-4);
}

TEST_F(LightShapesHostTest, ShapeLightOfFivePointsWritesOnlyTheError) {
  auto light = hostrt::MakePhotometricLight(LightscapeLight::AREA_TYPE);
  light->SetShapePoints(std::vector<Point3>(5, Point3(1.0f, 2.0f, 3.0f)));
  const scenetext::Document doc = Write([&](LightExporter& e, qel::qelSceneapi_oo& oo) {
    e.ExportShapeLight(light.get(), nullptr, oo, 0, "Panel", "Panel7");
  });
  // The point count has to be judged before the object is begun, so that the error does not come
  // with a half-written object.
  EXPECT_EQ(doc.find(Kind::Object), nullptr);
  ASSERT_EQ(doc.texts(Kind::Error).size(), 1u);
  EXPECT_NE(doc.texts(Kind::Error)[0].find("No triangles defined"), std::string::npos);
}

TEST_F(LightShapesHostTest, ShapeLightOfThreePointsHasOneTriangleAndNoFactor) {
  auto light = hostrt::MakePhotometricLight(LightscapeLight::TARGET_AREA_TYPE);
  light->SetShapePoints({Point3(0.0f, 0.0f, 0.0f), Point3(1.0f, 0.0f, 0.0f), Point3(0.0f, 1.0f, 0.0f)});
  light->SetFlux(1000.0f);
  const scenetext::Document doc = Write([&](LightExporter& e, qel::qelSceneapi_oo& oo) {
    e.ExportShapeLight(light.get(), nullptr, oo, 0, "Panel", "Panel7");
  });
  EXPECT_EQ(doc.get(Kind::Object, "Panel").find(Kind::Geometry)->parameter("triangles").array().flat_numbers(),
            (std::vector<double>{0, 1, 2}));
  EXPECT_DOUBLE_EQ(MeshLightShader(doc).find(Kind::Shader)->parameter("power").number(), 1000.0);
}

TEST_F(LightShapesHostTest, CylinderWithFewerThanTwoPointsWritesNothing) {
  auto light = hostrt::MakePhotometricLight(LightscapeLight::CYLINDER_TYPE);
  light->SetShapePoints({Point3(1.0f, 2.0f, 3.0f)});
  const scenetext::Document doc = Write([&](LightExporter& e, qel::qelSceneapi_oo& oo) {
    e.ExportCylinderLight(light.get(), nullptr, oo, 0, "Tube", "Tube0");
  });
  EXPECT_EQ(doc.find(Kind::Object), nullptr);
  // One point makes no ring, so the light is dropped without a message, where a shape light with a
  // wrong point count reports an error.
  EXPECT_TRUE(doc.texts(Kind::Error).empty());
}

TEST_F(LightShapesHostTest, SphereLightOfRadiusTwoIgnoresTheDistribution) {
  auto light = hostrt::MakePhotometricLight(LightscapeLight::SPHERE_TYPE);
  light->SetRadius(2.0f);
  // The distribution that multiplies the power of a four-point shape light by four is set here on
  // purpose: the power at the end must still be the plain 500.
  light->SetDistribution(LightscapeLight::DIFFUSE_DIST);
  light->SetFlux(500.0f);
  const scenetext::Document doc = Write([&](LightExporter& e, qel::qelSceneapi_oo& oo) {
    e.ExportSphereLight(light.get(), nullptr, oo, 0, "Ball", "Ball3");
  });
  const scenetext::Node* geometry = doc.get(Kind::Object, "Ball").find(Kind::Geometry);
  ASSERT_NE(geometry, nullptr);
  const std::vector<double> vertices = geometry->parameter("vertices").array().flat_numbers();
  ASSERT_EQ(vertices.size(), 2700u);
  // The y of vertex 0, the south pole, is minus the radius, so the light's radius of 2 reached the
  // mesh.
  EXPECT_DOUBLE_EQ(vertices[1], -2.0);
  EXPECT_EQ(geometry->parameter("normals").array().flat_numbers().size(), 2700u);
  EXPECT_EQ(geometry->parameter("triangles").array().flat_numbers().size(), 3u * 1682u);
  EXPECT_DOUBLE_EQ(doc.get(Kind::Material, "Ball3").find(Kind::Shader)->parameter("power").number(), 500.0);
}

}  // namespace
