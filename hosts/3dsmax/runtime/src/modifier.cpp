/*
 * Gives scene modifiers their names and a default Apply that hands the input object on unchanged
 * at any time.
 */
#include "hostrt/scene_modifier.h"

// Standard library
#include <utility>

namespace hostrt {

Modifier::Modifier(std::wstring className, std::wstring name)
    : className_(std::move(className)), name_(std::move(name)) {}

Modifier::~Modifier() = default;

Object* Modifier::Apply(TimeValue t, Object* input) {
  (void)t;
  return input;
}

}  // namespace hostrt
