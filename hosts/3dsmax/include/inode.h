// INode: a node of the host scene (name, hierarchy, transforms, object, material, display).
#pragma once

#include "geom/matrix3.h"
#include "ifnpub.h"
#include "interval.h"
#include "plugapi.h"
#include "ref.h"

// Defines the abstract contract for a scene node, which links to its parent and children and
// refers to an object and a material by pointer. Transform queries take a time and, optionally,
// the address of an Interval; leaving it out passes null, so implementations must accept null.
class Object;
class ObjectState;
class Mtl;

class INode : public ReferenceTarget, public FPMixinInterface {
 public:
  SClass_ID SuperClassID() override { return BASENODE_CLASS_ID; }
  // One lookup serves both bases (the animatable's and the published interface's).
  BaseInterface* GetInterface(Interface_ID id) override { return ReferenceTarget::GetInterface(id); }

  // Compiled callers reach these operations by their position in the virtual table, so inserting
  // or reordering one breaks them until they are rebuilt.
  virtual const MCHAR* GetName() = 0;
  virtual void SetName(const MCHAR* s) = 0;
  virtual Matrix3 GetNodeTM(TimeValue t, Interval* valid = nullptr) = 0;
  // The non-const reference needs a named matrix; the result of GetNodeTM cannot be passed
  // straight in.
  virtual void SetNodeTM(TimeValue t, Matrix3& tm) = 0;
  virtual Matrix3 GetObjectTM(TimeValue time, Interval* valid = nullptr) = 0;
  virtual Matrix3 GetObjTMBeforeWSM(TimeValue time, Interval* valid = nullptr) = 0;
  virtual Matrix3 GetObjTMAfterWSM(TimeValue time, Interval* valid = nullptr) = 0;
  virtual const ObjectState& EvalWorldState(TimeValue time, BOOL evalHidden = TRUE) = 0;
  virtual INode* GetParentNode() = 0;
  virtual void AttachChild(INode* node, int keepTM = 1) = 0;
  virtual void Detach(TimeValue t, int keepTM = 1) = 0;
  virtual int NumberOfChildren() = 0;
  virtual INode* GetChildNode(int i) = 0;
  virtual int IsRootNode() = 0;
  // Has a default body, unlike its neighbours: a node that does not override it reports itself as
  // not hidden.
  virtual int IsNodeHidden(BOOL forRenderer = FALSE) {
    (void)forRenderer;
    return 0;
  }
  virtual void Hide(BOOL onOff) = 0;
  virtual DWORD GetWireColor() = 0;
  virtual void SetWireColor(DWORD newcol) = 0;
  virtual Object* GetObjectRef() = 0;
  virtual void SetObjectRef(Object* o) = 0;
  virtual Mtl* GetMtl() = 0;
  virtual void SetMtl(Mtl* matl) = 0;
  virtual DWORD GetHandle() = 0;
};
