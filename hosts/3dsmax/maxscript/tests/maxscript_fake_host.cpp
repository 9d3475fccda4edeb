// The in-memory host scene for the interpreter's tests and fuzz target.
#include "maxscript_fake_host.h"

// Standard library
#include <algorithm>

namespace mxstest {

namespace {

using mxs::HostError;
using mxs::ParameterType;
using mxs::Value;
using mxs::ValueKind;

// A value stored into a parameter of the given type, or HostError as the host refuses it.
Value fitParameter(ParameterType type, const Value& value) {
  // Only Float converts: the integer 2 is stored as 2.0, so later reads give a float. The other
  // types want their exact kind, so 2.0 is refused for an Integer parameter.
  switch (type) {
    case ParameterType::Float:
      if (value.isNumber()) return Value::real(value.asNumber());
      throw HostError("Unable to convert: " + value.describe() + " to type: Float");
    case ParameterType::Integer:
      if (value.kind() == ValueKind::Integer) return value;
      throw HostError("Unable to convert: " + value.describe() + " to type: Integer");
    case ParameterType::Boolean:
      if (value.kind() == ValueKind::Boolean) return value;
      throw HostError("Unable to convert: " + value.describe() + " to type: Boolean");
    case ParameterType::Color:
      if (value.kind() == ValueKind::Color) return value;
      throw HostError("Unable to convert: " + value.describe() + " to type: Color");
    case ParameterType::String:
      if (value.kind() == ValueKind::String) return value;
      throw HostError("Unable to convert: " + value.describe() + " to type: String");
  }
  return value;
}

// A node's modifier stack as the script sees it: `modifiers[#name]`, `modifiers[1]`, `count`.
class FakeModifierCollection : public mxs::HostObject {
 public:
  // Shares ownership of the node, so the collection stays usable while a script holds it. The node
  // keeps no pointer back, which avoids an ownership cycle.
  explicit FakeModifierCollection(std::shared_ptr<FakeNode> node) : node_(std::move(node)) {}

  std::string describe() const override { return "$" + node_->name() + ".modifiers"; }

  std::optional<Value> getProperty(std::string_view name) override {
    // Counted at each read, so modifiers added after the collection was obtained are included.
    if (mxs::equalsIgnoreCase(name, "count"))
      return Value::integer(static_cast<std::int64_t>(node_->modifiers().size()));
    return std::nullopt;
  }
  bool setProperty(std::string_view, const Value&) override { return false; }

  // A key of a usable kind that matches nothing yields a default Value; a key of another kind,
  // such as a float, throws.
  std::optional<Value> getIndexed(const Value& key) override {
    if (key.kind() == ValueKind::Name || key.kind() == ValueKind::String) {
      // The first match in stack order wins when two modifiers share a name.
      for (const auto& modifier : node_->modifiers()) {
        if (mxs::equalsIgnoreCase(modifier->name(), key.asText())) return Value::object(modifier);
      }
      return Value();
    }
    if (key.kind() == ValueKind::Integer) {
      const std::int64_t at = key.asInteger();
      // Script indexes start at 1. With two modifiers, 1 and 2 are valid while 0 and 3 give a
      // default Value. The test for values below 1 has to catch 0, which would pass the size test
      // and then index before the start.
      if (at < 1 || static_cast<std::uint64_t>(at) > node_->modifiers().size()) return Value();
      return Value::object(node_->modifiers()[static_cast<std::size_t>(at - 1)]);
    }
    throw HostError("Unable to convert: " + key.describe() + " to type: Name");
  }

  // Returns a separate list, so a loop over it is unaffected by later changes to the stack; the
  // elements still refer to the same modifiers.
  std::optional<std::vector<Value>> elements() override {
    std::vector<Value> items;
    for (const auto& modifier : node_->modifiers()) items.push_back(Value::object(modifier));
    return items;
  }

 private:
  std::shared_ptr<FakeNode> node_;
};

}  // namespace

// The pointer leads into the vector and may dangle once set() appends another entry, so use it at
// once.
Value* PropertyList::find(std::string_view name) {
  for (auto& [key, value] : entries_) {
    if (mxs::equalsIgnoreCase(key, name)) return &value;
  }
  return nullptr;
}

// Replacing a value keeps the entry's position and first spelling: set("Width") followed by
// set("width") leaves one entry, "Width".
void PropertyList::set(const std::string& name, Value value) {
  if (Value* existing = find(name)) {
    *existing = std::move(value);
  } else {
    entries_.emplace_back(name, std::move(value));
  }
}

// The object's own properties come first; attributes are searched only when none matches. That
// search runs to the end instead of returning at the first hit, so the last match is kept.
std::optional<Value> FakeBaseObject::getProperty(std::string_view name) {
  if (Value* value = properties_.find(name)) return *value;
  std::optional<Value> found;
  for (const FakeCustomAttribute& attribute : attributes_) {  // a later attribute hides an earlier one
    // Values and parameters are paired by index, which relies on addCustomAttribute storing one
    // value per parameter.
    for (std::size_t i = 0; i < attribute.values.size(); ++i) {
      if (mxs::equalsIgnoreCase(attribute.definition->parameters[i].name, name)) found = attribute.values[i];
    }
  }
  return found;
}

// Goes through the attributes from newest to oldest, so the first hit belongs to the one that
// hides the others. An unknown name returns false; no property is created.
bool FakeBaseObject::setProperty(std::string_view name, const Value& value) {
  for (auto attribute = attributes_.rbegin(); attribute != attributes_.rend(); ++attribute) {
    for (std::size_t i = 0; i < attribute->values.size(); ++i) {
      const mxs::AttributeParameter& parameter = attribute->definition->parameters[i];
      if (mxs::equalsIgnoreCase(parameter.name, name)) {
        // fitParameter throws before the assignment, so a refused value leaves the old one in
        // place.
        attribute->values[i] = fitParameter(parameter.type, value);
        return true;
      }
    }
  }
  // Plain properties carry no declared type, so a value of any kind replaces the old one.
  if (Value* existing = properties_.find(name)) {
    *existing = value;
    return true;
  }
  return false;
}

std::optional<Value> FakeModifier::getProperty(std::string_view name) {
  if (mxs::equalsIgnoreCase(name, "name")) return Value::string(name_);
  if (Value* value = properties_.find(name)) return *value;
  return std::nullopt;
}

bool FakeModifier::setProperty(std::string_view name, const Value& value) {
  if (Value* existing = properties_.find(name)) {
    *existing = value;
    return true;
  }
  return false;
}

// Other method names give nullopt, whereas wrong arguments to this one throw.
std::optional<Value> FakeModifier::callMethod(std::string_view name, const mxs::Arguments& arguments) {
  if (!mxs::equalsIgnoreCase(name, "ConvertHairsToSplines")) return std::nullopt;
  const Value* instance = arguments.keyword("instance");
  std::shared_ptr<FakeNode> source;
  if (instance && instance->kind() == ValueKind::Object) {
    // The cast gives null for an object that is not a node, so a missing, mistyped or foreign
    // instance argument ends in the same error below.
    source = std::dynamic_pointer_cast<FakeNode>(instance->asObject());
  }
  if (!source || !arguments.positional.empty()) {
    throw HostError("Runtime error: ConvertHairsToSplines needs instance:<node>");
  }
  // Runs after the argument checks, so a refused call neither uses up a shape number nor adds a
  // node or log line.
  std::shared_ptr<FakeNode> shape = scene_.addShape(scene_.newShapeName());
  scene_.log().push_back("ConvertHairsToSplines " + source->name() + " -> " + shape->name());
  return Value::object(shape);
}

FakeNode::FakeNode(FakeScene& scene, std::string name, bool shape, std::string className)
    : scene_(scene),
      name_(std::move(name)),
      shape_(shape),
      base_(std::make_shared<FakeBaseObject>(std::move(className))) {}

// The deleted test comes first, so printing a deleted node works where property access throws. A
// live one prints like $Box:Box001 @ [0,0,0], the position being fixed text.
std::string FakeNode::describe() const {
  if (deleted_) return "<Deleted scene node>";
  return "$" + base_->describe() + ":" + name_ + " @ [0,0,0]";
}

// Deletion only sets a flag, so a script may still hold the node; its property reads and writes
// come through here and throw.
void FakeNode::checkAlive() const {
  if (deleted_) throw HostError("Runtime error: Attempt to access deleted scene object");
}

// Built-in names win over base object properties, and those win over modifiers, which are
// reachable by name as a last resort.
std::optional<Value> FakeNode::getProperty(std::string_view name) {
  checkAlive();
  if (mxs::equalsIgnoreCase(name, "name")) return Value::string(name_);
  if (mxs::equalsIgnoreCase(name, "baseObject")) return Value::object(base_);
  if (mxs::equalsIgnoreCase(name, "modifiers")) {
    // shared_from_this() needs the node to be owned by a shared_ptr already, as nodes made by
    // addGeometry and addShape are.
    return Value::object(std::make_shared<FakeModifierCollection>(shared_from_this()));
  }
  if (std::optional<Value> value = base_->getProperty(name)) return value;
  for (const auto& modifier : modifiers_) {
    if (mxs::equalsIgnoreCase(modifier->name(), name)) return Value::object(modifier);
  }
  return std::nullopt;
}

bool FakeNode::setProperty(std::string_view name, const Value& value) {
  checkAlive();
  if (mxs::equalsIgnoreCase(name, "name")) {
    if (value.kind() != ValueKind::String)
      throw HostError("Unable to convert: " + value.describe() + " to type: String");
    // Logged before the assignment so that the line shows the old name.
    scene_.log().push_back("set " + name_ + ".name = " + value.describe());
    name_ = value.asText();
    return true;
  }
  if (!base_->setProperty(name, value)) return false;
  // Logs the value read back, not the one passed in, so a conversion shows: 2 assigned to a Float
  // attribute parameter is logged as 2.0. The dereference relies on the successful set, which
  // proves that the name exists.
  scene_.log().push_back("set " + name_ + "." + std::string(name) + " = " + base_->getProperty(name)->describe());
  return true;
}

std::shared_ptr<FakeModifier> FakeNode::addModifier(const std::string& name) {
  modifiers_.push_back(std::make_shared<FakeModifier>(scene_, name));
  return modifiers_.back();
}

// Builds a new list in creation order, so deleting nodes while going through it does not disturb
// the loop. Any selection other than Shapes gets the nodes that are not shapes.
std::vector<std::shared_ptr<mxs::HostObject>> FakeScene::collection(mxs::SceneCollection which) {
  std::vector<std::shared_ptr<mxs::HostObject>> members;
  for (const auto& node : nodes_) {
    if (node->deleted()) continue;
    if (node->isShape() == (which == mxs::SceneCollection::Shapes)) members.push_back(node);
  }
  return members;
}

void FakeScene::deleteNode(mxs::HostObject& object) {
  auto* node = dynamic_cast<FakeNode*>(&object);
  if (!node) throw HostError("No \"\"delete\"\" function for " + object.describe());
  if (node->deleted()) throw HostError("Runtime error: Attempt to access deleted scene object");
  log_.push_back("delete " + node->name());
  // The node stays in nodes_, flagged; collection(), liveNodes() and find() skip it.
  node->markDeleted();
}

// Accepts a base object or a node. For a node the attribute goes to its base object, but the log
// names the node; other objects, such as modifiers, are refused.
void FakeScene::addCustomAttribute(mxs::HostObject& object,
                                   std::shared_ptr<const mxs::AttributeDefinition> definition) {
  FakeBaseObject* base = dynamic_cast<FakeBaseObject*>(&object);
  std::string owner = object.describe();
  if (auto* node = dynamic_cast<FakeNode*>(&object)) {
    if (node->deleted()) throw HostError("Runtime error: Attempt to access deleted scene object");
    base = node->baseObject().get();
    owner = node->name();
  }
  if (!base) throw HostError("Runtime error: cannot add custom attributes to " + object.describe());
  FakeCustomAttribute attribute;
  attribute.definition = definition;
  // Fills the values in definition order, the pairing getProperty and setProperty depend on.
  // Adding the same definition again appends a second instance with fresh defaults.
  for (const mxs::AttributeParameter& parameter : definition->parameters)
    attribute.values.push_back(parameter.defaultValue);
  base->attributes().push_back(std::move(attribute));
  log_.push_back("custAttributes.add " + owner + " " + definition->name);
}

// Writes no log line, so a test can set up its scene and still find the log empty.
std::shared_ptr<FakeNode> FakeScene::addGeometry(const std::string& name) {
  nodes_.push_back(std::make_shared<FakeNode>(*this, name, false, "Box"));
  return nodes_.back();
}

std::shared_ptr<FakeNode> FakeScene::addShape(const std::string& name) {
  nodes_.push_back(std::make_shared<FakeNode>(*this, name, true, "SplineShape"));
  return nodes_.back();
}

std::shared_ptr<FakeNode> FakeScene::addHairyGeometry(const std::string& name, double root, double tip,
                                                      mxs::ColorValue rootColor, mxs::ColorValue tipColor, double hue,
                                                      double value) {
  std::shared_ptr<FakeNode> node = addGeometry(name);
  std::shared_ptr<FakeModifier> hair = node->addModifier("Hair_and_Fur");
  // set() creates the entries directly. This matters because FakeModifier::setProperty changes
  // existing properties only, and it adds nothing to the log.
  hair->properties().set("HairRootThickness", Value::real(root));
  hair->properties().set("HairTipThickness", Value::real(tip));
  hair->properties().set("MaterialTipColor", Value::color(tipColor));
  hair->properties().set("MaterialRootColor", Value::color(rootColor));
  hair->properties().set("MaterialHueVariation", Value::real(hue));
  hair->properties().set("MaterialValueVariation", Value::real(value));
  return node;
}

std::string FakeScene::newShapeName() {
  const std::string number = std::to_string(++shapeCounter_);
  // Pads to three digits: 1 gives Shape001, 12 gives Shape012, 1000 gives Shape1000. The size test
  // keeps the unsigned subtraction from wrapping. The counter only rises, so a deleted shape's
  // number is not handed out again.
  return "Shape" + std::string(number.size() < 3 ? 3 - number.size() : 0, '0') + number;
}

std::vector<std::shared_ptr<FakeNode>> FakeScene::liveNodes() const {
  std::vector<std::shared_ptr<FakeNode>> live;
  std::copy_if(nodes_.begin(), nodes_.end(), std::back_inserter(live),
               [](const auto& node) { return !node->deleted(); });
  return live;
}

// Case matters here, unlike in property lookups. Names need not be unique: if Shape001 is renamed
// to Box001 while an older Box001 is live, the older node is returned until it is deleted.
std::shared_ptr<FakeNode> FakeScene::find(const std::string& name) const {
  for (const auto& node : nodes_) {
    if (!node->deleted() && node->name() == name) return node;
  }
  return nullptr;
}

}  // namespace mxstest
