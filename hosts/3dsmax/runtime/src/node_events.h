// Node events of the scene's edits, for one node key at a time.
#pragma once

// Project
#include "hostrt/scene_events.h"

// Host SDK
#include "ISceneEventManager.h"
#include "maxtypes.h"

namespace hostrt {

// Delivers one event for one node key to every registered node-event callback.
inline void SendNodeEvent(NodeEvent event, AnimHandle key) {
  NodeEventNamespace::NodeKeyTab keys;
  keys.Append(1, &key);
  DeliverNodeEvent(event, keys);
}

}  // namespace hostrt
