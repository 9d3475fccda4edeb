// One layer of the scene.
#pragma once

#include "ref.h"
#include "strclass.h"

class INode;

class ILayer : public ReferenceTarget {
 public:
  virtual MSTR GetName() const = 0;
  // Moves the node onto this layer (a node is on exactly one layer); false for a null node.
  virtual bool AddToLayer(INode* rtarg) = 0;
  // Returns the node to the default layer "0"; false when the node is not on this layer or this is "0".
  virtual bool DeleteFromLayer(INode* rtarg) = 0;
};
