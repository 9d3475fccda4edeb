/*
 * Implements the scene graph's edits and the evaluation of world transforms and objects. A world
 * transform is computed on demand from the node's local transform and its parents up to the root,
 * then cached in the node. One counter shared by all nodes decides whether a cache still holds, so
 * an edit that can move a node must raise it through TransformsEdited, and do so before sending an
 * event whose listeners may read transforms. Object evaluation is separate: the base object runs
 * through the enabled modifiers on each call.
 */
#include "node.h"

// Project
#include "layer.h"
#include "scene.h"

// Host SDK
#include "geom/point3.h"

// Standard library
#include <algorithm>
#include <utility>

namespace hostrt {

namespace {

// Counts the edits that can move a node in the world; cached world transforms carry the count they
// were made at. Starts above a fresh cache's zero.
std::uint64_t transformEdits = 1;

Point3 Cross(const Point3& a, const Point3& b) {
  return Point3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

// The host's look-at: -Z from the eye towards the target, world Z up (world Y when looking along Z).
Matrix3 LookAt(const Point3& eye, const Point3& target) {
  Point3 z = eye - target;
  // Eye and target coincide, so there is no direction to normalize; the result is an unrotated
  // transform at the eye.
  if (z.LengthSquared() == 0.0f) {
    Matrix3 still;
    still.SetTrans(eye);
    return still;
  }
  z = Normalize(z);
  // From eye (0,-10,0) to the origin, z is (0,-1,0), x becomes (1,0,0) and y (0,0,1), so the view
  // stays upright.
  Point3 x = Cross(Point3(0.0f, 0.0f, 1.0f), z);
  // A view along world Z makes the first cross product vanish, and normalizing it would fail.
  if (x.LengthSquared() < 1e-12f) x = Cross(Point3(0.0f, 1.0f, 0.0f), z);
  x = Normalize(x);
  const Point3 y = Cross(z, x);
  return Matrix3(x, y, z, eye);
}

}  // namespace

Node::Node(std::wstring name, DWORD handle) : name_(std::move(name)), handle_(handle) {}

// Raises the counter so that no transform cached while this node existed is used afterwards.
Node::~Node() { TransformsEdited(); }

void Node::TransformsEdited() { ++transformEdits; }

void Node::SetName(const MCHAR* s) {
  name_ = s != nullptr ? s : L"";
  Send(NodeEvent::NameChanged);
}

Matrix3 Node::GetNodeTM(TimeValue t, Interval* valid) {
  // A node without a parent counts as the root: its transform is identity and the caller's
  // interval is left as it is.
  if (parent_ == nullptr) return Matrix3();
  // The cache holds one time only, so alternating between two times recomputes on every call.
  if (world_.edit != transformEdits || world_.time != t) {
    Interval validity = FOREVER;
    Matrix3 world = localTM_.Value(t, &validity) * parent_->GetNodeTM(t, &validity);
    // With a target, only the position of the keyed transform survives; rotation and scale are
    // replaced by the look-at. The target's validity is included, as its motion turns this node.
    if (target_ != nullptr) world = LookAt(world.GetTrans(), target_->GetNodeTM(t, &validity).GetTrans());
    world_.edit = transformEdits;
    world_.time = t;
    world_.tm = world;
    world_.validity = validity;
  }
  // The caller's interval is narrowed, not overwritten, so one interval can gather the validity of
  // several calls.
  if (valid != nullptr) *valid &= world_.validity;
  return world_.tm;
}

void Node::SetNodeTM(TimeValue t, Matrix3& tm) {
  if (parent_ == nullptr) return;
  // World is local times parent, so local is world times the inverse parent. Under a parent at x =
  // 10, a wanted world x of 25 gives a local x of 15.
  const Matrix3 local = tm * Inverse(parent_->GetNodeTM(t));
  if (localTM_.KeyCount() > 0) {
    localTM_.SetKey(t, local);
  } else {
    localTM_.SetConstant(local);
  }
  TransformsEdited();
  Send(NodeEvent::ControllerOtherEvent);
}

Matrix3 Node::GetObjectTM(TimeValue time, Interval* valid) {
  Interval validity = FOREVER;
  const Matrix3 offset = objectOffset_.Value(time, &validity);
  const Matrix3 result = offset * GetNodeTM(time, &validity);
  if (valid != nullptr) *valid &= validity;
  return result;
}

Matrix3 Node::GetObjTMBeforeWSM(TimeValue time, Interval* valid) { return GetObjectTM(time, valid); }

Matrix3 Node::GetObjTMAfterWSM(TimeValue time, Interval* valid) { return GetObjectTM(time, valid); }

const ObjectState& Node::EvalWorldState(TimeValue time, BOOL evalHidden) {
  (void)evalHidden;
  // A missing object still goes through the modifiers, which then receive null as input.
  Object* result = object_ != nullptr ? object_->Eval(time).obj : nullptr;
  for (const std::unique_ptr<Modifier>& modifier : modifiers_) {
    if (modifier->IsEnabled()) result = modifier->Apply(time, result);
  }
  // The returned reference is to this member, so the next evaluation of the node replaces what an
  // earlier caller holds.
  state_ = ObjectState(result);
  return state_;
}

void Node::AttachChild(INode* node, int keepTM) {
  Scene& scene = Scene::Instance();
  Node* child = scene.Find(node);
  if (child == nullptr) return;
  const TimeValue now = scene.Time();
  // Must be read before LinkTo, which replaces the parent.
  const Matrix3 oldParent = child->parent_ != nullptr ? child->parent_->GetNodeTM(now) : Matrix3();
  if (!child->LinkTo(*this) || keepTM == 0) return;
  // Keep the world transform at the current time: every key moves by the change of parent.
  const Matrix3 correction = oldParent * Inverse(GetNodeTM(now));
  // With the old parent at x = 10 and the new one at x = 4, the correction is +6: a local x of 5
  // becomes 11 and world x stays 15.
  child->localTM_.Transform([&correction](const Matrix3& key) { return key * correction; });
  TransformsEdited();
}

void Node::Detach(TimeValue t, int keepTM) {
  (void)t;
  if (parent_ == nullptr) return;
  // Detaching means linking to the scene's root, so only the root itself has no parent to leave.
  Scene::Instance().Root().AttachChild(this, keepTM);
}

INode* Node::GetChildNode(int i) {
  if (i < 0 || i >= NumberOfChildren()) return nullptr;
  if (i == 0) return firstChild_;
  return children_[static_cast<std::size_t>(i)];
}

int Node::IsNodeHidden(BOOL forRenderer) {
  (void)forRenderer;
  return hidden_ ? 1 : 0;
}

void Node::Hide(BOOL onOff) {
  hidden_ = onOff != FALSE;
  Send(NodeEvent::HideChanged);
}

void Node::SetWireColor(DWORD newcol) {
  wireColor_ = newcol;
  Send(NodeEvent::WireColorChanged);
}

void Node::SetObjectRef(Object* o) {
  object_ = o;
  Send(NodeEvent::ModelStructured);
}

void Node::SetMtl(Mtl* matl) {
  material_ = matl;
  Send(NodeEvent::MaterialOtherEvent);
}

bool Node::LinkTo(Node& parent) {
  // Linking below itself would close a loop and GetNodeTM's walk up the parents would never end.
  // The node itself counts as part of its subtree.
  if (parent.IsInSubtreeOf(*this)) return false;
  // Dropping comes first, so that linking to the current parent again moves the node to the end
  // instead of listing it twice.
  if (parent_ != nullptr) parent_->DropChild(*this);
  parent_ = &parent;
  parent.children_.push_back(this);
  parent.ChildrenChanged();
  TransformsEdited();
  Send(NodeEvent::LinkChanged);
  return true;
}

void Node::PlaceUnder(Node& parent) {
  parent_ = &parent;
  parent.children_.push_back(this);
  parent.ChildrenChanged();
  TransformsEdited();
}

void Node::DropChild(Node& child) {
  children_.erase(std::remove(children_.begin(), children_.end(), &child), children_.end());
  ChildrenChanged();
  if (child.parent_ == this) child.parent_ = nullptr;
  TransformsEdited();
}

bool Node::IsInSubtreeOf(const Node& other) const {
  for (const Node* node = this; node != nullptr; node = node->parent_) {
    if (node == &other) return true;
  }
  return false;
}

void Node::SetLocalTM(const Matrix3& tm) {
  localTM_.SetConstant(tm);
  TransformsEdited();
  Send(NodeEvent::ControllerOtherEvent);
}

void Node::AddLocalTMKey(TimeValue t, const Matrix3& tm) {
  localTM_.SetKey(t, tm);
  TransformsEdited();
  Send(NodeEvent::ControllerOtherEvent);
}

void Node::SetObjectOffset(const Matrix3& tm) {
  objectOffset_.SetConstant(tm);
  // The offset enters GetObjectTM only, which is not cached, so the transform counter need not
  // change.
  Send(NodeEvent::ControllerOtherEvent);
}

void Node::AddObjectOffsetKey(TimeValue t, const Matrix3& tm) {
  objectOffset_.SetKey(t, tm);
  Send(NodeEvent::ControllerOtherEvent);
}

void Node::SetTarget(Node* target) {
  target_ = target;
  TransformsEdited();
  Send(NodeEvent::ControllerOtherEvent);
}

void Node::ForgetTarget(const Node& target) {
  if (target_ == &target) target_ = nullptr;
  TransformsEdited();
}

void Node::AddModifier(std::unique_ptr<Modifier> modifier) {
  modifiers_.push_back(std::move(modifier));
  Send(NodeEvent::ModelStructured);
}

void Node::Send(NodeEvent event) { SendNodeEvent(event, Key()); }

}  // namespace hostrt
