// Specified (user or explicit) normals of a mesh: a normal array with explicit flags and, per
// mesh face, the normal index of each corner (-1 where the corner has none).
//
// Lookups by face or normal outside the arrays answer -1, false or a zero normal; they never read
// outside the storage.
#pragma once

#include "baseinterface.h"
#include "geom/point3.h"
#include "maxtypes.h"

#include <vector>

#define MESH_NORMAL_SPEC_INTERFACE Interface_ID(0xa4e770b, 0x47aa3cf9)

class MeshNormalFace : public MaxHeapOperators {
 public:
  MeshNormalFace() : mNormalID{-1, -1, -1}, mSpecified(0) {}
  int GetNormalID(int corner) const { return mNormalID[corner]; }
  void SetNormalID(int corner, int norm) { mNormalID[corner] = norm; }
  int* GetNormalIDArray() { return mNormalID; }
  bool GetSpecified(int corner) const { return (mSpecified & (1 << corner)) != 0; }
  void SetSpecified(int corner, bool value = true) {
    mSpecified = value ? char(mSpecified | (1 << corner)) : char(mSpecified & ~(1 << corner));
  }
  void SpecifyNormalID(int corner, int norm) {
    mNormalID[corner] = norm;
    SetSpecified(corner);
  }
  void SpecifyAll(bool value = true) { mSpecified = value ? char(7) : char(0); }
  void Clear() {
    mNormalID[0] = mNormalID[1] = mNormalID[2] = -1;
    mSpecified = 0;
  }

 private:
  int mNormalID[3];
  char mSpecified;
};

class MeshNormalSpec : public BaseInterface {
 public:
  DllExport MeshNormalSpec();
  DllExport ~MeshNormalSpec() override;

  DllExport Interface_ID GetID() override;

  DllExport bool SetNumFaces(int numFaces);
  int GetNumFaces() const { return static_cast<int>(faces_.size()); }
  DllExport bool SetNumNormals(int numNormals);
  int GetNumNormals() const { return static_cast<int>(normals_.size()); }

  Point3& Normal(int normID) { return normals_[normID]; }
  Point3* GetNormalArray() { return normals_.data(); }
  bool GetNormalExplicit(int normID) const { return normID >= 0 && normID < GetNumNormals() && explicit_[normID] != 0; }
  void SetNormalExplicit(int normID, bool value) {
    if (normID >= 0 && normID < GetNumNormals()) explicit_[normID] = value ? 1 : 0;
  }
  MeshNormalFace& Face(int i) { return faces_[i]; }
  MeshNormalFace* GetFaceArray() { return faces_.data(); }

  // The normal of a face corner (a zero normal when the corner has none).
  DllExport Point3& GetNormal(int face, int corner);
  // Stores normal as a new explicit normal and points the corner at it.
  DllExport void SetNormal(int face, int corner, Point3& normal);
  // The corner's normal index, -1 for none or a face or corner outside the arrays.
  DllExport int GetNormalIndex(int face, int corner);
  DllExport void SetNormalIndex(int face, int corner, int normalIndex);
  DllExport void ClearAndFree();

 private:
  std::vector<MeshNormalFace> faces_;
  std::vector<Point3> normals_;
  std::vector<char> explicit_;
  Point3 none_;
};
