// The host scene: root node and all nodes, time slider, animation range, frame rate, units, layers and
// the objects the scene owns. One per process, reached through Scene::Instance.
#pragma once

// Project
#include "layer.h"
#include "layer_manager.h"
#include "node.h"
#include "node_store.h"

// Host SDK
#include "interval.h"
#include "maxtypes.h"
#include "object.h"

// Standard library
#include <memory>
#include <string>
#include <vector>

namespace hostrt {

class Scene {
 public:
  static Scene& Instance();

  Scene();
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  Node& Root() { return *root_; }
  // The live node behind node, or null when node is not one of the scene's live nodes.
  Node* Find(INode* node) const;
  Node* FindByName(const std::wstring& name) const;
  Node* FindByHandle(DWORD handle) const;
  // A new node, last child of parent, on the default layer. Added.
  Node& CreateNode(std::wstring name, Node& parent);
  // Deletes a node other than the root: children to the root keeping their world transform at the current
  // time (LinkChanged), off its layer, no longer a target; then Deleted with its key.
  void DeleteNode(Node& node);

  TimeValue Time() const { return time_; }
  void SetTime(TimeValue t, bool redraw);
  int RedrawRequests() const { return redrawRequests_; }
  Interval AnimRange() const { return range_; }
  // An empty or reversed range is refused (false).
  bool SetAnimRange(Interval range);
  int TicksPerFrame() const { return ticksPerFrame_; }
  // Below 1 is refused (false).
  bool SetTicksPerFrame(int ticks);
  int UnitType() const { return unitType_; }
  float UnitScale() const { return unitScale_; }
  void SetUnits(int type, float scale);

  int LayerCount() const { return static_cast<int>(layers_.size()); }
  // Null outside 0 .. LayerCount() - 1.
  Layer* LayerAt(int index) const;
  Layer* FindLayer(const std::wstring& name) const;
  Layer* FindLayer(ILayer* layer) const;
  Layer& DefaultLayer() { return *layers_.front(); }
  // Null for an empty name or one in use.
  Layer* CreateLayer(std::wstring name);
  // Moves the node to the end of layer's nodes. LayerChanged.
  void MoveToLayer(Node& node, Layer& layer);
  LayerManager& Layers() { return layerManager_; }
  FPLayerManager& PublishedLayers() { return fpLayerManager_; }

  // Objects the scene owns until Reset.
  Object* Keep(std::unique_ptr<Object> object);
  bool Owns(Object* object) const;

  // Back to the empty scene of a fresh start; no events.
  void Reset();

 private:
  void Clear();

  // The store outlives every node it holds.
  NodeStore store_;
  std::unique_ptr<Node> root_;
  std::vector<NodeStore::Handle> nodes_;
  std::vector<std::unique_ptr<Layer>> layers_;
  std::vector<std::unique_ptr<Object>> objects_;
  LayerManager layerManager_;
  FPLayerManager fpLayerManager_;
  DWORD nextHandle_ = 1;
  TimeValue time_ = 0;
  int redrawRequests_ = 0;
  Interval range_;
  int ticksPerFrame_ = 160;
  int unitType_ = 0;
  float unitScale_ = 1.0f;
};

}  // namespace hostrt
