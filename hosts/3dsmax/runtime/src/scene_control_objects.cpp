// The control API of the objects on nodes: base objects, modifiers, targets and cameras.

// Project
#include "hostrt/scene_modifier.h"
#include "hostrt/scene_nodes.h"
#include "hostrt/scene_objects.h"
#include "runtime_camera.h"
#include "scene.h"
#include "scene_control_checks.h"
#include "target_object.h"

// Standard library
#include <stdexcept>
#include <string>
#include <utility>

namespace hostrt {

// Puts objects, modifiers and cameras on scene nodes and reads them back. Each call first checks
// its node and throws std::invalid_argument in the call's own name if that fails. The scene owns
// the objects, while modifiers are handed to their node, so the returned raw pointers carry no
// ownership. The target, dummy and camera calls all attach their object through SetNodeObject.
Object* SetNodeObject(INode* node, std::unique_ptr<Object> object) {
  Node& holder = RequireNode(node, "hostrt::SetNodeObject");
  Object* kept = Scene::Instance().Keep(std::move(object));
  holder.SetObjectRef(kept);
  return kept;
}

// Lets several nodes refer to one object. Only an object the scene already owns is accepted, since
// no ownership is passed here.
void ShareNodeObject(INode* node, Object* object) {
  Node& holder = RequireNode(node, "hostrt::ShareNodeObject");
  if (!Scene::Instance().Owns(object)) {
    throw std::invalid_argument("hostrt::ShareNodeObject: the object is not one the scene owns");
  }
  holder.SetObjectRef(object);
}

Modifier* AddNodeModifier(INode* node, std::unique_ptr<Modifier> modifier) {
  Node& holder = RequireNode(node, "hostrt::AddNodeModifier");
  if (modifier == nullptr) throw std::invalid_argument("hostrt::AddNodeModifier: no modifier given");
  // Taken before the move, which leaves modifier null.
  Modifier* added = modifier.get();
  holder.AddModifier(std::move(modifier));
  return added;
}

Object* NodeBaseObject(INode* node) { return RequireNode(node, "hostrt::NodeBaseObject").GetObjectRef(); }

int NodeModifierCount(INode* node) {
  return static_cast<int>(RequireNode(node, "hostrt::NodeModifierCount").Modifiers().size());
}

// Valid indexes run from 0 to NodeModifierCount - 1; others throw.
Modifier* NodeModifier(INode* node, int index) {
  const auto& modifiers = RequireNode(node, "hostrt::NodeModifier").Modifiers();
  if (index < 0 || index >= static_cast<int>(modifiers.size())) {
    throw std::invalid_argument("hostrt::NodeModifier: no modifier at index " + std::to_string(index));
  }
  return modifiers[static_cast<std::size_t>(index)].get();
}

Object* SetTargetObject(INode* node) {
  // SetNodeObject checks again, but checking here makes the error name this call.
  RequireNode(node, "hostrt::SetTargetObject");
  return SetNodeObject(node, std::make_unique<TargetObject>());
}

Object* SetDummyObject(INode* node) {
  RequireNode(node, "hostrt::SetDummyObject");
  return SetNodeObject(node, std::make_unique<DummyObject>());
}

GenCamera* SetCameraObject(INode* node, const CameraKey& key, int manualClip, bool ortho) {
  RequireNode(node, "hostrt::SetCameraObject");
  auto camera = std::make_unique<RuntimeCamera>(key);
  camera->SetManualClip(manualClip);
  camera->SetOrtho(ortho ? TRUE : FALSE);
  // Keeps the concrete type for the return value; SetNodeObject returns a plain Object pointer and
  // takes over the unique_ptr.
  RuntimeCamera* made = camera.get();
  SetNodeObject(node, std::move(camera));
  return made;
}

void AddCameraKey(GenCamera* camera, TimeValue t, const CameraKey& key) {
  // Ownership first: only then is the object known to be alive and safe to inspect.
  auto* runtimeCamera = Scene::Instance().Owns(camera) ? dynamic_cast<RuntimeCamera*>(camera) : nullptr;
  if (runtimeCamera == nullptr) throw std::invalid_argument("hostrt::AddCameraKey: not a camera of the scene");
  runtimeCamera->AddKey(t, key);
}

// Builds a camera node and a separate target node, then links them. A camera "Cam" gets a target
// named "Cam.Target".
INode* CreateTargetCamera(const std::wstring& name, INode* parent, const CameraKey& key) {
  // Called only for its check: a bad parent throws before any node is made, so no half-built
  // camera stays in the scene.
  RequireParent(parent, "hostrt::CreateTargetCamera");
  INode* cameraNode = CreateNode(name, parent);
  GenCamera* camera = SetCameraObject(cameraNode, key);
  // SetCameraObject makes a free camera, so the type has to be changed here.
  camera->SetType(TARGETED_CAMERA);
  // The target gets a null parent even when the camera has one, so it is not placed under the
  // camera.
  INode* targetNode = CreateNode(name + L".Target", nullptr);
  SetTargetObject(targetNode);
  SetNodeTarget(cameraNode, targetNode);
  return cameraNode;
}

INode* NodeTarget(INode* node) { return RequireNode(node, "hostrt::NodeTarget").Target(); }

}  // namespace hostrt
