// The action callback of the five menu actions and the node-event callback that records which
// nodes changed since the last transfer.
#pragma once

// Project
#include "options.h"

// Host SDK
#include <ISceneEventManager.h>
#include <actiontable.h>
#include <max.h>

// Standard library
#include <cstdint>
#include <memory>
#include <set>

class Callback : public ActionCallback, public INodeEventCallback {
 public:
  Callback(Interface* ip, std::shared_ptr<Qel::Options> options);

  // Runs one action: "Render" (also any unknown id), "Update", "Export", "Export Animation " or
  // "Settings". A transfer that succeeded clears the changed-node set; a failed or cancelled one,
  // a cancelled save dialog and "Settings" leave it alone, so that a later "Update" still sends
  // those nodes. Always TRUE.
  BOOL ExecuteAction(int id) override;

  void Added(NodeKeyTab& nodes) override;
  void Deleted(NodeKeyTab& nodes) override;
  void LinkChanged(NodeKeyTab& nodes) override;
  void LayerChanged(NodeKeyTab& nodes) override;
  void GroupChanged(NodeKeyTab& nodes) override;
  void HierarchyOtherEvent(NodeKeyTab& nodes) override;
  void ModelStructured(NodeKeyTab& nodes) override;
  void GeometryChanged(NodeKeyTab& nodes) override;
  void TopologyChanged(NodeKeyTab& nodes) override;
  void MappingChanged(NodeKeyTab& nodes) override;
  void ModelOtherEvent(NodeKeyTab& nodes) override;
  void MaterialStructured(NodeKeyTab& nodes) override;
  void MaterialOtherEvent(NodeKeyTab& nodes) override;
  void ControllerStructured(NodeKeyTab& nodes) override;
  void ControllerOtherEvent(NodeKeyTab& nodes) override;
  void HideChanged(NodeKeyTab& nodes) override;

  // The nodes touched since the last transfer.
  const std::set<INode*>& ChangedNodes() const { return changedNodes; }

 private:
  // Adds the node of each key; a key that names no node any more adds nothing.
  void NodesChanged(NodeKeyTab& nodes);

  std::set<INode*> changedNodes;
  // The renderer instance that took the last whole scene (its process id; 0: none known).
  std::int64_t fullSceneInstance = 0;
  Interface* ip;
  std::shared_ptr<Qel::Options> options;
};

// The progress bar's worker function; the work runs in the action itself, so it does nothing.
DWORD WINAPI ExportProgressFn(LPVOID arg);
