// Own header
#include <triobj.h>

// Host SDK
#include <inode.h>

// Implements the object that is itself a triangle mesh. One class ID serves as its identity and as
// the sole type it converts to, and its bounds are computed from the mesh on each call. Instances
// come from new and end through DeleteThis.
Class_ID triObjectClassID(TRIOBJ_CLASS_ID, 0);

TriObject::TriObject() = default;

TriObject::~TriObject() = default;

Class_ID TriObject::ClassID() { return triObjectClassID; }

int TriObject::CanConvertToType(Class_ID obtype) { return obtype == triObjectClassID ? 1 : 0; }

Object* TriObject::ConvertToType(TimeValue t, Class_ID obtype) {
  (void)t;
  // Hands out this very object, not a copy, so the caller must not delete the result separately.
  return obtype == triObjectClassID ? this : nullptr;
}

void TriObject::GetWorldBoundBox(TimeValue t, INode* inode, ViewExp* vp, Box3& box) {
  (void)vp;
  if (inode == nullptr) {
    box = mesh.getBoundingBox();
    return;
  }
  // With a node, the box is that of the mesh under the node's object transform at t.
  Matrix3 tm = inode->GetObjTMAfterWSM(t);
  box = mesh.getBoundingBox(&tm);
}

void TriObject::GetLocalBoundBox(TimeValue t, INode* inode, ViewExp* vp, Box3& box) {
  (void)t;
  (void)inode;
  (void)vp;
  box = mesh.getBoundingBox();
}

void TriObject::DeleteThis() { delete this; }

TriObject* CreateNewTriObject() { return new TriObject(); }
