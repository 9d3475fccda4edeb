// Node transforms: the transform of every exported node, and keyed animation for nodes that move
// over the animation range, each key relative to the written transform.

// Own header
#include "sceneexporter.h"

// Project
#include "textconversion.h"

// Host SDK
#include <geom/matrix3.h>
#include <inode.h>

// Standard library
#include <algorithm>
#include <cmath>

namespace {

const char* const kAnimationSuffix = "3ds_animation";

// How far a first key may lie from the identity and still mean no motion.
const double kIdentityTolerance = static_cast<double>(1e-5f);

Matrix3 Identity() {
  Matrix3 identity;
  identity.IdentityMatrix();
  return identity;
}

// The node's transform at t, relative to its parent's when asked.
Matrix3 NodeTransform(INode* node, TimeValue t, bool relativeToParent, Interval* valid) {
  const Matrix3 nodeTM = node->GetNodeTM(t, valid);
  if (!relativeToParent) return nodeTM;
  INode* parent = node->GetParentNode();
  const Matrix3 parentTM = parent != nullptr ? parent->GetNodeTM(t) : Identity();
  return nodeTM * Inverse(parentTM);
}

bool DiffersFromIdentity(const qelMatrix& q) {
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      const double expected = row == column ? 1.0 : 0.0;
      if (std::fabs(expected - q(row, column)) > kIdentityTolerance) return true;
    }
  }
  return false;
}

bool Equal(const qelMatrix& a, const qelMatrix& b) {
  return std::equal(std::begin(a.m), std::end(a.m), std::begin(b.m));
}

}  // namespace

void SceneExporter::ExportTransformAnimation(INode* node, bool relativeToParent, bool exported) {
  Interval valid = FOREVER;
  const Matrix3 rel = NodeTransform(node, range.time, relativeToParent, &valid);
  wrapper->set_transform(ToQelMatrix(rel));

  if (!exported || !options->transformAnimations) return;
  if (valid.Start() <= range.start && valid.End() >= range.end) return;

  qel::FBXAnimation keys(ToNarrow(node->GetName()) + kAnimationSuffix, 0.0f, range.DurationSeconds<double>(), true);
  const Matrix3 inverseRel = Inverse(rel);
  bool hasMotion = false;
  qelMatrix previous;
  range.ForEachFrame([&](TimeValue t) {
    const Matrix3 local = NodeTransform(node, t, relativeToParent, nullptr);
    const qelMatrix q = ToQelMatrix(local * inverseRel);
    const int time = SaturatedInt(range.TimeToMs(t));
    if (t == range.start) {
      keys.add_key(time, q);
      if (DiffersFromIdentity(q)) hasMotion = true;
    } else if (!Equal(q, previous)) {
      keys.add_key(time, q);
      hasMotion = true;
    }
    previous = q;
    return true;
  });
  if (hasMotion) keys.write(*wrapper);
}
