// The geometry classes that the mesh conversions leave out, shared by the static and the
// vertex-animated road.
#pragma once

// Host SDK
#include <maxtypes.h>

// True for the host's bone object when bones are not exported, and for the class that is never
// exported.
bool IsFilteredGeometryClass(Class_ID classId, bool exportBones);
