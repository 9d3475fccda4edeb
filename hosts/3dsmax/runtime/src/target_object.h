// The target object that camera and light targets carry: geometry that renders nothing.
#pragma once

// Project
#include "runtime_object.h"

// Host SDK
#include "object.h"
#include "plugapi.h"

namespace hostrt {

class TargetObject : public RuntimeObject<GeomObject> {
 public:
  TargetObject() : RuntimeObject(Class_ID(TARGET_CLASS_ID, 0), L"Target") {}
  int IsRenderable() override { return 0; }
};

}  // namespace hostrt
