// The scene members of the core interface until the scene part of the runtime defines them:
// an empty scene without root, at time 0.
#include "core_interface.h"

namespace hostrt {

TimeValue CoreInterface::GetTime() { return 0; }

void CoreInterface::SetTime(TimeValue t, BOOL redraw) {
  (void)t;
  (void)redraw;
}

Interval CoreInterface::GetAnimRange() { return Interval(0, 100 * 160); }

void CoreInterface::SetAnimRange(Interval range) { (void)range; }

INode* CoreInterface::GetRootNode() { return nullptr; }

INode* CoreInterface::GetINodeByName(const MCHAR* name) {
  (void)name;
  return nullptr;
}

INode* CoreInterface::GetINodeByHandle(DWORD handle) {
  (void)handle;
  return nullptr;
}

ILayerManager* CoreInterface::GetLayerManager() { return nullptr; }

BaseInterface* CoreInterface::SceneInterface(Interface_ID id) {
  (void)id;
  return nullptr;
}

}  // namespace hostrt
