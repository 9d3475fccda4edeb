// The readers of the scene file's parts, one source file per kind of object; each refuses what
// breaks the schema with a SchemaError at the offending value.
#pragma once

#include "json_cursor.h"
#include "maxsceneload/scene_description.h"

namespace maxscene {

Animated<float> ReadAnimatedFloat(const JsonCursor& at, const char* what);
Animated<Vector3> ReadAnimatedVector(const JsonCursor& at, const char* what);
Matrix ReadTransformValue(const JsonCursor& at);
Animated<Matrix> ReadTransform(const JsonCursor& at);
PropertyValue ReadPropertyValue(const JsonCursor& at);
std::array<std::uint32_t, 2> ReadClassId(const JsonCursor& at);

GeometryDesc ReadGeometry(const JsonCursor& at, GeometryKind kind);  // scene_parse_geometry.cpp
LightDesc ReadLight(const JsonCursor& at);                           // scene_parse_lights.cpp
ShapeDesc ReadShape(const JsonCursor& at);                           // scene_parse_shapes.cpp
ModifierDesc ReadModifier(const JsonCursor& at);                     // scene_parse_modifiers.cpp
CustomAttributeDesc ReadCustomAttribute(const JsonCursor& at);       // scene_parse_modifiers.cpp
TextureDesc ReadTexture(const JsonCursor& at);                       // scene_parse_materials.cpp
MaterialDesc ReadMaterial(const JsonCursor& at);                     // scene_parse_materials.cpp

}  // namespace maxscene
