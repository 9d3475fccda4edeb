// The scene event manager and the delivery of node events.
#include "scene_event_manager.h"

#include "core_interface.h"

#include <vector>

namespace hostrt {

// Registers scene event callbacks under keys and delivers node events to them at once, inside the
// call that reports the event. DeliverNodeEvent reaches the manager through CoreInterface, and
// Deliver maps the event to a callback method through kOperations. Key 0 means no callback: it is
// returned for null and for a callback that is not registered. Registering a callback twice
// returns its existing key. The polling, delay and mouse-up settings have no effect.
ISceneEventManager::CallbackKey SceneEventManager::RegisterCallback(ISceneEventCallback* callback, BOOL polling,
                                                                    DWORD delayMilliseconds, BOOL mouseUp) {
  (void)polling;
  (void)delayMilliseconds;
  (void)mouseUp;
  if (callback == nullptr) return 0;
  CallbackKey existing = GetKeyByCallback(callback);
  if (existing != 0) return existing;
  CallbackKey key = nextKey_++;
  callbacks_[key] = callback;
  return key;
}

// An unknown key is ignored.
void SceneEventManager::UnRegisterCallback(CallbackKey key) { callbacks_.erase(key); }

ISceneEventCallback* SceneEventManager::GetCallbackByKey(CallbackKey key) {
  auto found = callbacks_.find(key);
  return found != callbacks_.end() ? found->second : nullptr;
}

ISceneEventManager::CallbackKey SceneEventManager::GetKeyByCallback(ISceneEventCallback* callback) {
  for (const auto& entry : callbacks_) {
    if (entry.second == callback) return entry.first;
  }
  return 0;
}

// Deliver holds no events back, so there is nothing to flush here.
void SceneEventManager::TriggerMessages(CallbackKey key) { (void)key; }

namespace {

using Operation = void (INodeEventCallback::*)(INodeEventCallback::NodeKeyTab&);

// The operation of each event, in the order of NodeEvent.
constexpr Operation kOperations[] = {
    &INodeEventCallback::Added,
    &INodeEventCallback::Deleted,
    &INodeEventCallback::LinkChanged,
    &INodeEventCallback::LayerChanged,
    &INodeEventCallback::GroupChanged,
    &INodeEventCallback::HierarchyOtherEvent,
    &INodeEventCallback::ModelStructured,
    &INodeEventCallback::GeometryChanged,
    &INodeEventCallback::TopologyChanged,
    &INodeEventCallback::MappingChanged,
    &INodeEventCallback::ExtentionChannelChanged,
    &INodeEventCallback::ModelOtherEvent,
    &INodeEventCallback::MaterialStructured,
    &INodeEventCallback::MaterialOtherEvent,
    &INodeEventCallback::ControllerStructured,
    &INodeEventCallback::ControllerOtherEvent,
    &INodeEventCallback::NameChanged,
    &INodeEventCallback::WireColorChanged,
    &INodeEventCallback::RenderPropertiesChanged,
    &INodeEventCallback::DisplayPropertiesChanged,
    &INodeEventCallback::UserPropertiesChanged,
    &INodeEventCallback::PropertiesOtherEvent,
    &INodeEventCallback::SubobjectSelectionChanged,
    &INodeEventCallback::SelectionChanged,
    &INodeEventCallback::HideChanged,
    &INodeEventCallback::FreezeChanged,
    &INodeEventCallback::DisplayOtherEvent,
};
// Catches a missing or extra entry but not two swapped ones; the table must follow the order of
// NodeEvent by hand.
static_assert(sizeof(kOperations) / sizeof(kOperations[0]) ==
                  static_cast<std::size_t>(NodeEvent::DisplayOtherEvent) + 1,
              "one operation per node event");

}  // namespace

// An empty key table reaches no callback, not even through CallbackBegin and CallbackEnd.
void SceneEventManager::Deliver(NodeEvent event, const NodeEventNamespace::NodeKeyTab& keys) {
  if (keys.Count() == 0) return;
  // Handlers may register or unregister callbacks while this runs, which could invalidate an
  // iterator over callbacks_. A callback added meanwhile first hears the next event.
  std::vector<std::pair<CallbackKey, ISceneEventCallback*>> snapshot(callbacks_.begin(), callbacks_.end());
  Operation operation = kOperations[static_cast<std::size_t>(event)];
  for (const auto& entry : snapshot) {
    // Skips a callback that an earlier handler has just unregistered, as its object may already be
    // gone.
    if (GetCallbackByKey(entry.first) != entry.second) continue;
    // A callback that does not implement INodeEventCallback may be registered too; it gets no node
    // events.
    auto* nodeEvents = dynamic_cast<INodeEventCallback*>(entry.second);
    if (nodeEvents == nullptr) continue;
    // Each callback gets its own table, so one cannot change what the next receives.
    NodeEventNamespace::NodeKeyTab copy = keys;
    // Each event has its own begin and end pair per callback; events are not grouped into batches.
    nodeEvents->CallbackBegin();
    (nodeEvents->*operation)(copy);
    nodeEvents->CallbackEnd();
  }
}

void DeliverNodeEvent(NodeEvent event, const NodeEventNamespace::NodeKeyTab& keys) {
  CoreInterface::Instance().SceneEvents().Deliver(event, keys);
}

// Turns node pointers into keys and passes them on as one table, so a callback gets one call for
// all the nodes. A null array or a count of 0 or less gives an empty table, which Deliver drops.
void DeliverNodeEvent(NodeEvent event, INode* const* nodes, int count) {
  NodeEventNamespace::NodeKeyTab keys;
  for (int i = 0; nodes != nullptr && i < count; ++i) {
    NodeEventNamespace::NodeKey key = NodeEventNamespace::GetKeyByNode(nodes[i]);
    keys.Append(1, &key);
  }
  DeliverNodeEvent(event, keys);
}

int SceneEventCallbackCount() { return CoreInterface::Instance().SceneEvents().Count(); }

}  // namespace hostrt
