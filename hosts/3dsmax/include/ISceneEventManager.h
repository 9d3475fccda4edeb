// Scene events: callbacks that the host calls with the keys of the nodes an edit touched.
#pragma once

#include "Animatable.h"
#include "baseinterface.h"
#include "inode.h"
#include "maxtypes.h"
#include "plugapi.h"
#include "tab.h"

#define NODEEVENTCALLBACK_INTERFACE Interface_ID(0x6a173454, 0x4b420bbc)
#define ISCENEEVENTMANAGER_INTERFACE Interface_ID(0x3f375083, 0x63ea3a86)

namespace NodeEventNamespace {

typedef AnimHandle NodeKey;
typedef Tab<NodeKey> NodeKeyTab;

// The node a key names; null when the key names no live animatable or no node.
inline INode* GetNodeByKey(NodeKey key) {
  Animatable* anim = Animatable::GetAnimByHandle(key);
  if (anim == nullptr || anim->SuperClassID() != BASENODE_CLASS_ID) return nullptr;
  return static_cast<INode*>(static_cast<ReferenceTarget*>(anim));
}

inline NodeKey GetKeyByNode(INode* node) { return Animatable::GetHandleByAnim(node); }

}  // namespace NodeEventNamespace

class ISceneEventCallback : public BaseInterface {};

// Node events; each receives the keys of the nodes of one event. The slot order is the host's.
class INodeEventCallback : public ISceneEventCallback {
 public:
  typedef NodeEventNamespace::NodeKeyTab NodeKeyTab;

  virtual void Added(NodeKeyTab& nodes) { (void)nodes; }
  virtual void Deleted(NodeKeyTab& nodes) { (void)nodes; }
  virtual void LinkChanged(NodeKeyTab& nodes) { (void)nodes; }
  virtual void LayerChanged(NodeKeyTab& nodes) { (void)nodes; }
  virtual void GroupChanged(NodeKeyTab& nodes) { (void)nodes; }
  virtual void HierarchyOtherEvent(NodeKeyTab& nodes) { (void)nodes; }
  virtual void ModelStructured(NodeKeyTab& nodes) { (void)nodes; }
  virtual void GeometryChanged(NodeKeyTab& nodes) { (void)nodes; }
  virtual void TopologyChanged(NodeKeyTab& nodes) { (void)nodes; }
  virtual void MappingChanged(NodeKeyTab& nodes) { (void)nodes; }
  virtual void ExtentionChannelChanged(NodeKeyTab& nodes) { (void)nodes; }
  virtual void ModelOtherEvent(NodeKeyTab& nodes) { (void)nodes; }
  virtual void MaterialStructured(NodeKeyTab& nodes) { (void)nodes; }
  virtual void MaterialOtherEvent(NodeKeyTab& nodes) { (void)nodes; }
  virtual void ControllerStructured(NodeKeyTab& nodes) { (void)nodes; }
  virtual void ControllerOtherEvent(NodeKeyTab& nodes) { (void)nodes; }
  virtual void NameChanged(NodeKeyTab& nodes) { (void)nodes; }
  virtual void WireColorChanged(NodeKeyTab& nodes) { (void)nodes; }
  virtual void RenderPropertiesChanged(NodeKeyTab& nodes) { (void)nodes; }
  virtual void DisplayPropertiesChanged(NodeKeyTab& nodes) { (void)nodes; }
  virtual void UserPropertiesChanged(NodeKeyTab& nodes) { (void)nodes; }
  virtual void PropertiesOtherEvent(NodeKeyTab& nodes) { (void)nodes; }
  virtual void SubobjectSelectionChanged(NodeKeyTab& nodes) { (void)nodes; }
  virtual void SelectionChanged(NodeKeyTab& nodes) { (void)nodes; }
  virtual void HideChanged(NodeKeyTab& nodes) { (void)nodes; }
  virtual void FreezeChanged(NodeKeyTab& nodes) { (void)nodes; }
  virtual void DisplayOtherEvent(NodeKeyTab& nodes) { (void)nodes; }

  virtual void CallbackBegin() {}
  virtual void CallbackEnd() {}
  // Whether Deleted is also wanted for nodes deleted as part of a larger operation.
  virtual BOOL VerboseDeleted() { return FALSE; }

  Interface_ID GetID() override { return NODEEVENTCALLBACK_INTERFACE; }
  BaseInterface* GetInterface(Interface_ID id) override {
    return id == NODEEVENTCALLBACK_INTERFACE ? this : BaseInterface::GetInterface(id);
  }
};

class ISceneEventManager : public BaseInterface {
 public:
  typedef DWORD CallbackKey;

  // Registers callback; events are delivered at once after each edit (polling, delay and mouseUp
  // are accepted and have no effect here). Returns the callback's key, or 0 for a null callback.
  virtual CallbackKey RegisterCallback(ISceneEventCallback* callback, BOOL polling = FALSE, DWORD delayMilliseconds = 0,
                                       BOOL mouseUp = FALSE) = 0;
  virtual void UnRegisterCallback(CallbackKey key) = 0;
  virtual ISceneEventCallback* GetCallbackByKey(CallbackKey key) = 0;
  virtual CallbackKey GetKeyByCallback(ISceneEventCallback* callback) = 0;
  // Delivers pending events of a polling callback at once; nothing is ever pending here.
  virtual void TriggerMessages(CallbackKey key) = 0;

  Interface_ID GetID() override { return ISCENEEVENTMANAGER_INTERFACE; }
};

CoreExport ISceneEventManager* GetISceneEventManager();
