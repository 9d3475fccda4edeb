// Function-published faces of the layers: the layer manager reached by its interface id from the core
// interface, and the properties interface of one layer. Only the members the host stand-in serves are declared.
#pragma once

#include "ifnpub.h"
#include "maxtypes.h"
#include "tab.h"

class INode;
class ILayerProperties;

#define LAYERMANAGER_INTERFACE Interface_ID(0x77ff1709, 0x19186e96)
#define LAYERPROPERTIES_INTERFACE Interface_ID(0x202e0798, 0x3589129b)

// GetCOREInterface(LAYERMANAGER_INTERFACE) gives this interface.
class IFPLayerManager : public FPStaticInterface {
 public:
  // Number of layers, the default layer "0" included.
  virtual int getCount(void) = 0;
  // Layer at an index in creation order; null for an index outside 0 .. getCount() - 1.
  virtual ILayerProperties* getLayer(int which) = 0;
  // Layer of that name (exact comparison); null when there is none.
  virtual ILayerProperties* getLayerFromName(const MCHAR* name) = 0;
};

// An ILayer gives this interface from GetInterface(LAYERPROPERTIES_INTERFACE).
class ILayerProperties : public FPMixinInterface {
 public:
  virtual const MCHAR* getName(void) = 0;
  // Moves the node onto this layer; a null node is ignored.
  virtual void addNode(INode* node) = 0;
  // Replaces the table's contents by the layer's nodes, in the order they joined the layer.
  virtual BOOL Nodes(Tab<INode*>& layerNodes) = 0;
};
