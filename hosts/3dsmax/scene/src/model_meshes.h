// The meshes of one node of a model file as one host editable mesh: triangles only, positions
// and normals in host axes, the normals as explicit specified normals, texture coordinate set k
// as map channel k + 1, and one material id per distinct material of the node's meshes.
#pragma once

// Project
#include "maxsceneload/scene_description.h"

// Standard library
#include <string>

struct aiNode;
struct aiScene;

namespace maxscene {

class ModelAxes;
class ModelMaterials;

struct NodeGeometry {
  GeometryDesc geometry;
  // The node's material: the one material of its meshes, or a Multi/Sub-Object material whose
  // sub-material i is material id i.
  std::string material;
};

// False when the node's meshes hold no triangle (the node then gets no object).
bool BuildNodeGeometry(const aiScene& scene, const aiNode& node, const std::string& nodeName, const ModelAxes& axes,
                       ModelMaterials& materials, NodeGeometry& out);

}  // namespace maxscene
