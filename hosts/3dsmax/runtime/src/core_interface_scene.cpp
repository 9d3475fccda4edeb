// The scene members of the core interface: time, range, root, node lookups and the layer manager.
#include "core_interface.h"

// Project
#include "scene.h"

// Host SDK
#include "ILayerProperties.h"

// Standard library
#include <string>

namespace hostrt {

TimeValue CoreInterface::GetTime() { return Scene::Instance().Time(); }

void CoreInterface::SetTime(TimeValue t, BOOL redraw) { Scene::Instance().SetTime(t, redraw != FALSE); }

Interval CoreInterface::GetAnimRange() { return Scene::Instance().AnimRange(); }

// A reversed or empty range is ignored, as the host keeps its range whole.
void CoreInterface::SetAnimRange(Interval range) { Scene::Instance().SetAnimRange(range); }

INode* CoreInterface::GetRootNode() { return &Scene::Instance().Root(); }

INode* CoreInterface::GetINodeByName(const MCHAR* name) {
  if (name == nullptr) return nullptr;
  return Scene::Instance().FindByName(std::wstring(name));
}

INode* CoreInterface::GetINodeByHandle(DWORD handle) { return Scene::Instance().FindByHandle(handle); }

ILayerManager* CoreInterface::GetLayerManager() { return &Scene::Instance().Layers(); }

BaseInterface* CoreInterface::SceneInterface(Interface_ID id) {
  if (id == LAYERMANAGER_INTERFACE) return &Scene::Instance().PublishedLayers();
  return nullptr;
}

}  // namespace hostrt
