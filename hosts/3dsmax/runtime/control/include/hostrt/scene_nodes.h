// Control API of the scene's nodes: build and edit the node tree in code. Every edit delivers the matching
// node event (named with each call) to the registered node-event callbacks, with the node's key.
// Calls given a node that is not a live node of the scene throw std::invalid_argument naming the call.
#pragma once

// Host SDK
#include "geom/matrix3.h"
#include "maxtypes.h"

// Standard library
#include <string>

class INode;
class Mtl;

namespace hostrt {

// The scene root, named "Scene Root"; it is never deleted.
INode* SceneRoot();
// The first node of that name in depth-first child order below the root, or null.
INode* FindNode(const std::wstring& name);

// A new node, last child of parent (the root when null), on the default layer "0", without object,
// visible, with an identity transform and wire colour 0. Added.
INode* CreateNode(const std::wstring& name, INode* parent = nullptr);
// Deletes the node; its children become children of the root (LinkChanged for them), their keys corrected so
// that they keep their world transform at the current time. Then Deleted with the node's key, which from then
// on names no node. The root is refused.
void DeleteNode(INode* node);
// Makes node the last child of parent (the root when null). A parent inside the node's own subtree is
// refused. LinkChanged.
void LinkNode(INode* node, INode* parent);
// NameChanged.
void RenameNode(INode* node, const std::wstring& name);
// HideChanged.
void SetNodeHidden(INode* node, bool hidden);
// The colour as the host packs it: red in the low byte, then green, then blue (RGB(r, g, b)).
// WireColorChanged.
void SetNodeWireColor(INode* node, DWORD rgb);
// The node's material (not owned; may be null). MaterialOtherEvent.
void SetNodeMaterial(INode* node, Mtl* material);

// Transforms. The node transform is keyed relative to the parent: GetNodeTM(t) is the keyed value times
// the parent's GetNodeTM(t). Between keys every matrix element is interpolated linearly; before the first
// and after the last key the nearest key holds. Each call delivers ControllerOtherEvent.
// Removes the keys and holds tm for all time.
void SetNodeTM(INode* node, const Matrix3& tm);
// Adds (or replaces) the key at tick t.
void AddNodeTMKey(INode* node, TimeValue t, const Matrix3& tm);
// The object offset, keyed the same way: GetObjTMAfterWSM(t) is the offset at t times GetNodeTM(t).
void SetObjectOffset(INode* node, const Matrix3& offset);
void AddObjectOffsetKey(INode* node, TimeValue t, const Matrix3& offset);
// Aims the node at target: its rotation is replaced by one whose -Z axis points from the node's position
// to the target's (world Z up), as the host's look-at controller does; null removes the target.
// A target that is node itself is refused.
void SetNodeTarget(INode* node, INode* target);

// Tells the callbacks that the node's object changed in place (GeometryChanged).
void NotifyGeometryChanged(INode* node);

}  // namespace hostrt
