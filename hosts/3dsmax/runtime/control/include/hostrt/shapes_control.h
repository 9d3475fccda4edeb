// Control API of shapes beyond the editable spline shape (SplineShape, splshape.h, which tests
// and loaders build directly: knots through BezierShape::NewSpline and Spline3D::AddKnot,
// SetRenderable, ShapeObject::SetThickness).
#pragma once

// Host SDK
#include "object.h"

// Standard library
#include <memory>

namespace hostrt {

// A renderable shape that converts to the spline shape class (itself, no temporary) but makes no
// Bezier form, as some procedural shapes do. Its bounding boxes are empty.
std::unique_ptr<ShapeObject> MakeShapeWithoutBezier();

}  // namespace hostrt
