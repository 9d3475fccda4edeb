// Reading of materials (Standard, Multi/Sub-Object, materials described by parameter blocks) and
// texture maps (bitmap with file and UV transform; checker, gradient, noise).
#include "scene_parse_parts.h"

#include <map>
#include <set>
#include <string>

namespace maxscene {

// Checks the members against the texture kind first and reads the values afterwards, so the reads
// of optional members need only ask whether each is present.
TextureDesc ReadTexture(const JsonCursor& at) {
  at.ExpectObject({"name", "type", "channel", "file", "uvTransform", "color1", "color2", "color3", "size"},
                  "a texture");
  static const std::map<std::string, TextureKind> kKinds = {{"bitmap", TextureKind::bitmap},
                                                            {"checker", TextureKind::checker},
                                                            {"gradient", TextureKind::gradient},
                                                            {"noise", TextureKind::noise}};
  TextureDesc texture;
  texture.name = at.At("name").String("a texture name", false);
  const JsonCursor type = at.At("type");
  const auto kind = kKinds.find(type.String("a texture type"));
  if (kind == kKinds.end()) type.Fail("a texture type (bitmap, checker, gradient, noise)");
  texture.kind = kind->second;
  const bool bitmap = texture.kind == TextureKind::bitmap;
  // These describe an image and its placement, so they are refused on the three procedural kinds.
  for (const char* member : {"file", "uvTransform"}) {
    if (!bitmap && at.Has(member)) at.At(member).Fail("no such member on a procedural texture");
  }
  for (const char* member : {"color1", "color2", "color3", "size"}) {
    if (bitmap && at.Has(member)) at.At(member).Fail("no such member on a bitmap texture");
  }
  // Bitmaps with a third colour were already refused above, so this catches checker and noise.
  if (texture.kind != TextureKind::gradient && at.Has("color3")) {
    at.At("color3").Fail("no third colour except on a gradient");
  }
  if (at.Has("channel")) texture.mapChannel = static_cast<int>(at.At("channel").Integer(0, 99, "a map channel"));
  // Read without asking whether it is there, because a bitmap cannot do without its file, while
  // the other kinds were refused one above.
  if (bitmap) texture.file = at.At("file").String("an image file path", false);
  if (at.Has("uvTransform")) {
    const JsonCursor transform = at.At("uvTransform");
    transform.ExpectObject({"matrix", "position", "rotation", "scale"}, "a UV transform");
    // Takes a single transform value, not an animated one, so the UV placement of a texture is
    // constant.
    texture.uvTransform = ReadTransformValue(transform);
  }
  if (at.Has("color1")) texture.color1 = at.At("color1").Vector("a colour [r, g, b]");
  if (at.Has("color2")) texture.color2 = at.At("color2").Vector("a colour [r, g, b]");
  if (at.Has("color3")) texture.color3 = at.At("color3").Vector("a colour [r, g, b]");
  if (at.Has("size")) texture.size = at.At("size").FloatAtLeast(0.0f, false, "a size");
  return texture;
}

namespace {

// Accepts 0 to 20 slots. Textures are kept by name only; nothing here checks that the name is
// defined. A slot without "enabled" keeps the default of TextureSlotDesc.
std::vector<TextureSlotDesc> ReadMaps(const JsonCursor& at) {
  std::vector<TextureSlotDesc> maps;
  const std::size_t count = at.ExpectArray("an array of texture slots", 0, 20);
  for (std::size_t i = 0; i < count; ++i) {
    const JsonCursor entry = at.At(i);
    entry.ExpectObject({"slot", "texture", "enabled"}, "a texture slot");
    TextureSlotDesc slot;
    slot.slot = entry.At("slot").String("a slot name", false);
    slot.texture = entry.At("texture").String("a texture name", false);
    if (entry.Has("enabled")) slot.enabled = entry.At("enabled").Bool();
    maps.push_back(std::move(slot));
  }
  return maps;
}

// The type is read before the value because it decides how the value is read and which kind of
// data param.value then holds.
ParamDesc ReadParam(const JsonCursor& at) {
  at.ExpectObject({"id", "name", "type", "value"}, "a parameter");
  // These codes are matched by the switch below, so a type added here needs its own case there;
  // without one its value would be read as a colour.
  static const std::map<std::string, int> kTypes = {{"float", 0}, {"int", 1},    {"color", 2},
                                                    {"bool", 4},  {"string", 8}, {"texmap", 15}};
  ParamDesc param;
  param.id = static_cast<int>(at.At("id").Integer(0, 32767, "a parameter id"));
  param.name = at.At("name").String("a parameter name");
  const JsonCursor typeAt = at.At("type");
  const auto type = kTypes.find(typeAt.String("a parameter type"));
  if (type == kTypes.end()) typeAt.Fail("a parameter type (float, int, bool, string, texmap, color)");
  param.type = type->second;
  const JsonCursor value = at.At("value");
  switch (param.type) {
    case 0:
      // A float is widened to double for storage, so a reader of the value has to expect a double
      // for type 0.
      param.value = static_cast<double>(value.Float("a float value"));
      break;
    case 1:
      // The limits are those of a signed 32-bit integer, so 2147483648 is refused rather than
      // wrapped.
      param.value = value.Integer(-2147483648LL, 2147483647LL, "an int value");
      break;
    case 4:
      param.value = value.Bool();
      break;
    case 8:
      param.value = value.String("a text value");
      break;
    case 15:
      // Null means that no texture is assigned and is stored as an empty string.
      param.value = value.value().is_null() ? std::string() : value.String("a texture name or null", false);
      break;
    // Reached only by code 2, the colour, since the table holds no other code without a case.
    default:
      param.value = value.Vector("a colour [r, g, b]");
      break;
  }
  return param;
}

}  // namespace

// Works in two steps: the type decides which members are allowed, then the members are read by
// presence alone. A multi material with "diffuse", for example, has already been refused when the
// reads begin.
MaterialDesc ReadMaterial(const JsonCursor& at) {
  // Checked by hand because "type" has to be read before the ExpectObject call for that kind can
  // be chosen.
  if (!at.value().is_object()) at.Fail("a material");
  static const std::map<std::string, MaterialKind> kKinds = {
      {"standard", MaterialKind::standard}, {"multi", MaterialKind::multi}, {"paramBlock", MaterialKind::paramBlock}};
  MaterialDesc material;
  const JsonCursor type = at.At("type");
  const auto kind = kKinds.find(type.String("a material type"));
  if (kind == kKinds.end()) type.Fail("a material type (standard, multi, paramBlock)");
  material.kind = kind->second;
  switch (material.kind) {
    case MaterialKind::standard:
      at.ExpectObject({"name", "type", "diffuse", "specular", "shininess", "shininessStrength", "maps"},
                      "a Standard material");
      break;
    case MaterialKind::multi:
      at.ExpectObject({"name", "type", "subMaterials"}, "a Multi/Sub-Object material");
      break;
    case MaterialKind::paramBlock:
      // Unlike a Standard material, this kind does not accept "shininessStrength".
      at.ExpectObject({"name", "type", "classId", "diffuse", "specular", "shininess", "maps", "paramBlocks"},
                      "a parameter-block material");
      break;
  }
  material.name = at.At("name").String("a material name", false);
  if (material.kind == MaterialKind::paramBlock) material.classId = ReadClassId(at.At("classId"));
  if (at.Has("diffuse")) material.diffuse = at.At("diffuse").Vector("a colour [r, g, b]");
  if (at.Has("specular")) material.specular = at.At("specular").Vector("a colour [r, g, b]");
  if (at.Has("shininess")) material.shininess = at.At("shininess").Float("a shininess");
  if (at.Has("shininessStrength"))
    material.shininessStrength = at.At("shininessStrength").Float("a shininess strength");
  if (at.Has("maps")) material.maps = ReadMaps(at.At("maps"));
  if (at.Has("subMaterials")) {
    const JsonCursor list = at.At("subMaterials");
    const std::size_t count = list.ExpectArray("an array of sub-material names (null: none)", 0, 1000);
    for (std::size_t i = 0; i < count; ++i) {
      const JsonCursor entry = list.At(i);
      // A null entry is kept as an empty name instead of being skipped, so that the later ones
      // hold their positions: in ["a", null, "b"], "b" stays at index 2.
      material.subMaterials.push_back(entry.value().is_null() ? std::string()
                                                              : entry.String("a material name or null", false));
    }
  }
  if (at.Has("paramBlocks")) {
    const JsonCursor blocks = at.At("paramBlocks");
    const std::size_t count = blocks.ExpectArray("an array of parameter blocks");
    for (std::size_t i = 0; i < count; ++i) {
      const JsonCursor entry = blocks.At(i);
      entry.ExpectObject({"id", "params"}, "a parameter block");
      ParamBlockDesc block;
      block.id = static_cast<int>(entry.At("id").Integer(0, 32767, "a parameter block id"));
      // Compares with the blocks already stored, so the second of two blocks with the same id is
      // the one reported.
      for (const ParamBlockDesc& other : material.paramBlocks) {
        if (other.id == block.id) entry.At("id").Fail("a parameter block id not given before");
      }
      const JsonCursor params = entry.At("params");
      const std::size_t paramCount = params.ExpectArray("an array of parameters");
      // Made anew for each block, so two blocks may both have a parameter 0, but one block may not
      // have it twice.
      std::set<int> ids;
      for (std::size_t p = 0; p < paramCount; ++p) {
        block.params.push_back(ReadParam(params.At(p)));
        // insert() reports false in second when the id was already there. The parameter is already
        // in the block by then, which does no harm because Fail throws and the whole material is
        // abandoned.
        if (!ids.insert(block.params.back().id).second) {
          params.At(p).At("id").Fail("a parameter id not given before in this block");
        }
      }
      material.paramBlocks.push_back(std::move(block));
    }
  }
  return material;
}

}  // namespace maxscene
