// The Standard material (StdMat, StdMat2) and the bitmap texture (BitmapTex).
#pragma once

#include "ifnpub.h"
#include "imtl.h"

class Bitmap;

// Sub-texture map ids of the Standard material, which are also its sub-texture slot numbers.
#define ID_AM 0   // ambient
#define ID_DI 1   // diffuse
#define ID_SP 2   // specular
#define ID_SH 3   // glossiness (shininess)
#define ID_SS 4   // specular level (shininess strength)
#define ID_SI 5   // self-illumination
#define ID_OP 6   // opacity
#define ID_FI 7   // filter colour
#define ID_BU 8   // bump
#define ID_RL 9   // reflection
#define ID_RR 10  // refraction
#define ID_DP 11  // displacement
#define STD_NUM_TEXMAPS 12

#define DMTL_CLASS_ID 0x00000002
#define BMTEX_CLASS_ID 0x00000240

class StdMat : public Mtl {
 public:
  Class_ID ClassID() override { return Class_ID(DMTL_CLASS_ID, 0); }

  virtual void EnableMap(int id, BOOL onoff) = 0;
  virtual BOOL MapEnabled(int id) = 0;
  virtual void SetShinStr(float v, TimeValue t) = 0;
  virtual void SetOpacity(float v, TimeValue t) = 0;
  virtual Color GetAmbient(TimeValue t) = 0;
  virtual Color GetDiffuse(TimeValue t) = 0;
  virtual Color GetSpecular(TimeValue t) = 0;
  virtual float GetShininess(TimeValue t) = 0;
  virtual float GetShinStr(TimeValue t) = 0;
  virtual float GetOpacity(TimeValue t) = 0;
};

class StdMat2 : public StdMat {
 public:
  // The name of sub-texture slot indx.
  virtual MSTR GetMapName(int indx) = 0;
};

class BitmapTex : public Texmap, public FPMixinInterface {
 public:
  Class_ID ClassID() override { return Class_ID(BMTEX_CLASS_ID, 0); }
  virtual void SetMapName(const MCHAR* name) = 0;
  // The image file name as given (possibly relative).
  virtual const MCHAR* GetMapName() = 0;
  // The loaded image, or null when the file cannot be read.
  virtual Bitmap* GetBitmap(TimeValue t) {
    (void)t;
    return NULL;
  }
};
