// The layer manager's two faces: ILayerManager (Interface13::GetLayerManager) and the published
// IFPLayerManager (GetCOREInterface(LAYERMANAGER_INTERFACE)). Both read the scene's layers.
#pragma once

// Host SDK
#include "ILayerManager.h"
#include "ILayerProperties.h"

namespace hostrt {

class Scene;

class LayerManager : public ILayerManager {
 public:
  explicit LayerManager(Scene& scene) : scene_(scene) {}
  SClass_ID SuperClassID() override;
  void DeleteThis() override {}
  int GetLayerCount(void) override;
  ILayer* GetLayer(int which) const override;
  ILayer* GetLayer(const MSTR& name) const override;

 private:
  Scene& scene_;
};

class FPLayerManager : public IFPLayerManager {
 public:
  explicit FPLayerManager(Scene& scene) : scene_(scene) {}
  Interface_ID GetID() override { return LAYERMANAGER_INTERFACE; }
  int getCount(void) override;
  ILayerProperties* getLayer(int which) override;
  ILayerProperties* getLayerFromName(const MCHAR* name) override;

 private:
  Scene& scene_;
};

}  // namespace hostrt
