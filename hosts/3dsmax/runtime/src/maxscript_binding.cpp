/*
 * Exposes scene nodes, base objects, modifier stacks and custom attributes to scripts as
 * mxs::HostObject handles. ScriptScene is the entry point: it hands out NodeHandle objects, and
 * from a node a script reaches its base object and modifiers, each handle passing on the scene
 * time it reads at. Node and modifier handles keep an AnimHandle and resolve it again on use, so a
 * deleted node gives a script error. Names not built into a node or base object go through
 * FindAttributeParameter, then ReadParameter or WriteParameter. An empty optional or false means
 * the name is unknown; a HostError means the request cannot be carried out.
 */
#include "maxscript_binding.h"

// Project
#include "hostrt/custattrib_control.h"
#include "hostrt/hair_control.h"
#include "hostrt/materials_objects.h"
#include "hostrt/scene_nodes.h"
#include "hostrt/scene_objects.h"
#include "hostrt/text_conversion.h"

// Host SDK
#include "CustAttrib.h"
#include "ICustAttribContainer.h"
#include "inode.h"
#include "iparamb2.h"
#include "object.h"
#include "plugapi.h"

// Standard library
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace hostrt {
namespace {

const char* const kDeletedNode = "Runtime error: Attempt to access deleted scene object";

// Null when the key no longer resolves or resolves to something other than a node; dynamic_cast
// passes a null pointer through. Callers look the node up again for each operation because a
// script may delete it between two of them.
INode* LiveNode(AnimHandle key) { return dynamic_cast<INode*>(Animatable::GetAnimByHandle(key)); }

// A null SDK string becomes an empty one, since constructing std::wstring from a null pointer is
// undefined.
std::string Narrow(const MCHAR* text) { return WideToUtf8(text != nullptr ? std::wstring(text) : std::wstring()); }

// The target parameter serves only the error text, as the script's name for the wanted type. Range
// and rounding are left to the caller's own cast.
double ToNumber(const mxs::Value& value, const char* target) {
  if (!value.isNumber()) {
    throw mxs::HostError("Unable to convert: " + value.describe() + " to type: " + target);
  }
  return value.asNumber();
}

mxs::Value ColorValue(const Color& c, double scale) {
  mxs::ColorValue color;
  color.r = c.r * scale;
  color.g = c.g * scale;
  color.b = c.b * scale;
  return mxs::Value::color(color);
}

// The inverse of ColorValue: with scale 255, a script channel of 127.5 is stored as 0.5. Values
// outside the usual range pass through unclamped, and scale must not be zero.
Color ToColor(const mxs::Value& value, double scale) {
  if (value.kind() != mxs::ValueKind::Color) {
    throw mxs::HostError("Unable to convert: " + value.describe() + " to type: Color");
  }
  const mxs::ColorValue& c = value.asColor();
  return Color(static_cast<float>(c.r / scale), static_cast<float>(c.g / scale), static_cast<float>(c.b / scale));
}

// A parameter of a custom attribute found by its name.
struct AttributeParameter {
  // Borrowed from the attribute, so the pair is meant to be used at once and not kept.
  IParamBlock2* block = nullptr;
  ParamID id = 0;
};

// Compares names without regard to case and looks at block 0 of each attribute. A null object, an
// object without a container and an unmatched name all give an empty result, which callers report
// as an unknown property. Each access searches afresh, so attributes added since the last one are
// seen.
std::optional<AttributeParameter> FindAttributeParameter(Object* object, std::string_view name) {
  if (object == nullptr) {
    return std::nullopt;
  }
  ICustAttribContainer* container = object->GetCustAttribContainer();
  if (container == nullptr) {
    return std::nullopt;
  }
  // The latest attribute answers first, as a later definition hides an earlier one.
  for (int i = container->GetNumCustAttribs() - 1; i >= 0; --i) {
    CustAttrib* attribute = container->GetCustAttrib(i);
    IParamBlock2* block = attribute != nullptr ? attribute->GetParamBlock(0) : nullptr;
    if (block == nullptr) {
      continue;
    }
    // Parameters are walked by position but addressed by id, and the two need not be equal, hence
    // IndextoID.
    for (int p = 0; p < block->NumParams(); ++p) {
      const ParamID id = block->IndextoID(p);
      if (mxs::equalsIgnoreCase(Narrow(block->GetParamDef(id).int_name), name)) {
        return AttributeParameter{block, id};
      }
    }
  }
  return std::nullopt;
}

// The type of the local v selects the GetValue overload, so each case must declare the variable
// that matches its block type. The validity interval is required by the call and then dropped,
// because the value is read for one time only.
mxs::Value ReadParameter(const AttributeParameter& parameter, TimeValue t) {
  IParamBlock2* block = parameter.block;
  Interval validity;
  // The switch runs on int because its labels come from two SDK enumerations: TYPE_STRING is a
  // ParamType2, while the others are plain ParamType values.
  switch (static_cast<int>(block->GetParameterType(parameter.id))) {
    case TYPE_BOOL: {
      int v = 0;
      block->GetValue(parameter.id, t, v, validity, 0);
      return mxs::Value::boolean(v != 0);
    }
    case TYPE_INT: {
      int v = 0;
      block->GetValue(parameter.id, t, v, validity, 0);
      return mxs::Value::integer(v);
    }
    case TYPE_RGBA: {
      Color v;
      block->GetValue(parameter.id, t, v, validity, 0);
      return ColorValue(v, 255.0);
    }
    case TYPE_STRING: {
      const MCHAR* v = nullptr;
      block->GetValue(parameter.id, t, v, validity, 0);
      return mxs::Value::string(Narrow(v));
    }
    // Float parameters land here, together with any type that has no case above. A new type in
    // BlockType that is not stored as a float needs its own case both here and in WriteParameter.
    default: {
      float v = 0.0f;
      block->GetValue(parameter.id, t, v, validity, 0);
      return mxs::Value::real(v);
    }
  }
}

// Checks the value against the parameter's type before storing, so a HostError from a failed
// conversion leaves the old value in place. No time is passed to the setters, unlike in
// ReadParameter.
void WriteParameter(const AttributeParameter& parameter, const mxs::Value& value) {
  // The setters used below belong to the runtime's own ParamBlock, not to the SDK interface, so a
  // block of another class is refused.
  auto* block = dynamic_cast<ParamBlock*>(parameter.block);
  if (block == nullptr) {
    throw mxs::HostError("Runtime error: the parameter block cannot be changed");
  }
  switch (static_cast<int>(block->GetParameterType(parameter.id))) {
    case TYPE_BOOL:
      // Booleans are strict: an integer 1 is rejected, not taken as true.
      if (value.kind() != mxs::ValueKind::Boolean) {
        throw mxs::HostError("Unable to convert: " + value.describe() + " to type: Boolean");
      }
      block->SetInt(parameter.id, value.asBoolean() ? 1 : 0);
      return;
    case TYPE_INT:
      // Fractions are cut towards zero, so 2.7 is stored as 2 and -2.7 as -2.
      block->SetInt(parameter.id, static_cast<int>(ToNumber(value, "Integer")));
      return;
    case TYPE_RGBA:
      block->SetColor(parameter.id, ToColor(value, 255.0));
      return;
    case TYPE_STRING:
      if (value.kind() != mxs::ValueKind::String) {
        throw mxs::HostError("Unable to convert: " + value.describe() + " to type: String");
      }
      block->SetStr(parameter.id, Utf8ToWide(value.asText()));
      return;
    default:
      block->SetFloat(parameter.id, static_cast<float>(ToNumber(value, "Float")));
      return;
  }
}

// A base object (owned by the scene until it is reset, so the pointer stays valid).
class BaseObjectHandle : public mxs::HostObject {
 public:
  // The object must not be null, since describe uses it unchecked. NodeHandle returns an empty
  // value instead of making a handle when a node has no base object.
  BaseObjectHandle(Object* object, TimeValue t) : object_(object), time_(t) {}

  std::string describe() const override {
    MSTR name;
#if MAX_RELEASE >= 24000
    // From this SDK release on, GetClassName takes a localized flag; false asks for the
    // untranslated name.
    object_->GetClassName(name, false);
#else
    object_->GetClassName(name);
#endif
    return Narrow(name.data());
  }
  std::optional<mxs::Value> getProperty(std::string_view name) override {
    const auto parameter = FindAttributeParameter(object_, name);
    if (!parameter) {
      return std::nullopt;
    }
    return ReadParameter(*parameter, time_);
  }
  bool setProperty(std::string_view name, const mxs::Value& value) override {
    const auto parameter = FindAttributeParameter(object_, name);
    if (!parameter) {
      return false;
    }
    WriteParameter(*parameter, value);
    return true;
  }
  // Compares the objects, not the handles: each read of baseObject makes a new handle, and two of
  // them must still count as equal. The time plays no part.
  bool isSame(const mxs::HostObject& other) const override {
    const auto* same = dynamic_cast<const BaseObjectHandle*>(&other);
    return same != nullptr && same->object_ == object_;
  }

  Object* object() const { return object_; }

 private:
  Object* object_;
  TimeValue time_;
};

class NodeHandle;

// A modifier of a node's stack; it lives as long as its node.
class ModifierHandle : public mxs::HostObject {
 public:
  ModifierHandle(AnimHandle node, Modifier* modifier, TimeValue t) : node_(node), modifier_(modifier), time_(t) {}

  std::string describe() const override { return WideToUtf8(Live().Name()) + ":" + WideToUtf8(Live().ClassName()); }
  std::optional<mxs::Value> getProperty(std::string_view name) override;
  bool setProperty(std::string_view name, const mxs::Value& value) override;
  std::optional<mxs::Value> callMethod(std::string_view name, const mxs::Arguments& arguments) override;
  // False once the node is gone, even for two handles to the same modifier, because the pointers
  // then no longer identify anything. It tests the node without throwing, unlike Live.
  bool isSame(const mxs::HostObject& other) const override {
    const auto* same = dynamic_cast<const ModifierHandle*>(&other);
    return same != nullptr && same->modifier_ == modifier_ && LiveNode(node_) != nullptr;
  }

 private:
  // The gate to modifier_: the pointer is valid only while the node exists, so the node is
  // resolved first and members reach the modifier through here. Using modifier_ directly could
  // touch freed memory.
  Modifier& Live() const {
    if (LiveNode(node_) == nullptr) {
      throw mxs::HostError(kDeletedNode);
    }
    return *modifier_;
  }

  AnimHandle node_;
  Modifier* modifier_;
  TimeValue time_;
};

// The modifier stack of a node: modifiers[#name] and modifiers[i] (1 is the top).
class ModifiersHandle : public mxs::HostObject {
 public:
  ModifiersHandle(AnimHandle node, TimeValue t) : node_(node), time_(t) {}

  std::string describe() const override { return "#modifiers"; }
  std::optional<mxs::Value> getProperty(std::string_view name) override {
    if (mxs::equalsIgnoreCase(name, "count")) {
      return mxs::Value::integer(NodeModifierCount(Node()));
    }
    return std::nullopt;
  }
  bool setProperty(std::string_view, const mxs::Value&) override { return false; }
  // Script positions count from 1 at the top, while NodeModifier counts from 0 at the bottom. With
  // three modifiers, modifiers[1] is index 2 and modifiers[3] is index 0. A position or name that
  // is not found gives an empty value, and a key of another kind is an error.
  std::optional<mxs::Value> getIndexed(const mxs::Value& key) override {
    INode* node = Node();
    const int count = NodeModifierCount(node);
    if (key.kind() == mxs::ValueKind::Integer) {
      const std::int64_t index = key.asInteger();
      // Tested at 64 bits before the cast below, so a huge index cannot wrap into the valid range.
      if (index < 1 || index > count) {
        return mxs::Value();
      }
      return Handle(node, count - static_cast<int>(index));
    }
    if (key.kind() == mxs::ValueKind::Name || key.kind() == mxs::ValueKind::String) {
      // Runs from the top down, so of several modifiers with the same name the topmost is
      // returned.
      for (int i = count - 1; i >= 0; --i) {
        if (mxs::equalsIgnoreCase(WideToUtf8(NodeModifier(node, i)->Name()), key.asText())) {
          return Handle(node, i);
        }
      }
      return mxs::Value();
    }
    throw mxs::HostError("Unable to convert: " + key.describe() + " to type: Integer");
  }
  // Lists the top modifier first, so the order agrees with positions 1, 2, 3 in getIndexed. The
  // list is a snapshot taken at the call.
  std::optional<std::vector<mxs::Value>> elements() override {
    INode* node = Node();
    std::vector<mxs::Value> items;
    for (int i = NodeModifierCount(node) - 1; i >= 0; --i) {
      items.push_back(Handle(node, i));
    }
    return items;
  }

 private:
  INode* Node() const {
    INode* node = LiveNode(node_);
    if (node == nullptr) {
      throw mxs::HostError(kDeletedNode);
    }
    return node;
  }
  // Takes the bottom-based index, already checked by the caller. The new handle gets the node's
  // key and not its pointer, so it can detect a later deletion by itself.
  mxs::Value Handle(INode* node, int index) const {
    return mxs::Value::object(std::make_shared<ModifierHandle>(node_, NodeModifier(node, index), time_));
  }

  AnimHandle node_;
  TimeValue time_;
};

// A node as scripts hold it: the key is taken once from a live node, and the pointer is looked up
// for each use. A handle may therefore outlive its node.
class NodeHandle : public mxs::HostObject {
 public:
  NodeHandle(INode* node, TimeValue t) : key_(Animatable::GetHandleByAnim(node)), time_(t) {}

  // Does not throw for a deleted node, so error messages that describe a value can still be built.
  std::string describe() const override {
    INode* node = LiveNode(key_);
    return node == nullptr ? "<Deleted scene node>" : "$" + Narrow(node->GetName());
  }
  // Built-in names are tested first, so a custom attribute parameter called "name", "baseObject"
  // or "modifiers" is hidden when read through the node. It can still be read through the base
  // object's handle.
  std::optional<mxs::Value> getProperty(std::string_view name) override {
    INode* node = Node();
    if (mxs::equalsIgnoreCase(name, "name")) {
      return mxs::Value::string(Narrow(node->GetName()));
    }
    if (mxs::equalsIgnoreCase(name, "baseObject")) {
      Object* base = NodeBaseObject(node);
      return base == nullptr ? mxs::Value() : mxs::Value::object(std::make_shared<BaseObjectHandle>(base, time_));
    }
    if (mxs::equalsIgnoreCase(name, "modifiers")) {
      return mxs::Value::object(std::make_shared<ModifiersHandle>(key_, time_));
    }
    const auto parameter = FindAttributeParameter(NodeBaseObject(node), name);
    if (!parameter) {
      return std::nullopt;
    }
    return ReadParameter(*parameter, time_);
  }
  bool setProperty(std::string_view name, const mxs::Value& value) override {
    INode* node = Node();
    if (mxs::equalsIgnoreCase(name, "name")) {
      if (value.kind() != mxs::ValueKind::String) {
        throw mxs::HostError("Unable to convert: " + value.describe() + " to type: String");
      }
      RenameNode(node, Utf8ToWide(value.asText()));
      return true;
    }
    const auto parameter = FindAttributeParameter(NodeBaseObject(node), name);
    if (!parameter) {
      return false;
    }
    WriteParameter(*parameter, value);
    return true;
  }
  // Compares keys without resolving them, so two handles to the same node stay equal after its
  // deletion.
  bool isSame(const mxs::HostObject& other) const override {
    const auto* same = dynamic_cast<const NodeHandle*>(&other);
    return same != nullptr && same->key_ == key_;
  }

  // The throwing lookup, for operations that need the node; IsLive answers the same question
  // without an error.
  INode* Node() const {
    INode* node = LiveNode(key_);
    if (node == nullptr) {
      throw mxs::HostError(kDeletedNode);
    }
    return node;
  }
  bool IsLive() const { return LiveNode(key_) != nullptr; }

 private:
  AnimHandle key_;
  TimeValue time_;
};

// "name" works for any modifier, the remaining names only for a HairModifier. Live runs first, so
// a deleted node raises an error even for an unknown name.
std::optional<mxs::Value> ModifierHandle::getProperty(std::string_view name) {
  Modifier& modifier = Live();
  if (mxs::equalsIgnoreCase(name, "name")) {
    return mxs::Value::string(WideToUtf8(modifier.Name()));
  }
  auto* hair = dynamic_cast<HairModifier*>(&modifier);
  if (hair == nullptr) {
    return std::nullopt;
  }
  const HairSettings& s = hair->Settings();
  if (mxs::equalsIgnoreCase(name, "HairRootThickness")) return mxs::Value::real(s.rootThickness);
  if (mxs::equalsIgnoreCase(name, "HairTipThickness")) return mxs::Value::real(s.tipThickness);
  // Scale 1 passes hair colours through as stored, whereas colour parameters of attributes are
  // scaled by 255.
  if (mxs::equalsIgnoreCase(name, "MaterialRootColor")) return ColorValue(s.rootColor, 1.0);
  if (mxs::equalsIgnoreCase(name, "MaterialTipColor")) return ColorValue(s.tipColor, 1.0);
  if (mxs::equalsIgnoreCase(name, "MaterialHueVariation")) return mxs::Value::real(s.hueVariation);
  if (mxs::equalsIgnoreCase(name, "MaterialValueVariation")) return mxs::Value::real(s.valueVariation);
  return std::nullopt;
}

// Accepts the same names as getProperty and the two lists must stay in step. Conversion happens
// before each assignment, so a value of the wrong kind throws and leaves the setting unchanged.
bool ModifierHandle::setProperty(std::string_view name, const mxs::Value& value) {
  Modifier& modifier = Live();
  if (mxs::equalsIgnoreCase(name, "name")) {
    if (value.kind() != mxs::ValueKind::String) {
      throw mxs::HostError("Unable to convert: " + value.describe() + " to type: String");
    }
    modifier.SetName(Utf8ToWide(value.asText()));
    return true;
  }
  auto* hair = dynamic_cast<HairModifier*>(&modifier);
  if (hair == nullptr) {
    return false;
  }
  // A reference to the modifier's own settings, so the assignments below take effect directly; a
  // copy would lose them.
  HairSettings& s = hair->Settings();
  if (mxs::equalsIgnoreCase(name, "HairRootThickness")) {
    s.rootThickness = static_cast<float>(ToNumber(value, "Float"));
  } else if (mxs::equalsIgnoreCase(name, "HairTipThickness")) {
    s.tipThickness = static_cast<float>(ToNumber(value, "Float"));
  } else if (mxs::equalsIgnoreCase(name, "MaterialRootColor")) {
    s.rootColor = ToColor(value, 1.0);
  } else if (mxs::equalsIgnoreCase(name, "MaterialTipColor")) {
    s.tipColor = ToColor(value, 1.0);
  } else if (mxs::equalsIgnoreCase(name, "MaterialHueVariation")) {
    s.hueVariation = static_cast<float>(ToNumber(value, "Float"));
  } else if (mxs::equalsIgnoreCase(name, "MaterialValueVariation")) {
    s.valueVariation = static_cast<float>(ToNumber(value, "Float"));
  } else {
    return false;
  }
  return true;
}

// An unknown method, or a modifier that is not hair, gives an empty result. Once the name matches,
// a missing or unsuitable instance argument is an error. The argument must be a live node, since
// Node throws for a deleted one, and the resulting shape node is returned as a new handle with
// this handle's time.
std::optional<mxs::Value> ModifierHandle::callMethod(std::string_view name, const mxs::Arguments& arguments) {
  auto* hair = dynamic_cast<HairModifier*>(&Live());
  if (hair == nullptr || !mxs::equalsIgnoreCase(name, "ConvertHairsToSplines")) {
    return std::nullopt;
  }
  const mxs::Value* instance = arguments.keyword("instance");
  if (instance == nullptr || instance->kind() != mxs::ValueKind::Object) {
    throw mxs::HostError("ConvertHairsToSplines needs instance:<node>");
  }
  auto* node = dynamic_cast<NodeHandle*>(instance->asObject().get());
  if (node == nullptr) {
    throw mxs::HostError("Unable to convert: " + instance->describe() + " to type: Node");
  }
  INode* shapeNode = hair->ConvertHairsToSplines(node->Node(), time_);
  return mxs::Value::object(std::make_shared<NodeHandle>(shapeNode, time_));
}

// Walks depth first, appending a parent before its descendants. The starting node itself is not
// tested, so passing the scene root lists just what lies below it.
void CollectNodes(INode* node, SClass_ID superClass, TimeValue t, std::vector<std::shared_ptr<mxs::HostObject>>& out) {
  for (int i = 0; i < node->NumberOfChildren(); ++i) {
    INode* child = node->GetChildNode(i);
    // The class is judged on the evaluated object, after the modifier stack, so a shape that a
    // modifier turns into a mesh counts as geometry.
    Object* obj = child->EvalWorldState(t, TRUE).obj;
    // Camera and light targets are geometry objects by superclass, so they are excluded by class
    // id.
    if (obj != nullptr && obj->SuperClassID() == superClass && obj->ClassID() != Class_ID(TARGET_CLASS_ID, 0)) {
      out.push_back(std::make_shared<NodeHandle>(child, t));
    }
    // Descends whether or not the child matched; otherwise a shape parented to a helper would be
    // missed.
    CollectNodes(child, superClass, t, out);
  }
}

// Chooses the block type that ReadParameter and WriteParameter later switch on. Float leaves the
// switch and shares the final return, which also gives the function a result for a value outside
// the enumeration.
ParamType2 BlockType(mxs::ParameterType type) {
  switch (type) {
    case mxs::ParameterType::Boolean:
      return static_cast<ParamType2>(TYPE_BOOL);
    case mxs::ParameterType::Color:
      return static_cast<ParamType2>(TYPE_RGBA);
    case mxs::ParameterType::Integer:
      return static_cast<ParamType2>(TYPE_INT);
    case mxs::ParameterType::String:
      return TYPE_STRING;
    case mxs::ParameterType::Float:
      break;
  }
  return static_cast<ParamType2>(TYPE_FLOAT);
}

}  // namespace

// The time is fixed here and copied into the handles the scene creates, so one script run reads
// everything at the same moment.
ScriptScene::ScriptScene(TimeValue t) : time_(t) {}

// Any collection other than Shapes is answered with geometry. The result is a separate list of
// handles, so a script can delete nodes while looping over it without disturbing the loop.
std::vector<std::shared_ptr<mxs::HostObject>> ScriptScene::collection(mxs::SceneCollection which) {
  std::vector<std::shared_ptr<mxs::HostObject>> nodes;
  const SClass_ID superClass = which == mxs::SceneCollection::Shapes ? SHAPE_CLASS_ID : GEOMOBJECT_CLASS_ID;
  CollectNodes(SceneRoot(), superClass, time_, nodes);
  return nodes;
}

// Deleting through a handle whose node is already gone throws from Node. Other handles to the node
// need no update, as their next lookup fails.
void ScriptScene::deleteNode(mxs::HostObject& object) {
  auto* node = dynamic_cast<NodeHandle*>(&object);
  if (node == nullptr) {
    throw mxs::HostError("Unable to convert: " + object.describe() + " to type: Node");
  }
  DeleteNode(node->Node());
}

// A node and its base object lead to the same target, because attributes are held by the base
// object; that is where NodeHandle looks for them too. Anything else, or a node without a base
// object, is refused before an attribute is created.
void ScriptScene::addCustomAttribute(mxs::HostObject& object,
                                     std::shared_ptr<const mxs::AttributeDefinition> definition) {
  Object* target = nullptr;
  if (auto* node = dynamic_cast<NodeHandle*>(&object)) {
    target = NodeBaseObject(node->Node());
  } else if (auto* base = dynamic_cast<BaseObjectHandle*>(&object)) {
    target = base->object();
  }
  if (target == nullptr || definition == nullptr) {
    throw mxs::HostError("Runtime error: custAttributes.add needs an object that can hold custom attributes");
  }
  ParamBlock* block = AddCustomAttribute(target, Utf8ToWide(definition->name));
  // Ids follow the order of the definition: three parameters get 0, 1 and 2.
  ParamID id = 0;
  for (const mxs::AttributeParameter& parameter : definition->parameters) {
    const std::wstring name = Utf8ToWide(parameter.name);
    // Must come before WriteParameter, which asks the block for the parameter's type to decide how
    // to store the default. The one name serves for both name arguments.
    block->AddParam(id, name.c_str(), name.c_str(), BlockType(parameter.type));
    WriteParameter(AttributeParameter{block, id}, parameter.defaultValue);
    ++id;
  }
}

}  // namespace hostrt
