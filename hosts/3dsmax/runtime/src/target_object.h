// The target object that camera and light targets carry, geometry that renders nothing; and the
// dummy helper that group heads and nodes imported without geometry carry.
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

class DummyObject : public RuntimeObject<HelperObject> {
 public:
  DummyObject() : RuntimeObject(Class_ID(DUMMY_CLASS_ID, 0), L"Dummy") {}
};

}  // namespace hostrt
