// The control API of the scene's nodes, layers, time and reset.

// Project
#include "hostrt/scene_control.h"
#include "scene.h"
#include "scene_control_checks.h"

// Standard library
#include <stdexcept>
#include <string>

namespace hostrt {

// Free functions that let callers build and change the scene through host interface pointers. A
// node argument is first turned into the scene's own live Node by RequireNode or RequireParent,
// which throw std::invalid_argument with the name of the call, and only then is the work handed to
// that Node or to the single Scene instance. Calls that the scene refuses with false or null are
// turned into the same exception here, so a caller has one kind of failure to handle. The lookups
// by name do not throw for a missing entry but hand back what the scene finds, which may be null.
INode* SceneRoot() { return &Scene::Instance().Root(); }

INode* FindNode(const std::wstring& name) { return Scene::Instance().FindByName(name); }

INode* CreateNode(const std::wstring& name, INode* parent) {
  // A null parent means the root, so a caller can make a top-level node without asking for
  // SceneRoot first.
  Node& under = RequireParent(parent, "hostrt::CreateNode");
  return &Scene::Instance().CreateNode(name, under);
}

void DeleteNode(INode* node) {
  Node& doomed = RequireNode(node, "hostrt::DeleteNode");
  // Scene::DeleteNode moves the children of the doomed node to the root and accepts any node but
  // the root, so that precondition has to be met before the call.
  if (doomed.IsRootNode()) throw std::invalid_argument("hostrt::DeleteNode: the scene root cannot be deleted");
  Scene::Instance().DeleteNode(doomed);
}

void LinkNode(INode* node, INode* parent) {
  Node& child = RequireNode(node, "hostrt::LinkNode");
  Node& under = RequireParent(parent, "hostrt::LinkNode");
  if (child.IsRootNode()) throw std::invalid_argument("hostrt::LinkNode: the scene root cannot be linked");
  // LinkTo answers false when the link would close a loop. With B under A, linking A to B would
  // cut both off from the root.
  if (!child.LinkTo(under)) throw std::invalid_argument("hostrt::LinkNode: the parent lies inside the node's subtree");
}

void RenameNode(INode* node, const std::wstring& name) {
  RequireNode(node, "hostrt::RenameNode").SetName(name.c_str());
}

void SetNodeHidden(INode* node, bool hidden) { RequireNode(node, "hostrt::SetNodeHidden").Hide(hidden ? TRUE : FALSE); }

void SetNodeWireColor(INode* node, DWORD rgb) { RequireNode(node, "hostrt::SetNodeWireColor").SetWireColor(rgb); }

void SetNodeMaterial(INode* node, Mtl* material) { RequireNode(node, "hostrt::SetNodeMaterial").SetMtl(material); }

void SetNodeTM(INode* node, const Matrix3& tm) { RequireNode(node, "hostrt::SetNodeTM").SetLocalTM(tm); }

void AddNodeTMKey(INode* node, TimeValue t, const Matrix3& tm) {
  RequireNode(node, "hostrt::AddNodeTMKey").AddLocalTMKey(t, tm);
}

void SetObjectOffset(INode* node, const Matrix3& offset) {
  RequireNode(node, "hostrt::SetObjectOffset").SetObjectOffset(offset);
}

void AddObjectOffsetKey(INode* node, TimeValue t, const Matrix3& offset) {
  RequireNode(node, "hostrt::AddObjectOffsetKey").AddObjectOffsetKey(t, offset);
}

void SetNodeTarget(INode* node, INode* target) {
  Node& aimed = RequireNode(node, "hostrt::SetNodeTarget");
  // A null target is valid and is passed on as null, so the node ends up aiming at nothing. Any
  // other pointer must be a live node, checked like the first argument.
  Node* at = target == nullptr ? nullptr : &RequireNode(target, "hostrt::SetNodeTarget");
  if (at == &aimed) throw std::invalid_argument("hostrt::SetNodeTarget: a node cannot be its own target");
  aimed.SetTarget(at);
}

void NotifyGeometryChanged(INode* node) {
  RequireNode(node, "hostrt::NotifyGeometryChanged").Send(NodeEvent::GeometryChanged);
}

ILayer* CreateLayer(const std::wstring& name) {
  Layer* layer = Scene::Instance().CreateLayer(name);
  // The scene gives null both for an empty name and for one in use, so the message has to cover
  // both cases.
  if (layer == nullptr) {
    throw std::invalid_argument("hostrt::CreateLayer: the layer name is empty or already in use");
  }
  return layer;
}

ILayer* FindLayer(const std::wstring& name) { return Scene::Instance().FindLayer(name); }

ILayer* NodeLayer(INode* node) { return RequireNode(node, "hostrt::NodeLayer").GetLayer(); }

void MoveNodeToLayer(INode* node, ILayer* layer) {
  Node& moved = RequireNode(node, "hostrt::MoveNodeToLayer");
  Scene& scene = Scene::Instance();
  // The pointer is matched against the scene's own layers, which also yields the Layer type that
  // MoveToLayer needs.
  Layer* onto = scene.FindLayer(layer);
  if (onto == nullptr) throw std::invalid_argument("hostrt::MoveNodeToLayer: not a layer of the scene");
  if (moved.IsRootNode()) throw std::invalid_argument("hostrt::MoveNodeToLayer: the scene root is on no layer");
  scene.MoveToLayer(moved, *onto);
}

void SetSceneTime(TimeValue t) { Scene::Instance().SetTime(t, false); }

void SetAnimationRange(TimeValue start, TimeValue end) {
  // The scene makes the decision and this call only reports it, with both ends of the range in the
  // message.
  if (!Scene::Instance().SetAnimRange(Interval(start, end))) {
    throw std::invalid_argument("hostrt::SetAnimationRange: the range ends before it starts (" + std::to_string(start) +
                                " to " + std::to_string(end) + ")");
  }
}

void SetSceneTicksPerFrame(int ticks) {
  if (!Scene::Instance().SetTicksPerFrame(ticks)) {
    throw std::invalid_argument("hostrt::SetSceneTicksPerFrame: ticks per frame must be 1 or more, not " +
                                std::to_string(ticks));
  }
}

void SetSceneUnits(int type, float scale) { Scene::Instance().SetUnits(type, scale); }

int RedrawRequestCount() { return Scene::Instance().RedrawRequests(); }

void ResetScene() { Scene::Instance().Reset(); }

}  // namespace hostrt
