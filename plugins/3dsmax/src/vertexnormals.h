// Smoothing-group vertex normals of a host triangle mesh: per source vertex one normal per group
// of smoothing bits, plus the explicit normals that faces specify for it.
#pragma once

// Project
#include "unitvector.h"

// Host SDK
#include <geom/point3.h>
#include <maxtypes.h>

// Standard library
#include <cstdint>
#include <vector>

class Mesh;
class VertexNormalPool;

// One entry of a vertex's list of normals. The first entry of a list lives in its vertex's set;
// the later ones live in the pool of the mesh, linked by their index there.
struct VertexNormal {
  static constexpr std::uint32_t kNone = 0x7FFFFFFFu;

  VertexNormal() : next(kNone), init(false) {}
  VertexNormal(const Point3& normal, DWORD smooth) : normal(normal), smooth(smooth), next(kNone), init(true) {}

  // Adds n to the first entry that shares a bit with s, or that is still empty; appends a new
  // entry when none does.
  void AddNormal(const Point3& n, DWORD s, VertexNormalPool& pool);
  // The first entry that shares a bit with s, else the last entry of the list.
  Point3 GetNormal(DWORD s, const VertexNormalPool& pool) const;
  // Merges later entries that share bits with an earlier one, then makes every normal unit length.
  void Normalize(VertexNormalPool& pool);

  Point3 normal{0.0f, 0.0f, 0.0f};
  DWORD smooth = 0;
  std::uint32_t next : 31;  // index of the following entry in the pool, or kNone
  std::uint32_t init : 1;   // whether the entry holds a normal
};

// A normal that a face specifies for one of its corners.
struct ExplicitNormal {
  int face = 0;
  Point3 normal;
};

// Where one vertex's explicit normals lie in the pool, in ascending face order.
struct ExplicitRange {
  std::uint32_t first = 0;
  std::uint32_t count = 0;
};

// The storage behind the normal sets of one mesh, so that a mesh costs a few allocations instead of
// one per entry: the list entries after each vertex's first one, and the explicit normals grouped
// by vertex.
class VertexNormalPool {
 public:
  const VertexNormal& Entry(std::uint32_t i) const { return entries[i]; }
  VertexNormal& Entry(std::uint32_t i) { return entries[i]; }

  std::vector<VertexNormal> entries;
  std::vector<ExplicitNormal> explicitNormals;
  std::vector<ExplicitRange> explicitRanges;
};

// The normals of one source vertex; the pool must outlive the set.
class VertexNormalSet {
 public:
  explicit VertexNormalSet(VertexNormalPool& pool) : pool(&pool) {}

  void AddNormal(const Point3& normal, DWORD smooth) {
    if (!head.init || (head.smooth & smooth) != 0) {
      head.normal += normal;  // the common case: the head takes it
      head.smooth |= smooth;
      head.init = true;
    } else {
      head.AddNormal(normal, smooth, *pool);
    }
  }
  void Normalize() {
    if (head.next == VertexNormal::kNone) {
      head.normal = UnitVector(head.normal);  // the common case: a list of one entry
    } else {
      head.Normalize(*pool);
    }
  }
  // Stores the explicit normal of face, replacing an earlier one of the same face.
  void SetExplicitNormal(const Point3& normal, int face);
  // The explicit normal of face into normal, when the face specifies one for this vertex.
  bool FindExplicit(int face, Point3& normal) const;
  // Whether every face reads the same normal from this set: one entry and no explicit normals, or
  // every corner explicit with the same normal (see ComputeVertexNormals). A corner without
  // smoothing bits has an entry of its own, so a set it shares with other corners never has one
  // normal.
  bool HasOneNormal() const {
    return (explicitRange == kNoRange && head.next == VertexNormal::kNone) || explicitRange == kUniform;
  }
  // The explicit normal of face when there is one, else the smoothing normal for the bits.
  Point3 GetNormal(int face, DWORD smooth) const {
    if (explicitRange == kNoRange && ((head.smooth & smooth) != 0 || head.next == VertexNormal::kNone)) {
      return head.normal;  // the common case: one entry and no explicit normals
    }
    return FindNormal(face, smooth);
  }

  VertexNormal head;

 private:
  friend void ComputeVertexNormals(Mesh& mesh, VertexNormalPool& pool, std::vector<VertexNormalSet>& sets);
  static constexpr std::uint32_t kNoRange = 0xFFFFFFFFu;
  // Every corner of the vertex is explicit with one normal, which the head holds in place of a
  // smoothing normal; only ComputeVertexNormals makes such a set.
  static constexpr std::uint32_t kUniform = 0xFFFFFFFEu;
  Point3 FindNormal(int face, DWORD smooth) const;

  // This vertex's entry in pool->explicitRanges, kNoRange, or kUniform.
  std::uint32_t explicitRange = kNoRange;
  VertexNormalPool* pool;
};

// The interior angle of face f at corner c in radians; 0 at a corner with an edge of length 0.
float CornerAngle(const Mesh& mesh, int face, int corner);

// Fills sets with one set per vertex of the mesh, in vertex order, kept in pool (both emptied
// first; their storage is reused). Faces with a vertex index outside the mesh contribute nothing.
void ComputeVertexNormals(Mesh& mesh, VertexNormalPool& pool, std::vector<VertexNormalSet>& sets);
