// The importer's scene as a staged host scene description: nodes, meshes, materials, cameras,
// lights and the sampled node animation.
#include "maxsceneload/model_file_reader.h"

// Project
#include "model_animation.h"
#include "model_axes.h"
#include "model_materials.h"
#include "model_meshes.h"

// Third party
#include <assimp/config.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <assimp/Importer.hpp>

// Standard library
#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace maxscene {

namespace {

constexpr std::int32_t kTicksPerFrame = 160;
constexpr float kPi = 3.14159265f;
// Deeper node trees are refused: the host's scene and its exporters walk nodes recursively.
constexpr std::size_t kMaxNodeDepth = 4096;
// More sampled keys than this (frames times animated nodes) are refused rather than held.
constexpr std::uint64_t kMaxSampledKeys = 4000000;

// GenLight types of the host's free lights.
constexpr int kOmniLight = 0;
constexpr int kFreeDirectLight = 2;
constexpr int kFreeSpotLight = 3;

// Searching for a dot or a slash together keeps a dotted folder from passing as an extension:
// "a.b/model" stops at the slash and gives "", "dir/Model.FBX" gives "fbx".
std::string LowerExtension(const std::string& path) {
  const std::size_t dot = path.find_last_of("./");
  if (dot == std::string::npos || path[dot] != '.') return std::string();
  std::string extension = path.substr(dot + 1);
  // The lambda takes unsigned char because std::tolower is undefined for the negative values a
  // plain char can hold.
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension;
}

// A path without a slash gives ".", and a slash at position 0 is kept, so "/car.fbx" gives "/" and
// not an empty folder.
std::string Folder(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
}

// Levels of the tree below its root (the root's children are level 1), counted without recursion.
std::size_t TreeDepth(const aiNode& root) {
  std::size_t deepest = 0;
  std::vector<std::pair<const aiNode*, std::size_t>> pending{{&root, 0}};
  while (!pending.empty()) {
    const auto [node, depth] = pending.back();
    pending.pop_back();
    deepest = std::max(deepest, depth);
    for (unsigned i = 0; i < node->mNumChildren; ++i) {
      if (node->mChildren[i] != nullptr) pending.emplace_back(node->mChildren[i], depth + 1);
    }
  }
  return deepest;
}

// Cuts the last extension only, so "dir/car.v2.fbx" gives "car.v2"; a name that merely starts with
// a dot, such as ".fbx", stays whole.
std::string Stem(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.find_last_of('.');
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return name;
}

// An object that sits on a node in its own axes (a camera or a light).
struct Attachment {
  std::string name;
  // The object's placement within its node, still in the file's axes; ModelAxes converts it when
  // the node description is made.
  aiMatrix4x4 frame;
  ObjectDesc object;
};

CameraDesc MakeCamera(const aiCamera& camera) {
  CameraDesc desc;
  // The importer gives the whole horizontal angle; one outside (0, pi) keeps the host's 45 degrees.
  if (camera.mHorizontalFOV > 0.0f && camera.mHorizontalFOV < kPi) {
    desc.fov = Animated<float>::Constant(camera.mHorizontalFOV);
  }
  desc.manualClip = true;
  const float nearClip =
      std::isfinite(camera.mClipPlaneNear) && camera.mClipPlaneNear > 0.0f ? camera.mClipPlaneNear : 1.0f;
  const float farClip = std::isfinite(camera.mClipPlaneFar) && camera.mClipPlaneFar > nearClip ? camera.mClipPlaneFar
                                                                                               : nearClip * 1000.0f;
  desc.nearClip = Animated<float>::Constant(nearClip);
  desc.farClip = Animated<float>::Constant(farClip);
  return desc;
}

// The kind of a light that the host's standard lights do not match, for the notes.
std::string UnmatchedLightKind(const aiLight& light) {
  switch (light.mType) {
    case aiLightSource_AMBIENT:
      return "ambient light";
    case aiLightSource_AREA:
      return "area light";
    default:
      return "light of an unknown kind";
  }
}

// The light as a host standard light, or nothing for a kind the host's lights do not match.
std::optional<LightDesc> MakeLight(const aiLight& light) {
  LightDesc desc;
  switch (light.mType) {
    case aiLightSource_POINT:
      desc.kind = LightKind::omni;
      desc.type = kOmniLight;
      break;
    case aiLightSource_SPOT: {
      desc.kind = LightKind::spot;
      desc.type = kFreeSpotLight;
      // The file's cone angles are full angles in radians, the host's hotspot and falloff full
      // angles in degrees; a cone the host cannot hold keeps the host's.
      const float hotspot = light.mAngleInnerCone * 180.0f / kPi;
      const float falloff = light.mAngleOuterCone * 180.0f / kPi;
      if (std::isfinite(hotspot) && std::isfinite(falloff) && falloff > 0.0f && falloff <= 180.0f) {
        desc.falloff = falloff;
        desc.hotspot = std::clamp(hotspot, 0.0f, falloff);
      }
      break;
    }
    case aiLightSource_DIRECTIONAL:
      desc.kind = LightKind::directional;
      desc.type = kFreeDirectLight;
      break;
    default:
      return std::nullopt;
  }
  // The file's colour may carry the strength (above 1): the brightest channel becomes the
  // multiplier and the colour keeps its hue.
  const aiColor3D& c = light.mColorDiffuse;
  float strength = std::max({c.r, c.g, c.b});
  if (!std::isfinite(strength)) strength = 1.0f;
  const float multiplier = strength > 1.0f ? strength : 1.0f;
  auto channel = [multiplier](float v) {
    return std::isfinite(v) ? std::clamp(v / multiplier * 255.0f, 0.0f, 255.0f) : 255.0f;
  };
  desc.color = Animated<Vector3>::Constant(Vector3{channel(c.r), channel(c.g), channel(c.b)});
  desc.intensity = Animated<float>::Constant(multiplier);
  return desc;
}

class ModelSceneReader {
 public:
  ModelSceneReader(const aiScene& scene, const std::string& path, const std::vector<std::string>& bitmapFolders,
                   SceneDescription& description)
      : scene_(scene),
        description_(description),
        axes_(ModelAxes::ForFile(LowerExtension(path), scene)),
        materials_(scene, Folder(path), bitmapFolders, description),
        stem_(Stem(path)) {
    for (unsigned i = 0; i < scene.mNumCameras; ++i) {
      if (scene.mCameras[i] != nullptr) cameras_.emplace(scene.mCameras[i]->mName.C_Str(), scene.mCameras[i]);
    }
    for (unsigned i = 0; i < scene.mNumLights; ++i) {
      if (scene.mLights[i] != nullptr) lights_.emplace(scene.mLights[i]->mName.C_Str(), scene.mLights[i]);
    }
    if (scene.mNumAnimations > 0 && scene.mAnimations[0] != nullptr) {
      animation_ = std::make_unique<ModelAnimation>(*scene.mAnimations[0]);
    }
  }

  bool Read(std::string& error) {
    const aiNode& root = *scene_.mRootNode;
    const std::size_t depth = TreeDepth(root);
    if (depth > kMaxNodeDepth) {
      error = "the node tree is " + std::to_string(depth) + " levels deep; the host takes at most " +
              std::to_string(kMaxNodeDepth);
      return false;
    }
    if (animation_ != nullptr && !SetRange(error)) return false;
    const std::string rootName = root.mName.length > 0 ? std::string(root.mName.C_Str()) : stem_;
    const bool keepRoot = root.mNumMeshes > 0 || cameras_.count(rootName) != 0 || lights_.count(rootName) != 0 ||
                          (animation_ != nullptr && animation_->Channel(root.mName.C_Str()) != nullptr);
    if (keepRoot) {
      AddTree(root, aiMatrix4x4(), description_.nodes);
    } else {
      for (unsigned i = 0; i < root.mNumChildren; ++i) {
        if (root.mChildren[i] != nullptr) AddTree(*root.mChildren[i], root.mTransformation, description_.nodes);
      }
    }
    // Cameras and lights that no node names stand at the origin of the scene.
    for (const auto& [name, camera] : cameras_)
      AddLoose(name, Attachment{name, CameraFrame(*camera), MakeCamera(*camera)});
    for (const auto& [name, light] : lights_) {
      if (std::optional<LightDesc> made = MakeLight(*light)) {
        AddLoose(name, Attachment{name, LightFrame(*light), *made});
      } else {
        description_.notes.push_back("the " + UnmatchedLightKind(*light) + " \"" + name + "\" was left out");
      }
    }
    if (sampledKeys_ > kMaxSampledKeys) {
      error = "the animation is too long to sample: " + std::to_string(frames_.size()) + " frames for " +
              std::to_string(sampledKeys_ / frames_.size()) + " animated nodes";
      return false;
    }
    return true;
  }

 private:
  // Must run before any node is added, since it fills frames_, which Transform samples.
  bool SetRange(std::string& error) {
    std::int32_t end = 0;
    // The room of one frame below the integer maximum keeps the rounding that follows from
    // overflowing.
    if (!animation_->EndTick(end) || end > std::numeric_limits<std::int32_t>::max() - kTicksPerFrame) {
      error = "the animation is longer than the host's time range";
      return false;
    }
    // Rounds up to a whole frame so that the end of the animation is covered: 170 gives 329 / 160
    // * 160 = 320, while 320 stays 320 and 0 stays 0.
    const std::int32_t last = (end + kTicksPerFrame - 1) / kTicksPerFrame * kTicksPerFrame;
    // One animated node alone would exceed the key limit, so this refuses before frames_ is
    // filled. It also bounds last at 639,999,840, which keeps the loop's t from overflowing.
    if (static_cast<std::uint64_t>(last / kTicksPerFrame) + 1 > kMaxSampledKeys) {
      error = "the animation is too long to sample: " + std::to_string(last / kTicksPerFrame + 1) + " frames";
      return false;
    }
    description_.settings.rangeStart = 0;
    description_.settings.rangeEnd = last;
    description_.settings.time = 0;
    description_.settings.ticksPerFrame = kTicksPerFrame;
    // Both ends are included: last = 320 gives the frames 0, 160 and 320.
    for (std::int32_t t = 0; t <= last; t += kTicksPerFrame) frames_.push_back(t);
    return true;
  }

  static aiMatrix4x4 CameraFrame(const aiCamera& camera) {
    return ObjectFrame(camera.mPosition, camera.mLookAt, camera.mUp);
  }
  // A point light has no direction to build axes from, so its frame is the bare translation.
  static aiMatrix4x4 LightFrame(const aiLight& light) {
    if (light.mType == aiLightSource_POINT) {
      aiMatrix4x4 frame;
      return aiMatrix4x4::Translation(light.mPosition, frame);
    }
    return ObjectFrame(light.mPosition, light.mDirection, light.mUp);
  }

  // Each call for an unnamed node other than the root uses up a number ("car object 1", "car
  // object 2"), so call it once per node.
  std::string NodeName(const aiNode& node) {
    if (node.mName.length > 0) return node.mName.C_Str();
    return &node == scene_.mRootNode ? stem_ : stem_ + " object " + std::to_string(++unnamed_);
  }

  // The cameras and lights of that node, each taken once.
  std::vector<Attachment> TakeAttachments(const std::string& name, const std::string& hostName) {
    std::vector<Attachment> attached;
    const auto camera = cameras_.find(name);
    if (camera != cameras_.end()) {
      attached.push_back(Attachment{name, CameraFrame(*camera->second), MakeCamera(*camera->second)});
      cameras_.erase(camera);
    }
    const auto light = lights_.find(name);
    if (light != lights_.end()) {
      if (std::optional<LightDesc> made = MakeLight(*light->second)) {
        attached.push_back(Attachment{name, LightFrame(*light->second), *made});
      } else {
        description_.notes.push_back("node \"" + hostName + "\" was brought in without its " +
                                     UnmatchedLightKind(*light->second));
      }
      lights_.erase(light);
    }
    return attached;
  }

  // The node's parent-relative transform in host axes, keyed at every frame when it is animated;
  // `frame` follows it when an object's own axes are folded into the node.
  Animated<Matrix> Transform(const aiNode& node, const aiMatrix4x4& fold, const aiMatrix4x4* frame) {
    // Assimp matrices act on column vectors, so fold * local applies the node's own transform
    // first and then the folded parent's.
    auto host = [&](const aiMatrix4x4& local) {
      const aiMatrix4x4 folded = fold * local;
      return ToHostMatrix(frame != nullptr ? axes_.LocalWithFrame(folded, *frame) : axes_.Local(folded));
    };
    // Looked up by the name in the file, not by the name NodeName may have made up.
    const aiNodeAnim* channel = animation_ != nullptr ? animation_->Channel(node.mName.C_Str()) : nullptr;
    if (channel == nullptr) return Animated<Matrix>::Constant(host(node.mTransformation));
    // Past the limit nothing more is sampled; Read then refuses the file.
    sampledKeys_ += frames_.size();
    if (sampledKeys_ > kMaxSampledKeys) return Animated<Matrix>::Constant(host(node.mTransformation));
    Animated<Matrix> keyed;
    keyed.keyed = true;
    for (const std::int32_t t : frames_) {
      // frames_ rises, so the keys come out in time order.
      keyed.keys.push_back(Key<Matrix>{t, host(animation_->TransformAt(*channel, node.mTransformation, t))});
    }
    return keyed;
  }

  // The node and everything below it, depth first, into `siblings`. The walk keeps its own stack:
  // a file's tree may be far deeper than the call stack would take.
  void AddTree(const aiNode& top, const aiMatrix4x4& topFold, std::vector<NodeDesc>& topSiblings) {
    struct Pending {
      const aiNode* node;
      aiMatrix4x4 fold;
      std::vector<NodeDesc>* siblings;
    };
    std::vector<Pending> pending{{&top, topFold, &topSiblings}};
    while (!pending.empty()) {
      const Pending next = pending.back();
      pending.pop_back();
      std::vector<NodeDesc>& siblings = *next.siblings;
      siblings.push_back(MakeNode(*next.node, next.fold));
      // The node's children go into its own list; they are taken before any later sibling of the
      // node is added, so the list is not moved while they are.
      std::vector<NodeDesc>* children = &siblings.back().children;
      for (unsigned i = next.node->mNumChildren; i-- > 0;) {
        if (next.node->mChildren[i] != nullptr)
          pending.push_back(Pending{next.node->mChildren[i], aiMatrix4x4(), children});
      }
    }
  }

  // One node of the file without its child nodes: its name, geometry and material, its
  // transform, and the cameras and lights on it.
  NodeDesc MakeNode(const aiNode& node, const aiMatrix4x4& fold) {
    NodeDesc desc;
    desc.name = NodeName(node);
    NodeGeometry geometry;
    const bool hasGeometry = BuildNodeGeometry(scene_, node, desc.name, axes_, materials_, geometry);
    if (hasGeometry) {
      desc.object = std::move(geometry.geometry);
      desc.material = geometry.material;
    }
    std::vector<Attachment> attached = TakeAttachments(node.mName.C_Str(), desc.name);
    NoteDropped(node, desc.name);
    // A camera or light alone on its node turns the node itself; otherwise it gets a child node.
    const bool foldFrame = attached.size() == 1 && !hasGeometry && node.mNumChildren == 0;
    desc.transform = Transform(node, fold, foldFrame ? &attached.front().frame : nullptr);
    if (foldFrame) {
      desc.object = std::move(attached.front().object);
    } else {
      for (Attachment& attachment : attached) {
        NodeDesc child;
        child.name = attachment.name;
        child.transform = Animated<Matrix>::Constant(ToHostMatrix(axes_.Frame(attachment.frame)));
        child.object = std::move(attachment.object);
        desc.children.push_back(std::move(child));
      }
    }
    return desc;
  }

  // Notes what the node's meshes hold that an editable mesh does not: skin weights and morph
  // targets.
  void NoteDropped(const aiNode& node, const std::string& name) {
    unsigned bones = 0;
    unsigned morphs = 0;
    for (unsigned i = 0; i < node.mNumMeshes; ++i) {
      const aiMesh* mesh = node.mMeshes[i] < scene_.mNumMeshes ? scene_.mMeshes[node.mMeshes[i]] : nullptr;
      if (mesh == nullptr) continue;
      bones += mesh->mNumBones;
      morphs += mesh->mNumAnimMeshes;
    }
    if (bones > 0) {
      description_.notes.push_back("node \"" + name + "\" was brought in without its skin (" + std::to_string(bones) +
                                   " bones)");
    }
    if (morphs > 0) {
      description_.notes.push_back("node \"" + name + "\" was brought in without its morph targets (" +
                                   std::to_string(morphs) + ")");
    }
  }

  // Takes an identity local transform, so the object's own frame alone places it at the top level;
  // a nameless one is called after the file.
  void AddLoose(const std::string& name, Attachment attachment) {
    NodeDesc desc;
    desc.name = name.empty() ? stem_ : name;
    desc.transform = Animated<Matrix>::Constant(ToHostMatrix(axes_.LocalWithFrame(aiMatrix4x4(), attachment.frame)));
    desc.object = std::move(attachment.object);
    description_.nodes.push_back(std::move(desc));
  }

  const aiScene& scene_;
  SceneDescription& description_;
  ModelAxes axes_;
  ModelMaterials materials_;
  std::string stem_;
  // A multimap, since names may repeat in a file; what remains after the walk belongs to no node.
  std::multimap<std::string, const aiCamera*> cameras_;
  std::multimap<std::string, const aiLight*> lights_;
  std::unique_ptr<ModelAnimation> animation_;
  // Sample times in ticks, one per frame; empty without an animation.
  std::vector<std::int32_t> frames_;
  // Frames times animated nodes so far, counted even for nodes that are no longer sampled so that
  // Read can tell the limit was passed.
  std::uint64_t sampledKeys_ = 0;
  int unnamed_ = 0;
};

}  // namespace

bool ReadModelFile(const std::string& path, SceneDescription& scene, std::string& error,
                   const std::vector<std::string>& bitmapFolders) {
  Assimp::Importer importer;
  // Points and lines have no place in a triangle mesh.
  importer.SetPropertyInteger(AI_CONFIG_PP_SBP_REMOVE, aiPrimitiveType_POINT | aiPrimitiveType_LINE);
  // FBX pivots go into the node transforms instead of helper nodes of their own.
  importer.SetPropertyBool(AI_CONFIG_IMPORT_FBX_PRESERVE_PIVOTS, false);
  const aiScene* imported = importer.ReadFile(path, aiProcess_Triangulate | aiProcess_JoinIdenticalVertices |
                                                        aiProcess_SortByPType | aiProcess_ValidateDataStructure);
  if (imported == nullptr || imported->mRootNode == nullptr) {
    const std::string message = importer.GetErrorString();
    error = path + ": " + (message.empty() ? std::string("the importer returned no scene") : message);
    return false;
  }
  scene = SceneDescription();
  scene.layers.push_back(LayerDesc{"0"});
  ModelSceneReader reader(*imported, path, bitmapFolders, scene);
  std::string why;
  if (!reader.Read(why)) {
    error = path + ": " + why;
    return false;
  }
  return true;
}

}  // namespace maxscene
