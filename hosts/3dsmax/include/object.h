// The pipeline's objects: BaseObject, Object, GeomObject, ShapeObject, CameraObject, LightObject,
// HelperObject, and ObjectState (the result of evaluating a node).
#pragma once

#include "geom/box3.h"
#include "geom/matrix3.h"
#include "interval.h"
#include "maxtypes.h"
#include "plugapi.h"
#include "ref.h"

class INode;
class BezierShape;
class IParamBlock2;
class Mtl;
class ICustAttribContainer;
class Object;

// A viewport as the display side sees it; the stand-in has no window, so its views only identify.
class ViewExp : public MaxHeapOperators {
 public:
  virtual ~ViewExp() = default;
  virtual BOOL IsAlive() { return TRUE; }
};

class BaseObject : public ReferenceTarget {
 public:
  virtual void GetWorldBoundBox(TimeValue t, INode* inode, ViewExp* vp, Box3& box) {
    (void)t;
    (void)inode;
    (void)vp;
    (void)box;
  }
  virtual void GetLocalBoundBox(TimeValue t, INode* inode, ViewExp* vp, Box3& box) {
    (void)t;
    (void)inode;
    (void)vp;
    (void)box;
  }
};

// The result of evaluating a node's pipeline at a time.
class ObjectState : public MaxHeapOperators {
 public:
  Object* obj = nullptr;

  CoreExport ObjectState();
  CoreExport ObjectState(Object* ob);
  CoreExport ObjectState(const ObjectState& os);
  CoreExport ~ObjectState();
  ObjectState& operator=(const ObjectState& os) = default;
};

class Object : public BaseObject {
 public:
  virtual int IsRenderable() = 0;
  virtual int IsDeformable() { return 0; }
  // Whether ConvertToType can make an object of class obtype; the default: only its own class.
  CoreExport virtual int CanConvertToType(Class_ID obtype);
  // The object itself when it is of class obtype, else null. A converter returns a new temporary
  // object that the caller releases with DeleteMe.
  CoreExport virtual Object* ConvertToType(TimeValue t, Class_ID obtype);
  // The time around t over which the object stays the same; FOREVER by default.
  CoreExport virtual Interval ObjectValidity(TimeValue t);
  virtual BOOL IsShapeObject() { return FALSE; }
  // The object's state at t; the default is the object itself.
  CoreExport virtual ObjectState Eval(TimeValue t);
};

class GeomObject : public Object {
 public:
  SClass_ID SuperClassID() override { return GEOMOBJECT_CLASS_ID; }
  int IsRenderable() override { return 1; }
};

class HelperObject : public Object {
 public:
  SClass_ID SuperClassID() override { return HELPER_CLASS_ID; }
  int IsRenderable() override { return 0; }
};

class LightObject : public Object {
 public:
  SClass_ID SuperClassID() override { return LIGHT_CLASS_ID; }
  int IsRenderable() override { return 0; }
};

struct CameraState : public MaxHeapOperators {
  DWORD cbStruct;
  BOOL isOrtho;
  float fov;
  float tdist;
  BOOL horzLine;
  int manualClip;
  float hither;
  float yon;
  float nearRange;
  float farRange;

  CameraState()
      : cbStruct(sizeof(CameraState)),
        isOrtho(FALSE),
        fov(0.f),
        tdist(0.f),
        horzLine(FALSE),
        manualClip(0),
        hither(0.f),
        yon(0.f),
        nearRange(0.f),
        farRange(0.f) {}
};

class CameraObject : public Object {
 public:
  SClass_ID SuperClassID() override { return CAMERA_CLASS_ID; }
  int IsRenderable() override { return 0; }
  virtual RefResult EvalCameraState(TimeValue time, Interval& valid, CameraState* cs) = 0;
};

class ShapeObject : public GeomObject {
 public:
  SClass_ID SuperClassID() override { return SHAPE_CLASS_ID; }
  BOOL IsShapeObject() override { return TRUE; }
  virtual BOOL CanMakeBezier() { return FALSE; }
  virtual void MakeBezier(TimeValue t, BezierShape& shape) {
    (void)t;
    (void)shape;
  }
  // The rendering thickness; not keyed here, so ivalid is left as it is.
  CoreExport float GetThickness(TimeValue t, Interval& ivalid);
  CoreExport void SetThickness(TimeValue t, float thick);

 private:
  float thickness_ = 1.0f;
};
