// Materials and texture maps: MtlBase (name, sub-texture maps), Mtl (colours, sub-materials) and
// Texmap (map channel, UV transform, rendering into a bitmap).
//
// Sub-maps and sub-materials outside the object's range answer null and an empty slot name.
#pragma once

#include "color.h"
#include "geom/matrix3.h"
#include "plugapi.h"
#include "ref.h"
#include "strclass.h"

class Bitmap;
class Texmap;
class Mtl;

#define MAPSLOT_TEXTURE 0
#define MAPSLOT_ENVIRON 1

// The sub-texture maps of a material or map.
class ISubMap {
 public:
  virtual ~ISubMap() = default;
  virtual int NumSubTexmaps() { return 0; }
  virtual Texmap* GetSubTexmap(int i) {
    (void)i;
    return NULL;
  }
  virtual int MapSlotType(int i) = 0;
  virtual void SetSubTexmap(int i, Texmap* m) {
    (void)i;
    (void)m;
  }
  virtual int SubTexmapOn(int i) {
    (void)i;
    return 1;
  }
#if MAX_RELEASE >= 24000
  CoreExport virtual MSTR GetSubTexmapSlotName(int i, bool localized = true);
#else
  CoreExport virtual MSTR GetSubTexmapSlotName(int i);
#endif
  virtual ReferenceTarget* GetRefTarget() = 0;
};

class MtlBase : public ReferenceTarget, public ISubMap {
 public:
  CoreExport MtlBase();
  CoreExport ~MtlBase() override;
  MSTR& GetName() { return name; }
  CoreExport virtual void SetName(MSTR s);
  ReferenceTarget* GetRefTarget() override { return this; }

 protected:
  MSTR name;
};

class Mtl : public MtlBase {
 public:
  SClass_ID SuperClassID() override { return MATERIAL_CLASS_ID; }
  int MapSlotType(int i) override {
    (void)i;
    return MAPSLOT_TEXTURE;
  }

  virtual int NumSubMtls() { return 0; }
  virtual Mtl* GetSubMtl(int i) {
    (void)i;
    return NULL;
  }
  virtual void SetSubMtl(int i, Mtl* m) {
    (void)i;
    (void)m;
  }
#if MAX_RELEASE >= 24000
  CoreExport virtual MSTR GetSubMtlSlotName(int i, bool localized = true);
#else
  CoreExport virtual MSTR GetSubMtlSlotName(int i);
#endif

  virtual Color GetAmbient(int mtlNum = 0, BOOL backFace = FALSE) = 0;
  virtual Color GetDiffuse(int mtlNum = 0, BOOL backFace = FALSE) = 0;
  virtual Color GetSpecular(int mtlNum = 0, BOOL backFace = FALSE) = 0;
  virtual float GetShininess(int mtlNum = 0, BOOL backFace = FALSE) = 0;
  virtual float GetShinStr(int mtlNum = 0, BOOL backFace = FALSE) = 0;
  virtual float GetXParency(int mtlNum = 0, BOOL backFace = FALSE) = 0;
  virtual void SetAmbient(Color c, TimeValue t) = 0;
  virtual void SetDiffuse(Color c, TimeValue t) = 0;
  virtual void SetSpecular(Color c, TimeValue t) = 0;
  virtual void SetShininess(float v, TimeValue t) = 0;
};

class Texmap : public MtlBase {
 public:
  SClass_ID SuperClassID() override { return TEXMAP_CLASS_ID; }
  int MapSlotType(int i) override {
    (void)i;
    return MAPSLOT_TEXTURE;
  }
  // The mesh map channel whose coordinates the map uses.
  virtual int GetMapChannel() { return 1; }
  virtual void GetUVTransform(Matrix3& uvtrans) { uvtrans.IdentityMatrix(); }
  // Renders the map over the bitmap's whole area (u across, v up) at time t. The base class, which
  // knows no pattern, leaves the bitmap as it is; a null bitmap is ignored.
  CoreExport virtual void RenderBitmap(TimeValue t, Bitmap* bm, float scale3D = 1.0f, BOOL filter = FALSE);
};
