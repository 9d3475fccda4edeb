// Base helper of the runtime's concrete objects: class id and class name as the host has them, and the
// temporaries that ConvertToType hands out, which the caller releases with DeleteMe.
#pragma once

// Project
#include "temporaries.h"

// Host SDK
#include "maxtypes.h"
#include "object.h"
#include "strclass.h"

// Standard library
#include <string>
#include <utility>

namespace hostrt {

// Base is the SDK class the object implements (GeomObject, ShapeObject, LightObject, GenCamera ...);
// its super class id comes from there. An object owned by the scene ignores DeleteThis (the scene frees
// it at reset); a temporary is freed by DeleteThis (through DeleteMe) and leaves the count.
template <class Base>
class RuntimeObject : public Base {
 public:
  RuntimeObject(Class_ID classId, std::wstring className) : classId_(classId), className_(std::move(className)) {}
  ~RuntimeObject() override {
    if (temporary_) TemporaryReleased();
  }

  Class_ID ClassID() override { return classId_; }
#if MAX_RELEASE >= 24000
  using Base::GetClassName;
  void GetClassName(MSTR& s, bool localized) const override {
    (void)localized;
    s = MSTR(className_.c_str());
  }
#else
  void GetClassName(MSTR& s) override { s = MSTR(className_.c_str()); }
#endif

  void DeleteThis() override {
    if (temporary_) delete this;
  }

  // Marks a freshly made object as a temporary for the caller of ConvertToType; returns it.
  Object* MarkTemporary() {
    if (!temporary_) {
      temporary_ = true;
      TemporaryCreated();
    }
    return this;
  }
  bool IsTemporary() const { return temporary_; }

 protected:
  void SetClassID(Class_ID classId) { classId_ = classId; }

 private:
  Class_ID classId_;
  std::wstring className_;
  bool temporary_ = false;
};

}  // namespace hostrt
