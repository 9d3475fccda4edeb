// The session's table of animatable handles: unique, never reused, and null once the animatable
// is gone.
#pragma once

#include "maxtypes.h"

#include <unordered_map>

class Animatable;

namespace hostrt {

class AnimHandles {
 public:
  static AnimHandles& Instance();
  AnimHandle Add(Animatable* anim);
  void Remove(AnimHandle handle);
  Animatable* Find(AnimHandle handle) const;

 private:
  std::unordered_map<AnimHandle, Animatable*> anims_;
  AnimHandle next_ = 1;
};

}  // namespace hostrt
