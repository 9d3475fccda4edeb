// Defaults of the pipeline's objects and ObjectState.
#include "object.h"

ObjectState::ObjectState() = default;
ObjectState::ObjectState(Object* ob) : obj(ob) {}
ObjectState::ObjectState(const ObjectState& os) = default;
ObjectState::~ObjectState() = default;

int Object::CanConvertToType(Class_ID obtype) { return obtype == ClassID() ? 1 : 0; }

Object* Object::ConvertToType(TimeValue t, Class_ID obtype) {
  (void)t;
  // Conversion only succeeds to the object's own class and returns the object itself, not a copy
  // the caller would have to free.
  return obtype == ClassID() ? this : nullptr;
}

Interval Object::ObjectValidity(TimeValue t) {
  (void)t;
  return FOREVER;
}

ObjectState Object::Eval(TimeValue t) {
  (void)t;
  // By default an object is its own result at any time; this is what Node::EvalWorldState feeds to
  // the modifiers.
  return ObjectState(this);
}

float ShapeObject::GetThickness(TimeValue t, Interval& ivalid) {
  (void)t;
  (void)ivalid;
  // Thickness is not keyed, so the interval stays untouched.
  return thickness_;
}

void ShapeObject::SetThickness(TimeValue t, float thick) {
  (void)t;
  thickness_ = thick;
}
