// Host transforms that tests of the host runtime and of the plug-in build scenes with.
#pragma once

// Host SDK
#include <geom/matrix3.h>
#include <geom/point3.h>

namespace hosttest {

// The identity with its translation row set to (x, y, z).
inline Matrix3 Translation(float x, float y, float z) {
  Matrix3 m;
  m.IdentityMatrix();
  m.SetTrans(Point3(x, y, z));
  return m;
}

}  // namespace hosttest
