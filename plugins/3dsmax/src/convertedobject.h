// The result of converting a host object to another type (Object::ConvertToType), released when
// its scope ends: a new object made by the conversion is deleted, the node's own object (which a
// conversion may return as it is) is left alone.
#pragma once

// Host SDK
#include <object.h>

class ConvertedObject {
 public:
  // source is the object that was converted, converted what the conversion returned (may be null).
  ConvertedObject(Object* source, Object* converted) : source_(source), converted_(converted) {}
  ~ConvertedObject() {
    if (converted_ != nullptr && converted_ != source_) {
      converted_->DeleteMe();
    }
  }
  ConvertedObject(const ConvertedObject&) = delete;
  ConvertedObject& operator=(const ConvertedObject&) = delete;

  Object* get() const { return converted_; }

 private:
  Object* source_;
  Object* converted_;
};
