// Values of the scripting language and their printed forms.
#include "maxscript_value.h"

// Project
#include "maxscript_function.h"
#include "maxscript_host.h"

// Standard library
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace mxs {

namespace {

// Arrays print at most this many elements, as the listener does.
constexpr std::size_t kPrintedElements = 20;

// The %g format keeps six significant digits, so 1234567.0 prints as 1.23457e+06, and it drops
// trailing zeros. With markFloat set, a whole number gets ".0" to stay distinct from an integer:
// 2.0 prints as "2.0", while a colour channel of 255.0, passed with false, prints as "255".
std::string formatNumber(double value, bool markFloat) {
  // NaN and infinity leave before the suffix step: "inf" and "nan" hold neither '.' nor 'e' and
  // would otherwise gain ".0". This also fixes their spelling across C libraries.
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%g", value);
  std::string text(buffer);
  // An exponent already marks a float, so 1e20 stays "1e+20".
  if (markFloat && text.find_first_of(".e") == std::string::npos) text += ".0";
  return text;
}

// Escapes in a single pass and copies other bytes unchanged. Because the backslash itself is
// doubled, a real line break (\n) and a typed backslash followed by n (\\n) print differently.
std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        out += c;
        break;
    }
  }
  return out + "\"";
}

}  // namespace

Value Value::boolean(bool value) { return Value(Storage(value)); }
Value Value::integer(std::int64_t value) { return Value(Storage(value)); }
Value Value::real(double value) { return Value(Storage(value)); }
Value Value::string(std::string text) { return Value(Storage(std::move(text))); }
// The NameText wrapper keeps names and strings apart in the storage, though both hold plain text.
Value Value::name(std::string text) { return Value(Storage(NameText{std::move(text)})); }
Value Value::color(ColorValue value) { return Value(Storage(value)); }
Value Value::point3(Point3Value value) { return Value(Storage(value)); }

// The nesting depth is worked out once, from the depths the items already carry, so nothing has to
// walk the tree later: #() has depth 1, #(1, #(2)) has depth 2. It must be read before the items
// are moved. The body is const and shared, so copying the value does not copy the elements.
Value Value::array(std::vector<Value> items) {
  int depth = 0;
  for (const Value& item : items) depth = std::max(depth, item.arrayDepth());
  return Value(Storage(std::make_shared<const ArrayBody>(ArrayBody{std::move(items), depth + 1})));
}

// A null pointer becomes a default Value, here and in the next two factories, so describe() can
// dereference what it gets from values built this way.
Value Value::object(std::shared_ptr<HostObject> object) {
  if (!object) return Value();
  return Value(Storage(std::move(object)));
}

Value Value::attributeDef(std::shared_ptr<const AttributeDefinition> definition) {
  if (!definition) return Value();
  return Value(Storage(std::move(definition)));
}

Value Value::function(std::shared_ptr<const Function> function) {
  if (!function) return Value();
  return Value(Storage(std::move(function)));
}

// The case numbers follow the order of the alternatives in Storage. Adding or moving an
// alternative means changing this switch too, since the default branch reports every other index
// as Function.
ValueKind Value::kind() const {
  switch (storage_.index()) {
    case 0:
      return ValueKind::Undefined;
    case 1:
      return ValueKind::Boolean;
    case 2:
      return ValueKind::Integer;
    case 3:
      return ValueKind::Float;
    case 4:
      return ValueKind::String;
    case 5:
      return ValueKind::Name;
    case 6:
      return ValueKind::Color;
    case 7:
      return ValueKind::Point3;
    case 8:
      return ValueKind::Array;
    case 9:
      return ValueKind::Object;
    case 10:
      return ValueKind::AttributeDef;
    default:
      return ValueKind::Function;
  }
}

// The accessors do not convert: std::get throws std::bad_variant_access when another kind is held,
// so check kind() first.
bool Value::asBoolean() const { return std::get<bool>(storage_); }
std::int64_t Value::asInteger() const { return std::get<std::int64_t>(storage_); }

// Takes both number kinds. An integer beyond 2^53 may be rounded when it becomes a double.
double Value::asNumber() const {
  if (const auto* integer = std::get_if<std::int64_t>(&storage_)) return static_cast<double>(*integer);
  return std::get<double>(storage_);
}

// Serves names and strings alike; the returned reference lasts only as long as this value keeps
// its text.
const std::string& Value::asText() const {
  if (const auto* name = std::get_if<NameText>(&storage_)) return name->text;
  return std::get<std::string>(storage_);
}

const ColorValue& Value::asColor() const { return std::get<ColorValue>(storage_); }
const Point3Value& Value::asPoint3() const { return std::get<Point3Value>(storage_); }
const std::vector<Value>& Value::asArray() const { return std::get<Array>(storage_)->items; }
const std::shared_ptr<HostObject>& Value::asObject() const { return std::get<std::shared_ptr<HostObject>>(storage_); }

const std::shared_ptr<const AttributeDefinition>& Value::asAttributeDef() const {
  return std::get<std::shared_ptr<const AttributeDefinition>>(storage_);
}

const std::shared_ptr<const Function>& Value::asFunction() const {
  return std::get<std::shared_ptr<const Function>>(storage_);
}

int Value::arrayDepth() const {
  const auto* array = std::get_if<Array>(&storage_);
  return array ? (*array)->depth : 0;
}

// Copies of one array value share a body and so give the same address, while two live arrays built
// separately differ even with equal items. Kinds held by value give nullptr, which therefore says
// nothing about equality.
const void* Value::identity() const {
  switch (kind()) {
    case ValueKind::Array:
      return std::get<Array>(storage_).get();
    case ValueKind::Object:
      return asObject().get();
    case ValueKind::AttributeDef:
      return asAttributeDef().get();
    case ValueKind::Function:
      return asFunction().get();
    default:
      return nullptr;
  }
}

std::string Value::describe() const {
  switch (kind()) {
    case ValueKind::Undefined:
      return "undefined";
    case ValueKind::Boolean:
      return asBoolean() ? "true" : "false";
    case ValueKind::Integer:
      return std::to_string(asInteger());
    case ValueKind::Float:
      return formatNumber(asNumber(), true);
    case ValueKind::String:
      return quoted(asText());
    case ValueKind::Name:
      return "#" + asText();
    case ValueKind::Color: {
      const ColorValue& c = asColor();
      std::string text =
          "(color " + formatNumber(c.r, false) + " " + formatNumber(c.g, false) + " " + formatNumber(c.b, false);
      // Alpha is printed only when it is not 255: (color 255 0 0), but (color 255 0 0 128).
      if (c.a != 255.0) text += " " + formatNumber(c.a, false);
      return text + ")";
    }
    case ValueKind::Point3: {
      const Point3Value& p = asPoint3();
      return "[" + formatNumber(p.x, false) + "," + formatNumber(p.y, false) + "," + formatNumber(p.z, false) + "]";
    }
    case ValueKind::Array: {
      const std::vector<Value>& items = asArray();
      std::string text = "#(";
      // The limit applies at each nesting level separately. An array of 21 elements prints the
      // first 20, then ", ..."; one of exactly 20 prints in full.
      for (std::size_t i = 0; i < items.size() && i < kPrintedElements; ++i) {
        if (i > 0) text += ", ";
        text += items[i].describe();
      }
      if (items.size() > kPrintedElements) text += ", ...";
      return text + ")";
    }
    case ValueKind::Object:
      return asObject()->describe();
    case ValueKind::AttributeDef:
      return "<AttributeDef:" + asAttributeDef()->name + ">";
    case ValueKind::Function:
      return functionName(*asFunction()) + "()";
  }
  // Reached only for a kind outside the enumeration. Having no default case above lets a compiler
  // warn when a new kind is not handled.
  return "undefined";
}

std::string kindName(ValueKind kind) {
  switch (kind) {
    case ValueKind::Undefined:
      return "UndefinedClass";
    case ValueKind::Boolean:
      return "BooleanClass";
    case ValueKind::Integer:
      return "Integer";
    case ValueKind::Float:
      return "Float";
    case ValueKind::String:
      return "String";
    case ValueKind::Name:
      return "Name";
    case ValueKind::Color:
      return "Color";
    case ValueKind::Point3:
      return "Point3";
    case ValueKind::Array:
      return "Array";
    case ValueKind::Object:
      return "MAXWrapper";
    case ValueKind::AttributeDef:
      return "AttributeDef";
    case ValueKind::Function:
      return "MAXScriptFunction";
  }
  return "UndefinedClass";
}

// Folds only A to Z, whatever the locale; bytes outside ASCII must match exactly. Comparing the
// sizes first keeps b[i] in range.
bool equalsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace mxs
