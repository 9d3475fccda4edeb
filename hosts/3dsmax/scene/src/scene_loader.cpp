// Building of a validated scene description into the host scene: first every object that can fail
// to build, then, with nothing left that can fail, the reset scene, its settings, layers and nodes.
#include "maxsceneload/scene_loader.h"

// Project
#include "maxsceneload/scene_builders.h"
#include "maxsceneload/scene_file_parser.h"

// Host SDK and control API
#include "geom/matrix3.h"
#include "geom/point3.h"
#include "hostrt/folders.h"
#include "hostrt/scene_control.h"
#include "hostrt/text_conversion.h"
#include "inode.h"
#include "object.h"

// Standard library
#include <set>
#include <stdexcept>
#include <utility>

namespace maxscene {

namespace {

// The twelve numbers are four rows of three: the three axis rows first, then the translation in
// m[9] to m[11], which is the row order Matrix3 takes.
Matrix3 ToMatrix3(const Matrix& m) {
  return Matrix3(Point3(m[0], m[1], m[2]), Point3(m[3], m[4], m[5]), Point3(m[6], m[7], m[8]),
                 Point3(m[9], m[10], m[11]));
}

// The value of a keyed float at t: linear between keys, the nearest key outside them.
float ValueAt(const Animated<float>& value, std::int32_t t) {
  const auto& keys = value.keys;
  if (t <= keys.front().time) return keys.front().value;
  for (std::size_t i = 1; i < keys.size(); ++i) {
    if (t <= keys[i].time) {
      // The cast to double keeps this from being an integer division, which would give 0
      // everywhere short of the later key.
      const double u = static_cast<double>(t - keys[i - 1].time) / (keys[i].time - keys[i - 1].time);
      return static_cast<float>(keys[i - 1].value + u * (keys[i].value - keys[i - 1].value));
    }
  }
  return keys.back().value;
}

// What is built before the scene is touched, per node in depth-first order.
struct StagedNode {
  // Points into the caller's SceneDescription, so that description must outlive the staged list
  // and its node vectors must not change meanwhile.
  const NodeDesc* desc = nullptr;
  std::unique_ptr<Object> object;  // geometry, light or shape
};

// Appends a node before recursing into its children, so a parent comes ahead of its descendants in
// the list; BuildScene relies on that order. On failure the list may be partly filled, and its
// objects are freed with it.
bool StageNodes(const std::vector<NodeDesc>& nodes, BuildContext& context, std::vector<StagedNode>& staged,
                std::string& error) {
  for (const NodeDesc& node : nodes) {
    StagedNode entry;
    entry.desc = &node;
    std::string why;
    if (const auto* geometry = std::get_if<GeometryDesc>(&node.object)) {
      entry.object = BuildGeometryObject(*geometry, context, why);
    } else if (const auto* light = std::get_if<LightDesc>(&node.object)) {
      entry.object = BuildLightObject(*light, context, why);
    } else if (const auto* shape = std::get_if<ShapeDesc>(&node.object)) {
      entry.object = BuildShapeObject(*shape, context, why);
    }
    // A null object is normal for the other kinds, such as dummies, targets and cameras, which are
    // made directly on the node later. Only for these three does null mean that the build failed.
    const bool needsObject = std::holds_alternative<GeometryDesc>(node.object) ||
                             std::holds_alternative<LightDesc>(node.object) ||
                             std::holds_alternative<ShapeDesc>(node.object);
    if ((needsObject && entry.object == nullptr) || !CanBuildModifiers(node, why)) {
      error = "node \"" + node.name + "\": " + (why.empty() ? std::string("its object cannot be built") : why);
      return false;
    }
    staged.push_back(std::move(entry));
    if (!StageNodes(node.children, context, staged, error)) return false;
  }
  return true;
}

void ApplyTransforms(INode* node, const NodeDesc& desc) {
  if (desc.transform.keyed) {
    // A keyed transform is given only through its keys; no separate static matrix is set beside
    // them.
    for (const Key<Matrix>& key : desc.transform.keys) hostrt::AddNodeTMKey(node, key.time, ToMatrix3(key.value));
  } else {
    hostrt::SetNodeTM(node, ToMatrix3(desc.transform.first()));
  }
  // Without an object offset in the description, the offset of the new node is left as it was
  // created.
  if (desc.objectOffset) {
    if (desc.objectOffset->keyed) {
      for (const Key<Matrix>& key : desc.objectOffset->keys) {
        hostrt::AddObjectOffsetKey(node, key.time, ToMatrix3(key.value));
      }
    } else {
      hostrt::SetObjectOffset(node, ToMatrix3(desc.objectOffset->first()));
    }
  }
}

void MakeCamera(INode* node, const CameraDesc& camera) {
  // Samples all the animated values at one time, since a host camera key holds them together. The
  // target distance is not animated and is the same in each key.
  auto keyAt = [&camera](std::int32_t t) {
    hostrt::CameraKey key;
    key.fov = ValueAt(camera.fov, t);
    key.tdist = camera.targetDistance;
    key.hither = ValueAt(camera.nearClip, t);
    key.yon = ValueAt(camera.farClip, t);
    return key;
  };
  GenCamera* made =
      hostrt::SetCameraObject(node, keyAt(camera.fov.keys.front().time), camera.manualClip ? 1 : 0, camera.ortho);
  // One camera key at every time any of the values has a key, so that each interpolates as given.
  std::set<std::int32_t> times;
  // With fov keys at 0 and 100 and a nearClip key at 50, keys are made at 0, 50 and 100, the one
  // at 50 taking the fov halfway between its neighbours. Values that are not keyed add no times,
  // so a camera without keyed values gets no keys beyond its starting state.
  for (const Animated<float>* value : {&camera.fov, &camera.nearClip, &camera.farClip}) {
    if (!value->keyed) continue;
    for (const Key<float>& key : value->keys) times.insert(key.time);
  }
  for (const std::int32_t t : times) hostrt::AddCameraKey(made, t, keyAt(t));
}

}  // namespace

// Decodes UTF-8 one code point at a time and leaves the wide encoding to AppendWide. The bytes C3
// A9 have length 2: the lead gives 3, and 3 << 6 joined with 0x29 gives 0xE9.
std::wstring WideText(const std::string& text) {
  std::wstring wide;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // The shift strips the length marker from the lead byte: the mask is 0x1F for two bytes, 0x0F
    // for three and 0x07 for four.
    char32_t code = length == 1 ? lead : lead & (0x3F >> (length - 1));
    for (int k = 1; k < length && i + static_cast<std::size_t>(k) < text.size(); ++k) {
      code = (code << 6) | (static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]) & 0x3F);
    }
    hostrt::AppendWide(wide, code);
    i += static_cast<std::size_t>(length);
  }
  return wide;
}

std::string NarrowText(const std::wstring& text) {
  std::string narrow;
  for (const wchar_t c : text) hostrt::AppendUtf8(narrow, static_cast<char32_t>(c));
  return narrow;
}

// A false result has two outcomes: a failure while staging leaves the host scene as it was, while
// a refused modifier later leaves it reset and empty.
bool BuildScene(const SceneDescription& scene, std::string& error) {
  BuildContext context;
  std::vector<StagedNode> staged;
  std::string why;
  // The short-circuit order matters: textures, then materials, then nodes all go through the same
  // context, and the first failure stops the rest with its reason in why.
  if (!BuildTextures(scene.textures, context, why) || !BuildMaterials(scene.materials, context, why) ||
      !StageNodes(scene.nodes, context, staged, why)) {
    error = why;
    return false;
  }

  hostrt::ResetScene();
  const SceneSettings& settings = scene.settings;
  hostrt::SetSceneTicksPerFrame(settings.ticksPerFrame);
  hostrt::SetAnimationRange(settings.rangeStart, settings.rangeEnd);
  hostrt::SetSceneTime(settings.time);
  hostrt::SetSceneUnits(settings.unitType, settings.unitScale);
  if (settings.pluginConfigFolder) hostrt::SetPluginConfigDir(WideText(*settings.pluginConfigFolder));
  for (const AssetFolders& folders : settings.assetFolders) {
    std::vector<std::wstring> wide;
    for (const std::string& folder : folders.folders) wide.push_back(WideText(folder));
    hostrt::SetAssetDirs(static_cast<MaxSDK::AssetManagement::AssetType>(folders.kind), wide);
  }
  for (const LayerDesc& layer : scene.layers) {
    // Layer "0" is the host's default layer and exists after a reset, so it is not created again.
    if (layer.name != "0") hostrt::CreateLayer(WideText(layer.name));
  }

  // Nodes in depth-first order, each after its parent.
  std::map<const NodeDesc*, INode*> made;
  std::map<const NodeDesc*, INode*> parents;
  // Top-level nodes are entered with a null parent. Children are entered when their parent is
  // made, so parents.at() below finds an entry for each staged node.
  for (const NodeDesc& top : scene.nodes) parents[&top] = nullptr;
  for (StagedNode& entry : staged) {
    const NodeDesc& desc = *entry.desc;
    INode* node = hostrt::CreateNode(WideText(desc.name), parents.at(&desc));
    made[&desc] = node;
    for (const NodeDesc& child : desc.children) parents[&child] = node;
    if (!desc.layer.empty() && desc.layer != "0")
      hostrt::MoveNodeToLayer(node, hostrt::FindLayer(WideText(desc.layer)));
    hostrt::SetNodeHidden(node, desc.hidden);
    // Red goes in the lowest byte: (255, 128, 0) becomes 0x000080FF.
    hostrt::SetNodeWireColor(node, static_cast<DWORD>(desc.wireColor[0]) |
                                       (static_cast<DWORD>(desc.wireColor[1]) << 8) |
                                       (static_cast<DWORD>(desc.wireColor[2]) << 16));
    ApplyTransforms(node, desc);
    if (entry.object) {
      // Ownership of the staged object passes to the host here, so the entry must not be used for
      // its object afterwards.
      hostrt::SetNodeObject(node, std::move(entry.object));
    } else if (std::holds_alternative<DummyDesc>(desc.object)) {
      hostrt::SetDummyObject(node);
    } else if (std::holds_alternative<TargetDesc>(desc.object)) {
      hostrt::SetTargetObject(node);
    } else if (const auto* camera = std::get_if<CameraDesc>(&desc.object)) {
      MakeCamera(node, *camera);
    }
    // The name must be one that BuildMaterials put in the context, since at() throws on an unknown
    // key.
    if (!desc.material.empty()) hostrt::SetNodeMaterial(node, context.materials.at(desc.material));
    if (!AddModifiers(*node, desc, context, why)) {
      // CanBuildModifiers said yes before anything was made; a refusal now is the builder's fault.
      error = "node \"" + desc.name + "\": " + why;
      // Clears the nodes made so far, so that no half-built scene stays behind.
      hostrt::ResetScene();
      return false;
    }
  }
  // Look-at targets last, so that a node may look at one that comes later in the file.
  for (const auto& [desc, node] : made) {
    if (!desc->target.empty()) hostrt::SetNodeTarget(node, hostrt::FindNode(WideText(desc->target)));
  }
  return true;
}

bool LoadSceneFile(const std::string& path, std::string& error) {
  SceneDescription scene;
  if (!ReadSceneFile(path, scene, error)) return false;
  if (!BuildScene(scene, error)) {
    // Only build errors get the path put in front; an error from ReadSceneFile is passed on as it
    // came.
    error = path + ": " + error;
    return false;
  }
  return true;
}

}  // namespace maxscene
