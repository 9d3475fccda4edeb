#include "temporaries.h"

// Project
#include "hostrt/scene_objects.h"

namespace hostrt {

namespace {

// Process-wide, as temporaries outlive any one scene.
int liveTemporaries = 0;

}  // namespace

void TemporaryCreated() { ++liveTemporaries; }

void TemporaryReleased() { --liveTemporaries; }

int LiveTemporaryCount() { return liveTemporaries; }

}  // namespace hostrt
