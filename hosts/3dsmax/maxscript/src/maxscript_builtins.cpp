// Built-in functions and objects of the language that the plug-in's scripts use.
#include "maxscript_builtins.h"

// Project
#include "maxscript_error.h"
#include "maxscript_function.h"

// Standard library
#include <cmath>

namespace mxs {

namespace {

// `Geometry` and `Shapes`: the host's node collections, read afresh at every use.
class SceneCollectionObject : public HostObject {
 public:
  // The object keeps a reference to the scene, so the scene must outlive it and every script value
  // that shares it.
  SceneCollectionObject(HostScene& scene, SceneCollection which, std::string name)
      : scene_(scene), which_(which), name_(std::move(name)) {}

  std::string describe() const override { return "$" + name_; }

  // The count is asked from the scene at each read, so it shrinks as a script deletes nodes. Any
  // other name gives std::nullopt, which Evaluator::property turns into the "Unknown property"
  // error.
  std::optional<Value> getProperty(std::string_view name) override {
    if (equalsIgnoreCase(name, "count")) return Value::integer(static_cast<std::int64_t>(nodes().size()));
    return std::nullopt;
  }

  bool setProperty(std::string_view, const Value&) override { return false; }

  // Indexes are 1-based: with three nodes, 1 gives the first, 3 the last, 4 gives undefined, and 0
  // or -1 is an error. The HostErrors thrown here carry no line; Evaluator::index catches them and
  // adds it. Only an Integer is taken, while script arrays also accept a Float.
  std::optional<Value> getIndexed(const Value& key) override {
    if (key.kind() != ValueKind::Integer) throw HostError("Unable to convert: " + shown(key) + " to type: Integer");
    const std::vector<Value> items = nodes();
    const std::int64_t at = key.asInteger();
    if (at < 1) throw HostError("Runtime error: array index must be positive number, got: " + std::to_string(at));
    // The cast to unsigned relies on the check above that `at` is at least 1; a negative number
    // would otherwise turn into a huge one.
    if (static_cast<std::uint64_t>(at) > items.size()) return Value();
    return items[static_cast<std::size_t>(at - 1)];
  }

  std::optional<std::vector<Value>> elements() override { return nodes(); }

 private:
  // Wraps the scene's current handles in their order. The vector from collection() is a temporary
  // owned by this loop, so its handles can be moved out instead of copied.
  std::vector<Value> nodes() const {
    std::vector<Value> items;
    for (std::shared_ptr<HostObject>& node : scene_.collection(which_)) items.push_back(Value::object(std::move(node)));
    return items;
  }

  HostScene& scene_;
  SceneCollection which_;
  std::string name_;
};

// `custAttributes`: the interface whose `add` attaches a definition to an object.
class CustAttributesObject : public HostObject {
 public:
  explicit CustAttributesObject(HostScene& scene) : scene_(scene) {}

  std::string describe() const override { return "<Interface:custAttributes>"; }
  std::optional<Value> getProperty(std::string_view) override { return std::nullopt; }
  bool setProperty(std::string_view, const Value&) override { return false; }

  // For an unknown method name the result is std::nullopt; evaluateCall then tries a property of
  // that name, finds none here, and reports "Unknown property". Wrong arguments to `add` throw
  // HostError instead, which evaluateCall reports with the line of the call.
  std::optional<Value> callMethod(std::string_view name, const Arguments& arguments) override {
    if (!equalsIgnoreCase(name, "add")) return std::nullopt;
    // A third argument may only be #unique: every add makes a new instance here anyway.
    const std::size_t count = arguments.positional.size();
    if (count != 2 && count != 3) {
      throw HostError("Argument count error: custAttributes.add wanted 2, got " + std::to_string(count));
    }
    if (count == 3 && !(arguments.positional[2].kind() == ValueKind::Name &&
                        equalsIgnoreCase(arguments.positional[2].asText(), "unique"))) {
      throw HostError("Runtime error: custAttributes.add takes #unique as its third argument, got: " +
                      shown(arguments.positional[2]));
    }
    const Value& object = arguments.positional[0];
    const Value& definition = arguments.positional[1];
    if (object.kind() != ValueKind::Object) {
      throw HostError("Runtime error: custAttributes.add needs an object, got: " + shown(object));
    }
    if (definition.kind() != ValueKind::AttributeDef) {
      throw HostError("Runtime error: custAttributes.add needs an attributes definition, got: " + shown(definition));
    }
    // Dereferencing is valid because the kind was checked above and Value::object turns a null
    // handle into undefined, so an Object value holds a handle. The definition is passed as a
    // shared pointer, so the scene can keep it.
    scene_.addCustomAttribute(*object.asObject(), definition.asAttributeDef());
    return Value::boolean(true);
  }

 private:
  HostScene& scene_;
};

// Checks only positional arguments, with both bounds inclusive. It must run before a built-in
// reads arguments.positional[i], since those reads are not bounds-checked.
void requireCount(const Arguments& arguments, std::size_t low, std::size_t high, const char* name) {
  const std::size_t count = arguments.positional.size();
  if (count < low || count > high) {
    throw HostError("Argument count error: " + std::string(name) + " wanted " + std::to_string(low) + ", got " +
                    std::to_string(count));
  }
}

double numberArgument(const Value& value) {
  if (!value.isNumber()) throw HostError("Unable to convert: " + shown(value) + " to type: Float");
  return value.asNumber();
}

// The fixed names for strings, arrays, colours and points repeat those that Evaluator::property
// answers, so a name added there has to be added here too. An undefined or numeric first argument
// gives false, not an error.
Value isPropertyFunction(Evaluator&, const Arguments& arguments, const Node&) {
  requireCount(arguments, 2, 2, "isProperty");
  const Value& object = arguments.positional[0];
  const Value& name = arguments.positional[1];
  if (name.kind() != ValueKind::Name && name.kind() != ValueKind::String) {
    throw HostError("Unable to convert: " + shown(name) + " to type: Name");
  }
  const std::string& property = name.asText();
  switch (object.kind()) {
    case ValueKind::Object:
      return Value::boolean(object.asObject()->hasProperty(property));
    case ValueKind::String:
    case ValueKind::Array:
      return Value::boolean(equalsIgnoreCase(property, "count"));
    case ValueKind::Color:
      for (const char* component : {"r", "g", "b", "a", "red", "green", "blue", "alpha"}) {
        if (equalsIgnoreCase(property, component)) return Value::boolean(true);
      }
      return Value::boolean(false);
    case ValueKind::Point3:
      return Value::boolean(equalsIgnoreCase(property, "x") || equalsIgnoreCase(property, "y") ||
                            equalsIgnoreCase(property, "z"));
    default:
      return Value::boolean(false);
  }
}

// Returns how many nodes were deleted. An array is handled item by item without a check
// beforehand: in #(node, 5) the node is already gone when 5 stops the script. An empty array
// deletes nothing and gives 0.
Value deleteFunction(Evaluator& evaluator, const Arguments& arguments, const Node& call) {
  requireCount(arguments, 1, 1, "delete");
  const Value& target = arguments.positional[0];
  if (target.kind() == ValueKind::Object) {
    evaluator.scene().deleteNode(*target.asObject());
    return Value::integer(1);
  }
  if (target.kind() == ValueKind::Array) {
    std::int64_t deleted = 0;
    for (const Value& item : target.asArray()) {
      if (item.kind() != ValueKind::Object) evaluator.fail(call, "No \"\"delete\"\" function for " + shown(item));
      evaluator.scene().deleteNode(*item.asObject());
      ++deleted;
    }
    return Value::integer(deleted);
  }
  evaluator.fail(call, "No \"\"delete\"\" function for " + shown(target));
}

// Components are stored as given, without clamping to 0..255. With three arguments alpha keeps the
// 255 that ColorValue starts with.
Value colorFunction(Evaluator&, const Arguments& arguments, const Node&) {
  requireCount(arguments, 3, 4, "color");
  ColorValue color;
  color.r = numberArgument(arguments.positional[0]);
  color.g = numberArgument(arguments.positional[1]);
  color.b = numberArgument(arguments.positional[2]);
  if (arguments.positional.size() == 4) color.a = numberArgument(arguments.positional[3]);
  return Value::color(color);
}

Value point3Function(Evaluator&, const Arguments& arguments, const Node&) {
  requireCount(arguments, 3, 3, "point3");
  return Value::point3(Point3Value{numberArgument(arguments.positional[0]), numberArgument(arguments.positional[1]),
                                   numberArgument(arguments.positional[2])});
}

Value builtin(const char* name, Function::Builtin body) {
  return Value::function(std::make_shared<const Function>(name, std::move(body)));
}

}  // namespace

// The keys must be lowercase, because Evaluator::lookup lowers a name before it searches this
// table; a key such as "isProperty" would never be found. The name given to builtin() keeps the
// language's spelling. The three objects refer to `scene`, so it must live as long as the table is
// used.
void installBuiltins(GlobalTable& globals, HostScene& scene) {
  globals.builtins["isproperty"] = builtin("isProperty", isPropertyFunction);
  globals.builtins["delete"] = builtin("delete", deleteFunction);
  globals.builtins["color"] = builtin("color", colorFunction);
  globals.builtins["point3"] = builtin("point3", point3Function);
  globals.builtins["custattributes"] = Value::object(std::make_shared<CustAttributesObject>(scene));
  globals.builtins["geometry"] =
      Value::object(std::make_shared<SceneCollectionObject>(scene, SceneCollection::Geometry, "geometry"));
  globals.builtins["shapes"] =
      Value::object(std::make_shared<SceneCollectionObject>(scene, SceneCollection::Shapes, "shapes"));
}

}  // namespace mxs
