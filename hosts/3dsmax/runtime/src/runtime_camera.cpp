/*
 * Answers the host's camera queries from four separately keyed tracks: field of view, target
 * distance and the two clip distances. Evaluation reads each track at the asked time and fills the
 * host's camera state, while the setters write back through SetValue. Type, manual clipping and
 * the orthographic switch are plain values that hold for all time. The camera's class id follows
 * its type, so both change together.
 */
#include "runtime_camera.h"

namespace hostrt {

namespace {

Class_ID CameraClass(int type) {
  return Class_ID(type == TARGETED_CAMERA ? LOOKAT_CAM_CLASS_ID : SIMPLE_CAM_CLASS_ID, 0);
}

}  // namespace

RuntimeCamera::RuntimeCamera(const CameraKey& key, int type)
    : RuntimeObject(CameraClass(type), L"Camera"),
      type_(type),
      fov_(key.fov),
      tdist_(key.tdist),
      hither_(key.hither),
      yon_(key.yon) {}

void RuntimeCamera::AddKey(TimeValue t, const CameraKey& key) {
  fov_.SetKey(t, key.fov);
  tdist_.SetKey(t, key.tdist);
  hither_.SetKey(t, key.hither);
  yon_.SetKey(t, key.yon);
}

RefResult RuntimeCamera::EvalCameraState(TimeValue time, Interval& valid, CameraState* cs) {
  if (cs == nullptr) return REF_FAIL;
  cs->isOrtho = ortho_;
  cs->fov = fov_.Value(time, &valid);
  cs->tdist = tdist_.Value(time, &valid);
  cs->horzLine = FALSE;
  cs->manualClip = manualClip_;
  cs->hither = hither_.Value(time, &valid);
  cs->yon = yon_.Value(time, &valid);
  cs->nearRange = 0.0f;
  // The far range has no track of its own and follows the far clip distance.
  cs->farRange = cs->yon;
  return REF_SUCCEED;
}

Interval RuntimeCamera::ObjectValidity(TimeValue t) {
  // The camera is unchanged only while all four tracks are, hence the intersection: 0 to 100 and
  // 50 to 200 leave 50 to 100.
  return fov_.Validity(t) & tdist_.Validity(t) & hither_.Validity(t) & yon_.Validity(t);
}

void RuntimeCamera::SetType(int tp) {
  // Any value other than TARGETED_CAMERA makes a free camera, and the class id is then taken from
  // the adjusted type.
  type_ = tp == TARGETED_CAMERA ? TARGETED_CAMERA : FREE_CAMERA;
  SetClassID(CameraClass(type_));
}

float RuntimeCamera::GetClipDist(TimeValue t, int which, Interval& valid) {
  // Any selector other than CAM_YON_CLIP means the near distance, here and in SetClipDist.
  return which == CAM_YON_CLIP ? yon_.Value(t, &valid) : hither_.Value(t, &valid);
}

void RuntimeCamera::SetClipDist(TimeValue t, int which, float val) {
  SetValue(which == CAM_YON_CLIP ? yon_ : hither_, t, val);
}

void RuntimeCamera::SetValue(Keyed<float>& track, TimeValue t, float value) {
  if (track.KeyCount() > 0) {
    track.SetKey(t, value);
  } else {
    track.SetConstant(value);
  }
}

}  // namespace hostrt
