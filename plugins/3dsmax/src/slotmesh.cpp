// Own header
#include "slotmesh.h"

// Project
#include "materialtable.h"
#include "triangleobject.h"
#include "vertexnormals.h"
#include "weldtable.h"

// Host SDK
#include <geom/matrix3.h>
#include <mesh.h>

// Standard library
#include <cstdint>
#include <memory>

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

bool Matches(const WeldNode& existing, const WeldNode& candidate, bool withUvs) {
  if (!NearZero((existing.normal - candidate.normal).LengthSquared())) {
    return false;
  }
  return !withUvs || (NearZero(existing.u - candidate.u) && NearZero(existing.v - candidate.v));
}

}  // namespace

int WeldSlot(Mesh& mesh, int slot, const MaterialTable& table, WeldTable& weldTable,
             const std::vector<VertexNormalSet>& normals, const Matrix3& tm, qel::TriangleObject& target) {
  if (!SlotIsMapped(table, slot)) {
    return -1;
  }
  const DWORD numVerts = static_cast<DWORD>(mesh.getNumVerts());
  const MaterialRecord* record = nullptr;
  UVVert* uvVerts = nullptr;
  TVFace* uvFaces = nullptr;
  int uvVertCount = 0;
  int uvFaceCount = 0;
  int counter = 0;
  for (int f = 0; f < mesh.getNumFaces(); ++f) {
    const Face& face = mesh.faces[f];
    const std::uint32_t id = face.getMatID() % table.SlotCount();
    if (table.SlotOfMatId(id) != slot) {
      continue;
    }
    if (face.v[0] >= numVerts || face.v[1] >= numVerts || face.v[2] >= numVerts ||
        numVerts > weldTable.Count() || normals.size() < numVerts) {
      continue;
    }
    if (counter == 0) {
      record = table.Record(static_cast<std::uint32_t>(slot));
      const int channel = record != nullptr ? UvChannel(*record) : -1;
      uvVerts = mesh.mapVerts(channel);
      uvFaces = mesh.mapFaces(channel);
      if (uvVerts == nullptr || uvFaces == nullptr) {
        uvVerts = nullptr;
        uvFaces = nullptr;
      } else {
        uvVertCount = mesh.getNumMapVerts(channel);
        uvFaceCount = mesh.Map(channel).getNumFaces();
      }
    }
    const bool withUvs = uvVerts != nullptr;
    int corners[3];
    for (int k = 0; k < 3; ++k) {
      const DWORD v = face.v[k];
      auto candidate = std::make_unique<WeldNode>();
      candidate->normal = normals[v].GetNormal(f, face.smGroup);
      if (withUvs) {
        // A map face or map index outside the channel reads as the origin instead of outside the array.
        const DWORD t = f < uvFaceCount ? uvFaces[f].t[k] : static_cast<DWORD>(uvVertCount);
        const UVVert uvw = t < static_cast<DWORD>(uvVertCount) ? uvVerts[t] : UVVert(0.0f, 0.0f, 0.0f);
        const Point3 uv = uvw * record->uvTransform;
        candidate->u = uv.x;
        candidate->v = uv.y;
      }
      WeldNode* match = weldTable.Bucket(v);
      while (match != nullptr && !Matches(*match, *candidate, withUvs)) {
        match = match->next;
      }
      if (match == nullptr) {
        candidate->index = counter++;
        const Point3 p = mesh.verts[v] * tm;
        const Point3 n = tm.VectorTransform(candidate->normal).Normalize();
        target.add_vertex(p.x, p.y, p.z);
        target.add_normal(n.x, n.y, n.z);
        if (withUvs) {
          target.add_uv(candidate->u, candidate->v);
        }
        match = candidate.get();
        weldTable.Append(v, std::move(candidate));
      }
      corners[k] = match->index;
    }
    target.add_triangle(corners[0], corners[1], corners[2]);
  }
  return counter;
}
