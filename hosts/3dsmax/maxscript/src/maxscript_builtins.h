// The interpreter's built-in globals: isProperty, delete, color, point3, custAttributes, Geometry, Shapes.
#pragma once

// Project
#include "maxscript_evaluator.h"
#include "maxscript_host.h"

namespace mxs {

// Fills `globals.builtins`; the collections and custAttributes act on `scene`.
void installBuiltins(GlobalTable& globals, HostScene& scene);

}  // namespace mxs
