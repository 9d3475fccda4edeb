// Merging of a node's meshes into one host mesh description.
#include "model_meshes.h"

// Project
#include "model_axes.h"
#include "model_materials.h"

// Third party
#include <assimp/mesh.h>
#include <assimp/scene.h>

// Standard library
#include <algorithm>
#include <cmath>
#include <vector>

namespace maxscene {

namespace {

// Merges the triangle meshes of a node into the one mesh description in NodeGeometry. A first pass
// picks the meshes and fixes each one's material id and first vertex; later passes over the same
// parts list append vertices and faces, then texture channels, then normals. The passes share the
// part order and skip faces without exactly three corners, so entry i of desc.faces, of a
// channel's faces and of the normals' faces is the same triangle. A filter changed in one pass has
// to change in the others.
bool UsableNormal(const aiVector3D& n) {
  // The squared length can leave the float range: a component of 1e20 squares to infinity and one
  // of 1e-30 to zero, so such normals are rejected along with zero and NaN ones.
  const float length = n.SquareLength();
  return std::isfinite(length) && length > 0.0f;
}

// The node's meshes that hold triangles, each with its material id.
struct Part {
  const aiMesh* mesh = nullptr;
  std::uint16_t materialId = 0;
  std::uint32_t firstVertex = 0;
};

}  // namespace

bool BuildNodeGeometry(const aiScene& scene, const aiNode& node, const std::string& nodeName, const ModelAxes& axes,
                       ModelMaterials& materials, NodeGeometry& out) {
  std::vector<Part> parts;
  std::vector<unsigned> fileMaterials;  // material id -> the file's material index
  std::uint32_t vertexCount = 0;
  for (unsigned k = 0; k < node.mNumMeshes; ++k) {
    const unsigned index = node.mMeshes[k];
    const aiMesh* mesh = index < scene.mNumMeshes ? scene.mMeshes[index] : nullptr;
    if (mesh == nullptr || (mesh->mPrimitiveTypes & aiPrimitiveType_TRIANGLE) == 0 || mesh->mNumFaces == 0) continue;
    const auto found = std::find(fileMaterials.begin(), fileMaterials.end(), mesh->mMaterialIndex);
    if (found == fileMaterials.end()) fileMaterials.push_back(mesh->mMaterialIndex);
    // Ids count the distinct materials in order of first use: file indices 7, 2, 7 give ids 0, 1,
    // 0 and fileMaterials {7, 2}.
    const auto id = static_cast<std::uint16_t>(
        std::find(fileMaterials.begin(), fileMaterials.end(), mesh->mMaterialIndex) - fileMaterials.begin());
    parts.push_back(Part{mesh, id, vertexCount});
    vertexCount += mesh->mNumVertices;
  }
  // Leaves before out is written or materials is called, so a node without triangles requests no
  // material.
  if (parts.empty()) return false;

  MeshDesc& desc = out.geometry.mesh;
  out.geometry.kind = GeometryKind::mesh;
  bool anyNormals = false;
  unsigned uvSets = 0;
  for (const Part& part : parts) {
    // Vertices that no triangle uses are copied too, because firstVertex was summed from
    // mNumVertices.
    for (unsigned v = 0; v < part.mesh->mNumVertices; ++v) desc.vertices.push_back(axes.Point(part.mesh->mVertices[v]));
    for (unsigned f = 0; f < part.mesh->mNumFaces; ++f) {
      const aiFace& face = part.mesh->mFaces[f];
      if (face.mNumIndices != 3) continue;
      FaceDesc made;
      // Face indices count from 0 within each mesh. With meshes of 4 and 3 vertices the second
      // part starts at 4, and its face 0, 1, 2 becomes 4, 5, 6.
      for (unsigned c = 0; c < 3; ++c) made.v[c] = part.firstVertex + face.mIndices[c];
      // One smoothing group: where the file gives no normal the host smooths across the mesh.
      made.smoothing = 1;
      made.materialId = part.materialId;
      desc.faces.push_back(made);
    }
    anyNormals = anyNormals || part.mesh->HasNormals();
    for (unsigned set = 0; set < AI_MAX_NUMBER_OF_TEXTURECOORDS; ++set) {
      // Highest used set plus one: sets 0 and 2 give 3, so the absent set 1 still gets channel 2
      // and later channels keep their numbers.
      if (part.mesh->HasTextureCoords(set)) uvSets = std::max(uvSets, set + 1);
    }
  }

  // Texture coordinates: one map channel per set; a mesh without the set maps to one zero vertex.
  for (unsigned set = 0; set < uvSets; ++set) {
    MapChannelDesc channel;
    channel.channel = static_cast<int>(set) + 1;
    for (const Part& part : parts) {
      const std::uint32_t first = static_cast<std::uint32_t>(channel.vertices.size());
      const bool has = part.mesh->HasTextureCoords(set);
      if (has) {
        for (unsigned v = 0; v < part.mesh->mNumVertices; ++v) {
          const aiVector3D& uv = part.mesh->mTextureCoords[set][v];
          channel.vertices.push_back({uv.x, uv.y, part.mesh->mNumUVComponents[set] > 2 ? uv.z : 0.0f});
        }
      } else {
        channel.vertices.push_back({0.0f, 0.0f, 0.0f});
      }
      for (unsigned f = 0; f < part.mesh->mNumFaces; ++f) {
        const aiFace& face = part.mesh->mFaces[f];
        if (face.mNumIndices != 3) continue;
        if (has) {
          channel.faces.push_back({first + face.mIndices[0], first + face.mIndices[1], first + face.mIndices[2]});
        } else {
          channel.faces.push_back({first, first, first});
        }
      }
    }
    desc.mapChannels.push_back(std::move(channel));
  }

  // Normals: the file's per-vertex normals, explicit; a corner without a usable one gets none.
  if (anyNormals) {
    NormalSpecDesc normals;
    for (const Part& part : parts) {
      const auto first = static_cast<std::int32_t>(normals.normals.size());
      if (part.mesh->HasNormals()) {
        for (unsigned v = 0; v < part.mesh->mNumVertices; ++v) {
          aiVector3D n = part.mesh->mNormals[v];
          if (UsableNormal(n)) n.Normalize();
          // An unusable normal is stored as well, so that first plus the vertex index still hits
          // the right entry; no corner points at it.
          normals.normals.push_back(axes.Direction(n));
          normals.explicitFlags.push_back(true);
        }
      }
      for (unsigned f = 0; f < part.mesh->mNumFaces; ++f) {
        const aiFace& face = part.mesh->mFaces[f];
        if (face.mNumIndices != 3) continue;
        std::array<std::int32_t, 3> corners{-1, -1, -1};
        if (part.mesh->HasNormals()) {
          for (unsigned c = 0; c < 3; ++c) {
            if (UsableNormal(part.mesh->mNormals[face.mIndices[c]])) {
              corners[c] = first + static_cast<std::int32_t>(face.mIndices[c]);
            }
          }
        }
        normals.faces.push_back(corners);
      }
    }
    desc.normals = std::move(normals);
  }

  std::vector<std::string> subs;
  for (const unsigned index : fileMaterials) subs.push_back(materials.Material(index));
  // parts is not empty here, so subs holds at least one name, and its order is that of the
  // material ids.
  out.material = subs.size() == 1 ? subs.front() : materials.MultiMaterial(nodeName, subs);
  return true;
}

}  // namespace maxscene
