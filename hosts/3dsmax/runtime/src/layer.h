// A layer of the scene, with its properties interface: its name and its nodes in the order they joined.
#pragma once

// Host SDK
#include "ILayer.h"
#include "ILayerProperties.h"

// Standard library
#include <string>
#include <vector>

namespace hostrt {

class Node;

class Layer : public ILayer, public ILayerProperties {
 public:
  explicit Layer(std::wstring name);

  // Animatable: a layer is a scene-level reference target.
  SClass_ID SuperClassID() override;
  // LAYERPROPERTIES_INTERFACE gives the properties face; one lookup serves both bases.
  BaseInterface* GetInterface(Interface_ID id) override;
  // Layers belong to the scene.
  void DeleteThis() override {}

  // ILayer
  MSTR GetName() const override { return MSTR(name_.c_str()); }
  bool AddToLayer(INode* rtarg) override;
  bool DeleteFromLayer(INode* rtarg) override;

  // ILayerProperties
  const MCHAR* getName(void) override { return name_.c_str(); }
  void addNode(INode* node) override { AddToLayer(node); }
  BOOL Nodes(Tab<INode*>& layerNodes) override;

  // Runtime side: membership only (the scene moves nodes between layers and sends the event).
  const std::wstring& Name() const { return name_; }
  void Append(Node& node);
  void Remove(Node& node);
  const std::vector<Node*>& Members() const { return nodes_; }

 private:
  std::wstring name_;
  std::vector<Node*> nodes_;
};

}  // namespace hostrt
