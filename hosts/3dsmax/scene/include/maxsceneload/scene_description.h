// The staged description of a host scene, as read from a JSON scene file: plain values only, no
// host type, so that a file is validated completely before anything of the host scene is made.
// The README beside the loader documents every field and its JSON form.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace maxscene {

// A host Matrix3: four rows of three floats (rows 0 to 2 the axes, row 3 the translation).
using Matrix = std::array<float, 12>;
using Vector3 = std::array<float, 3>;

Matrix IdentityMatrix();

// A value at one host time (ticks).
template <typename T>
struct Key {
  std::int32_t time = 0;
  T value{};
};

// A value that is either constant (one key at time 0 and `keyed` false) or keyed over time (keys in
// strictly ascending time order, at least one). The runtime interpolates linearly between keys.
template <typename T>
struct Animated {
  bool keyed = false;
  std::vector<Key<T>> keys;

  static Animated Constant(T value) {
    Animated animated;
    animated.keys.push_back(Key<T>{0, value});
    return animated;
  }
  const T& first() const { return keys.front().value; }
};

struct AssetFolders {
  int kind = 0;  // MaxSDK::AssetManagement::AssetType
  std::vector<std::string> folders;
};

struct SceneSettings {
  std::int32_t time = 0;
  std::int32_t rangeStart = 0;
  std::int32_t rangeEnd = 16000;
  std::int32_t ticksPerFrame = 160;
  int unitType = 5;  // host unit type code; 0 inches ... 6 kilometers, others allowed
  float unitScale = 1.0f;
  std::optional<std::string> pluginConfigFolder;
  std::vector<AssetFolders> assetFolders;
};

struct LayerDesc {
  std::string name;
};

// ---- geometry (built by geometry_builder.cpp) ----

struct FaceDesc {
  std::array<std::uint32_t, 3> v{};
  std::uint32_t smoothing = 0;
  std::uint16_t materialId = 0;
};

struct MapChannelDesc {
  int channel = 1;  // 0 vertex colours, 1 and up texture coordinates
  std::vector<Vector3> vertices;
  std::vector<std::array<std::uint32_t, 3>> faces;  // one per mesh face
};

// Specified normals: a pool of normals, three indices per face (-1: none), and per normal whether
// it is explicit.
struct NormalSpecDesc {
  std::vector<Vector3> normals;
  std::vector<bool> explicitFlags;
  std::vector<std::array<std::int32_t, 3>> faces;
};

struct MeshDesc {
  std::vector<Vector3> vertices;
  std::vector<FaceDesc> faces;
  std::vector<MapChannelDesc> mapChannels;
  std::optional<NormalSpecDesc> normals;
};

// Vertices of a deformable object at one time; the topology is the mesh's.
struct DeformFrameDesc {
  std::int32_t time = 0;
  std::vector<Vector3> vertices;
};

enum class GeometryKind {
  mesh,            // an editable mesh: the triangle object itself
  convertible,     // converts to a triangle mesh as a temporary copy
  nonConvertible,  // cannot convert to a triangle mesh
  bone,            // the host bone object (class 0x28BF6E8D, 0x2ECCA840)
  filtered,        // geometry of class (0x608B1C8F, 0x2F0B0D2D), which exporters skip
  deformable       // vertices change over time (frames), validity per frame
};

struct GeometryDesc {
  GeometryKind kind = GeometryKind::mesh;
  MeshDesc mesh;
  std::vector<DeformFrameDesc> frames;  // deformable only, ascending time
  bool interpolate = false;             // deformable: vertices move linearly between frames
};

// ---- cameras and targets (built by the loader itself) ----

struct CameraDesc {
  Animated<float> fov = Animated<float>::Constant(0.785398f);  // radians
  bool manualClip = false;
  Animated<float> nearClip = Animated<float>::Constant(1.0f);
  Animated<float> farClip = Animated<float>::Constant(1000.0f);
  bool ortho = false;
  float targetDistance = 160.0f;
};

// ---- lights (built by light_builder.cpp) ----

enum class LightKind { omni, spot, directional, photometric, sky };

struct LightDesc {
  LightKind kind = LightKind::omni;
  int type = 0;  // GenLight::Type: 0 omni, 1 spot, 2 directional ...; 532-543 photometric
  Animated<Vector3> color = Animated<Vector3>::Constant(Vector3{255.0f, 255.0f, 255.0f});  // 0..255
  Animated<float> intensity = Animated<float>::Constant(1.0f);
  // Standard spot: the full cone angles in degrees; directional: the beam's radii.
  float hotspot = 43.0f;
  float falloff = 45.0f;
  // Photometric.
  int distribution = 0;  // 0 isotropic, 1 spotlight, 2 diffuse, 3 web
  float lumen = 1500.0f;
  Animated<float> kelvin = Animated<float>::Constant(6500.0f);
  float radius = 0.0f;
  std::vector<Vector3> shape;
  std::string webFile;
  Vector3 webRotation{0.0f, 0.0f, 0.0f};  // degrees about X, Y, Z
  // Sky light: the texture (by name) of its environment, empty when none.
  std::string environmentTexture;
};

// ---- shapes (built by shape_builder.cpp) ----

struct KnotDesc {
  Vector3 point{};
  Vector3 inVec{};
  Vector3 outVec{};
};

struct SplineDesc {
  bool closed = false;
  std::vector<KnotDesc> knots;
};

struct ShapeDesc {
  std::vector<SplineDesc> splines;
  bool renderable = false;
  float thickness = 1.0f;
  bool canMakeBezier = true;
};

// ---- modifiers and custom attributes (built by modifier_builder.cpp) ----

using PropertyValue = std::variant<bool, std::int64_t, double, std::string, Vector3>;

struct ModifierDesc {
  std::string type;  // e.g. "Hair_and_Fur"
  std::string name;
  std::map<std::string, PropertyValue> properties;
};

struct CustomAttributeDesc {
  std::string name;
  std::vector<std::pair<std::string, PropertyValue>> parameters;  // in parameter id order
};

// ---- the object of a node ----

struct TargetDesc {};

// The host's dummy helper (class (0x876234, 0)): what every node but the root holds when it has
// nothing else, as the host's importers and its group command give it.
struct DummyDesc {};

// std::monostate: no object at all (only the scene root has none in the host).
using ObjectDesc = std::variant<std::monostate, DummyDesc, TargetDesc, CameraDesc, GeometryDesc, LightDesc, ShapeDesc>;

struct NodeDesc {
  std::string name;
  std::string layer;  // empty: the default layer "0"
  bool hidden = false;
  std::array<std::uint8_t, 3> wireColor{128, 128, 128};
  // Relative to the parent: the host's node TM is this times the parent's node TM.
  Animated<Matrix> transform = Animated<Matrix>::Constant(IdentityMatrix());
  // The object offset: the object TM after world-space modifiers is this times the node TM.
  std::optional<Animated<Matrix>> objectOffset;
  std::string target;  // the node it looks at (its -Z axis), by name; empty: none
  ObjectDesc object = DummyDesc{};
  std::vector<ModifierDesc> modifiers;
  std::vector<CustomAttributeDesc> customAttributes;
  std::string material;  // by name, empty: none
  std::vector<NodeDesc> children;
};

// ---- materials and textures (built by material_builder.cpp) ----

enum class TextureKind { bitmap, checker, gradient, noise };

struct TextureDesc {
  std::string name;
  TextureKind kind = TextureKind::bitmap;
  int mapChannel = 1;
  std::string file;                       // bitmap
  Matrix uvTransform = IdentityMatrix();  // bitmap
  Vector3 color1{0.0f, 0.0f, 0.0f};       // procedural
  Vector3 color2{1.0f, 1.0f, 1.0f};
  std::optional<Vector3> color3;  // gradient middle colour
  float size = 1.0f;              // noise size / checker tiling
};

struct TextureSlotDesc {
  std::string slot;  // the host's slot name, e.g. "Diffuse Color"
  std::string texture;
  bool enabled = true;
};

struct ParamDesc {
  int id = 0;
  std::string name;  // internal (and local) name
  // type 15 (texture map) holds the texture name in the string alternative.
  int type = 0;  // ParamType2 code: 0 float, 1 int, 2 colour (rgba), 4 bool, 8 string, 15 texmap
  PropertyValue value;
};

struct ParamBlockDesc {
  int id = 0;
  std::vector<ParamDesc> params;
};

enum class MaterialKind { standard, multi, paramBlock };

struct MaterialDesc {
  std::string name;
  MaterialKind kind = MaterialKind::standard;
  std::optional<std::array<std::uint32_t, 2>> classId;  // paramBlock: its class
  Vector3 diffuse{0.5f, 0.5f, 0.5f};
  Vector3 specular{0.9f, 0.9f, 0.9f};
  float shininess = 0.25f;
  float shininessStrength = 0.05f;
  std::vector<TextureSlotDesc> maps;        // sub-texture slots in slot order
  std::vector<std::string> subMaterials;    // multi: by name, empty: none
  std::vector<ParamBlockDesc> paramBlocks;  // paramBlock
};

struct SceneDescription {
  int version = 1;
  SceneSettings settings;
  std::vector<LayerDesc> layers;  // in order; "0" first (added when the file does not name it)
  std::vector<TextureDesc> textures;
  std::vector<MaterialDesc> materials;
  std::vector<NodeDesc> nodes;  // children of the root
  // What a model file held that the host scene leaves out or could not find, one line each;
  // the scene is built without it.
  std::vector<std::string> notes;
};

}  // namespace maxscene
