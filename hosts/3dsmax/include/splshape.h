// The editable spline shape: a shape object that holds its Bezier splines.
#pragma once

#include "object.h"
#include "shape.h"

extern CoreExport Class_ID splineShapeClassID;

class SplineShape : public ShapeObject {
 public:
  CoreExport SplineShape();
  CoreExport ~SplineShape() override;

  Class_ID ClassID() override { return Class_ID(SPLINESHAPE_CLASS_ID, 0); }
  BOOL CanMakeBezier() override { return TRUE; }
  CoreExport void MakeBezier(TimeValue t, BezierShape& shape) override;
  CoreExport int IsRenderable() override;
  CoreExport void SetRenderable(BOOL on);
  // Bounds of the knots and handles, in object space and through the node's object transform.
  CoreExport void GetLocalBoundBox(TimeValue t, INode* inode, ViewExp* vp, Box3& box) override;
  CoreExport void GetWorldBoundBox(TimeValue t, INode* inode, ViewExp* vp, Box3& box) override;

  BezierShape shape;

 private:
  BOOL renderable = FALSE;
};
