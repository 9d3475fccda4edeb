// Mesh: the host's triangle mesh (vertices, faces with smoothing groups and material ids, map
// channels of texture vertices and faces, optional specified normals).
//
// Storage belongs to the mesh; the public pointers (verts, faces and each map's tv and tf) point
// into it and stay valid until the next size change. Indices are not checked by the inline
// accessors; the exported ones answer a channel outside the mesh with FALSE or null.
#pragma once

#include "baseinterface.h"
#include "geom/box3.h"
#include "geom/matrix3.h"
#include "geom/point3.h"
#include "maxtypes.h"

#include <memory>
#include <vector>

class MeshNormalSpec;

typedef Point3 UVVert;

// Edge visibility bits of Face::flags.
#define EDGE_A (1 << 0)
#define EDGE_B (1 << 1)
#define EDGE_C (1 << 2)
#define EDGE_ALL (EDGE_A | EDGE_B | EDGE_C)
#define EDGE_INVIS 0
#define EDGE_VIS 1

// The material id lives in the upper 16 bits of Face::flags.
#define FACE_MATID_SHIFT 16
#define FACE_MATID_MASK 0xFFFF

#define MAX_MESHMAPS 100

class Face : public MaxHeapOperators {
 public:
  DWORD v[3];
  DWORD smGroup;
  DWORD flags;

  Face() : v{0, 0, 0}, smGroup(0), flags(0) {}
  void setVerts(DWORD a, DWORD b, DWORD c) {
    v[0] = a;
    v[1] = b;
    v[2] = c;
  }
  void setVerts(int* vrt) { setVerts(DWORD(vrt[0]), DWORD(vrt[1]), DWORD(vrt[2])); }
  void setSmGroup(DWORD i) { smGroup = i; }
  DWORD getSmGroup() const { return smGroup; }
  MtlID getMatID() const { return MtlID((flags >> FACE_MATID_SHIFT) & FACE_MATID_MASK); }
  void setMatID(MtlID id) {
    flags = (flags & ~(DWORD(FACE_MATID_MASK) << FACE_MATID_SHIFT)) | (DWORD(id) << FACE_MATID_SHIFT);
  }
  void setEdgeVisFlags(int va, int vb, int vc) {
    flags = (flags & ~DWORD(EDGE_ALL)) | (va ? EDGE_A : 0) | (vb ? EDGE_B : 0) | (vc ? EDGE_C : 0);
  }
  DWORD getVert(int index) const { return v[index]; }
  DWORD* getAllVerts() { return v; }
};

class TVFace : public MaxHeapOperators {
 public:
  DWORD t[3];

  TVFace() : t{0, 0, 0} {}
  TVFace(DWORD a, DWORD b, DWORD c) : t{a, b, c} {}
  void setTVerts(DWORD a, DWORD b, DWORD c) {
    t[0] = a;
    t[1] = b;
    t[2] = c;
  }
  DWORD getTVert(int index) const { return t[index]; }
};

// One map channel: its texture vertices and one texture face per mesh face.
class MeshMap : public MaxHeapOperators {
 public:
  DWORD flags = 0;
  UVVert* tv = nullptr;
  TVFace* tf = nullptr;
  int vnum = 0;
  int fnum = 0;

  DllExport MeshMap();
  DllExport MeshMap(const MeshMap& other);
  DllExport MeshMap& operator=(const MeshMap& other);
  DllExport ~MeshMap();

  DllExport void setNumVerts(int vc, BOOL keep = FALSE);
  DllExport void setNumFaces(int fc, BOOL keep = FALSE);
  int getNumVerts() const { return vnum; }
  int getNumFaces() const { return fnum; }
  // A channel is used while the mesh supports it.
  BOOL IsUsed() const { return (flags & 1) != 0; }
  DllExport void SetFlag(DWORD fl);
  DllExport void ClearFlag(DWORD fl);
  DllExport void Clear();

 private:
  void Repoint();
  std::vector<UVVert> verts_;
  std::vector<TVFace> faces_;
};

class Mesh : public BaseInterfaceServer {
 public:
  int numVerts = 0;
  int numFaces = 0;
  Point3* verts = nullptr;
  Face* faces = nullptr;

  DllExport Mesh();
  DllExport Mesh(const Mesh& other);
  DllExport Mesh& operator=(const Mesh& other);
  DllExport ~Mesh() override;

  // Sets the number of vertices or faces; keep preserves the first ones, the rest are zero. A
  // negative count counts as 0. The faces of every used map channel follow the face count.
  DllExport BOOL setNumVerts(int ct, BOOL keep = FALSE, BOOL synchSel = TRUE);
  int getNumVerts(void) const { return numVerts; }
  DllExport BOOL setNumFaces(int ct, BOOL keep = FALSE, BOOL synchSel = TRUE);
  int getNumFaces(void) const { return numFaces; }
  void setVert(int i, const Point3& xyz) { verts[i] = xyz; }
  void setVert(int i, float x, float y, float z) { verts[i] = Point3(x, y, z); }
  Point3& getVert(int i) { return verts[i]; }
  Point3* getVertPtr(int i) { return verts + i; }

  // Map channels 0 (vertex colours) to getNumMaps() - 1 (1 is the default texture channel).
  DllExport void setNumMaps(int ct, BOOL keep = FALSE);
  int getNumMaps() const { return static_cast<int>(maps_.size()); }
  DllExport BOOL mapSupport(int mp) const;
  // Supporting a channel gives it one texture face per mesh face; the channel count grows as needed.
  DllExport void setMapSupport(int mp, BOOL support = TRUE);
  DllExport void setNumMapVerts(int mp, int ct, BOOL keep = FALSE);
  DllExport int getNumMapVerts(int mp) const;
  DllExport void setNumMapFaces(int mp, int ct, BOOL keep = FALSE, int oldCt = 0);
  DllExport UVVert* mapVerts(int mp) const;
  DllExport TVFace* mapFaces(int mp) const;
  // The channel mp, which must be below getNumMaps().
  DllExport MeshMap& Map(int mp);

  // Specified normals: SpecifyNormals creates an empty set when there is none.
  DllExport void SpecifyNormals();
  DllExport void ClearSpecifiedNormals();
  DllExport MeshNormalSpec* GetSpecifiedNormals();

  DllExport void buildBoundingBox();
  // The box of the vertices (under tm when given); empty for a mesh without vertices.
  DllExport Box3 getBoundingBox(Matrix3* tm = NULL);
  DllExport void FreeAll();

 private:
  void Repoint();
  std::vector<Point3> vertStore_;
  std::vector<Face> faceStore_;
  std::vector<MeshMap> maps_;
  std::unique_ptr<MeshNormalSpec> normalSpec_;
  Box3 bdgBox_;
};
