// Own header
#include "vertexnormals.h"

// Host SDK
#include <MeshNormalSpec.h>
#include <mesh.h>

// Standard library
#include <algorithm>
#include <cmath>

namespace {

// acos of the dot product of two unit directions, clamped to [-1, 1].
float AngleOfUnits(float dot) { return std::acos(std::clamp(dot, -1.0f, 1.0f)); }

bool FaceInMesh(const Face& face, DWORD numVerts) {
  return face.v[0] < numVerts && face.v[1] < numVerts && face.v[2] < numVerts;
}

// Whether the corner has an explicit specified normal.
bool IsExplicit(MeshNormalSpec* spec, int face, int corner) {
  if (spec == nullptr) {
    return false;
  }
  const int id = spec->GetNormalIndex(face, corner);
  return id >= 0 && spec->GetNormalExplicit(id);
}

// How a face corner contributes to its vertex's normal.
enum class CornerKind : unsigned char { kAngle, kZeroWeight, kExplicit, kCornerAngle };

// The faces of a mesh are weighed in batches: first every corner's clamped cosine, then the arc
// cosines in one run, then the sums in face order. The cosines come from the face's edges
// a = P1 - P0, b = P2 - P1, c = P0 - P2, each measured and normalised once: a corner's second edge
// is the negated edge of another corner, so its dot product is the negated one of the shared unit
// edges, the same value as in CornerAngle (only a zero may change its sign, which acos does not
// see). Faces with an edge length that is not finite go through CornerAngle itself.
class CornerWeights {
 public:
  static constexpr int kFaces = 256;

  // Adds face f, whose vertices must lie inside the mesh.
  void Add(const Mesh& mesh, MeshNormalSpec* spec, int f);
  bool Full() const { return count == kFaces; }
  // Turns the cosines into angles; then the batch is read with FaceIndex, Kind, Normal and Weight.
  void Resolve(const Mesh& mesh);
  int Count() const { return count; }
  int FaceIndex(int i) const { return faces[i]; }
  const Point3& Normal(int i) const { return normals[i]; }
  CornerKind Kind(int i, int corner) const { return kinds[3 * i + corner]; }
  float Weight(int i, int corner) const { return weights[3 * i + corner]; }
  void Restart() { count = 0; }

 private:
  int count = 0;
  int faces[kFaces];
  Point3 normals[kFaces];
  CornerKind kinds[3 * kFaces];
  float weights[3 * kFaces];  // the clamped cosine until Resolve, then the angle
};

void CornerWeights::Add(const Mesh& mesh, MeshNormalSpec* spec, int f) {
  const Face& face = mesh.faces[f];
  const Point3& p0 = mesh.verts[face.v[0]];
  const Point3& p1 = mesh.verts[face.v[1]];
  const Point3& p2 = mesh.verts[face.v[2]];
  const Point3 a = p1 - p0;
  const Point3 b = p2 - p1;
  const Point3 c = p0 - p2;
  // Not normalised: its length is twice the face's area, which weights the contribution.
  normals[count] = CrossProd(a, b);
  faces[count] = f;
  const float la = a.FLength();
  const float lb = b.FLength();
  const float lc = c.FLength();
  CornerKind* kind = kinds + 3 * count;
  float* cosine = weights + 3 * count;
  ++count;
  if (!(std::isfinite(la) && std::isfinite(lb) && std::isfinite(lc))) {
    for (int corner = 0; corner < 3; ++corner) {
      kind[corner] = IsExplicit(spec, f, corner) ? CornerKind::kExplicit : CornerKind::kCornerAngle;
    }
    return;
  }
  const Point3 ua = la != 0.0f ? a / la : a;
  const Point3 ub = lb != 0.0f ? b / lb : b;
  const Point3 uc = lc != 0.0f ? c / lc : c;
  cosine[0] = std::clamp(-DotProd(ua, uc), -1.0f, 1.0f);
  cosine[1] = std::clamp(-DotProd(ub, ua), -1.0f, 1.0f);
  cosine[2] = std::clamp(-DotProd(uc, ub), -1.0f, 1.0f);
  const bool zero[3] = {la == 0.0f || lc == 0.0f, lb == 0.0f || la == 0.0f, lc == 0.0f || lb == 0.0f};
  for (int corner = 0; corner < 3; ++corner) {
    if (IsExplicit(spec, f, corner)) {
      kind[corner] = CornerKind::kExplicit;
    } else {
      kind[corner] = zero[corner] ? CornerKind::kZeroWeight : CornerKind::kAngle;
    }
  }
}

void CornerWeights::Resolve(const Mesh& mesh) {
  for (int i = 0; i < 3 * count; ++i) {
    if (kinds[i] == CornerKind::kAngle) {
      weights[i] = std::acos(weights[i]);
    } else if (kinds[i] == CornerKind::kZeroWeight) {
      weights[i] = 0.0f;
    } else if (kinds[i] == CornerKind::kCornerAngle) {
      weights[i] = CornerAngle(mesh, faces[i / 3], i % 3);
    }
  }
}

}  // namespace

void VertexNormal::AddNormal(const Point3& n, DWORD s, VertexNormalPool& pool) {
  VertexNormal* entry = this;
  while (entry->init && (entry->smooth & s) == 0) {
    if (entry->next == kNone) {
      // Link first: appending may move the pool's entries, and entry may be one of them.
      entry->next = static_cast<std::uint32_t>(pool.entries.size());
      pool.entries.emplace_back(n, s);
      return;
    }
    entry = &pool.Entry(entry->next);
  }
  entry->normal += n;
  entry->smooth |= s;
  entry->init = true;
}

Point3 VertexNormal::GetNormal(DWORD s, const VertexNormalPool& pool) const {
  const VertexNormal* entry = this;
  while ((entry->smooth & s) == 0 && entry->next != kNone) {
    entry = &pool.Entry(entry->next);
  }
  return entry->normal;
}

void VertexNormal::Normalize(VertexNormalPool& pool) {
  VertexNormal* entry = this;
  while (true) {
    VertexNormal* before = entry;  // the entry whose link leads to the one looked at
    while (before->next != kNone) {
      VertexNormal& later = pool.Entry(before->next);
      if ((later.smooth & entry->smooth) != 0) {
        entry->normal += later.normal;
        before->next = later.next;  // unlinked; its storage stays in the pool until the pool goes
      } else {
        before = &later;
      }
    }
    entry->normal = entry->normal.Normalize();
    if (entry->next == kNone) {
      return;
    }
    entry = &pool.Entry(entry->next);
  }
}

void VertexNormalSet::SetExplicitNormal(const Point3& normal, int face) {
  std::vector<ExplicitNormal>& all = pool->explicitNormals;
  if (explicitRange == kNoRange) {
    explicitRange = static_cast<std::uint32_t>(pool->explicitRanges.size());
    pool->explicitRanges.push_back(ExplicitRange{static_cast<std::uint32_t>(all.size()), 0});
  }
  ExplicitRange& range = pool->explicitRanges[explicitRange];
  const auto begin = all.begin() + range.first;
  const auto found = std::lower_bound(begin, begin + range.count, face,
                                      [](const ExplicitNormal& e, int f) { return e.face < f; });
  if (found != begin + range.count && found->face == face) {
    found->normal = normal;
    return;
  }
  // Inserting moves this vertex's normals to the end of the pool unless they are there already.
  const std::size_t offset = static_cast<std::size_t>(found - begin);
  if (range.first + range.count != all.size()) {
    const std::vector<ExplicitNormal> own(begin, begin + range.count);
    range.first = static_cast<std::uint32_t>(all.size());
    all.insert(all.end(), own.begin(), own.end());
  }
  all.insert(all.begin() + range.first + offset, ExplicitNormal{face, normal});
  ++range.count;
}

Point3 VertexNormalSet::FindNormal(int face, DWORD smooth) const {
  if (explicitRange != kNoRange) {
    const ExplicitRange& range = pool->explicitRanges[explicitRange];
    const auto begin = pool->explicitNormals.begin() + range.first;
    const auto end = begin + range.count;
    const auto found =
        std::lower_bound(begin, end, face, [](const ExplicitNormal& e, int f) { return e.face < f; });
    if (found != end && found->face == face) {
      return found->normal;
    }
  }
  return head.GetNormal(smooth, *pool);
}

float CornerAngle(const Mesh& mesh, int face, int corner) {
  const Face& f = mesh.faces[face];
  const Point3& p = mesh.verts[f.v[corner]];
  Point3 e1 = mesh.verts[f.v[(corner + 1) % 3]] - p;
  Point3 e2 = mesh.verts[f.v[(corner + 2) % 3]] - p;
  const float l1 = e1.FLength();
  if (l1 == 0.0f) {
    return 0.0f;
  }
  e1 = e1 / l1;
  const float l2 = e2.FLength();
  if (l2 == 0.0f) {
    return 0.0f;
  }
  e2 = e2 / l2;
  return AngleOfUnits(DotProd(e1, e2));
}

std::vector<VertexNormalSet> ComputeVertexNormals(Mesh& mesh, VertexNormalPool& pool) {
  pool.entries.clear();
  pool.explicitNormals.clear();
  pool.explicitRanges.clear();
  MeshNormalSpec* spec = mesh.GetSpecifiedNormals();
  const int numFaces = mesh.getNumFaces();
  const DWORD numVerts = static_cast<DWORD>(std::max(mesh.getNumVerts(), 0));
  std::vector<VertexNormalSet> sets(numVerts, VertexNormalSet(pool));
  // Explicit corners per vertex, counted in the first pass and placed in the second.
  std::vector<std::uint32_t> explicitPerVertex;
  std::size_t explicitCorners = 0;
  CornerWeights batch;
  for (int next = 0; next < numFaces || batch.Count() > 0;) {
    while (next < numFaces && !batch.Full()) {
      if (FaceInMesh(mesh.faces[next], numVerts)) {
        batch.Add(mesh, spec, next);
      }
      ++next;
    }
    batch.Resolve(mesh);
    for (int i = 0; i < batch.Count(); ++i) {
      const Face& face = mesh.faces[batch.FaceIndex(i)];
      for (int corner = 0; corner < 3; ++corner) {
        if (batch.Kind(i, corner) == CornerKind::kExplicit) {
          if (explicitPerVertex.empty()) {
            explicitPerVertex.resize(numVerts);
          }
          ++explicitPerVertex[face.v[corner]];
          ++explicitCorners;
          continue;
        }
        sets[face.v[corner]].AddNormal(batch.Normal(i) * batch.Weight(i, corner), face.smGroup);
      }
    }
    batch.Restart();
  }
  if (explicitCorners != 0) {
    // Group the explicit normals by vertex, each vertex's in face order; a later corner of the same
    // face and vertex replaces the earlier one.
    std::uint32_t first = 0;
    for (DWORD v = 0; v < numVerts; ++v) {
      if (explicitPerVertex[v] != 0) {
        sets[v].explicitRange = static_cast<std::uint32_t>(pool.explicitRanges.size());
        pool.explicitRanges.push_back(ExplicitRange{first, 0});
        first += explicitPerVertex[v];
      }
    }
    explicitPerVertex = std::vector<std::uint32_t>();
    pool.explicitNormals.resize(explicitCorners);
    for (int f = 0; f < numFaces; ++f) {
      const Face& face = mesh.faces[f];
      if (!FaceInMesh(face, numVerts)) {
        continue;
      }
      for (int corner = 0; corner < 3; ++corner) {
        if (!IsExplicit(spec, f, corner)) {
          continue;
        }
        ExplicitRange& range = pool.explicitRanges[sets[face.v[corner]].explicitRange];
        ExplicitNormal* own = pool.explicitNormals.data() + range.first;
        if (range.count == 0 || own[range.count - 1].face != f) {
          ++range.count;
        }
        own[range.count - 1] = ExplicitNormal{f, spec->GetNormal(f, corner)};
      }
    }
  }
  for (VertexNormalSet& set : sets) {
    set.Normalize();
  }
  return sets;
}
