// Cameras: a renderer camera per host camera, or a view set over the environment image that the
// light conversion of the same export found; animated cameras carry one key per frame.

// Own header
#include "sceneexporter.h"

// Project
#include "lightexporter.h"
#include "textconversion.h"

// Host SDK
#include <geom/matrix3.h>
#include <object.h>
#include <plugapi.h>

// Standard library
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

namespace {

const char* const kCameraAnimationName = "3ds_animation";

// Radius of a view set: four times the scene's extent, truncated; 0 without any geometry. The
// scene carries it as an int, so a scene too wide for that gets the largest int.
std::uint32_t ViewsetRadius(const Box3& bounds) {
  if (bounds.IsEmpty()) return 0;
  const double length = std::trunc(static_cast<double>(bounds.Width().FLength()));
  return static_cast<std::uint32_t>(std::max(SaturatedInt(length * 4.0), 0));
}

}  // namespace

void SceneExporter::ExportCameras(INode* node) {
  Object* object = node->EvalWorldState(0, TRUE).obj;
  if (object != nullptr && object->SuperClassID() == CAMERA_CLASS_ID) ExportCamera(node);
  for (int i = 0; i < node->NumberOfChildren(); ++i) ExportCameras(node->GetChildNode(i));
}

void SceneExporter::ExportCamera(INode* node) {
  Object* object = node->EvalWorldState(range.start, TRUE).obj;
  if (object == nullptr || object->SuperClassID() != CAMERA_CLASS_ID) return;
  auto* cameraObject = static_cast<CameraObject*>(object);
  CameraState state;
  Interval stateValid = FOREVER;
  cameraObject->EvalCameraState(range.time, stateValid, &state);

  const std::string name = ToNarrow(node->GetName());
  std::shared_ptr<qel::LightCamera> camera;
  if (!lightExporter->environmentPath.empty()) {
    camera = std::make_shared<qel::LightViewset>(name, lightExporter->environmentPath, ViewsetRadius(sceneBounds));
  } else {
    camera = std::make_shared<qel::LightCamera>(name);
  }

  Interval valid = FOREVER;
  Matrix3 tm = node->GetNodeTM(range.time, &valid);
  const bool animated = options->cameraAnimations && (valid.Start() > range.start || valid.End() < range.end);
  if (!animated) {
    tm.Orthogonalize();
    camera->set_transform(ToQelMatrix(tm));
  }
  camera->set_direction(0.0f, 0.0f, -1.0f);
  camera->set_up(0.0f, 1.0f, 0.0f);
  camera->set_position(0.0f, 0.0f, 0.0f);
  camera->set_fov(state.fov * 180.0f / 3.1415927f);
  if (state.manualClip != 0 && state.hither > 1.0f) camera->set_clipping(state.hither, state.yon);

  if (animated) {
    // The keys hold the world transform per frame; the camera then carries no static one.
    auto keys = std::make_shared<qel::FBXAnimation>(kCameraAnimationName, 0.0f, range.DurationSeconds<double>(), true);
    range.ForEachFrame([&](TimeValue t) {
      keys->add_key(SaturatedInt(range.TimeToMs(t)), ToQelMatrix(node->GetNodeTM(t)));
      return true;
    });
    camera->set_child(keys);
  }
  camera->write(*wrapper);
}
