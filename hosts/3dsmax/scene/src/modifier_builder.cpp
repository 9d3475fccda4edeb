// Builder of modifiers (the hair and fur modifier) and custom attributes, through the runtime's
// hair and custom-attribute control API.
#include "maxsceneload/scene_builders.h"

// Project
#include "maxsceneload/scene_loader.h"

// Host SDK and control API
#include "hostrt/custattrib_control.h"
#include "hostrt/hair_control.h"
#include "hostrt/materials_objects.h"
#include "hostrt/scene_objects.h"
#include "object.h"
#include "paramtype.h"

// Standard library
#include <limits>

namespace maxscene {

namespace {

// Checks a node's modifiers and custom attributes and then creates them in the host runtime.
// CanBuildModifiers has to accept a NodeDesc before AddModifiers gets it: MakeHair repeats none of
// the checks and unwraps numbers with std::get, which throws on a value of another type. The
// property tables group names by the kind of value they take. A new property needs an entry in a
// table and a branch in MakeHair; without the branch it would pass the check and have no effect.
const char* const kNumberProperties[] = {"HairRootThickness", "HairTipThickness", "MaterialHueVariation",
                                         "MaterialValueVariation", "HairLength"};
const char* const kColourProperties[] = {"MaterialRootColor", "MaterialTipColor"};
const char* const kCountProperties[] = {"HairCount", "HairSegments"};

// A whole number may be held as std::int64_t, so 2 serves as well as 2.0 for a numeric property; a
// bool is a separate alternative and does not count.
bool IsNumber(const PropertyValue& value) {
  return std::holds_alternative<double>(value) || std::holds_alternative<std::int64_t>(value);
}

// Precondition: IsNumber(value) holds; otherwise std::get throws std::bad_variant_access.
double Number(const PropertyValue& value) {
  if (const auto* integer = std::get_if<std::int64_t>(&value)) return static_cast<double>(*integer);
  return std::get<double>(value);
}

// Whether the hair modifier takes this property with this value; `expected` says what it takes.
bool HairPropertyFits(const std::string& name, const PropertyValue& value, std::string& expected) {
  // expected is filled as soon as a name matches, on success too, so it means something to the
  // caller only after a false result.
  for (const char* number : kNumberProperties) {
    if (name == number) {
      expected = "a number";
      return IsNumber(value);
    }
  }
  for (const char* colour : kColourProperties) {
    if (name == colour) {
      expected = "a colour [r, g, b] of 0 to 255";
      return std::holds_alternative<Vector3>(value);
    }
  }
  for (const char* count : kCountProperties) {
    if (name == count) {
      expected = "a whole number from 1 to 100000";
      const auto* integer = std::get_if<std::int64_t>(&value);
      // The upper bound keeps the value well within int, to which MakeHair narrows it. A value of
      // 2.0 is refused, since it is held as a double.
      return integer != nullptr && *integer >= 1 && *integer <= 100000;
    }
  }
  expected =
      "one of the hair and fur modifier's properties (HairRootThickness, HairTipThickness, "
      "MaterialRootColor, MaterialTipColor, MaterialHueVariation, MaterialValueVariation, "
      "HairCount, HairSegments, HairLength)";
  return false;
}

std::unique_ptr<hostrt::Modifier> MakeHair(const ModifierDesc& desc) {
  auto hair = std::make_unique<hostrt::HairModifier>();
  hair->SetName(WideText(desc.name));
  hostrt::HairSettings& settings = hair->Settings();
  // Properties that the description leaves out keep the values HairSettings starts with.
  for (const auto& [name, value] : desc.properties) {
    if (name == "HairRootThickness") settings.rootThickness = static_cast<float>(Number(value));
    if (name == "HairTipThickness") settings.tipThickness = static_cast<float>(Number(value));
    if (name == "MaterialHueVariation") settings.hueVariation = static_cast<float>(Number(value));
    if (name == "MaterialValueVariation") settings.valueVariation = static_cast<float>(Number(value));
    if (name == "HairLength") settings.strandLength = static_cast<float>(Number(value));
    if (name == "HairCount") settings.strandCount = static_cast<int>(std::get<std::int64_t>(value));
    if (name == "HairSegments") settings.strandSegments = static_cast<int>(std::get<std::int64_t>(value));
    // After CanBuildModifiers a Vector3 can only belong to one of the two colour names.
    if (const auto* colour = std::get_if<Vector3>(&value)) {
      const Color c((*colour)[0], (*colour)[1], (*colour)[2]);
      if (name == "MaterialRootColor") settings.rootColor = c;
      if (name == "MaterialTipColor") settings.tipColor = c;
    }
  }
  return hair;
}

void AddAttribute(Object* object, const CustomAttributeDesc& desc) {
  hostrt::ParamBlock* block = hostrt::AddCustomAttribute(object, WideText(desc.name));
  for (std::size_t i = 0; i < desc.parameters.size(); ++i) {
    // The position in the list is the parameter id, so the third parameter gets id 2 and
    // reordering desc.parameters renumbers them.
    const auto id = static_cast<ParamID>(i);
    const std::wstring name = WideText(desc.parameters[i].first);
    const PropertyValue& value = desc.parameters[i].second;
    if (const auto* flag = std::get_if<bool>(&value)) {
      // The casts here and below are needed because these type constants belong to an enum other
      // than ParamType2; TYPE_STRING needs none.
      block->AddParam(id, name, name, static_cast<ParamType2>(TYPE_BOOL)).SetInt(id, *flag ? 1 : 0);
    } else if (const auto* integer = std::get_if<std::int64_t>(&value)) {
      block->AddParam(id, name, name, static_cast<ParamType2>(TYPE_INT)).SetInt(id, static_cast<int>(*integer));
    } else if (const auto* number = std::get_if<double>(&value)) {
      block->AddParam(id, name, name, static_cast<ParamType2>(TYPE_FLOAT)).SetFloat(id, static_cast<float>(*number));
    } else if (const auto* text = std::get_if<std::string>(&value)) {
      block->AddParam(id, name, name, TYPE_STRING).SetStr(id, WideText(*text));
    } else {
      // Vector3 is the one kind left at this point; std::get would throw if PropertyValue gained a
      // further alternative without a branch above.
      const Vector3& colour = std::get<Vector3>(value);
      block->AddParam(id, name, name, static_cast<ParamType2>(TYPE_RGBA))
          .SetColor(id, Color(colour[0], colour[1], colour[2]));
    }
  }
}

}  // namespace

bool CanBuildModifiers(const NodeDesc& node, std::string& error) {
  for (const ModifierDesc& modifier : node.modifiers) {
    if (modifier.type != "Hair_and_Fur") {
      error = "modifier \"" + modifier.type + "\": the runtime knows only the modifier Hair_and_Fur";
      return false;
    }
    for (const auto& [name, value] : modifier.properties) {
      std::string expected;
      if (!HairPropertyFits(name, value, expected)) {
        error = "modifier \"" + modifier.type + "\": property \"" + name + "\": expected " + expected;
        return false;
      }
    }
  }
  // std::monostate marks a node that holds no object. The error names the first attribute only, as
  // one is enough to refuse the node.
  if (!node.customAttributes.empty() && std::holds_alternative<std::monostate>(node.object)) {
    error = "custom attribute \"" + node.customAttributes.front().name + "\": the node has no object to hold it";
    return false;
  }
  return true;
}

bool AddModifiers(INode& node, const NodeDesc& desc, BuildContext&, std::string& error) {
  // Modifiers are added in the order of the description, and they stay on the node if the
  // attribute step below fails.
  for (const ModifierDesc& modifier : desc.modifiers) hostrt::AddNodeModifier(&node, MakeHair(modifier));
  if (desc.customAttributes.empty()) return true;
  Object* object = hostrt::NodeBaseObject(&node);
  if (object == nullptr) {
    error = "custom attribute \"" + desc.customAttributes.front().name + "\": the node has no object to hold it";
    return false;
  }
  for (const CustomAttributeDesc& attribute : desc.customAttributes) AddAttribute(object, attribute);
  return true;
}

}  // namespace maxscene
