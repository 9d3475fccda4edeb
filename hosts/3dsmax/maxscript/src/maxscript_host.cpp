// Defaults of the host binding.
#include "maxscript_host.h"

namespace mxs {

// Supplies what a host object does when a binding overrides nothing: calls, indexing and element
// lists answer nullopt, and a property counts as present when reading it yields a value.
const Value* Arguments::keyword(std::string_view name) const {
  for (const KeywordArgument& argument : keywords) {
    // The first match wins if a keyword is given twice; the pointer leads into `keywords`.
    if (equalsIgnoreCase(argument.name, name)) return &argument.value;
  }
  return nullptr;
}

bool HostObject::hasProperty(std::string_view name) { return getProperty(name).has_value(); }

std::optional<Value> HostObject::callMethod(std::string_view, const Arguments&) { return std::nullopt; }

std::optional<Value> HostObject::getIndexed(const Value&) { return std::nullopt; }

std::optional<std::vector<Value>> HostObject::elements() { return std::nullopt; }

std::string parameterTypeName(ParameterType type) {
  switch (type) {
    case ParameterType::Float:
      return "#float";
    case ParameterType::Boolean:
      return "#boolean";
    case ParameterType::Color:
      return "#color";
    case ParameterType::Integer:
      return "#integer";
    case ParameterType::String:
      return "#string";
  }
  return "#float";
}

}  // namespace mxs
