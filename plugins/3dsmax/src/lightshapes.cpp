/*
 * Turns a photometric light that has an extent into an emissive triangle mesh in the renderer's
 * scene. An export method first fills in the vertices, either from the host light's own shape
 * points or from a computed sphere, then adds triangles that refer to them by index, and last
 * hands the mesh to one shared step that attaches the area light material and writes it. The
 * layout functions keep no state and number vertices from 0, so they need a mesh that is still
 * empty when its points go in.
 */
#include "lightshapes.h"

// Project
#include "lightcolor.h"
#include "lightexporter.h"
#include "lightvalues.h"
#include "sceneapi.h"

// Host SDK
#include "lslights.h"

// Standard library
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kSphereRings = 30;
constexpr int kSphereSectors = 30;
constexpr double kPi = 3.14159265358979323846;
constexpr int kDiffuseDistribution = 2;

// Asks the light twice: the call with a null buffer yields only the count, the second fills a
// buffer of that size. A count of zero or below gives an empty vector and skips the second call.
std::vector<Point3> ShapePoints(LightscapeLight* light) {
  const int count = light->GetShape(nullptr, 0);
  std::vector<Point3> points(count > 0 ? static_cast<std::size_t>(count) : 0);
  if (!points.empty()) {
    light->GetShape(points.data(), count);
  }
  return points;
}

// Keeps the host's order, so point i becomes vertex i; the triangle functions count on that.
void AddPoints(qel::TriangleObject& mesh, const std::vector<Point3>& points) {
  for (const Point3& p : points) {
    mesh.add_vertex(p.x, p.y, p.z);
  }
}

// Gives the mesh its emissive material and writes it at once.
void WriteLightMesh(const std::shared_ptr<qel::TriangleObject>& mesh, LightscapeLight* light, qel::qelSceneapi_oo& oo,
                    TimeValue t, const std::string& lightName, float lumenFactor) {
  auto material = std::make_shared<qel::AreaLightMaterial>(lightName);
  const LightRgb color = LightColor(light, t);
  material->set_color(color.r, color.g, color.b);
  material->set_lumen(LightLumen(light, 0) * lumenFactor);
  mesh->set_material(material);
  mesh->write(oo);
}

}  // namespace

void AddShapeLightTriangles(qel::TriangleObject& mesh, int pointCount) {
  if (pointCount == 3) {
    mesh.add_triangle(0, 1, 2);
  } else if (pointCount == 4) {
    mesh.add_triangle(0, 1, 2);
    mesh.add_triangle(0, 2, 3);
  }
}

bool IsCylinderBuildable(int pointCount) { return pointCount >= 2; }

void AddCylinderLightTriangles(qel::TriangleObject& mesh, int pointCount) {
  if (!IsCylinderBuildable(pointCount)) {
    return;
  }
  const int n = pointCount;
  // Points 0 to h - 1 form the first ring, h to 2h - 1 the second. Eight points give h = 4 and the
  // first cap fan (0, 1, 2), (0, 2, 3).
  const int h = n / 2;
  for (int i = 1; i <= h - 2; ++i) {
    mesh.add_triangle(0, i, i + 1);
  }
  // The second cap winds the other way, (4, 6, 5) and (4, 7, 6) for h = 4, so that the two caps
  // face opposite directions.
  for (int i = 1; i <= h - 2; ++i) {
    mesh.add_triangle(h, h + i + 1, h + i);
  }
  // Two triangles per side quad: (0, 4, 5) and (5, 1, 0) for h = 4 and i = 0. The loop ends at h -
  // 2 because i + 1 must stay inside the ring.
  for (int i = 0; i <= h - 2; ++i) {
    mesh.add_triangle(i, h + i, h + i + 1);
    mesh.add_triangle(h + i + 1, i + 1, i);
  }
  // Joins the last points of the rings back to their first ones: (3, 4, 0) and (4, 3, 7) for eight
  // points.
  mesh.add_triangle(h - 1, h, 0);
  mesh.add_triangle(h, h - 1, n - 1);
}

void AddSphereLightGeometry(qel::TriangleObject& mesh, float radius) {
  // Dividing by one less than the count puts both ends on the grid: rings 0 and 29 land on the
  // poles, and sector 29 comes round to sector 0, which gives the seam a second column of
  // vertices.
  const float dR = 1.0f / (kSphereRings - 1);
  const float dS = 1.0f / (kSphereSectors - 1);
  for (int i = 0; i < kSphereRings; ++i) {
    for (int j = 0; j < kSphereSectors; ++j) {
      const double ring = kPi * i * dR;
      const double sector = 2.0 * kPi * j * dS;
      const float y = static_cast<float>(std::sin(-kPi / 2.0 + ring));
      const float x = static_cast<float>(std::cos(sector) * std::sin(ring));
      const float z = static_cast<float>(std::sin(sector) * std::sin(ring));
      mesh.add_vertex(x * radius, y * radius, z * radius);
      // On the unit sphere a position is also its outward normal, so only the vertex is scaled.
      mesh.add_normal(x, y, z);
    }
  }
  for (int i = 0; i < kSphereRings - 1; ++i) {
    for (int j = 0; j < kSphereSectors - 1; ++j) {
      // Vertices were added ring by ring, so (i, j) has index 30 * i + j. For i = 1 and j = 2, a
      // is 32 and b is 62, which gives (32, 33, 63) and (32, 63, 62).
      const int a = kSphereSectors * i + j;
      const int b = kSphereSectors * (i + 1) + j;
      mesh.add_triangle(a, a + 1, b + 1);
      mesh.add_triangle(a, b + 1, b);
    }
  }
}

float ShapeLightFactor(int distribution) { return distribution == kDiffuseDistribution ? 4.0f : 1.0f; }

void LightExporter::ExportShapeLight(LightscapeLight* light, INode* /*node*/, qel::qelSceneapi_oo& oo, TimeValue t,
                                     std::string nodeName, const std::string& lightName) {
  auto mesh = std::make_shared<qel::TriangleObject>(std::move(nodeName));
  const std::vector<Point3> points = ShapePoints(light);
  AddPoints(*mesh, points);
  // A count other than three or four adds no triangles, yet the mesh is still written with its
  // vertices.
  AddShapeLightTriangles(*mesh, static_cast<int>(points.size()));
  WriteLightMesh(mesh, light, oo, t, lightName, ShapeLightFactor(light->GetDistribution()));
}

void LightExporter::ExportCylinderLight(LightscapeLight* light, INode* /*node*/, qel::qelSceneapi_oo& oo, TimeValue t,
                                        std::string nodeName, const std::string& lightName) {
  const std::vector<Point3> points = ShapePoints(light);
  // Too few points to name both rings: nothing to write.
  if (!IsCylinderBuildable(static_cast<int>(points.size()))) {
    return;
  }
  auto mesh = std::make_shared<qel::TriangleObject>(std::move(nodeName));
  AddPoints(*mesh, points);
  AddCylinderLightTriangles(*mesh, static_cast<int>(points.size()));
  WriteLightMesh(mesh, light, oo, t, lightName, 1.0f);
}

void LightExporter::ExportSphereLight(LightscapeLight* light, INode* /*node*/, qel::qelSceneapi_oo& oo, TimeValue t,
                                      std::string nodeName, const std::string& lightName) {
  auto mesh = std::make_shared<qel::TriangleObject>(std::move(nodeName));
  AddSphereLightGeometry(*mesh, LightRadius(light, 0));
  WriteLightMesh(mesh, light, oo, t, lightName, 1.0f);
}
