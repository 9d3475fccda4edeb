// Smoothing-group vertex normals of a host triangle mesh: per source vertex one normal per group
// of smoothing bits, plus the explicit normals that faces specify for it.
#pragma once

// Host SDK
#include <geom/point3.h>
#include <maxtypes.h>

// Standard library
#include <map>
#include <memory>
#include <vector>

class Mesh;

// One entry of a vertex's list of normals; destroying an entry destroys the rest of its list.
class VertexNormal {
 public:
  VertexNormal() = default;
  VertexNormal(const Point3& normal, DWORD smooth);
  // Frees the rest of the list without recursion, so long lists cannot exhaust the stack.
  ~VertexNormal();
  VertexNormal(const VertexNormal&) = delete;
  VertexNormal& operator=(const VertexNormal&) = delete;
  VertexNormal(VertexNormal&&) = default;
  VertexNormal& operator=(VertexNormal&&) = default;

  // Adds n to the first entry that shares a bit with s, or that is still empty; appends a new
  // entry when none does.
  void AddNormal(const Point3& n, DWORD s);
  // The first entry that shares a bit with s, else the last entry of the list.
  Point3 GetNormal(DWORD s) const;
  // Merges later entries that share bits with an earlier one, then makes every normal unit length.
  void Normalize();

  Point3 normal;
  DWORD smooth = 0;
  std::unique_ptr<VertexNormal> next;
  bool init = false;
};

// The normals of one source vertex.
class VertexNormalSet {
 public:
  void AddNormal(const Point3& normal, DWORD smooth) { head.AddNormal(normal, smooth); }
  void Normalize() { head.Normalize(); }
  void SetExplicitNormal(const Point3& normal, int face) { explicitNormals[face] = normal; }
  // The explicit normal of face when there is one, else the smoothing normal for the bits.
  Point3 GetNormal(int face, DWORD smooth) const;

  VertexNormal head;
  std::map<int, Point3> explicitNormals;
};

// The interior angle of face f at corner c in radians; 0 at a corner with an edge of length 0.
float CornerAngle(const Mesh& mesh, int face, int corner);

// One set per vertex of the mesh, in vertex order. Faces with a vertex index outside the mesh
// contribute nothing.
std::vector<VertexNormalSet> ComputeVertexNormals(Mesh& mesh);
