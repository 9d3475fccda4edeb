// Control API of the objects on nodes: base objects, modifiers, target objects, cameras, and the count of
// temporary objects that conversions hand out. Calls given a node that is not a live node of the scene
// throw std::invalid_argument naming the call.
#pragma once

// Host SDK
#include "maxtypes.h"

// Standard library
#include <memory>
#include <string>

class GenCamera;
class INode;
class Object;

namespace hostrt {

class Modifier;

// Gives the node its base object, replacing the earlier one (the modifiers stay). The scene owns the
// object until ResetScene, so it stays valid when the node is deleted; null leaves the node without
// object. Returns the object. ModelStructured.
Object* SetNodeObject(INode* node, std::unique_ptr<Object> object);
// Gives the node an object that the scene already owns (an instance shared with other nodes).
// An object the scene does not own is refused. ModelStructured.
void ShareNodeObject(INode* node, Object* object);
// Puts a modifier on top of the node's stack; returns it. ModelStructured.
Modifier* AddNodeModifier(INode* node, std::unique_ptr<Modifier> modifier);
// The node's base object (below the modifiers), or null.
Object* NodeBaseObject(INode* node);
// The modifiers of the node, bottom first.
int NodeModifierCount(INode* node);
Modifier* NodeModifier(INode* node, int index);

// Gives the node a target object (class (0x1020, 0), geometry super class), as camera and light targets
// have. Returns it. ModelStructured.
Object* SetTargetObject(INode* node);

// Gives the node the dummy helper object (class (0x876234, 0), helper super class), the object of
// group heads and of nodes that importers bring in without geometry. Returns it. ModelStructured.
Object* SetDummyObject(INode* node);

// One key of a camera's state.
struct CameraKey {
  float fov = 0.785398163f;  // horizontal field of view in radians (45 degrees)
  float tdist = 160.0f;      // target distance
  float hither = 1.0f;       // near clipping distance
  float yon = 1000.0f;       // far clipping distance
};

// Gives the node a free camera object whose state is key for all time; ortho and manualClip are not
// keyed. Returns it. ModelStructured.
GenCamera* SetCameraObject(INode* node, const CameraKey& key = CameraKey(), int manualClip = 0, bool ortho = false);
// Adds (or replaces) a key of the camera's state at tick t: all four values are keyed and interpolated
// linearly. A camera that is not a runtime camera is refused (std::invalid_argument).
void AddCameraKey(GenCamera* camera, TimeValue t, const CameraKey& key);
// A target camera: a camera node named name under parent (the root when null) with a camera of type
// TARGETED_CAMERA, aimed (SetNodeTarget) at a new node "<name>.Target" under the root that holds a target
// object. Returns the camera node; the target node is NodeTarget of it.
INode* CreateTargetCamera(const std::wstring& name, INode* parent = nullptr, const CameraKey& key = CameraKey());
// The node's look-at target, or null.
INode* NodeTarget(INode* node);

// Number of temporary objects handed out by ConvertToType and not yet released with DeleteMe.
int LiveTemporaryCount();

}  // namespace hostrt
