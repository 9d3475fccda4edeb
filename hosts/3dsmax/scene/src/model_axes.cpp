// Axis conversion and the row-vector form of the importer's matrices.
#include "model_axes.h"

// Third party
#include <assimp/scene.h>

// Standard library
#include <cmath>

namespace maxscene {

namespace {

aiMatrix4x4 Rows(const aiVector3D& x, const aiVector3D& y, const aiVector3D& z) {
  return aiMatrix4x4(x.x, x.y, x.z, 0.0f, y.x, y.y, y.z, 0.0f, z.x, z.y, z.z, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f);
}

// The unit vector of an FBX axis code (0 x, 1 y, 2 z) and sign.
aiVector3D Axis(int code, int sign) {
  aiVector3D axis(0.0f, 0.0f, 0.0f);
  if (code >= 0 && code <= 2) axis[static_cast<unsigned>(code)] = sign < 0 ? -1.0f : 1.0f;
  return axis;
}

bool MetadataInt(const aiScene& scene, const char* key, int& value) {
  if (scene.mMetaData == nullptr) return false;
  std::int32_t number = 0;
  if (!scene.mMetaData->Get(key, number)) return false;
  value = number;
  return true;
}

}  // namespace

ModelAxes::ModelAxes(const aiMatrix4x4& toHost) : toHost_(toHost), fromHost_(toHost) { fromHost_.Inverse(); }

ModelAxes ModelAxes::YUp() {
  // Host x = file x, host y = -file z, host z = file y.
  return ModelAxes(Rows(aiVector3D(1, 0, 0), aiVector3D(0, 0, -1), aiVector3D(0, 1, 0)));
}

ModelAxes ModelAxes::AsGiven() { return ModelAxes(aiMatrix4x4()); }

ModelAxes ModelAxes::ForFile(const std::string& extension, const aiScene& scene) {
  if (extension == "stl" || extension == "ply" || extension == "off") return AsGiven();
  if (extension == "fbx") {
    // The file names its up, front and coordinate (right) axes; the host wants right x, up z and
    // front -y. Anything that is not a proper rotation falls back to Y up.
    int up = 1, upSign = 1, front = 2, frontSign = 1, coord = 0, coordSign = 1;
    MetadataInt(scene, "UpAxis", up);
    MetadataInt(scene, "UpAxisSign", upSign);
    MetadataInt(scene, "FrontAxis", front);
    MetadataInt(scene, "FrontAxisSign", frontSign);
    MetadataInt(scene, "CoordAxis", coord);
    MetadataInt(scene, "CoordAxisSign", coordSign);
    const aiVector3D right = Axis(coord, coordSign);
    const aiVector3D upward = Axis(up, upSign);
    const aiVector3D forward = Axis(front, frontSign);
    // Rows: where the host's x, y, z come from in the file's axes (x right, y -front, z up).
    const aiMatrix4x4 toHost = Rows(right, -forward, upward);
    if (std::fabs(toHost.Determinant() - 1.0f) < 1e-3f) return ModelAxes(toHost);
    return YUp();
  }
  return YUp();
}

Vector3 ModelAxes::Point(const aiVector3D& p) const {
  const aiVector3D h = toHost_ * p;
  return {h.x, h.y, h.z};
}

Vector3 ModelAxes::Direction(const aiVector3D& d) const {
  const aiVector3D h = aiMatrix3x3(toHost_) * d;
  return {h.x, h.y, h.z};
}

aiMatrix4x4 ModelAxes::Local(const aiMatrix4x4& local) const { return toHost_ * local * fromHost_; }

aiMatrix4x4 ModelAxes::LocalWithFrame(const aiMatrix4x4& local, const aiMatrix4x4& frame) const {
  return toHost_ * local * frame;
}

aiMatrix4x4 ModelAxes::Frame(const aiMatrix4x4& frame) const { return toHost_ * frame; }

Matrix ToHostMatrix(const aiMatrix4x4& m) {
  // Row r of the host matrix is column r of the column-vector matrix.
  return {m.a1, m.b1, m.c1, m.a2, m.b2, m.c2, m.a3, m.b3, m.c3, m.a4, m.b4, m.c4};
}

aiMatrix4x4 ObjectFrame(const aiVector3D& position, const aiVector3D& forward, const aiVector3D& up) {
  aiVector3D back = -forward;
  if (!(back.SquareLength() > 0.0f) || !std::isfinite(back.SquareLength())) back = aiVector3D(0, 0, 1);
  back.Normalize();
  aiVector3D upward = up - back * (up * back);
  if (!(upward.SquareLength() > 1e-12f) || !std::isfinite(upward.SquareLength())) {
    // Any axis not along back will do.
    const aiVector3D other = std::fabs(back.y) < 0.9f ? aiVector3D(0, 1, 0) : aiVector3D(1, 0, 0);
    upward = other - back * (other * back);
  }
  upward.Normalize();
  const aiVector3D right = upward ^ back;
  // Columns: the frame's x, y, z axes and its origin.
  return aiMatrix4x4(right.x, upward.x, back.x, position.x, right.y, upward.y, back.y, position.y, right.z, upward.z,
                     back.z, position.z, 0.0f, 0.0f, 0.0f, 1.0f);
}

}  // namespace maxscene
