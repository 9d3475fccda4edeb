// The hair and fur modifier.
#include "hostrt/hair_control.h"

// Project
#include "hostrt/scene_nodes.h"
#include "hostrt/scene_objects.h"

// Host SDK
#include "inode.h"
#include "splshape.h"
#include "triobj.h"

// Standard library
#include <algorithm>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

namespace hostrt {
namespace {

// World positions of the vertices of the node's evaluated mesh; a temporary mesh is released.
std::vector<Point3> MeshVertices(INode* node, TimeValue t) {
  std::vector<Point3> points;
  Object* obj = node->EvalWorldState(t, TRUE).obj;
  // An empty result stands for a node without a usable mesh, from which ConvertHairsToSplines
  // makes a shape with no strands.
  if (obj == nullptr || !obj->CanConvertToType(triObjectClassID)) {
    return points;
  }
  auto* tri = static_cast<TriObject*>(obj->ConvertToType(t, triObjectClassID));
  if (tri == nullptr) {
    return points;
  }
  const Matrix3 tm = node->GetObjTMAfterWSM(t);
  Mesh& mesh = tri->GetMesh();
  for (int i = 0; i < mesh.getNumVerts(); ++i) {
    points.push_back(mesh.getVert(i) * tm);
  }
  // ConvertToType may return the evaluated object itself, which is not ours to delete; only a
  // separate conversion result is released, after its vertices have been read.
  if (tri != obj) {
    tri->DeleteMe();
  }
  return points;
}

// A strand from root: knots along +Z, bent sideways by an amount that varies with the index.
void AddStrand(BezierShape& shape, const Point3& root, int index, int segments, float length) {
  Spline3D* spline = shape.NewSpline();
  const float step = length / static_cast<float>(segments);
  // Strands whose index is a multiple of 7 stay straight. With length 10, 5 segments and index 2,
  // step is 2 and bend is 0.2, so the last knot lies 0.2 * 25 / 5 = 1 sideways and 10 up.
  const float bend = 0.05f * static_cast<float>(index % 7) * step;
  for (int k = 0; k <= segments; ++k) {
    const float u = static_cast<float>(k);
    const Point3 knot = root + Point3(bend * u * u / static_cast<float>(segments), 0.0f, step * u);
    const Point3 handle(0.0f, 0.0f, step / 3.0f);
    spline->AddKnot(SplineKnot(KTYPE_BEZIER, 0, knot, knot - handle, knot + handle));
  }
}

}  // namespace

HairModifier::HairModifier() : HairModifier(HairSettings()) {}

HairModifier::HairModifier(const HairSettings& settings)
    : Modifier(kHairModifierClass, kHairModifierClass), settings_(settings) {}

INode* HairModifier::ConvertHairsToSplines(INode* instance, TimeValue t) {
  if (instance == nullptr) {
    throw std::invalid_argument("ConvertHairsToSplines: no node given");
  }
  auto shape = std::make_unique<SplineShape>();
  const std::vector<Point3> roots = MeshVertices(instance, t);
  const int count = std::min(static_cast<int>(roots.size()), std::max(settings_.strandCount, 0));
  // At least one segment, since AddStrand divides by this number.
  const int segments = std::max(settings_.strandSegments, 1);
  // Each strand has one knot more than it has segments. The product is taken in 64 bits, and the
  // limit is tested before the first strand is built.
  if (static_cast<long long>(count) * (segments + 1) > kMaxHairKnots) {
    throw std::bad_alloc();
  }
  for (int i = 0; i < count; ++i) {
    AddStrand(shape->shape, roots[static_cast<std::size_t>(i)], i, segments, settings_.strandLength);
  }
  shape->SetRenderable(TRUE);
  // The node is made only after the strands, so a failure while building them leaves no empty node
  // in the scene.
  INode* node = CreateNode(instance->GetName());
  SetNodeObject(node, std::move(shape));
  return node;
}

}  // namespace hostrt
