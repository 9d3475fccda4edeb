// The welding of one material slot of a host mesh into a renderer triangle mesh, shared by the
// static and the vertex-animated mesh export.
#pragma once

// Standard library
#include <vector>

namespace qel {
class TriangleObject;
}
class MaterialTable;
class Matrix3;
class Mesh;
class VertexNormalSet;
class WeldTable;

// The storage of a part's output arrays, taken back from a written part for the next one.
struct SlotArrays {
  std::vector<float> vertices;
  std::vector<float> normals;
  std::vector<float> uvs;
  std::vector<int> triangles;
};

// Gives target (replacing its vertices, normals, uvs and triangles) the faces whose material id
// (modulo the slot count) maps to slot: face corners of one source vertex share an output vertex
// when their normals (and, with texture coordinates, their u and v) agree within NearZero; a face
// without smoothing bits is faceted, its corners taking its own normal unless they have an explicit
// one. Positions and normals go through tm. Texture coordinates come from the map channel of the slot's
// record (diffuse, else opacity, else bump) when the mesh has its map vertices and faces. Returns
// the number of output vertices, or -1 when no material id maps to the slot (target is then left
// as it was, as it is when no face belongs to the slot). The weld table is left filled; faces with
// an index outside the mesh are skipped. With storage, target's arrays are built in the storage's
// vectors (their sizes kept, their contents overwritten), which are then left empty.
int WeldSlot(Mesh& mesh, int slot, const MaterialTable& table, WeldTable& weldTable,
             const std::vector<VertexNormalSet>& normals, const Matrix3& tm, qel::TriangleObject& target,
             SlotArrays* storage = nullptr);
