// The base of the runtime's modifiers: one entry of a node's modifier stack.
#pragma once

// Host SDK
#include "maxtypes.h"

// Standard library
#include <string>
#include <utility>

class Object;

namespace hostrt {

// A node's stack is evaluated bottom-up over its base object; each modifier hands an object on to the
// next: the one it was given, or a replacement that it owns. Subclasses add their own properties.
class Modifier {
 public:
  // className is the class name as scripts see it (for example "Hair_and_Fur"), name the user's name.
  Modifier(std::wstring className, std::wstring name);
  virtual ~Modifier();
  Modifier(const Modifier&) = delete;
  Modifier& operator=(const Modifier&) = delete;

  const std::wstring& ClassName() const { return className_; }
  const std::wstring& Name() const { return name_; }
  void SetName(std::wstring name) { name_ = std::move(name); }
  // A disabled modifier is skipped by the evaluation.
  bool IsEnabled() const { return enabled_; }
  void SetEnabled(bool enabled) { enabled_ = enabled; }

  // The object passed on at t; the default passes input on unchanged. A replacement must stay alive
  // until the next Apply or the modifier's destruction. Input may be null (a node without object).
  virtual Object* Apply(TimeValue t, Object* input);

 private:
  std::wstring className_;
  std::wstring name_;
  bool enabled_ = true;
};

}  // namespace hostrt
