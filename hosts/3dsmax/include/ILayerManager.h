// The scene's layers, reached through Interface13::GetLayerManager.
#pragma once

#include "ref.h"
#include "strclass.h"

class ILayer;

class ILayerManager : public ReferenceTarget {
 public:
  // Number of layers, the default layer "0" included.
  virtual int GetLayerCount(void) = 0;
  // Layer at an index in creation order; null for an index outside 0 .. GetLayerCount() - 1.
  virtual ILayer* GetLayer(int which) const = 0;
  // Layer of that name (exact comparison); null when there is none.
  virtual ILayer* GetLayer(const MSTR& name) const = 0;
};
