/*
 * Keeps a layer's members as a list of node pointers and answers the host through two interfaces.
 * Add and delete requests look the host's node up in the scene, which then carries out the move.
 * Append and Remove edit the list and nothing else.
 */
#include "layer.h"

// Project
#include "node.h"
#include "scene.h"

// Standard library
#include <algorithm>
#include <utility>

namespace hostrt {

namespace {

// The host's super class of plain reference targets, which layers are.
constexpr SClass_ID kReferenceTargetSuperClass = 0x00000907;

}  // namespace

Layer::Layer(std::wstring name) : name_(std::move(name)) {}

SClass_ID Layer::SuperClassID() { return kReferenceTargetSuperClass; }

BaseInterface* Layer::GetInterface(Interface_ID id) {
  if (id == LAYERPROPERTIES_INTERFACE) return static_cast<ILayerProperties*>(this);
  return ILayer::GetInterface(id);
}

bool Layer::AddToLayer(INode* rtarg) {
  Scene& scene = Scene::Instance();
  Node* node = scene.Find(rtarg);
  if (node == nullptr || node->IsRootNode()) return false;
  scene.MoveToLayer(*node, *this);
  return true;
}

// A node must always have somewhere to go, so leaving a layer means moving to the default one, and
// the default layer itself refuses.
bool Layer::DeleteFromLayer(INode* rtarg) {
  Scene& scene = Scene::Instance();
  Node* node = scene.Find(rtarg);
  if (node == nullptr || node->GetLayer() != this || this == &scene.DefaultLayer()) return false;
  scene.MoveToLayer(*node, scene.DefaultLayer());
  return true;
}

BOOL Layer::Nodes(Tab<INode*>& layerNodes) {
  layerNodes.ZeroCount();
  for (Node* node : nodes_) {
    // Tab copies from an array of INode*, so the converted pointer needs an address of its own.
    INode* member = node;
    layerNodes.Append(1, &member);
  }
  return TRUE;
}

void Layer::Append(Node& node) { nodes_.push_back(&node); }

void Layer::Remove(Node& node) { nodes_.erase(std::remove(nodes_.begin(), nodes_.end(), &node), nodes_.end()); }

}  // namespace hostrt
