// The runtime's scene node: hierarchy, keyed transforms, object pipeline, material, display flags, layer.
#pragma once

// Project
#include "hostrt/scene_modifier.h"
#include "keyed.h"
#include "node_events.h"

// Host SDK
#include "inode.h"
#include "object.h"

// Standard library
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace hostrt {

class Layer;

// The SDK's mutators (SetName, Hide, AttachChild ...) and the control API edit a node the same way and
// deliver the same node events. The scene creates and destroys nodes; a node never frees another.
class Node : public INode {
 public:
  Node(std::wstring name, DWORD handle);
  ~Node() override;

  // Host interface.
  const MCHAR* GetName() override { return name_.c_str(); }
  void SetName(const MCHAR* s) override;
  Matrix3 GetNodeTM(TimeValue t, Interval* valid = nullptr) override;
  // Sets the world transform at t: a key at t when the node's transform is keyed, else for all time.
  void SetNodeTM(TimeValue t, Matrix3& tm) override;
  // Without world-space modifiers, the object transforms are the object offset times the node transform.
  Matrix3 GetObjectTM(TimeValue time, Interval* valid = nullptr) override;
  Matrix3 GetObjTMBeforeWSM(TimeValue time, Interval* valid = nullptr) override;
  Matrix3 GetObjTMAfterWSM(TimeValue time, Interval* valid = nullptr) override;
  const ObjectState& EvalWorldState(TimeValue time, BOOL evalHidden = TRUE) override;
  INode* GetParentNode() override { return parent_; }
  void AttachChild(INode* node, int keepTM = 1) override;
  void Detach(TimeValue t, int keepTM = 1) override;
  int NumberOfChildren() override { return static_cast<int>(children_.size()); }
  INode* GetChildNode(int i) override;
  int IsRootNode() override { return parent_ == nullptr ? 1 : 0; }
  int IsNodeHidden(BOOL forRenderer = FALSE) override;
  void Hide(BOOL onOff) override;
  DWORD GetWireColor() override { return wireColor_; }
  void SetWireColor(DWORD newcol) override;
  Object* GetObjectRef() override { return object_; }
  void SetObjectRef(Object* o) override;
  Mtl* GetMtl() override { return material_; }
  void SetMtl(Mtl* matl) override;
  DWORD GetHandle() override { return handle_; }

  // Runtime side.
  AnimHandle Key() { return Animatable::GetHandleByAnim(this); }
  Node* Parent() const { return parent_; }
  const std::vector<Node*>& Children() const { return children_; }
  // Moves this node to the end of parent's children, keeping its own keys. Refuses (false) a parent
  // inside its own subtree. LinkChanged.
  bool LinkTo(Node& parent);
  // First placement of a new node as the last child of parent; no event.
  void PlaceUnder(Node& parent);
  // Removes a child from the list (the scene's deletion); no event.
  void DropChild(Node& child);
  bool IsInSubtreeOf(const Node& other) const;

  Layer* GetLayer() const { return layer_; }
  void SetLayer(Layer* layer) { layer_ = layer; }

  void SetLocalTM(const Matrix3& tm);
  void AddLocalTMKey(TimeValue t, const Matrix3& tm);
  void SetObjectOffset(const Matrix3& tm);
  void AddObjectOffsetKey(TimeValue t, const Matrix3& tm);
  Node* Target() const { return target_; }
  // Aims the node at target (null: no target). ControllerOtherEvent.
  void SetTarget(Node* target);
  // Drops target when it is this node's target (the target is being deleted); no event.
  void ForgetTarget(const Node& target);

  void AddModifier(std::unique_ptr<Modifier> modifier);
  const std::vector<std::unique_ptr<Modifier>>& Modifiers() const { return modifiers_; }

  // Delivers the event with this node's key.
  void Send(NodeEvent event);

 private:
  // The world transform last computed, with its validity; it stands while no transform, link or
  // target in the scene has changed since (any such edit makes every node's copy stale).
  struct WorldTM {
    std::uint64_t edit = 0;
    TimeValue time = 0;
    Interval validity;
    Matrix3 tm;
  };
  // Brings firstChild_ up to date after children_ changed.
  void ChildrenChanged() { firstChild_ = children_.empty() ? nullptr : children_.front(); }
  // Marks every node's world transform stale.
  static void TransformsEdited();

  // What a walk of the scene reads of every node comes first, close together.
  Node* parent_ = nullptr;
  std::vector<Node*> children_;
  // children_.front() kept beside the list: most nodes have one child, read without a trip to the list.
  Node* firstChild_ = nullptr;
  Object* object_ = nullptr;
  std::vector<std::unique_ptr<Modifier>> modifiers_;
  Node* target_ = nullptr;
  bool hidden_ = false;
  WorldTM world_;
  ObjectState state_;
  std::wstring name_;
  DWORD handle_;
  Layer* layer_ = nullptr;
  DWORD wireColor_ = 0;
  Mtl* material_ = nullptr;
  Keyed<Matrix3> localTM_;
  Keyed<Matrix3> objectOffset_;
};

}  // namespace hostrt
