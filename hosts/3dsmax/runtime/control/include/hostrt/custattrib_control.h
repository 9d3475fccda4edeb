// Control API of custom attributes: named parameter blocks attached to an object's custom
// attribute container, in the order they were added.
#pragma once

// Host SDK
#include "Animatable.h"

// Standard library
#include <string>

class CustAttrib;

namespace hostrt {

class ParamBlock;

// Appends a custom attribute named name (as CustAttrib::GetName answers) to owner, giving owner
// a container first when it has none. The attribute holds one empty parameter block (id 0),
// returned for the caller to add and set its parameters. The container owns the attribute.
ParamBlock* AddCustomAttribute(Animatable* owner, const std::wstring& name);

// The attribute's parameter block 0 as the runtime's block, or null for an attribute that is not
// one of the runtime's.
ParamBlock* CustomAttributeBlock(CustAttrib* attribute);

}  // namespace hostrt
