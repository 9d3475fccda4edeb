/*
 * Answers lookups on a parsed scene tree. find_child() and children_of() look at direct children,
 * while find(), get() and find_all() go through nodes_below() and also enter inline shaders.
 * Parameter accessors check which alternative the value holds. A failed lookup gives null where a
 * pointer is returned, and a LookupError naming the node or parameter where a reference is
 * returned. Results lead into the tree, so they last only while it stays alive and unchanged.
 */
#include "scenetext_document.h"

#include "scenetext_cursor.h"

#include <algorithm>

namespace scenetext {

namespace {

// In the order of Kind.
constexpr std::string_view kKindNames[] = {
    "scene",
    "group",
    "object",
    "geometry",
    "animation",
    "load",
    "options",
    "camera",
    "image",
    "output",
    "light",
    "accel",
    "material",
    "matrix",
    "shader",
    "//",
    "#print",
    "#error",
    "version",
    "progress",
    "id",
    "flags",
    "render",
    "icon",
    "blob",
    "attribute",
    "transform",
    "set transform",
    "scale",
    "rotate",
    "translate",
    "material",
    "shader assignment",
};
// Stops the build when a Kind is added without a name. This works only while AssignShader stays
// the last Kind.
static_assert(std::size(kKindNames) == static_cast<std::size_t>(Kind::AssignShader) + 1);

// By the alternatives of Value, in their order.
const char* value_form(const Value& value) {
  // A new alternative in Value stops the build here, before the default case could label it "an
  // array".
  static_assert(std::variant_size_v<Value> == 7);
  switch (value.index()) {
    case 0:
      return "nothing";
    case 1:
      return "numbers";
    case 2:
      return "a switch";
    case 3:
      return "a string";
    case 4:
      return "a link";
    case 5:
      return "an inline shader";
    default:
      return "an array";
  }
}

template <typename T>
const T& value_as(const Parameter& parameter, const char* wanted) {
  // get_if gives null for any other alternative. The error then names both forms, such as "holds a
  // string, not numbers".
  const T* value = std::get_if<T>(&parameter.value);
  if (value == nullptr) {
    throw LookupError(parameter.describe() + " holds " + value_form(parameter.value) + ", not " + wanted);
  }
  return *value;
}

// Calls visit for every node below `node`: children, assigned shaders and shader values.
template <typename Visit>
void walk_below(const Node& node, Visit& visit) {
  // A node is visited before its contents, and the shader assigned to a child after the child's
  // own contents.
  for (const Node& child : node.children) {
    visit(child);
    walk_below(child, visit);
    if (child.shader) {
      visit(*child.shader);
      walk_below(*child.shader, visit);
    }
  }
  for (const Parameter& parameter : node.parameters) {
    if (const Shader* shader = std::get_if<Shader>(&parameter.value); shader && shader->node) {
      visit(*shader->node);
      walk_below(*shader->node, visit);
    }
  }
}

std::vector<const Node*> nodes_below(const Node& node, Kind kind, const std::string_view* name) {
  std::vector<const Node*> found;
  auto visit = [&](const Node& candidate) {
    if (candidate.kind == kind && (name == nullptr || candidate.name == *name)) {
      found.push_back(&candidate);
    }
  };
  walk_below(node, visit);
  // The walk takes children before parameters, so a shader value at offset 20 is met after a child
  // at offset 50. Sorting by offset restores the order of the text.
  std::stable_sort(found.begin(), found.end(), [](const Node* a, const Node* b) { return a->offset < b->offset; });
  return found;
}

}  // namespace

std::vector<double> Array::flat_numbers() const {
  // A binary array already holds its numbers in one list. Otherwise the elements are joined: "[1 2
  // 3, 4 5 6]" gives six numbers, and text elements add none.
  if (binary) return values;
  std::vector<double> flat;
  for (const Element& element : elements) {
    for (const Number& number : element.numbers) flat.push_back(number.value);
  }
  return flat;
}

bool Parameter::is_empty() const { return std::holds_alternative<Empty>(value); }

const std::vector<Number>& Parameter::numbers() const { return value_as<std::vector<Number>>(*this, "numbers"); }

std::vector<double> Parameter::number_values() const {
  std::vector<double> values;
  for (const Number& number : numbers()) values.push_back(number.value);
  return values;
}

double Parameter::number(std::size_t i) const {
  const std::vector<Number>& list = numbers();
  if (i >= list.size()) {
    // i counts from 0 but the message from 1: asking for i = 3 in a list of three reports "has 3
    // numbers, not 4".
    throw LookupError(describe() + " has " + std::to_string(list.size()) + " numbers, not " + std::to_string(i + 1));
  }
  return list[i].value;
}

std::int64_t Parameter::integer() const {
  const std::vector<Number>& list = numbers();
  std::int64_t result = 0;
  // Parses the original spelling, not the double. Integers beyond 2^53 therefore stay exact, and
  // "1.0" is refused although its value is whole.
  if (list.size() != 1 || !parse_integer(list[0].text, result)) {
    throw LookupError(describe() + " is not a single integer");
  }
  return result;
}

bool Parameter::on() const { return value_as<Switch>(*this, "on or off").on; }

const std::string& Parameter::text() const { return value_as<Text>(*this, "a string").text; }

bool Parameter::text_is_hex() const { return value_as<Text>(*this, "a string").hex; }

std::int64_t Parameter::link() const { return value_as<Link>(*this, "a link").id; }

const Shader& Parameter::shader_value() const { return value_as<Shader>(*this, "an inline shader"); }

// Needs a filled node, which the reader supplies for each Shader value it makes.
const Node& Parameter::shader() const { return *shader_value().node; }

const Array& Parameter::array() const { return value_as<Array>(*this, "an array"); }

std::string Parameter::describe() const {
  return "parameter \"" + name.text + "\" (line " + std::to_string(line) + ")";
}

std::string_view kind_name(Kind kind) {
  const auto index = static_cast<std::size_t>(kind);
  return index < std::size(kKindNames) ? kKindNames[index] : "?";
}

const Parameter* Node::find_parameter(std::string_view wanted) const {
  for (const Parameter& parameter : parameters) {
    // Of several parameters with the same name, the first in the list wins.
    if (parameter.name.text == wanted) return &parameter;
  }
  return nullptr;
}

const Parameter& Node::parameter(std::string_view wanted) const {
  const Parameter* found = find_parameter(wanted);
  if (found == nullptr) {
    throw LookupError(describe() + " has no parameter \"" + std::string(wanted) + "\"");
  }
  return *found;
}

const Node* Node::find_child(Kind wanted) const {
  for (const Node& child : children) {
    if (child.kind == wanted) return &child;
  }
  return nullptr;
}

const Node* Node::find_child(Kind wanted, std::string_view wanted_name) const {
  for (const Node& child : children) {
    if (child.kind == wanted && child.name == wanted_name) return &child;
  }
  return nullptr;
}

std::vector<const Node*> Node::children_of(Kind wanted) const {
  std::vector<const Node*> found;
  for (const Node& child : children) {
    if (child.kind == wanted) found.push_back(&child);
  }
  return found;
}

const Node* Node::find(Kind wanted) const {
  // All matches are collected and sorted before the first is taken, because the first one visited
  // need not be the first in the text.
  const std::vector<const Node*> found = nodes_below(*this, wanted, nullptr);
  return found.empty() ? nullptr : found.front();
}

const Node* Node::find(Kind wanted, std::string_view wanted_name) const {
  const std::vector<const Node*> found = nodes_below(*this, wanted, &wanted_name);
  return found.empty() ? nullptr : found.front();
}

const Node& Node::get(Kind wanted, std::string_view wanted_name) const {
  const Node* found = find(wanted, wanted_name);
  if (found == nullptr) {
    throw LookupError(describe() + " holds no " + std::string(kind_name(wanted)) + " \"" + std::string(wanted_name) +
                      "\"");
  }
  return *found;
}

std::vector<const Node*> Node::find_all(Kind wanted) const { return nodes_below(*this, wanted, nullptr); }

std::int64_t Node::integer() const {
  std::int64_t result = 0;
  if (numbers.size() != 1 || !parse_integer(numbers[0].text, result)) {
    throw LookupError(describe() + " carries no single integer");
  }
  return result;
}

std::string Node::describe() const {
  std::string text = is_define ? "#define " : is_modify ? "#modify " : "";
  text += keyword.empty() ? kind_name(kind) : std::string_view(keyword);
  if (!name.empty()) text += " \"" + name + "\"";
  if (!type.empty()) text += " type \"" + type + "\"";
  // The scene is the whole text, so a line number would add nothing.
  if (kind == Kind::Scene) return text;
  return text + " (line " + std::to_string(line) + ")";
}

std::vector<std::string> Document::texts(Kind wanted) const {
  std::vector<std::string> found;
  // The reader fills text for comment, #print and #error nodes; nodes of another kind give one
  // empty string each.
  for (const Node* node : find_all(wanted)) found.push_back(node->text);
  return found;
}

}  // namespace scenetext
