// Control API to build and edit the host scene in code.
#pragma once

#include "hostrt/scene_layers.h"
#include "hostrt/scene_modifier.h"
#include "hostrt/scene_nodes.h"
#include "hostrt/scene_objects.h"
#include "hostrt/scene_time.h"

namespace hostrt {

// Empties the scene: every node but the root, every object and modifier the scene owns, every layer but
// "0"; time 0, animation range 0 to 100 frames of 160 ticks, 160 ticks per frame, units inches with
// scale 1. Delivers no node events. Temporaries still alive stay alive (and counted).
void ResetScene();

}  // namespace hostrt
