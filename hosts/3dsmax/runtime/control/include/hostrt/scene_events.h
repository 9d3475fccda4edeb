// Node events: the scene part of the runtime (and tests) deliver them to every registered
// INodeEventCallback.
#pragma once

#include "ISceneEventManager.h"

namespace hostrt {

// One per INodeEventCallback operation, in its slot order.
enum class NodeEvent {
  Added,
  Deleted,
  LinkChanged,
  LayerChanged,
  GroupChanged,
  HierarchyOtherEvent,
  ModelStructured,
  GeometryChanged,
  TopologyChanged,
  MappingChanged,
  ExtentionChannelChanged,
  ModelOtherEvent,
  MaterialStructured,
  MaterialOtherEvent,
  ControllerStructured,
  ControllerOtherEvent,
  NameChanged,
  WireColorChanged,
  RenderPropertiesChanged,
  DisplayPropertiesChanged,
  UserPropertiesChanged,
  PropertiesOtherEvent,
  SubobjectSelectionChanged,
  SelectionChanged,
  HideChanged,
  FreezeChanged,
  DisplayOtherEvent
};

// Calls, for every registered node-event callback in the order of registration, CallbackBegin,
// the operation of event with its own copy of keys, and CallbackEnd. Nothing happens for empty
// keys. A callback unregistered by an earlier one during delivery is skipped.
void DeliverNodeEvent(NodeEvent event, const NodeEventNamespace::NodeKeyTab& keys);
// The same for the keys of the given nodes.
void DeliverNodeEvent(NodeEvent event, INode* const* nodes, int count);

// The number of registered scene event callbacks.
int SceneEventCallbackCount();

}  // namespace hostrt
