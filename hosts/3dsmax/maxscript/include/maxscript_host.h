// The binding of the script interpreter to a host scene. The host runtime implements these classes
// over its own nodes, modifiers, base objects and custom attributes; tests implement them in memory.
//
// Conventions for every operation below:
// - Names (properties, methods, keywords, #names) arrive as the script spelled them; the host compares
//   them without regard to ASCII case (equalsIgnoreCase), as the language does.
// - "Not found" is a result (std::nullopt or false), never an exception: the interpreter turns it into
//   the listener's message (for example `-- Unknown property: "x" in $Box:Box001`).
// - A value of the wrong type, an object that no longer exists or a failed host operation throws
//   HostError; the interpreter stops the script and reports "-- " + what() with the line.
// - Nothing the host returns is kept by the interpreter beyond the run that received it, except
//   what the script stores in a global variable.
#pragma once

// Project
#include "maxscript_value.h"

// Standard library
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace mxs {

// A host failure with the listener's text after "-- ", for example
// "Runtime error: Attempt to access deleted scene object" or "Unable to convert: \"a\" to type: Float".
class HostError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct KeywordArgument {
  std::string name;  // as spelled, without the ':'
  Value value;
};

// The arguments of a call, in the language's positional-then-keyword form: `f a b key:c`.
struct Arguments {
  std::vector<Value> positional;
  std::vector<KeywordArgument> keywords;

  // The value of keyword `name` (case-insensitive), or null when the call does not give it.
  const Value* keyword(std::string_view name) const;
};

// A handle to a host object: a scene node, a modifier, a base object, a collection such as a node's
// `modifiers`. The interpreter holds handles by shared_ptr; a handle outlives the object it names
// (a deleted node's handle stays valid and answers with HostError or undefined as the host does).
class HostObject {
 public:
  virtual ~HostObject() = default;

  // The listener's printed form, for example "$Box:Box001 @ [0,0,0]" or "Hair_and_Fur:Hair_and_Fur".
  virtual std::string describe() const = 0;

  // The value of property `name`, or std::nullopt when the object has no such property.
  // Nodes answer at least `name`, `baseObject` and `modifiers`, and the parameters of custom
  // attributes added to them or to their base object; modifiers and base objects their parameters.
  virtual std::optional<Value> getProperty(std::string_view name) = 0;

  // Sets property `name`; false when the object has no such property. A value that does not fit the
  // property's type throws HostError.
  virtual bool setProperty(std::string_view name, const Value& value) = 0;

  // Whether the object has property `name` (the language's `isProperty`). By default: getProperty
  // finds it.
  virtual bool hasProperty(std::string_view name);

  // Calls method `name` (for example the hair modifier's `ConvertHairsToSplines instance:<node>`,
  // which returns the new shape node); std::nullopt when the object has no such method. Wrong
  // arguments throw HostError. By default the object has no methods.
  virtual std::optional<Value> callMethod(std::string_view name, const Arguments& arguments);

  // `object[key]`: for a modifiers collection a #name or a string finds a modifier by name (undefined
  // when none has it) and an integer from 1 counts from the top of the stack. std::nullopt when the
  // object cannot be indexed (the default).
  virtual std::optional<Value> getIndexed(const Value& key);

  // The elements when the object is a collection (a snapshot taken now), std::nullopt otherwise
  // (the default).
  virtual std::optional<std::vector<Value>> elements();

  // Whether this handle and `other` name the same host object (`==` on objects). By default the
  // handles themselves are compared.
  virtual bool isSame(const HostObject& other) const { return this == &other; }
};

// The parameter types of an attribute definition, written `type:#float` and so on.
enum class ParameterType { Float, Boolean, Color, Integer, String };

// "#float", "#boolean", "#color", "#integer", "#string".
std::string parameterTypeName(ParameterType type);

struct AttributeParameter {
  std::string name;  // as spelled in the definition
  ParameterType type = ParameterType::Float;
  // The default, already of the parameter's type (Float, Boolean, Color, Integer or String). Without
  // `default:` it is the type's zero: 0.0, false, (color 0 0 0), 0, "".
  Value defaultValue;
  bool hasDefault = false;  // the definition gave `default:`
};

// The value of `attributes <name> ( parameters <block> ( ... ) )`: one parameter block, parameters in
// their order of definition (which is the order of their ids 0, 1, 2 ...). Each evaluation of the
// definition makes a new one; two with the same name are the same definition to the host.
struct AttributeDefinition {
  std::string name;
  std::string blockName;  // empty when the definition has no parameter block
  std::vector<AttributeParameter> parameters;
};

// The host collections a script reaches by global name.
enum class SceneCollection {
  Geometry,  // `Geometry`: the nodes whose object is geometry
  Shapes,    // `Shapes`: the nodes whose object is a shape
};

// The host scene a script runs against.
class HostScene {
 public:
  virtual ~HostScene() = default;

  // The nodes of a collection as they are now. The interpreter iterates over this snapshot, so a
  // script may delete or add nodes while it walks the collection.
  virtual std::vector<std::shared_ptr<HostObject>> collection(SceneCollection which) = 0;

  // `delete <node>`: removes the node from the scene. Throws HostError when `object` is not a node
  // that can be deleted (for example one deleted before).
  virtual void deleteNode(HostObject& object) = 0;

  // `custAttributes.add <object> <definition>`: attaches a new instance of the definition, with every
  // parameter at its default, to the object (for a node: to its base object). The parameters then
  // answer as properties of the node and of its `baseObject`. Throws HostError when the object cannot
  // carry custom attributes.
  virtual void addCustomAttribute(HostObject& object, std::shared_ptr<const AttributeDefinition> definition) = 0;
};

}  // namespace mxs
