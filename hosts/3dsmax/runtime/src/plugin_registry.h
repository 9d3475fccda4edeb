// Registered plug-in classes: the descriptors the host knows, by super class and class id.
#pragma once

#include "plugapi.h"

#include <vector>

namespace hostrt {

class PluginRegistry {
 public:
  // Registers the descriptor (not owned) and its action tables; false for null or a second
  // registration of the same class.
  bool Register(ClassDesc* desc);
  ClassDesc* Find(SClass_ID superID, Class_ID classID) const;
  const std::vector<ClassDesc*>& All() const { return descs_; }
  void Reset() { descs_.clear(); }

 private:
  std::vector<ClassDesc*> descs_;
};

}  // namespace hostrt
