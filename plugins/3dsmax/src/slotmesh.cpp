// Own header
#include "slotmesh.h"

// Project
#include "materialtable.h"
#include "triangleobject.h"
#include "unitvector.h"
#include "vertexnormals.h"
#include "weldtable.h"

// Host SDK
#include <geom/matrix3.h>
#include <mesh.h>

// Standard library
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// The map channel a slot's texture coordinates come from; the specular channel never supplies them.
int UvChannel(const MaterialRecord& record) {
  if (record.HasDiffuseChannel()) {
    return record.channel[MaterialRecord::kDiffuseChannel];
  }
  if (record.HasOpacityChannel()) {
    return record.channel[MaterialRecord::kOpacityChannel];
  }
  return record.channel[MaterialRecord::kBumpChannel];
}

bool SlotIsMapped(const MaterialTable& table, int slot) {
  for (std::uint32_t i = 0; i < table.SlotCount(); ++i) {
    if (table.SlotOfMatId(i) == slot) {
      return true;
    }
  }
  return false;
}

bool InMesh(const Face& face, DWORD numVerts) {
  return face.v[0] < numVerts && face.v[1] < numVerts && face.v[2] < numVerts;
}

// Which faces belong to a slot: the slot of the face's material id modulo the slot count. Faces
// come in runs of one id, so the last answer is kept.
class SlotFilter {
 public:
  SlotFilter(const MaterialTable& table, int slot) : table(table), slot(slot) {}

  bool Contains(const Face& face) {
    const MtlID id = face.getMatID();
    if (id != lastId) {
      lastId = id;
      lastIn = table.SlotOfMatId(table.SlotCount() == 1 ? 0 : id % table.SlotCount()) == slot;
    }
    return lastIn;
  }

 private:
  const MaterialTable& table;
  int slot;
  std::uint32_t lastId = 0x10000;  // above every MtlID
  bool lastIn = false;
};

// A transform as the host applies it, inline (the part's, and the uvs' of a slot): a point is
// p * tm (the rotation rows, then the translation added), a normal tm's VectorTransform of it,
// normalised.
class PartTransform {
 public:
  explicit PartTransform(const Matrix3& tm) : r0(tm.GetRow(0)), r1(tm.GetRow(1)), r2(tm.GetRow(2)), r3(tm.GetRow(3)) {}

  Point3 Point(const Point3& p) const {
    return Point3(p.x * r0.x + p.y * r1.x + p.z * r2.x + r3.x, p.x * r0.y + p.y * r1.y + p.z * r2.y + r3.y,
                  p.x * r0.z + p.y * r1.z + p.z * r2.z + r3.z);
  }

  Point3 Normal(const Point3& n) const {
    return UnitVector(Point3(n.x * r0.x + n.y * r1.x + n.z * r2.x, n.x * r0.y + n.y * r1.y + n.z * r2.y,
                             n.x * r0.z + n.y * r1.z + n.z * r2.z));
  }

 private:
  Point3 r0;
  Point3 r1;
  Point3 r2;
  Point3 r3;
};

// The texture coordinates of a slot: the map channel's vertices under the record's uv transform.
// A map face or map index outside the channel reads as the origin instead of outside the array.
class SlotUvs {
 public:
  // No texture coordinates unless the channel has both map vertices and map faces.
  SlotUvs(Mesh& mesh, const MaterialRecord* record) {
    const int channel = record != nullptr ? UvChannel(*record) : -1;
    verts = mesh.mapVerts(channel);
    faces = mesh.mapFaces(channel);
    if (verts == nullptr || faces == nullptr) {
      verts = nullptr;
      return;
    }
    transform = PartTransform(record->uvTransform);
    vertCount = static_cast<DWORD>(std::max(mesh.getNumMapVerts(channel), 0));
    faceCount = mesh.Map(channel).getNumFaces();
  }

  bool Present() const { return verts != nullptr; }

  // The map face of face f, or null when the channel has no face f.
  const TVFace* MapFace(int f) const { return f < faceCount ? &faces[f] : nullptr; }

  // The map vertices of the three corners of a map face from MapFace; the vertex count stands for
  // the origin (for no map face, or a map vertex outside the channel).
  void MapVertices(const TVFace* face, DWORD out[3]) const {
    if (face == nullptr) {
      out[0] = out[1] = out[2] = vertCount;
      return;
    }
    for (int k = 0; k < 3; ++k) {
      out[k] = std::min(face->t[k], vertCount);
    }
  }

  // u and v of a map vertex from MapVertices.
  void Transform(DWORD t, WeldNode& node) const {
    const Point3 uv = transform.Point(t < vertCount ? verts[t] : UVVert(0.0f, 0.0f, 0.0f));
    node.u = uv.x;
    node.v = uv.y;
  }

 private:
  UVVert* verts = nullptr;
  TVFace* faces = nullptr;
  PartTransform transform{Matrix3()};
  DWORD vertCount = 0;
  int faceCount = 0;
};

#if defined(__GNUC__)
#define NYV_NOINLINE __attribute__((noinline))
#elif defined(_MSC_VER)
#define NYV_NOINLINE __declspec(noinline)
#else
#define NYV_NOINLINE
#endif

bool SameBits(const Point3& a, const Point3& b) { return std::memcmp(&a, &b, sizeof(Point3)) == 0; }

// The normal a face corner of source vertex v takes: its face's explicit normal for v when there
// is one; else, for a face without smoothing bits (faceted), the face's own unit normal; else the
// smoothing normal of the face's bits.
Point3 CornerNormal(const Mesh& mesh, const VertexNormalSet& set, int f, DWORD smooth) {
  if (smooth != 0) {
    return set.GetNormal(f, smooth);
  }
  Point3 normal;
  if (set.FindExplicit(f, normal)) {
    return normal;
  }
  const Face& face = mesh.faces[f];
  const Point3& p0 = mesh.verts[face.v[0]];
  const Point3& p1 = mesh.verts[face.v[1]];
  const Point3& p2 = mesh.verts[face.v[2]];
  return UnitVector(CrossProd(p1 - p0, p2 - p1));
}

// The corner loop of one slot, compiled once with and once without texture coordinates. The
// output arrays are sized before the loop and written through pointers; the vertex arrays grow only
// when the vertices outnumber the estimate.
class SlotWelder {
 public:
  SlotWelder(Mesh& mesh, const std::vector<VertexNormalSet>& normals, WeldTable& weldTable, const SlotUvs& uvs,
             const PartTransform& transform, SlotArrays& out)
      : mesh(mesh), normals(normals), weldTable(weldTable), uvs(uvs), transform(transform), out(out) {}

  // Welds every face of the slot into out, whose triangles must hold three per face of the slot
  // and whose vertex arrays (uvs only with kUvs) must hold vertices; returns the number of output
  // vertices and leaves the arrays at their final sizes.
  template <bool kUvs>
  int Run(SlotFilter& inSlot, DWORD numVerts, std::size_t vertices, std::size_t maxVertices) {
    capacity = vertices;
    limit = maxVertices;
    Point(kUvs);
    const int numFaces = mesh.getNumFaces();
    const Face* const faces = mesh.faces;
    // The table's records are sized for the mesh when the part starts and never move.
    const WeldFirst* const firsts = &weldTable.First(0);
    int* const triangles = out.triangles.data();
    int* corner = triangles;
    for (int f = 0; f < numFaces; ++f) {
      const Face& face = faces[f];
      if (!inSlot.Contains(face) || !InMesh(face, numVerts)) {
        continue;
      }
      DWORD mapVertices[3] = {0, 0, 0};
      if (kUvs) {
        uvs.MapVertices(uvs.MapFace(f), mapVertices);
      }
      for (int k = 0; k < 3; ++k) {
        const DWORD v = face.v[k];
        // Most corners reuse the first node of their vertex: its key is the corner's map vertex
        // when every corner of the vertex reads one normal. The others walk the list.
        const WeldFirst& first = firsts[v];
        corner[k] = first.key == mapVertices[k] ? first.index : Walk<kUvs>(v, f, face.smGroup, mapVertices[k]);
      }
      corner += 3;
    }
    const auto count = static_cast<std::size_t>(counter);
    out.triangles.resize(static_cast<std::size_t>(corner - triangles));
    out.vertices.resize(3 * count);
    out.normals.resize(3 * count);
    out.uvs.resize(kUvs ? 2 * count : 0);
    return counter;
  }

 private:
  // The index of the node of v that the corner matches, made and appended when none does. Kept
  // out of the corner loop, which it would otherwise crowd.
  template <bool kUvs>
  NYV_NOINLINE int Walk(DWORD v, int f, DWORD smooth, DWORD mapVertex) {
    const VertexNormalSet& set = normals[v];
    const Point3 normal = CornerNormal(mesh, set, f, smooth);
    // The corner's u and v are made only when a node of another map vertex needs comparing, or
    // when the corner becomes a node.
    WeldNode corner;
    corner.normal = normal;
    corner.mapVertex = mapVertex;
    bool transformed = false;
    std::int32_t tail = WeldNode::kNone;
    for (std::int32_t match = weldTable.Head(v); match != WeldNode::kNone;) {
      const WeldNode& node = weldTable.Node(match);
      if (SameBits(node.normal, normal) || NearZero((node.normal - normal).LengthSquared())) {
        if (!kUvs || node.mapVertex == mapVertex) {
          return node.index;
        }
        if (!transformed) {
          uvs.Transform(mapVertex, corner);
          transformed = true;
        }
        if (NearZero(node.u - corner.u) && NearZero(node.v - corner.v)) {
          return node.index;
        }
      }
      tail = match;
      match = node.next;
    }
    if (kUvs && !transformed) {
      uvs.Transform(mapVertex, corner);
    }
    corner.index = counter++;
    // Every node of a vertex with one normal was made from that normal, so a corner of the same map
    // vertex reuses the first without comparing normals.
    weldTable.Link(v, tail, corner, set.HasOneNormal() ? mapVertex : (mapVertex | WeldFirst::kCompare));
    const auto i = static_cast<std::size_t>(corner.index);
    if (i == capacity) {
      Grow(kUvs);
    }
    const Point3 p = transform.Point(mesh.verts[v]);
    const Point3 n = transform.Normal(normal);
    float* const position = positions + 3 * i;
    position[0] = p.x;
    position[1] = p.y;
    position[2] = p.z;
    float* const direction = directions + 3 * i;
    direction[0] = n.x;
    direction[1] = n.y;
    direction[2] = n.z;
    if (kUvs) {
      coordinates[2 * i] = corner.u;
      coordinates[2 * i + 1] = corner.v;
    }
    return corner.index;
  }

  // Doubles the vertex arrays (up to the slot's bound of one vertex per corner).
  void Grow(bool withUvs) {
    capacity = std::min(std::max<std::size_t>(2 * capacity, 1024), limit);
    Point(withUvs);
  }

  // Sizes the vertex arrays for capacity vertices and points at them.
  void Point(bool withUvs) {
    out.vertices.resize(3 * capacity);
    out.normals.resize(3 * capacity);
    out.uvs.resize(withUvs ? 2 * capacity : 0);
    positions = out.vertices.data();
    directions = out.normals.data();
    coordinates = out.uvs.data();
  }

  Mesh& mesh;
  const std::vector<VertexNormalSet>& normals;
  WeldTable& weldTable;
  const SlotUvs& uvs;
  const PartTransform& transform;
  SlotArrays& out;
  int counter = 0;
  std::size_t capacity = 0;
  std::size_t limit = 0;
  float* positions = nullptr;
  float* directions = nullptr;
  float* coordinates = nullptr;
};

}  // namespace

int WeldSlot(Mesh& mesh, int slot, const MaterialTable& table, WeldTable& weldTable,
             const std::vector<VertexNormalSet>& normals, const Matrix3& tm, qel::TriangleObject& target,
             SlotArrays* storage) {
  if (!SlotIsMapped(table, slot)) {
    return -1;
  }
  const DWORD numVerts = static_cast<DWORD>(std::max(mesh.getNumVerts(), 0));
  const int numFaces = mesh.getNumFaces();
  if (numVerts == 0 || numVerts > weldTable.Count() || normals.size() < numVerts) {
    return 0;
  }
  SlotFilter inSlot(table, slot);
  // With one slot every face belongs to it, so the face count bounds the part without a count.
  std::size_t slotFaces = table.SlotCount() == 1 ? static_cast<std::size_t>(std::max(numFaces, 0)) : 0;
  if (table.SlotCount() != 1) {
    for (int f = 0; f < numFaces; ++f) {
      if (inSlot.Contains(mesh.faces[f]) && InMesh(mesh.faces[f], numVerts)) {
        ++slotFaces;
      }
    }
  }
  if (slotFaces == 0) {
    return 0;
  }
  const SlotUvs uvs(mesh, table.Record(static_cast<std::uint32_t>(slot)));
  const bool withUvs = uvs.Present();
  // At most one output vertex per corner; most meshes weld to about one per source vertex. The
  // arrays are built in the storage's vectors, whose sizes carry over from the last part so that
  // sizing them again writes nothing, and handed over whole.
  const std::size_t expectedVerts = std::min<std::size_t>(numVerts, 3 * slotFaces);
  SlotArrays out;
  if (storage != nullptr) {
    out = std::move(*storage);
  }
  const PartTransform transform(tm);
  out.triangles.resize(3 * slotFaces);
  weldTable.Reserve(expectedVerts);
  SlotWelder welder(mesh, normals, weldTable, uvs, transform, out);
  const int counter = withUvs ? welder.Run<true>(inSlot, numVerts, expectedVerts, 3 * slotFaces)
                              : welder.Run<false>(inSlot, numVerts, expectedVerts, 3 * slotFaces);
  if (counter == 0) {
    // Every face lay outside the mesh: the target stays as it was, the storage keeps its arrays.
    if (storage != nullptr) {
      *storage = std::move(out);
    }
    return 0;
  }
  target.set_vertices(std::move(out.vertices));
  target.set_normals(std::move(out.normals));
  target.set_uvs(std::move(out.uvs));
  target.set_triangles(std::move(out.triangles));
  return counter;
}
