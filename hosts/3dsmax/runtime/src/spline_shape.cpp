// The editable spline shape object.
#include "splshape.h"

// Host SDK
#include "inode.h"

// An editable shape that hands out its Bezier splines and measures them. MakeBezier copies the
// stored shape into the caller's. The world box is built from the local one, so both rest on the
// same knots and handles.
Class_ID splineShapeClassID(SPLINESHAPE_CLASS_ID, 0);

SplineShape::SplineShape() = default;
SplineShape::~SplineShape() = default;

void SplineShape::MakeBezier(TimeValue t, BezierShape& out) {
  (void)t;
  out = shape;
}

int SplineShape::IsRenderable() { return renderable ? 1 : 0; }

void SplineShape::SetRenderable(BOOL on) { renderable = on; }

void SplineShape::GetLocalBoundBox(TimeValue t, INode* inode, ViewExp* vp, Box3& box) {
  (void)t;
  (void)inode;
  (void)vp;
  box.Init();
  for (int s = 0; s < shape.SplineCount(); ++s) {
    Spline3D* spline = shape.GetSpline(s);
    for (int k = 0; k < spline->KnotCount(); ++k) {
      box += spline->GetKnotPoint(k);
      // A Bezier curve stays within the hull of its control points, so adding the handles makes
      // the box enclose the curve, though it can be larger than needed.
      box += spline->GetInVec(k);
      box += spline->GetOutVec(k);
    }
  }
}

void SplineShape::GetWorldBoundBox(TimeValue t, INode* inode, ViewExp* vp, Box3& box) {
  Box3 local;
  GetLocalBoundBox(t, inode, vp, local);
  box.Init();
  // An empty box has no meaningful corners to transform, so the result stays empty too.
  if (local.IsEmpty()) {
    return;
  }
  const Matrix3 tm = inode != nullptr ? inode->GetObjTMAfterWSM(t) : Matrix3();
  // The three low bits choose max or min for x, y and z. Corner 5 is binary 101 and takes max x,
  // min y and max z. All eight are needed because a rotation can make any of them the outermost.
  for (int corner = 0; corner < 8; ++corner) {
    const Point3 p((corner & 1) ? local.pmax.x : local.pmin.x, (corner & 2) ? local.pmax.y : local.pmin.y,
                   (corner & 4) ? local.pmax.z : local.pmin.z);
    box += p * tm;
  }
}
