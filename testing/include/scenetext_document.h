// The tree that the scene-text reader builds: blocks and statements as Nodes, parameters with
// their values, and look-ups by kind, name and parameter name.
//
// Look-ups that return a pointer give null when nothing matches; those that return a reference
// throw LookupError naming what was looked for and where. Value accessors of a Parameter throw
// LookupError when the value has another form than the one asked for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace scenetext {

class LookupError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A number as written: its value and its token ("0.500", "-1", "1e+06", "nan").
struct Number {
  double value = 0;
  std::string text;
};

// A name or string value, decoded; `hex` is true when it was written in the "xX" form.
struct Text {
  std::string text;
  bool hex = false;
};

struct Node;

// A parameter written with no value between its name and its separators.
struct Empty {};
// "on" or "off".
struct Switch {
  bool on = false;
};
// "! N": a link to the numbered shader N.
struct Link {
  std::int64_t id = 0;
};
// An inline shader as a value: `linked` is true for the "name" ! "type" { ... } form, false when
// the shader text stands directly as the value.
struct Shader {
  std::shared_ptr<const Node> node;
  bool linked = false;
};

// One element of a text array: a string, or one or more numbers (a colour, a vector, a
// matrix ...), or nothing (two separators in a row).
struct Element {
  std::vector<Number> numbers;
  bool is_text = false;
  Text text;
};

// `Value` arrays follow a name and a blank ("[ " ... "] "); `ElementWise` arrays were written
// element by element ("[" and a line feed ... " ]").
enum class ArrayForm { Value, ElementWise };

struct Array {
  ArrayForm form = ArrayForm::Value;
  // A binary block (0x01 0x02 0x03, kind, count, raw values) instead of text elements.
  bool binary = false;
  // 'c', 'f', 'r' or 'i' for a binary block, 0 for text.
  char kind = 0;
  // Number of values in a binary block (three per colour).
  std::uint32_t count = 0;
  // Binary values as doubles (floats widened, integers exact).
  std::vector<double> values;
  // Binary 'i' values as written.
  std::vector<std::int32_t> integers;
  // Text elements in order.
  std::vector<Element> elements;

  // Every number of the array in order: the binary values, or the numbers of all text elements.
  std::vector<double> flat_numbers() const;
};

using Value = std::variant<Empty, std::vector<Number>, Switch, Text, Link, Shader, Array>;

// Plain: bare name, blank, value, line feed. Shader: quoted or "xX" name, blank, value, ",",
// line feed.
enum class Style { Plain, Shader };

struct Parameter {
  Text name;
  Style style = Style::Shader;
  Value value;
  std::size_t line = 0;
  std::size_t offset = 0;

  bool is_empty() const;
  // The numbers of a number value.
  const std::vector<Number>& numbers() const;
  std::vector<double> number_values() const;
  // Number i of a number value (0: the first).
  double number(std::size_t i = 0) const;
  // A value of exactly one integer token.
  std::int64_t integer() const;
  bool on() const;
  const std::string& text() const;
  // Whether a string value was written in the "xX" form.
  bool text_is_hex() const;
  std::int64_t link() const;
  const Shader& shader_value() const;
  const Node& shader() const;
  const Array& array() const;
  // "parameter "name" (line N)", for messages.
  std::string describe() const;
};

enum class Kind {
  Scene,  // the whole text
  // blocks
  Group,
  Object,
  Geometry,
  Animation,
  Load,
  Options,
  Camera,
  Image,
  Output,
  Light,
  Accel,
  Material,
  Matrix,
  Shader,
  // statements
  Comment,
  Print,
  Error,
  Version,
  Progress,
  Id,
  Flags,
  Render,
  Icon,
  Blob,
  Attribute,
  Transform,
  SetTransform,
  Scale,
  Rotate,
  Translate,
  UseMaterial,
  AssignShader,
};

// The keyword of a kind ("group", "set transform", "#print" ...); "scene" for Kind::Scene.
std::string_view kind_name(Kind kind);

// A block or a statement. Which fields a kind fills:
// - name: group, object, light, accel, material, matrix, camera (empty without one), load (the
//   module), animation, named shader, use-material, blob, attribute (the key), progress (the text)
// - type: geometry, animation, shader (named, numbered and inline)
// - texts: every string of the line in order (an output block's three, an attribute's key and
//   value ...)
// - text: the text of a comment (after "//"), of "#print" and "#error" (between the quotes, as
//   written)
// - numbers: version, id, flags, the progress fraction, the 16 of a transform, the 3 of scale,
//   rotate and translate, the id of a numbered shader and of a shader assigned by number
// - bytes: icon and blob
// - shader: a shader assigned with its inline text
// - children and parameters: blocks and inline shaders
struct Node {
  Kind kind = Kind::Scene;
  // As written: "group", "reflection map", "set transform" ...
  std::string keyword;
  bool is_define = false;  // "#define ..."
  bool is_modify = false;  // "#modify camera"
  bool is_inline = false;  // an inline shader (a value or an assignment)
  std::string name;
  std::string type;
  std::vector<Text> texts;
  std::string text;
  std::vector<Number> numbers;
  std::vector<std::uint8_t> bytes;
  std::shared_ptr<const Node> shader;
  std::vector<Node> children;
  std::vector<Parameter> parameters;
  std::size_t line = 0;
  std::size_t offset = 0;

  // The first parameter of that (decoded) name, or null.
  const Parameter* find_parameter(std::string_view name) const;
  // The same; throws LookupError when there is none.
  const Parameter& parameter(std::string_view name) const;

  // The first direct child of that kind (and name), or null.
  const Node* find_child(Kind kind) const;
  const Node* find_child(Kind kind, std::string_view name) const;
  // Direct children of that kind, in order.
  std::vector<const Node*> children_of(Kind kind) const;

  // The first node of that kind (and name) below this one in document order, or null. The
  // search covers children and the inline shaders of assignments and parameter values.
  const Node* find(Kind kind) const;
  const Node* find(Kind kind, std::string_view name) const;
  // The same; throws LookupError when there is none.
  const Node& get(Kind kind, std::string_view name) const;
  // Every node of that kind below this one, in document order.
  std::vector<const Node*> find_all(Kind kind) const;

  // The single integer of a version, id or flags statement, a numbered shader or a shader
  // assigned by number; throws LookupError for anything else.
  std::int64_t integer() const;
  // "group "scene" (line 3)", for messages.
  std::string describe() const;
};

struct Document {
  Node root;

  const Node* find(Kind kind) const { return root.find(kind); }
  const Node* find(Kind kind, std::string_view name) const { return root.find(kind, name); }
  const Node& get(Kind kind, std::string_view name) const { return root.get(kind, name); }
  std::vector<const Node*> find_all(Kind kind) const { return root.find_all(kind); }
  // The texts of every node of that kind in document order (print, error and comment texts).
  std::vector<std::string> texts(Kind kind) const;
};

}  // namespace scenetext
