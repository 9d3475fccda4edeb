// Control API of geometry objects: describe a triangle mesh in plain values and make the host's
// geometry objects from it, to hand to a node with SetNodeObject (scene_objects.h).
//
// Every maker checks the description first and throws std::invalid_argument naming the face, the
// corner and the index that lies outside its array (or the count that does not match), so a bad
// description never becomes an object.
#pragma once

// Host SDK
#include "geom/point3.h"
#include "maxtypes.h"

// Standard library
#include <array>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class Mesh;
class Object;

namespace hostrt {

struct MeshDescription {
  struct FaceDesc {
    std::array<int, 3> v{0, 0, 0};
    DWORD smGroup = 1;
    MtlID matId = 0;
  };
  // One map channel: its vertices and one texture face (three map-vertex indices) per mesh face.
  struct MapChannel {
    int channel = 1;
    std::vector<Point3> vertices;
    std::vector<std::array<int, 3>> faces;
  };
  // Specified normals: the normals with their explicit flags, and per mesh face the normal index of
  // each corner (-1: the corner has none).
  struct SpecifiedNormals {
    std::vector<Point3> normals;
    std::vector<bool> explicitFlags;
    std::vector<std::array<int, 3>> faces;
  };

  std::vector<Point3> vertices;
  std::vector<FaceDesc> faces;
  std::vector<MapChannel> maps;
  std::optional<SpecifiedNormals> specifiedNormals;
};

// Fills mesh from the description (replacing what it held).
void BuildMesh(const MeshDescription& description, Mesh& mesh);

// Class ids of the kinds below.
constexpr ulong kBoxClassPartA = 0x00000010;
constexpr ulong kBoneClassPartA = 0x28BF6E8D;
constexpr ulong kBoneClassPartB = 0x2ECCA840;
constexpr ulong kFilteredClassPartA = 0x608B1C8F;
constexpr ulong kFilteredClassPartB = 0x2F0B0D2D;

// An editable mesh: a TriObject (class (9, 0)) that is its own triangle form.
std::unique_ptr<Object> MakeEditableMesh(const MeshDescription& description);
// A procedural geometry object (class (0x10, 0), a box) that converts to a triangle object only as
// a temporary copy, which the caller releases with DeleteMe (counted by LiveTemporaryCount).
std::unique_ptr<Object> MakeConvertibleGeometry(const MeshDescription& description);
// The host's bone object (class (0x28BF6E8D, 0x2ECCA840)), converting like the above.
std::unique_ptr<Object> MakeBoneObject(const MeshDescription& description);
// Geometry of class (0x608B1C8F, 0x2F0B0D2D), converting like the above.
std::unique_ptr<Object> MakeFilteredGeometry(const MeshDescription& description);
// Geometry that cannot convert to a triangle object; the mesh only gives its bounding boxes.
std::unique_ptr<Object> MakeNonConvertibleGeometry(const MeshDescription& description);

// One key of a deformable mesh.
struct DeformableKey {
  TimeValue time = 0;
  MeshDescription mesh;
};
// A deformable mesh (IsDeformable 1) whose mesh changes at its keys, converting like the above.
// Stepped (interpolate false): the mesh of the last key at or before t (the first key before it);
// valid from its key to the tick before the next key (the first key's stretch starts at minus
// infinity, the last one's runs to plus infinity). Interpolated: between two keys of the same
// vertex count the vertices move linearly and the validity is [t, t]; at and outside the keys it is
// as for stepped keys. One key: valid for all time. Refuses an empty list or two keys at one time.
std::unique_ptr<Object> MakeDeformableMesh(std::vector<DeformableKey> keys, bool interpolate = false);

}  // namespace hostrt
