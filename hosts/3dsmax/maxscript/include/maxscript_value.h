// The values of the scripting language: what scripts compute and what the host binding hands over.
#pragma once

// Standard library
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace mxs {

class HostObject;
struct AttributeDefinition;
class Function;  // a script function or a built-in; opaque to the host

enum class ValueKind {
  Undefined,
  Boolean,
  Integer,
  Float,
  String,
  Name,
  Color,
  Point3,
  Array,
  Object,        // a host object handle (node, modifier, base object, collection ...)
  AttributeDef,  // the value of an `attributes` definition
  Function,
};

// A colour as the language has it: components from 0 to 255, alpha 255 unless given.
struct ColorValue {
  double r = 0.0;
  double g = 0.0;
  double b = 0.0;
  double a = 255.0;
};

struct Point3Value {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
};

// One value. Cheap to copy: strings are copied, arrays, objects and definitions are shared.
// Arrays are immutable once made, so no value can contain itself.
class Value {
 public:
  Value() = default;  // undefined

  static Value boolean(bool value);
  static Value integer(std::int64_t value);
  static Value real(double value);
  static Value string(std::string text);
  static Value name(std::string text);  // #name, without the '#'
  static Value color(ColorValue value);
  static Value point3(Point3Value value);
  static Value array(std::vector<Value> items);
  static Value object(std::shared_ptr<HostObject> object);  // a null handle gives undefined
  static Value attributeDef(std::shared_ptr<const AttributeDefinition> definition);
  static Value function(std::shared_ptr<const Function> function);

  ValueKind kind() const;
  bool isUndefined() const { return kind() == ValueKind::Undefined; }
  bool isNumber() const { return kind() == ValueKind::Integer || kind() == ValueKind::Float; }

  // Accessors: each requires the matching kind (checked; a wrong kind throws std::bad_variant_access).
  bool asBoolean() const;
  std::int64_t asInteger() const;
  double asNumber() const;            // Integer or Float
  const std::string& asText() const;  // String or Name
  const ColorValue& asColor() const;
  const Point3Value& asPoint3() const;
  const std::vector<Value>& asArray() const;
  const std::shared_ptr<HostObject>& asObject() const;
  const std::shared_ptr<const AttributeDefinition>& asAttributeDef() const;
  const std::shared_ptr<const Function>& asFunction() const;

  // How deep arrays nest in this value: 0 for anything but an array, 1 for an array of non-arrays.
  int arrayDepth() const;

  // What `==` compares for shared values (arrays, objects, definitions, functions); null for others.
  const void* identity() const;

  // The listener's printed form: undefined, true, 5, 1.5, "text", #name, (color 1 2 3), [1,2,3],
  // #(1, 2), the host object's own description.
  std::string describe() const;

 private:
  struct NameText {
    std::string text;
  };
  struct ArrayBody;
  using Array = std::shared_ptr<const ArrayBody>;
  using Storage = std::variant<std::monostate, bool, std::int64_t, double, std::string, NameText, ColorValue,
                               Point3Value, Array, std::shared_ptr<HostObject>,
                               std::shared_ptr<const AttributeDefinition>, std::shared_ptr<const Function>>;
  explicit Value(Storage storage) : storage_(std::move(storage)) {}
  Storage storage_;
};

struct Value::ArrayBody {
  std::vector<Value> items;
  int depth = 1;
};

// The language's name of a value kind, as its error messages print it ("Float", "UndefinedClass" ...).
std::string kindName(ValueKind kind);

// Identifiers, property names and #names compare without regard to ASCII case, as the language does.
bool equalsIgnoreCase(std::string_view a, std::string_view b);

}  // namespace mxs
