// The libraries a user would otherwise take for the mesh conversion's work, on the same mesh given
// as face corners (what a model file gives them): the time each takes, with its inputs prepared
// beforehand.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace qelbench {

// A triangle mesh as unwelded face corners: three corners per triangle, each with its position,
// its uv and (when the mesh has them) its normal, three and two floats per corner.
struct CornerMesh {
  std::vector<float> positions;
  std::vector<float> normals;  // empty: the peers that can compute them do
  std::vector<float> uvs;
  std::size_t corners() const { return positions.size() / 3; }
};

// One mesh handed to the peers. Each call times one run of the peer's work alone, in seconds, and
// sets *vertices to the number of vertices it kept.
class MeshPeers {
 public:
  explicit MeshPeers(CornerMesh mesh);
  ~MeshPeers();
  MeshPeers(const MeshPeers&) = delete;
  MeshPeers& operator=(const MeshPeers&) = delete;

  // The model importer's joining of identical vertices; with smoothNormals also its smooth normals
  // first (when the mesh has none of its own).
  double assimp(bool smoothNormals, std::size_t* vertices);
  // The vertex remap of the mesh optimiser over position, normal and uv: the remap table, then the
  // vertex and index buffers through it.
  double meshoptimizer(std::size_t* vertices);

 private:
  struct Importer;
  CornerMesh mesh;
  std::unique_ptr<Importer> importer;
};

}  // namespace qelbench
