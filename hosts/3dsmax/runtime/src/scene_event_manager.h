// The scene event manager: registered callbacks and the delivery of node events to them.
#pragma once

#include "ISceneEventManager.h"
#include "hostrt/scene_events.h"

#include <map>

namespace hostrt {

// Maps keys to scene callbacks and delivers each node event to the callbacks registered at that
// moment.
class SceneEventManager : public ISceneEventManager {
 public:
  CallbackKey RegisterCallback(ISceneEventCallback* callback, BOOL polling = FALSE, DWORD delayMilliseconds = 0,
                               BOOL mouseUp = FALSE) override;
  void UnRegisterCallback(CallbackKey key) override;
  ISceneEventCallback* GetCallbackByKey(CallbackKey key) override;
  CallbackKey GetKeyByCallback(ISceneEventCallback* callback) override;
  void TriggerMessages(CallbackKey key) override;

  void Deliver(NodeEvent event, const NodeEventNamespace::NodeKeyTab& keys);
  int Count() const { return static_cast<int>(callbacks_.size()); }
  // The key counter is left alone, so a key kept from before the reset does not match a later
  // callback.
  void Reset() { callbacks_.clear(); }

 private:
  // The pointers are not owned, so a callback must be unregistered before it is destroyed. Keys
  // grow with each registration, so map order gives delivery in order of registration.
  std::map<CallbackKey, ISceneEventCallback*> callbacks_;
  CallbackKey nextKey_ = 1;
};

}  // namespace hostrt
