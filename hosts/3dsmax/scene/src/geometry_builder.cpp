// Builder of geometry objects (editable meshes, convertible, non-convertible, bone, filtered and
// deformable objects) through the runtime's geometry control API.
#include "maxsceneload/scene_builders.h"

// Host SDK and control API
#include "hostrt/geometry_objects.h"
#include "object.h"

// Standard library
#include <stdexcept>

namespace maxscene {

namespace {

Point3 ToPoint3(const Vector3& v) { return Point3(v[0], v[1], v[2]); }

// Copies the description field by field and checks neither index ranges nor counts. A
// std::invalid_argument that the runtime throws over the result is turned into an error text by
// BuildGeometryObject.
hostrt::MeshDescription ToMeshDescription(const MeshDesc& mesh) {
  hostrt::MeshDescription out;
  for (const Vector3& v : mesh.vertices) out.vertices.push_back(ToPoint3(v));
  for (const FaceDesc& face : mesh.faces) {
    hostrt::MeshDescription::FaceDesc made;
    for (std::size_t c = 0; c < 3; ++c) made.v[c] = static_cast<int>(face.v[c]);
    made.smGroup = face.smoothing;
    made.matId = face.materialId;
    out.faces.push_back(made);
  }
  for (const MapChannelDesc& channel : mesh.mapChannels) {
    hostrt::MeshDescription::MapChannel made;
    made.channel = channel.channel;
    for (const Vector3& v : channel.vertices) made.vertices.push_back(ToPoint3(v));
    for (const auto& face : channel.faces) {
      made.faces.push_back({static_cast<int>(face[0]), static_cast<int>(face[1]), static_cast<int>(face[2])});
    }
    out.maps.push_back(std::move(made));
  }
  // Specified normals are optional: without them out.specifiedNormals keeps its default.
  if (mesh.normals) {
    hostrt::MeshDescription::SpecifiedNormals normals;
    for (const Vector3& n : mesh.normals->normals) normals.normals.push_back(ToPoint3(n));
    normals.explicitFlags = mesh.normals->explicitFlags;
    for (const auto& face : mesh.normals->faces) normals.faces.push_back({face[0], face[1], face[2]});
    out.specifiedNormals = std::move(normals);
  }
  return out;
}

}  // namespace

// Converts the mesh once, then hands it to the maker for its kind. A std::invalid_argument from
// the runtime becomes null with `error` set; other exceptions pass through to the caller. The
// context is unnamed because geometry refers to no texture or material.
std::unique_ptr<Object> BuildGeometryObject(const GeometryDesc& geometry, BuildContext&, std::string& error) {
  try {
    const hostrt::MeshDescription mesh = ToMeshDescription(geometry.mesh);
    switch (geometry.kind) {
      case GeometryKind::mesh:
        return hostrt::MakeEditableMesh(mesh);
      case GeometryKind::convertible:
        return hostrt::MakeConvertibleGeometry(mesh);
      case GeometryKind::nonConvertible:
        return hostrt::MakeNonConvertibleGeometry(mesh);
      case GeometryKind::bone:
        return hostrt::MakeBoneObject(mesh);
      case GeometryKind::filtered:
        return hostrt::MakeFilteredGeometry(mesh);
      case GeometryKind::deformable: {
        std::vector<hostrt::DeformableKey> keys;
        for (const DeformFrameDesc& frame : geometry.frames) {
          hostrt::DeformableKey key;
          key.time = frame.time;
          // Each key starts as a full copy of the base mesh and then only has its positions
          // replaced, so faces, map channels and normals are the same at every key.
          key.mesh = mesh;
          // The index runs over the frame's vertices, so a frame must not have more of them than
          // the base mesh. With 8 base vertices and 6 in the frame, vertices 6 and 7 would keep
          // their base positions.
          for (std::size_t i = 0; i < frame.vertices.size(); ++i) key.mesh.vertices[i] = ToPoint3(frame.vertices[i]);
          keys.push_back(std::move(key));
        }
        return hostrt::MakeDeformableMesh(std::move(keys), geometry.interpolate);
      }
    }
  } catch (const std::invalid_argument& refusal) {
    error = std::string("its mesh is refused by the runtime: ") + refusal.what();
  }
  return nullptr;
}

}  // namespace maxscene
