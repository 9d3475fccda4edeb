// The builders of the object kinds whose host classes other parts of the runtime provide, one
// source file each (src/geometry_builder.cpp, material_builder.cpp, light_builder.cpp,
// shape_builder.cpp, modifier_builder.cpp). The loader calls them on a fully validated description before it creates
// any node, so that a builder's refusal leaves the host scene untouched: each returns what it
// made as an owned object (or fills the context) and, when it cannot build, nothing with `error`
// naming what and why.
#pragma once

#include "maxsceneload/scene_description.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class Object;
class Mtl;
class Texmap;
class INode;

namespace maxscene {

// What builders share during one load: the textures and materials by their names in the file,
// kept by the runtime (hostrt::KeepTexmap, KeepMaterial).
struct BuildContext {
  std::map<std::string, Texmap*> textures;
  std::map<std::string, Mtl*> materials;
};

// material_builder.cpp: every texture, then every material (sub-materials before the materials
// that hold them), into context.textures and context.materials.
bool BuildTextures(const std::vector<TextureDesc>& textures, BuildContext& context, std::string& error);
bool BuildMaterials(const std::vector<MaterialDesc>& materials, BuildContext& context, std::string& error);

// geometry_builder.cpp: the object of a geometry node.
std::unique_ptr<Object> BuildGeometryObject(const GeometryDesc& geometry, BuildContext& context, std::string& error);
// light_builder.cpp: the object of a light node.
std::unique_ptr<Object> BuildLightObject(const LightDesc& light, BuildContext& context, std::string& error);
// shape_builder.cpp: the object of a shape node.
std::unique_ptr<Object> BuildShapeObject(const ShapeDesc& shape, BuildContext& context, std::string& error);
// modifier_builder.cpp: checks before any node exists that the modifiers and custom attributes can
// be built, then adds them to the created node (modifiers) and its base object (attributes).
bool CanBuildModifiers(const NodeDesc& node, std::string& error);
bool AddModifiers(INode& node, const NodeDesc& desc, BuildContext& context, std::string& error);

}  // namespace maxscene
