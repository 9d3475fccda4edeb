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

  // The map vertex of corner k of a map face from MapFace; the vertex count stands for the origin.
  DWORD MapVertex(const TVFace* face, int k) const {
    const DWORD t = face != nullptr ? face->t[k] : vertCount;
    return t < vertCount ? t : vertCount;
  }

  // u and v of a map vertex from MapVertex.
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

bool SameBits(const Point3& a, const Point3& b) { return std::memcmp(&a, &b, sizeof(Point3)) == 0; }

// The arrays with their storage kept and their contents gone.
SlotArrays Emptied(SlotArrays&& arrays) {
  SlotArrays out = std::move(arrays);
  out.vertices.clear();
  out.normals.clear();
  out.uvs.clear();
  out.triangles.clear();
  return out;
}

// The corner loop of one slot, compiled once with and once without texture coordinates.
class SlotWelder {
 public:
  SlotWelder(Mesh& mesh, const std::vector<VertexNormalSet>& normals, WeldTable& weldTable, const SlotUvs& uvs,
             const PartTransform& transform, SlotArrays& out)
      : mesh(mesh), normals(normals), weldTable(weldTable), uvs(uvs), transform(transform), out(out) {}

  // Welds every face of the slot into out; returns the number of output vertices.
  template <bool kUvs>
  int Run(SlotFilter& inSlot, DWORD numVerts) {
    const int numFaces = mesh.getNumFaces();
    std::vector<int>& triangles = out.triangles;
    for (int f = 0; f < numFaces; ++f) {
      const Face& face = mesh.faces[f];
      if (!inSlot.Contains(face) || !InMesh(face, numVerts)) {
        continue;
      }
      const TVFace* mapFace = kUvs ? uvs.MapFace(f) : nullptr;
      for (int k = 0; k < 3; ++k) {
        const DWORD v = face.v[k];
        const VertexNormalSet& set = normals[v];
        const DWORD mapVertex = kUvs ? uvs.MapVertex(mapFace, k) : 0;
        // Most corners reuse the first node of their vertex, made from the same normal entry and
        // the same map vertex; the others walk the list. Every node of a vertex with one normal
        // was made from that normal, so its normal need not be compared.
        const std::int32_t head = weldTable.Head(v);
        if (head != WeldNode::kNone) {
          const WeldNode& node = weldTable.Node(head);
          if ((!kUvs || node.mapVertex == mapVertex) &&
              (set.HasOneNormal() || SameBits(node.normal, set.GetNormal(f, face.smGroup)))) {
            triangles.push_back(node.index);
            continue;
          }
        }
        triangles.push_back(Walk<kUvs>(v, set.GetNormal(f, face.smGroup), mapVertex));
      }
    }
    return counter;
  }

 private:
  // The index of the node of v that the corner matches, made and appended when none does.
  template <bool kUvs>
  int Walk(DWORD v, const Point3& normal, DWORD mapVertex) {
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
    weldTable.Link(v, tail, corner);
    const Point3 p = transform.Point(mesh.verts[v]);
    const Point3 n = transform.Normal(normal);
    out.vertices.insert(out.vertices.end(), {p.x, p.y, p.z});
    out.normals.insert(out.normals.end(), {n.x, n.y, n.z});
    if (kUvs) {
      out.uvs.insert(out.uvs.end(), {corner.u, corner.v});
    }
    return corner.index;
  }

  Mesh& mesh;
  const std::vector<VertexNormalSet>& normals;
  WeldTable& weldTable;
  const SlotUvs& uvs;
  const PartTransform& transform;
  SlotArrays& out;
  int counter = 0;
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
  if (numVerts > weldTable.Count() || normals.size() < numVerts) {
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
  // arrays are built here and handed over whole.
  const std::size_t expectedVerts = std::min<std::size_t>(numVerts, 3 * slotFaces);
  SlotArrays out;
  if (storage != nullptr) {
    out = Emptied(std::move(*storage));
  }
  const PartTransform transform(tm);
  out.triangles.reserve(3 * slotFaces);
  out.vertices.reserve(3 * expectedVerts);
  out.normals.reserve(3 * expectedVerts);
  if (withUvs) {
    out.uvs.reserve(2 * expectedVerts);
  }
  weldTable.Reserve(expectedVerts);
  SlotWelder welder(mesh, normals, weldTable, uvs, transform, out);
  const int counter = withUvs ? welder.Run<true>(inSlot, numVerts) : welder.Run<false>(inSlot, numVerts);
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
