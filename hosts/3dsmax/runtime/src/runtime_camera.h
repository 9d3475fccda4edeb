// The runtime's camera: a free or targeted GenCamera whose state is keyed over time.
#pragma once

// Project
#include "hostrt/scene_objects.h"
#include "keyed.h"
#include "runtime_object.h"

// Host SDK
#include "gencam.h"

namespace hostrt {

class RuntimeCamera : public RuntimeObject<GenCamera> {
 public:
  explicit RuntimeCamera(const CameraKey& key, int type = FREE_CAMERA);

  // Adds or replaces the key at t of all four keyed values.
  void AddKey(TimeValue t, const CameraKey& key);

  RefResult EvalCameraState(TimeValue time, Interval& valid, CameraState* cs) override;
  Interval ObjectValidity(TimeValue t) override;

  int Type() override { return type_; }
  void SetType(int tp) override;
  void SetFOV(TimeValue t, float f) override { SetValue(fov_, t, f); }
  float GetFOV(TimeValue t, Interval& valid) override { return fov_.Value(t, &valid); }
  void SetTDist(TimeValue t, float f) override { SetValue(tdist_, t, f); }
  float GetTDist(TimeValue t, Interval& valid) override { return tdist_.Value(t, &valid); }
  int GetManualClip() override { return manualClip_; }
  void SetManualClip(int onOff) override { manualClip_ = onOff; }
  float GetClipDist(TimeValue t, int which, Interval& valid) override;
  void SetClipDist(TimeValue t, int which, float val) override;
  BOOL IsOrtho() override { return ortho_; }
  void SetOrtho(BOOL b) override { ortho_ = b; }

 private:
  // A value set on a keyed track becomes a key at t; on an unkeyed one, the value for all time.
  static void SetValue(Keyed<float>& track, TimeValue t, float value);

  int type_;
  int manualClip_ = 0;
  BOOL ortho_ = FALSE;
  Keyed<float> fov_;
  Keyed<float> tdist_;
  Keyed<float> hither_;
  Keyed<float> yon_;
};

}  // namespace hostrt
