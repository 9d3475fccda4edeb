// Reading of modifiers (the hair and fur modifier among them) and custom attributes.
#include "scene_parse_parts.h"

namespace maxscene {

// Reads modifiers and custom attributes, both of which carry named values that ReadPropertyValue
// converts. A modifier gives its values as one JSON object keyed by property name, a custom
// attribute as an array of name and value pairs whose file order is kept. Either may have no
// values at all.
ModifierDesc ReadModifier(const JsonCursor& at) {
  at.ExpectObject({"type", "name", "properties"}, "a modifier");
  ModifierDesc modifier;
  modifier.type = at.At("type").String("a modifier class name", false);
  // The type must be read first, since it stands in for a missing name.
  modifier.name = at.Has("name") ? at.At("name").String("a modifier name") : modifier.type;
  if (at.Has("properties")) {
    const JsonCursor properties = at.At("properties");
    if (!properties.value().is_object()) properties.Fail("an object of properties");
    // Property names are not restricted. The value is fetched again through the cursor because
    // ReadPropertyValue takes a cursor, not bare JSON.
    for (const auto& member : properties.value().items()) {
      modifier.properties.emplace(member.key(), ReadPropertyValue(properties.At(member.key().c_str())));
    }
  }
  return modifier;
}

CustomAttributeDesc ReadCustomAttribute(const JsonCursor& at) {
  at.ExpectObject({"name", "parameters"}, "a custom attribute");
  CustomAttributeDesc attribute;
  attribute.name = at.At("name").String("a custom attribute name", false);
  if (at.Has("parameters")) {
    const JsonCursor parameters = at.At("parameters");
    const std::size_t count = parameters.ExpectArray("an array of parameters");
    for (std::size_t i = 0; i < count; ++i) {
      const JsonCursor entry = parameters.At(i);
      entry.ExpectObject({"name", "value"}, "a parameter");
      attribute.parameters.emplace_back(entry.At("name").String("a parameter name", false),
                                        ReadPropertyValue(entry.At("value")));
    }
  }
  return attribute;
}

}  // namespace maxscene
