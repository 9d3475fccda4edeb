// The scene file's reader: JSON syntax, then the schema part by part, then the references between
// parts (layers, materials and textures by name), all before the description is handed out.
#include "maxsceneload/scene_file_parser.h"

#include "json_cursor.h"
#include "scene_parse_parts.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <sstream>

namespace maxscene {

// Turns the text of a scene file into a SceneDescription. ReadSceneFile loads the bytes and hands
// them to ParseSceneText, which parses the JSON under a depth limit and calls ReadScene. That
// reads settings, layers, textures, materials and nodes in this order, since later parts refer by
// name to earlier ones; the sets of known names travel along in Names. The readers work on a
// JsonCursor that knows its place in the document, and a failed check ends the whole read as a
// SchemaError, which ParseSceneText turns into the error text.
Matrix IdentityMatrix() { return Matrix{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}; }

namespace {

constexpr double kPi = 3.14159265358979323846;

// Deeper nesting ends the parse here, before the document is built.
class TooDeep : public std::exception {};

using Rows = std::array<double, 12>;

// Result of applying a first and b second to row vectors. Rows 0 to 2 are the axes and row 3 the
// translation; the fourth column is not stored and counts as 0, 0, 0, 1.
Rows Multiply(const Rows& a, const Rows& b) {
  Rows out{};
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 3; ++column) {
      // Only the translation row picks up b's translation. With a moving by 1 in x and b scaling
      // by 2 and moving by 5, the x entry is 5 + 1 * 2 = 7.
      double sum = row == 3 ? b[9 + column] : 0.0;
      for (int k = 0; k < 3; ++k) sum += a[row * 3 + k] * b[k * 3 + column];
      out[row * 3 + column] = sum;
    }
  }
  return out;
}

Rows Rotation(int axis, double degrees) {
  const double radians = degrees * kPi / 180.0;
  const double c = std::cos(radians);
  const double s = std::sin(radians);
  Rows m{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  // The two axes that turn, in cyclic order: axis 2 (z) gives a = 0 and b = 1, so 90 degrees put 1
  // into m[1] and the x axis lands on the y axis. For axis 1 the order is z, then x, which keeps
  // the turning sense the same for all three.
  const int a = (axis + 1) % 3;
  const int b = (axis + 2) % 3;
  // Row vectors: the axis a turns towards the axis b.
  m[a * 3 + a] = c;
  m[a * 3 + b] = s;
  m[b * 3 + a] = -s;
  m[b * 3 + b] = c;
  return m;
}

SceneSettings ReadSettings(const JsonCursor& at) {
  at.ExpectObject({"time", "range", "ticksPerFrame", "units", "pluginConfigFolder", "assetFolders"},
                  "the scene settings");
  SceneSettings settings;
  if (at.Has("ticksPerFrame")) {
    settings.ticksPerFrame = static_cast<std::int32_t>(at.At("ticksPerFrame").Integer(1, 4800, "ticks per frame"));
  }
  // The range is read before the time, because a missing time falls back to the start of the
  // range.
  if (at.Has("range")) {
    const JsonCursor range = at.At("range");
    range.ExpectObject({"start", "end"}, "the animation range");
    settings.rangeStart = range.At("start").Ticks();
    settings.rangeEnd = range.At("end").Ticks();
    // Equal start and end pass, which gives a range of a single moment.
    if (settings.rangeEnd < settings.rangeStart) {
      range.At("end").Fail("an end of the range not before its start (" + std::to_string(settings.rangeStart) + ")");
    }
  }
  settings.time = at.Has("time") ? at.At("time").Ticks() : settings.rangeStart;
  if (at.Has("units")) {
    const JsonCursor units = at.At("units");
    units.ExpectObject({"type", "scale"}, "the unit setting");
    if (units.Has("type")) {
      const JsonCursor type = units.At("type");
      static const std::map<std::string, int> kNames = {{"inches", 0},      {"feet", 1},        {"miles", 2},
                                                        {"millimeters", 3}, {"centimeters", 4}, {"meters", 5},
                                                        {"kilometers", 6}};
      // A name goes through the table, while a number is taken as the code itself and is not
      // compared with the table, so a code without a name here can be given.
      if (type.value().is_string()) {
        const auto found = kNames.find(type.value().get<std::string>());
        if (found == kNames.end()) {
          type.Fail("a unit name (inches, feet, miles, millimeters, centimeters, meters, kilometers) or a unit code");
        }
        settings.unitType = found->second;
      } else {
        settings.unitType = static_cast<int>(type.Integer(-1000000, 1000000, "a unit name or code"));
      }
    }
    if (units.Has("scale")) settings.unitScale = units.At("scale").FloatAtLeast(0.0f, false, "a unit scale");
  }
  if (at.Has("pluginConfigFolder")) {
    settings.pluginConfigFolder = at.At("pluginConfigFolder").String("a folder path");
  }
  if (at.Has("assetFolders")) {
    static const std::map<std::string, int> kKinds = {{"other", 0},
                                                      {"bitmap", 1},
                                                      {"xref", 2},
                                                      {"photometric", 3},
                                                      {"animation", 4},
                                                      {"videoPost", 5},
                                                      {"batchRender", 6},
                                                      {"externalLink", 7},
                                                      {"renderOutput", 8},
                                                      {"preRenderScript", 9},
                                                      {"postRenderScript", 10},
                                                      {"sound", 11},
                                                      {"container", 12},
                                                      {"maxCreationGraph", 13},
                                                      {"script", 14}};
    const JsonCursor folders = at.At("assetFolders");
    // Checked by hand because the member names are data here, not a fixed list; items() on an
    // array would hand out its indices as keys.
    if (!folders.value().is_object()) folders.Fail("an object of asset kinds");
    // nlohmann::json keeps object members sorted by key, so the entries come out in alphabetical
    // order of kind and each kind at most once: xref written before bitmap still yields bitmap
    // first.
    for (const auto& member : folders.value().items()) {
      // Taken before the kind is looked up, so that an unknown kind is reported at its own member.
      const JsonCursor list = folders.At(member.key().c_str());
      const auto kind = kKinds.find(member.key());
      if (kind == kKinds.end()) {
        list.Fail(
            "an asset kind (other, bitmap, xref, photometric, animation, videoPost, batchRender, "
            "externalLink, renderOutput, preRenderScript, postRenderScript, sound, container, "
            "maxCreationGraph, script)");
      }
      AssetFolders entry;
      entry.kind = kind->second;
      const std::size_t count = list.ExpectArray("an array of folder paths");
      for (std::size_t i = 0; i < count; ++i) {
        entry.folders.push_back(list.At(i).String("a folder path", false));
      }
      settings.assetFolders.push_back(std::move(entry));
    }
  }
  // Both ends of the range are allowed. This waits until time and range are both settled,
  // whichever of them the file gives.
  if (settings.time < settings.rangeStart || settings.time > settings.rangeEnd) {
    at.At("time").Fail("a time within the animation range " + std::to_string(settings.rangeStart) + " to " +
                       std::to_string(settings.rangeEnd));
  }
  return settings;
}

std::vector<LayerDesc> ReadLayers(const JsonCursor& at) {
  std::vector<LayerDesc> layers;
  std::set<std::string> names;
  const std::size_t count = at.ExpectArray("an array of layers");
  for (std::size_t i = 0; i < count; ++i) {
    const JsonCursor entry = at.At(i);
    entry.ExpectObject({"name"}, "a layer");
    LayerDesc layer;
    layer.name = entry.At("name").String("a layer name", false);
    // insert reports false for a name already in the set, so the error points at the second use
    // and not at the first.
    if (!names.insert(layer.name).second) entry.At("name").Fail("a layer name not used before");
    layers.push_back(std::move(layer));
  }
  return layers;
}

// Names that references may use, with the places where they are defined.
struct Names {
  // Holds the layer "0" even when the file does not list it, so a node may always name that layer.
  std::set<std::string> layers;
  std::set<std::string> materials;
  std::set<std::string> textures;
  // Filled for the whole tree before the first node is read. Unlike the other sets it is not used
  // to refuse repeated names; equal node names simply share one entry.
  std::set<std::string> nodes;
};

// Every node name of the file, so that a node may look at one that comes later.
void CollectNodeNames(const nlohmann::json& nodes, std::set<std::string>& names) {
  // Runs ahead of the schema checks, so anything of the wrong shape is passed over in silence here
  // and left for ReadNode and its callers to report with its place.
  if (!nodes.is_array()) return;
  for (const nlohmann::json& node : nodes) {
    if (!node.is_object()) continue;
    const auto name = node.find("name");
    if (name != node.end() && name->is_string()) names.insert(name->get<std::string>());
    const auto children = node.find("children");
    // Descends through the children, so a target may sit at any depth; kMaxJsonDepth has already
    // bounded the nesting.
    if (children != node.end()) CollectNodeNames(*children, names);
  }
}

ObjectDesc ReadObject(const JsonCursor& at) {
  // Only the shape is checked first: which members are allowed depends on the type, so each branch
  // makes its own ExpectObject call.
  if (!at.value().is_object()) at.Fail("an object description");
  const std::string type = at.At("type").String("an object type");
  if (type == "target") {
    at.ExpectObject({"type"}, "a target object");
    return TargetDesc{};
  }
  if (type == "camera") {
    at.ExpectObject({"type", "fov", "manualClip", "near", "far", "ortho", "targetDistance"}, "a camera");
    CameraDesc camera;
    if (at.Has("fov")) camera.fov = ReadAnimatedFloat(at.At("fov"), "a field of view in radians");
    for (const Key<float>& key : camera.fov.keys) {
      // Both ends are excluded, for each key of an animated field of view. An angle written in
      // degrees, such as 45, fails since it is above 3.14159.
      if (!(key.value > 0.0f && key.value < static_cast<float>(kPi))) {
        at.At("fov").Fail("a field of view above 0 and below pi radians");
      }
    }
    if (at.Has("manualClip")) camera.manualClip = at.At("manualClip").Bool();
    if (at.Has("near")) camera.nearClip = ReadAnimatedFloat(at.At("near"), "a near clipping distance");
    if (at.Has("far")) camera.farClip = ReadAnimatedFloat(at.At("far"), "a far clipping distance");
    if (at.Has("ortho")) camera.ortho = at.At("ortho").Bool();
    if (at.Has("targetDistance")) {
      camera.targetDistance = at.At("targetDistance").FloatAtLeast(0.0f, true, "a target distance");
    }
    return camera;
  }
  static const std::map<std::string, GeometryKind> kGeometry = {{"mesh", GeometryKind::mesh},
                                                                {"convertible", GeometryKind::convertible},
                                                                {"nonConvertible", GeometryKind::nonConvertible},
                                                                {"bone", GeometryKind::bone},
                                                                {"filtered", GeometryKind::filtered},
                                                                {"deformable", GeometryKind::deformable}};
  const auto geometry = kGeometry.find(type);
  // The geometry types share one reader and differ only in the kind passed to it.
  if (geometry != kGeometry.end()) return ReadGeometry(at, geometry->second);
  if (type == "light") return ReadLight(at);
  if (type == "shape") return ReadShape(at);
  // The function ends without a return value here, so it relies on Fail never returning.
  at.At("type").Fail(
      "an object type (target, camera, mesh, convertible, nonConvertible, bone, "
      "filtered, deformable, light, shape)");
}

// at is the place blamed in the error and plays no part in the lookup. An empty name gets no
// special treatment, so callers with optional references test for it first.
void CheckReference(const JsonCursor& at, const std::string& name, const std::set<std::string>& known,
                    const char* kind) {
  if (known.count(name) == 0) at.Fail(std::string("the name of a ") + kind + " of the file");
}

NodeDesc ReadNode(const JsonCursor& at, const Names& names) {
  at.ExpectObject({"name", "layer", "hidden", "wireColor", "transform", "objectOffset", "target", "object", "material",
                   "modifiers", "customAttributes", "children"},
                  "a node");
  NodeDesc node;
  node.name = at.At("name").String("a node name", false);
  if (at.Has("layer")) {
    node.layer = at.At("layer").String("a layer name", false);
    CheckReference(at.At("layer"), node.layer, names.layers, "layer");
  }
  if (at.Has("hidden")) node.hidden = at.At("hidden").Bool();
  if (at.Has("wireColor")) {
    const JsonCursor colour = at.At("wireColor");
    colour.ExpectArray("a wire colour [r, g, b] of bytes", 3, 3);
    for (std::size_t i = 0; i < 3; ++i) {
      node.wireColor[i] = static_cast<std::uint8_t>(colour.At(i).Integer(0, 255, "a colour byte"));
    }
  }
  if (at.Has("transform")) node.transform = ReadTransform(at.At("transform"));
  if (at.Has("objectOffset")) node.objectOffset = ReadTransform(at.At("objectOffset"));
  if (at.Has("target")) {
    node.target = at.At("target").String("a node name", false);
    // names.nodes already covers the whole file, so the target may be defined later, or be a
    // parent or child of this node.
    CheckReference(at.At("target"), node.target, names.nodes, "node");
    // The name of the node is itself in names.nodes, so the reference check alone would let a node
    // target itself.
    if (node.target == node.name) at.At("target").Fail("the name of another node");
  }
  // Without "object" the node holds the dummy helper; null says it holds no object at all.
  if (at.Has("object")) node.object = at.At("object").value().is_null() ? ObjectDesc() : ReadObject(at.At("object"));
  if (at.Has("material")) {
    node.material = at.At("material").String("a material name", false);
    CheckReference(at.At("material"), node.material, names.materials, "material");
  }
  if (at.Has("modifiers")) {
    const JsonCursor list = at.At("modifiers");
    const std::size_t count = list.ExpectArray("an array of modifiers");
    for (std::size_t i = 0; i < count; ++i) node.modifiers.push_back(ReadModifier(list.At(i)));
  }
  if (at.Has("customAttributes")) {
    const JsonCursor list = at.At("customAttributes");
    const std::size_t count = list.ExpectArray("an array of custom attributes");
    for (std::size_t i = 0; i < count; ++i) {
      node.customAttributes.push_back(ReadCustomAttribute(list.At(i)));
    }
  }
  // Checked here because ReadLight is not given the known names. A light can only have come from
  // the "object" member, so the path used for the error exists.
  if (const auto* light = std::get_if<LightDesc>(&node.object)) {
    if (!light->environmentTexture.empty()) {
      CheckReference(at.At("object").At("environment"), light->environmentTexture, names.textures, "texture");
    }
  }
  if (at.Has("children")) {
    const JsonCursor list = at.At("children");
    const std::size_t count = list.ExpectArray("an array of nodes");
    // Children see the same Names as their parent, so references are resolved across the file and
    // not within a branch.
    for (std::size_t i = 0; i < count; ++i) node.children.push_back(ReadNode(list.At(i), names));
  }
  return node;
}

// Materials refer to textures and (Multi/Sub-Object) to other materials; a material may not
// contain itself.
void CheckMaterialReferences(const JsonCursor& list, const std::vector<MaterialDesc>& materials, const Names& names) {
  // Position by name. ReadScene has already refused repeated names, so each name leads to exactly
  // one material.
  std::map<std::string, std::size_t> index;
  for (std::size_t i = 0; i < materials.size(); ++i) index.emplace(materials[i].name, i);
  for (std::size_t i = 0; i < materials.size(); ++i) {
    const MaterialDesc& material = materials[i];
    // Element i of the JSON list is materials[i], because ReadScene appends one description per
    // element; the errors depend on that match to point at the right entry.
    const JsonCursor at = list.At(i);
    for (std::size_t j = 0; j < material.maps.size(); ++j) {
      CheckReference(at.At("maps").At(j).At("texture"), material.maps[j].texture, names.textures, "texture");
    }
    for (std::size_t j = 0; j < material.subMaterials.size(); ++j) {
      // An empty entry stands for a slot without a material and is no reference.
      if (!material.subMaterials[j].empty()) {
        CheckReference(at.At("subMaterials").At(j), material.subMaterials[j], names.materials, "material");
      }
    }
    for (std::size_t b = 0; b < material.paramBlocks.size(); ++b) {
      const auto& params = material.paramBlocks[b].params;
      for (std::size_t p = 0; p < params.size(); ++p) {
        const auto* texture = std::get_if<std::string>(&params[p].value);
        // A text counts as a texture name only in a parameter of type 15; texts in parameters of
        // other types are not checked, and an empty one refers to nothing.
        if (params[p].type == 15 && texture != nullptr && !texture->empty()) {
          CheckReference(at.At("paramBlocks").At(b).At("params").At(p).At("value"), *texture, names.textures,
                         "texture");
        }
      }
    }
  }
  // Cycle search over sub-material references: 0 unvisited, 1 on the path, 2 done.
  std::vector<int> state(materials.size(), 0);
  // Depth-first walk, held in a std::function so that the lambda can call itself. If A contains B
  // and B contains A, visit(A) marks A with 1 and goes on to B, which finds A still on the path;
  // the error is placed at B's entry for A. A material that lists itself fails in the same way.
  std::function<void(std::size_t)> visit = [&](std::size_t i) {
    state[i] = 1;
    for (std::size_t j = 0; j < materials[i].subMaterials.size(); ++j) {
      const std::string& name = materials[i].subMaterials[j];
      if (name.empty()) continue;
      // at() finds the name for certain: the loop above has checked each non-empty sub-material
      // name, so that loop has to run first.
      const std::size_t next = index.at(name);
      if (state[next] == 1) {
        list.At(i)
            .At("subMaterials")
            .At(j)
            .Fail("a sub-material that does not contain \"" + materials[i].name + "\" itself");
      }
      if (state[next] == 0) visit(next);
    }
    // Marked done only after all sub-materials were followed. A material shared by two parents is
    // then found in state 2, which is neither a cycle nor walked again.
    state[i] = 2;
  };
  // Starts from every material not yet reached, since a cycle may be cut off from the first one.
  for (std::size_t i = 0; i < materials.size(); ++i) {
    if (state[i] == 0) visit(i);
  }
}

SceneDescription ReadScene(const nlohmann::json& document) {
  const JsonCursor root(document, "");
  root.ExpectObject({"version", "settings", "layers", "textures", "materials", "nodes"}, "a scene file");
  SceneDescription scene;
  // Lower and upper bound are both 1, so version 1 is the only one read, and the member is
  // required.
  scene.version = static_cast<int>(root.At("version").Integer(1, 1, "the scene file version"));
  if (root.Has("settings")) scene.settings = ReadSettings(root.At("settings"));
  Names names;
  if (root.Has("layers")) scene.layers = ReadLayers(root.At("layers"));
  bool hasDefault = false;
  for (const LayerDesc& layer : scene.layers) hasDefault = hasDefault || layer.name == "0";
  // The layer "0" exists in each description: it is put first when the file leaves it out, and
  // stays where the file has it otherwise. This precedes the filling of names.layers, so nodes can
  // refer to it.
  if (!hasDefault) scene.layers.insert(scene.layers.begin(), LayerDesc{"0"});
  for (const LayerDesc& layer : scene.layers) names.layers.insert(layer.name);

  if (root.Has("textures")) {
    const JsonCursor list = root.At("textures");
    const std::size_t count = list.ExpectArray("an array of textures");
    for (std::size_t i = 0; i < count; ++i) {
      scene.textures.push_back(ReadTexture(list.At(i)));
      if (!names.textures.insert(scene.textures.back().name).second) {
        list.At(i).At("name").Fail("a texture name not used before");
      }
    }
  }
  if (root.Has("materials")) {
    const JsonCursor list = root.At("materials");
    const std::size_t count = list.ExpectArray("an array of materials");
    for (std::size_t i = 0; i < count; ++i) {
      scene.materials.push_back(ReadMaterial(list.At(i)));
      if (!names.materials.insert(scene.materials.back().name).second) {
        list.At(i).At("name").Fail("a material name not used before");
      }
    }
    // Runs once all materials are read, so a material may refer to one further down the list; the
    // texture names are complete by then as well.
    CheckMaterialReferences(list, scene.materials, names);
  }
  if (root.Has("nodes")) {
    const JsonCursor list = root.At("nodes");
    // Has to come before the ReadNode loop, which checks targets against these names.
    CollectNodeNames(list.value(), names.nodes);
    const std::size_t count = list.ExpectArray("an array of nodes");
    for (std::size_t i = 0; i < count; ++i) scene.nodes.push_back(ReadNode(list.At(i), names));
  }
  return scene;
}

}  // namespace

namespace {

// {"keys": [{"time": t, "value": v}, ...]}: at least one key, times rising; `read` reads a value.
template <typename T, typename ReadValue>
Animated<T> ReadKeys(const JsonCursor& at, const char* what, ReadValue read) {
  // Reached by anything that is not a plain constant, so the error text offers both forms: the
  // value itself or an object with keys.
  at.ExpectObject({"keys"}, (std::string(what) + " or {\"keys\": [...]}").c_str());
  const JsonCursor keys = at.At("keys");
  const std::size_t count = keys.ExpectArray("an array of keys", 1);
  Animated<T> animated;
  // Set even for a single key, which keeps a keyed value apart from a constant one.
  animated.keyed = true;
  for (std::size_t i = 0; i < count; ++i) {
    const JsonCursor key = keys.At(i);
    key.ExpectObject({"time", "value"}, "a key");
    const std::int32_t time = key.At("time").Ticks();
    // Equal times fail as well: after a key at 160, another at 160 is refused and 161 is the
    // earliest accepted.
    if (i > 0 && time <= animated.keys.back().time) key.At("time").Fail("a time after the previous key's");
    animated.keys.push_back(Key<T>{time, read(key.At("value"))});
  }
  return animated;
}

}  // namespace

// A number becomes a constant; everything else goes to ReadKeys, which reports a wrong type.
Animated<float> ReadAnimatedFloat(const JsonCursor& at, const char* what) {
  if (at.value().is_number()) return Animated<float>::Constant(at.Float(what));
  return ReadKeys<float>(at, what, [what](const JsonCursor& value) { return value.Float(what); });
}

Animated<Vector3> ReadAnimatedVector(const JsonCursor& at, const char* what) {
  // An array can only be the value itself, because the keyed form is an object.
  if (at.value().is_array()) return Animated<Vector3>::Constant(at.Vector(what));
  return ReadKeys<Vector3>(at, what, [what](const JsonCursor& value) { return value.Vector(what); });
}

// Reads one transform, either a fixed one or that of a single key. The callers check the set of
// allowed members, as a key also has a time. With none of the members given the result is the
// identity.
Matrix ReadTransformValue(const JsonCursor& at) {
  if (at.Has("matrix")) {
    // A matrix already holds all three parts, so giving one of them beside it is refused instead
    // of choosing between the two.
    for (const char* other : {"position", "rotation", "scale"}) {
      if (at.Has(other)) at.At(other).Fail("no position, rotation or scale beside a matrix");
    }
    return at.At("matrix").MatrixRows();
  }
  // Built as scale, then rotation about x, y and z in turn, then position, and kept in double
  // until the end so that rounding to float happens once.
  Rows m{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  if (at.Has("scale")) {
    const Vector3 scale = at.At("scale").Vector("a scale [x, y, z]");
    for (int i = 0; i < 3; ++i) m[i * 3 + i] = scale[static_cast<std::size_t>(i)];
  }
  if (at.Has("rotation")) {
    const Vector3 degrees = at.At("rotation").Vector("a rotation [x, y, z] in degrees");
    // Multiplying on the right applies the rotation after what m already does. A scale of 2 in x
    // followed by 90 degrees about z changes row 0 from (2, 0, 0) to (0, 2, 0).
    for (int axis = 0; axis < 3; ++axis) m = Multiply(m, Rotation(axis, degrees[static_cast<std::size_t>(axis)]));
  }
  if (at.Has("position")) {
    const Vector3 position = at.At("position").Vector("a position [x, y, z]");
    // Written straight into the last row after the rotations, so the position is neither scaled
    // nor turned.
    for (int i = 0; i < 3; ++i) m[9 + i] = position[static_cast<std::size_t>(i)];
  }
  Matrix out{};
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<float>(m[i]);
  return out;
}

Animated<Matrix> ReadTransform(const JsonCursor& at) {
  // The presence of "keys" alone selects the keyed form.
  if (at.Has("keys")) {
    at.ExpectObject({"keys"}, "a keyed transform");
    const JsonCursor keys = at.At("keys");
    const std::size_t count = keys.ExpectArray("an array of transform keys", 1);
    Animated<Matrix> animated;
    animated.keyed = true;
    for (std::size_t i = 0; i < count; ++i) {
      const JsonCursor key = keys.At(i);
      key.ExpectObject({"time", "matrix", "position", "rotation", "scale"}, "a transform key");
      const std::int32_t time = key.At("time").Ticks();
      if (i > 0 && time <= animated.keys.back().time) {
        key.At("time").Fail("a time after the previous key's (" + std::to_string(animated.keys.back().time) + ")");
      }
      // Keys are independent of each other: a part missing from one key takes its identity value
      // there and is not carried over from the key before.
      animated.keys.push_back(Key<Matrix>{time, ReadTransformValue(key)});
    }
    return animated;
  }
  at.ExpectObject({"matrix", "position", "rotation", "scale"}, "a transform");
  return Animated<Matrix>::Constant(ReadTransformValue(at));
}

PropertyValue ReadPropertyValue(const JsonCursor& at) {
  const nlohmann::json& value = at.value();
  if (value.is_boolean()) return value.get<bool>();
  // Tested before is_number, which is true for integers too. So 2 is kept as an integer and 2.0 as
  // a double, and code that takes the value has to expect either.
  if (value.is_number_integer() || value.is_number_unsigned()) {
    // Bounded to 32 bits although held in 64, so a later narrowing to int keeps the value.
    return at.Integer(std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(),
                      "an integer value");
  }
  if (value.is_number()) return static_cast<double>(at.Float("a number"));
  if (value.is_string()) return at.String("a text");
  if (value.is_array()) return at.Vector("a colour or point [x, y, z]");
  at.Fail("a value (true/false, a number, a text or [x, y, z])");
}

std::array<std::uint32_t, 2> ReadClassId(const JsonCursor& at) {
  at.ExpectArray("a class id [a, b]", 2, 2);
  // The bounds are those of std::uint32_t, so the casts lose nothing. The index is spelled
  // std::size_t{0} because a bare 0 is also a null pointer constant and could mean the overload
  // that takes a member name.
  return {static_cast<std::uint32_t>(at.At(std::size_t{0}).Integer(0, 0xFFFFFFFFLL, "a class id part")),
          static_cast<std::uint32_t>(at.At(std::size_t{1}).Integer(0, 0xFFFFFFFFLL, "a class id part"))};
}

bool ParseSceneText(const std::string& text, const std::string& fileName, SceneDescription& scene, std::string& error) {
  nlohmann::json document;
  try {
    // The callback runs while the text is being parsed, so an exception from it stops the parser
    // at the first level beyond the limit. Returning true keeps the element in the document.
    document = nlohmann::json::parse(text, [](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
      if (depth > kMaxJsonDepth) throw TooDeep();
      return true;
    });
  } catch (const TooDeep&) {
    error = fileName + ": not a scene file: JSON nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
    return false;
  } catch (const nlohmann::json::exception& failure) {
    error = fileName + ": not valid JSON: " + failure.what();
    return false;
  }
  try {
    // scene is assigned only once ReadScene has returned, so on failure the caller's description
    // stays as it was.
    scene = ReadScene(document);
  } catch (const SchemaError& failure) {
    error = fileName + ": " + failure.what();
    return false;
  }
  return true;
}

bool ReadSceneFile(const std::string& path, SceneDescription& scene, std::string& error) {
  // u8path takes the path as UTF-8, so names outside ASCII open correctly on Windows. Binary mode
  // keeps line ends from being translated.
  std::ifstream in(std::filesystem::u8path(path), std::ios::binary);
  if (!in) {
    error = path + ": cannot be read: " + std::strerror(errno);
    return false;
  }
  std::ostringstream content;
  // An empty file leaves content empty, and ParseSceneText then reports it as invalid JSON.
  content << in.rdbuf();
  if (in.bad()) {
    error = path + ": cannot be read: " + std::strerror(errno);
    return false;
  }
  return ParseSceneText(content.str(), path, scene, error);
}

}  // namespace maxscene
