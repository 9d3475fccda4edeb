// Shapes other than the editable spline shape.
#include "hostrt/shapes_control.h"

// Project
#include "runtime_object.h"

// Host SDK
#include "plugapi.h"

namespace hostrt {
namespace {

// A shape that reports it can convert to the spline shape class or its own class, yet answers both
// requests with itself.
class ShapeWithoutBezier : public RuntimeObject<ShapeObject> {
 public:
  ShapeWithoutBezier() : RuntimeObject(Class_ID(0x47a10001, 0x2c5b0e11), L"ProceduralShape") {}

  int CanConvertToType(Class_ID obtype) override {
    return obtype == Class_ID(SPLINESHAPE_CLASS_ID, 0) || obtype == ClassID() ? 1 : 0;
  }
  Object* ConvertToType(TimeValue t, Class_ID obtype) override {
    (void)t;
    // No new object is made, so the caller has no separate result to release.
    return CanConvertToType(obtype) ? this : nullptr;
  }
};

}  // namespace

std::unique_ptr<ShapeObject> MakeShapeWithoutBezier() { return std::make_unique<ShapeWithoutBezier>(); }

}  // namespace hostrt
