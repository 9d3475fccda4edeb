// The host's general camera: a free camera or one aimed at a target node.
#pragma once

#include "object.h"

#define SIMPLE_CAM_CLASS_ID 0x00001001
#define LOOKAT_CAM_CLASS_ID 0x00001002

// Camera types (GenCamera::Type).
#define FREE_CAMERA 0
#define TARGETED_CAMERA 1

// Which clipping plane GetClipDist / SetClipDist address.
#define CAM_HITHER_CLIP 0
#define CAM_YON_CLIP 1

class GenCamera : public CameraObject {
 public:
  virtual int Type() = 0;
  virtual void SetType(int tp) = 0;
  // Field of view in radians at t. The getters narrow valid to the stretch over which the value holds
  // (the host gives valid a throw-away default, which a standard compiler cannot bind; callers pass one).
  virtual void SetFOV(TimeValue t, float f) = 0;
  virtual float GetFOV(TimeValue t, Interval& valid) = 0;
  virtual void SetTDist(TimeValue t, float f) = 0;
  virtual float GetTDist(TimeValue t, Interval& valid) = 0;
  virtual int GetManualClip() = 0;
  virtual void SetManualClip(int onOff) = 0;
  virtual float GetClipDist(TimeValue t, int which, Interval& valid) = 0;
  virtual void SetClipDist(TimeValue t, int which, float val) = 0;
  virtual BOOL IsOrtho() = 0;
  virtual void SetOrtho(BOOL b) = 0;
};
