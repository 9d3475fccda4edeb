#include "triangleobject.h"

#include "diffuse.h"
#include "material.h"
#include "qelsceneapi_oo.h"

#include <memory>
#include <utility>

namespace qel {

namespace {

// Through a copy, so that data may point into the array it replaces.
template <typename T>
void assign(std::vector<T>& array, const T* data, std::size_t count) {
  // A null pointer empties the array whatever count says, and must not be advanced by a non-zero
  // count.
  if (data == nullptr) count = 0;
  std::vector<T> copy(data, data + count);
  array.swap(copy);
}

}  // namespace

TriangleObject::TriangleObject(std::string name) : LightGeometry(std::move(name)) {
  // Gives every mesh a material of its own from the start, so write has one to emit unless it is
  // later replaced or removed.
  set_material(std::make_shared<Diffuse>("default"));
}

TriangleObject::~TriangleObject() = default;

void TriangleObject::add_vertex(float x, float y, float z) { vertices_.insert(vertices_.end(), {x, y, z}); }

void TriangleObject::add_triangle(int a, int b, int c) { triangles_.insert(triangles_.end(), {a, b, c}); }

void TriangleObject::add_uv(float u, float v) { uvs_.insert(uvs_.end(), {u, v}); }

void TriangleObject::add_uv_triangle(int a, int b, int c) { uv_triangles_.insert(uv_triangles_.end(), {a, b, c}); }

void TriangleObject::add_normal(float x, float y, float z) { normals_.insert(normals_.end(), {x, y, z}); }

void TriangleObject::add_normal_triangle(int a, int b, int c) {
  normal_triangles_.insert(normal_triangles_.end(), {a, b, c});
}

void TriangleObject::add_vertex_color(float r, float g, float b) {
  vertex_colors_.insert(vertex_colors_.end(), {r, g, b});
}

void TriangleObject::set_vertices(const float* data, std::size_t count) { assign(vertices_, data, count); }

void TriangleObject::set_uvs(const float* data, std::size_t count) { assign(uvs_, data, count); }

void TriangleObject::set_normals(const float* data, std::size_t count) { assign(normals_, data, count); }

void TriangleObject::set_triangles(const int* data, std::size_t count) { assign(triangles_, data, count); }

void TriangleObject::set_normal_triangles(const int* data, std::size_t count) {
  assign(normal_triangles_, data, count);
}

void TriangleObject::set_uv_triangles(const std::vector<int>& uv_triangles) { uv_triangles_ = uv_triangles; }

// Counts the elements held, at 4 bytes each for float and int alike. Spare vector capacity is not
// included, and after define the result is 0.
std::uint64_t TriangleObject::memory_size() const {
  const std::uint64_t elements = vertices_.size() + triangles_.size() + uvs_.size() + uv_triangles_.size() +
                                 normals_.size() + normal_triangles_.size() + vertex_colors_.size();
  return 4 * elements;
}

// Collects every mismatch in messages_, but returns false only when there are no triangles. A mesh
// with, say, a wrong normal count is therefore still written, and write reports the message
// afterwards.
bool TriangleObject::validate() {
  // After define the arrays are empty, and the checks below would wrongly report missing
  // triangles.
  if (is_defined()) return true;
  std::string messages;
  if (normals_.empty()) {
    if (!normal_triangles_.empty()) messages += "No normals defined for index";
  } else if (normal_triangles_.empty()) {
    // Without an index there must be one normal per vertex. Both arrays hold three floats per
    // item, so their sizes compare directly.
    if (normals_.size() != vertices_.size()) messages += "Number of normals does not equal number of vertices";
  } else if (normal_triangles_.size() != triangles_.size()) {
    messages += "Normals count does not match number of triangles " + std::to_string(normal_triangles_.size()) +
                " vs " + std::to_string(triangles_.size());
  }
  if (uvs_.empty()) {
    if (!uv_triangles_.empty()) messages += "No uvs defined for index";
  } else if (uv_triangles_.empty()) {
    // One uv pair per vertex: 2 floats against 3.
    if (2 * vertices_.size() != 3 * uvs_.size()) {
      messages += "Number of uvs(" + std::to_string(uvs_.size()) + ")  does not match vertex count(" +
                  std::to_string(vertices_.size()) + ")";
    }
  } else if (triangles_.size() != uv_triangles_.size()) {
    messages += "UV index count does not match triangle count";
  }
  if (!vertex_colors_.empty() && vertex_colors_.size() != vertices_.size()) {
    messages += "VetexColor count does not match number of vertices";
  }
  if (triangles_.empty()) messages += "No triangles defined";
  // Replaces the messages of an earlier check, so a corrected mesh no longer reports them.
  messages_ = std::move(messages);
  return !triangles_.empty();
}

void TriangleObject::write(qelSceneapi_oo& scene) {
  qelScene_api* api = scene.api();
  if (api == nullptr) return;
  if (validate()) {
    api->begin_object(name().c_str(), true);
    api->flags(flags_);
    write_data(scene);
    // Written inside the object, after its geometry and before end_object.
    if (const std::shared_ptr<Material> own = material()) own->write(scene);
    api->end_object();
  }
  // Sent outside the object block, and also when validation kept the object from being written.
  if (!messages_.empty()) scene.error(messages_);
}

// Writes the geometry without validation and without the material; the material follows with each
// later write.
void TriangleObject::define(qelSceneapi_oo& scene) {
  qelScene_api* api = scene.api();
  if (api == nullptr) return;
  api->begin_object(name().c_str(), false);
  const std::int32_t id = scene.new_id();
  api->flags(flags_);
  // Must run before set_defined, or it would write an instance instead of the arrays, and before
  // clear_arrays, which discards them.
  write_data(scene);
  api->end_object();
  clear_arrays();
  // From here on the mesh exists only as this id on the host side; the vertex data is gone.
  set_defined(static_cast<std::uint64_t>(id));
}

void TriangleObject::write_data(qelSceneapi_oo& scene) {
  qelScene_api* api = scene.api();
  if (api == nullptr) return;
  // A defined mesh writes nothing but its id, as its arrays have been released.
  if (is_defined()) {
    api->begin_geometry("instance");
    scene.set_parameter("id", static_cast<int>(id()));
  } else {
    api->begin_geometry("triangles");
    scene.set_vec3_array("vertices", vertices_);
    scene.set_array("triangles", triangles_);
    write_uv_data(scene);
    write_normal_data(scene);
    // Optional, like the uv and normal arrays, whereas vertices and triangles are written even
    // when empty.
    if (!vertex_colors_.empty()) scene.set_vec3_array("vcolors", vertex_colors_);
  }
  api->end_geometry();
}

void TriangleObject::write_uv_data(qelSceneapi_oo& scene) {
  // Left out when empty; the uvs then count as one pair per vertex, the case that validate checks
  // by size.
  if (!uv_triangles_.empty()) scene.set_array("triangles_uv", uv_triangles_);
  // The flat u, v sequence, not as vectors.
  if (!uvs_.empty()) scene.set_array("uv_tex", uvs_);
}

void TriangleObject::write_normal_data(qelSceneapi_oo& scene) {
  if (!normal_triangles_.empty()) scene.set_array("triangles_norm", normal_triangles_);
  if (!normals_.empty()) scene.set_vec3_array("normals", normals_);
}

void TriangleObject::clear_arrays() {
  // swap with empty vectors so that the memory itself is released, not only the contents.
  std::vector<float>().swap(vertices_);
  std::vector<int>().swap(triangles_);
  std::vector<float>().swap(uvs_);
  std::vector<int>().swap(uv_triangles_);
  std::vector<float>().swap(normals_);
  std::vector<int>().swap(normal_triangles_);
  std::vector<float>().swap(vertex_colors_);
}

}  // namespace qel
