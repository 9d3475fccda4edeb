/*
 * Holds the host's one scene: it owns the nodes, layers and kept objects, along with time,
 * animation range and units. Nodes form a tree under a root that is stored apart from the node
 * list, and each created node is also put on a layer. Creating, moving and deleting nodes updates
 * these links first and sends the event afterwards, so listeners see the finished state. Reset
 * empties everything and rebuilds the root and the first layer, so there is a root from
 * construction on.
 */
#include "scene.h"

// Project
#include "hostrt/reset.h"

// Standard library
#include <algorithm>
#include <utility>

namespace hostrt {

namespace {

constexpr int kDefaultTicksPerFrame = 160;
constexpr int kDefaultLastFrame = 100;

// The scene joins ResetHost when the runtime is loaded.
[[maybe_unused]] const bool resetRegistered = (AddResetHandler([] { Scene::Instance().Reset(); }), true);

}  // namespace

Scene& Scene::Instance() {
  // Built on first use, so it does not depend on the order in which other static objects are
  // initialized.
  static Scene scene;
  return scene;
}

Scene::Scene() : layerManager_(*this), fpLayerManager_(*this) { Reset(); }

Scene::~Scene() { Clear(); }

// Compares addresses and never follows the pointer, so one that does not belong to the scene just
// gives null.
Node* Scene::Find(INode* node) const {
  if (node == nullptr) return nullptr;
  if (node == root_.get()) return root_.get();
  for (const NodeStore::Handle& candidate : nodes_) {
    if (node == candidate.get()) return candidate.get();
  }
  return nullptr;
}

Node* Scene::FindByName(const std::wstring& name) const {
  // Depth-first in child order, as the host's name lookup finds the first match.
  std::vector<Node*> pending(root_->Children().rbegin(), root_->Children().rend());
  // Children are pushed in reverse so that the first child is on top and its whole subtree is
  // searched before its siblings. The root's own name is not tested.
  while (!pending.empty()) {
    Node* node = pending.back();
    pending.pop_back();
    if (name == node->GetName()) return node;
    pending.insert(pending.end(), node->Children().rbegin(), node->Children().rend());
  }
  return nullptr;
}

Node* Scene::FindByHandle(DWORD handle) const {
  if (root_->GetHandle() == handle) return root_.get();
  for (const NodeStore::Handle& node : nodes_) {
    if (node->GetHandle() == handle) return node.get();
  }
  return nullptr;
}

Node& Scene::CreateNode(std::wstring name, Node& parent) {
  // The root takes handle 1, so the first node gets 2. Handles are not reused after a deletion;
  // only Reset starts them over.
  nodes_.push_back(store_.Make(std::move(name), nextHandle_++));
  Node& node = *nodes_.back();
  // Placed without events: the node announces itself once, as Added.
  node.SetLayer(&DefaultLayer());
  DefaultLayer().Append(node);
  node.PlaceUnder(parent);
  node.Send(NodeEvent::Added);
  return node;
}

// The node must belong to this scene, and the reference is dead once this returns. The root cannot
// be deleted.
void Scene::DeleteNode(Node& node) {
  if (&node == root_.get()) return;
  // Taken now because the node no longer exists when the Deleted event is sent.
  const AnimHandle key = node.Key();
  // A copy, since attaching the children to the root changes the node's own list during the loop.
  const std::vector<Node*> children = node.Children();
  // As in the host, the children stay where they are in the world (at the current time).
  for (Node* child : children) root_->AttachChild(child, 1);
  if (node.GetLayer() != nullptr) node.GetLayer()->Remove(node);
  // Any node may be targeting this one, so each is told before the memory goes; otherwise a
  // dangling pointer would remain.
  root_->ForgetTarget(node);
  for (const NodeStore::Handle& other : nodes_) other->ForgetTarget(node);
  if (node.Parent() != nullptr) node.Parent()->DropChild(node);
  nodes_.erase(std::find_if(nodes_.begin(), nodes_.end(),
                            [&node](const NodeStore::Handle& candidate) { return candidate.get() == &node; }));
  SendNodeEvent(NodeEvent::Deleted, key);
}

void Scene::SetTime(TimeValue t, bool redraw) {
  time_ = t;
  // Redraws are only counted, not carried out.
  if (redraw) ++redrawRequests_;
}

bool Scene::SetAnimRange(Interval range) {
  // A rejected range leaves the current one in force.
  if (range.Empty() || range.End() < range.Start()) return false;
  range_ = range;
  return true;
}

bool Scene::SetTicksPerFrame(int ticks) {
  // Keeps the frame length at one tick or more, so frame arithmetic never divides by zero.
  if (ticks < 1) return false;
  ticksPerFrame_ = ticks;
  return true;
}

void Scene::SetUnits(int type, float scale) {
  unitType_ = type;
  unitScale_ = scale;
}

Layer* Scene::LayerAt(int index) const {
  if (index < 0 || index >= LayerCount()) return nullptr;
  return layers_[static_cast<std::size_t>(index)].get();
}

Layer* Scene::FindLayer(const std::wstring& name) const {
  for (const std::unique_ptr<Layer>& layer : layers_) {
    if (layer->Name() == name) return layer.get();
  }
  return nullptr;
}

// Finds the scene's own layer behind a host pointer by address, without following it.
Layer* Scene::FindLayer(ILayer* layer) const {
  for (const std::unique_ptr<Layer>& candidate : layers_) {
    if (layer == candidate.get()) return candidate.get();
  }
  return nullptr;
}

Layer* Scene::CreateLayer(std::wstring name) {
  // Layer names are unique and not empty; a name already taken gives null, not the existing layer.
  if (name.empty() || FindLayer(name) != nullptr) return nullptr;
  layers_.push_back(std::make_unique<Layer>(std::move(name)));
  return layers_.back().get();
}

void Scene::MoveToLayer(Node& node, Layer& layer) {
  // Leaves the old layer before joining the new one, so the node is never listed on both.
  if (node.GetLayer() != nullptr) node.GetLayer()->Remove(node);
  layer.Append(node);
  node.SetLayer(&layer);
  node.Send(NodeEvent::LayerChanged);
}

// Takes ownership until the next Clear. The returned pointer stays valid as the list grows, since
// only the owning pointers move.
Object* Scene::Keep(std::unique_ptr<Object> object) {
  if (object == nullptr) return nullptr;
  objects_.push_back(std::move(object));
  return objects_.back().get();
}

bool Scene::Owns(Object* object) const {
  return object != nullptr &&
         std::any_of(objects_.begin(), objects_.end(),
                     [object](const std::unique_ptr<Object>& kept) { return kept.get() == object; });
}

void Scene::Reset() {
  // Everything old goes before the handle counter restarts, so old and new nodes never share the
  // scene.
  Clear();
  nextHandle_ = 1;
  root_ = std::make_unique<Node>(L"Scene Root", nextHandle_++);
  layers_.push_back(std::make_unique<Layer>(L"0"));
  time_ = 0;
  redrawRequests_ = 0;
  ticksPerFrame_ = kDefaultTicksPerFrame;
  // The range is in ticks: 100 frames of 160 ticks give 0 to 16000.
  range_ = Interval(0, kDefaultLastFrame * kDefaultTicksPerFrame);
  unitType_ = 0;
  unitScale_ = 1.0f;
}

void Scene::Clear() {
  // Nodes first: they point at layers and objects, never the other way round.
  nodes_.clear();
  root_.reset();
  layers_.clear();
  objects_.clear();
}

}  // namespace hostrt
