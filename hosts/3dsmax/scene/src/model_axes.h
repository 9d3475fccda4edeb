// The change from a model file's axes to the host's: the host is Z up and right-handed, and its
// Matrix3 acts on row vectors (rows 0 to 2 the axes, row 3 the translation), where the importer
// gives column-vector 4x4 matrices in the file's axes.
#pragma once

// Project
#include "maxsceneload/scene_description.h"

// Third party
#include <assimp/matrix4x4.h>
#include <assimp/vector3.h>

// Standard library
#include <string>

struct aiScene;

namespace maxscene {

class ModelAxes {
 public:
  // Y up (the importer's own convention, to which it brings OBJ, glTF, Collada, 3DS ...): a
  // quarter turn about X, so that the file's y becomes the host's z and its z the host's -y.
  static ModelAxes YUp();
  // The file's coordinates as they are (formats without an axis convention: STL, PLY, OFF).
  static ModelAxes AsGiven();
  // The convention for a file of that extension (lower case, without the dot), read from the
  // file's own axis settings where the format has them (FBX).
  static ModelAxes ForFile(const std::string& extension, const aiScene& scene);

  // A position or a direction in host axes.
  Vector3 Point(const aiVector3D& p) const;
  Vector3 Direction(const aiVector3D& d) const;
  // A parent-relative node transform in host axes: toHost * local * fromHost.
  aiMatrix4x4 Local(const aiMatrix4x4& local) const;
  // The same transform followed by an object frame given in the file's local axes (a camera's or
  // a light's own axes, which the host fixes: they look down their -Z with +Y up).
  aiMatrix4x4 LocalWithFrame(const aiMatrix4x4& local, const aiMatrix4x4& frame) const;
  // An object frame as a child node of its node: toHost * frame.
  aiMatrix4x4 Frame(const aiMatrix4x4& frame) const;

 private:
  explicit ModelAxes(const aiMatrix4x4& toHost);
  aiMatrix4x4 toHost_;
  aiMatrix4x4 fromHost_;
};

// A column-vector affine matrix as the host's row-vector Matrix3 (its last row is dropped).
Matrix ToHostMatrix(const aiMatrix4x4& m);

// The frame of an object that looks along `forward` with `up` at `position` (all in its node's
// axes): the host's camera and light axes (-Z along forward, +Y towards up) in the node's axes.
// A zero forward looks down -Z; an up along forward is replaced by any perpendicular.
aiMatrix4x4 ObjectFrame(const aiVector3D& position, const aiVector3D& forward, const aiVector3D& up);

}  // namespace maxscene
