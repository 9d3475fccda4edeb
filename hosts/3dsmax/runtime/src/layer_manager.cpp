#include "layer_manager.h"

// Project
#include "scene.h"

namespace hostrt {

namespace {

// The host's super class of plain reference targets, which the layer manager is.
constexpr SClass_ID kReferenceTargetSuperClass = 0x00000907;

}  // namespace

SClass_ID LayerManager::SuperClassID() { return kReferenceTargetSuperClass; }

int LayerManager::GetLayerCount(void) { return scene_.LayerCount(); }

ILayer* LayerManager::GetLayer(int which) const { return scene_.LayerAt(which); }

ILayer* LayerManager::GetLayer(const MSTR& name) const { return scene_.FindLayer(std::wstring(name.data())); }

int FPLayerManager::getCount(void) { return scene_.LayerCount(); }

ILayerProperties* FPLayerManager::getLayer(int which) { return scene_.LayerAt(which); }

ILayerProperties* FPLayerManager::getLayerFromName(const MCHAR* name) {
  if (name == nullptr) return nullptr;
  return scene_.FindLayer(std::wstring(name));
}

}  // namespace hostrt
