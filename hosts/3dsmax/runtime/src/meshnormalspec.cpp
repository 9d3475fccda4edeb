// Own header
#include <MeshNormalSpec.h>

MeshNormalSpec::MeshNormalSpec() = default;

MeshNormalSpec::~MeshNormalSpec() = default;

Interface_ID MeshNormalSpec::GetID() { return MESH_NORMAL_SPEC_INTERFACE; }

bool MeshNormalSpec::SetNumFaces(int numFaces) {
  // A negative count is treated as zero, because cast straight to size_t it would ask for an
  // enormous array.
  faces_.resize(numFaces > 0 ? static_cast<std::size_t>(numFaces) : 0u);
  return true;
}

bool MeshNormalSpec::SetNumNormals(int numNormals) {
  const std::size_t count = numNormals > 0 ? static_cast<std::size_t>(numNormals) : 0u;
  normals_.resize(count);
  // Runs parallel to normals_ and must keep the same length. Added entries start at 0, while
  // SetNormal stores 1 for the normals it adds.
  explicit_.resize(count, 0);
  return true;
}

Point3& MeshNormalSpec::GetNormal(int face, int corner) {
  const int id = GetNormalIndex(face, corner);
  if (id < 0 || id >= GetNumNormals()) {
    // Reset on each miss, since an earlier caller may have written through the returned reference.
    none_ = Point3(0.0f, 0.0f, 0.0f);
    return none_;
  }
  return normals_[static_cast<std::size_t>(id)];
}

void MeshNormalSpec::SetNormal(int face, int corner, Point3& normal) {
  if (face < 0 || face >= GetNumFaces() || corner < 0 || corner > 2) {
    return;
  }
  // Appends instead of overwriting, because other corners may share the old normal's index. With 4
  // normals stored, the new one gets index 5 - 1 = 4.
  normals_.push_back(normal);
  explicit_.push_back(1);
  faces_[static_cast<std::size_t>(face)].SpecifyNormalID(corner, GetNumNormals() - 1);
}

int MeshNormalSpec::GetNormalIndex(int face, int corner) {
  if (face < 0 || face >= GetNumFaces() || corner < 0 || corner > 2) {
    return -1;
  }
  return faces_[static_cast<std::size_t>(face)].GetNormalID(corner);
}

void MeshNormalSpec::SetNormalIndex(int face, int corner, int normalIndex) {
  if (face < 0 || face >= GetNumFaces() || corner < 0 || corner > 2) {
    return;
  }
  faces_[static_cast<std::size_t>(face)].SpecifyNormalID(corner, normalIndex);
}

void MeshNormalSpec::ClearAndFree() {
  faces_.clear();
  normals_.clear();
  explicit_.clear();
}
