// A triangle mesh node: positions, triangle index triples, optional texture coordinates, normals
// (each per vertex, or with their own index triples) and vertex colours, and a material (a
// Diffuse named "default" until another is set).
//
// Bad input is never an exception. validate() compares the arrays with each other and collects
// messages; write() writes the object block when there are triangles and then one "#error" line
// with all messages, so a node without triangles writes only the "#error" line. Indices are not
// checked against their arrays. A wrapper without an interface writes nothing.
#pragma once

#include "lightgeometry.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace qel {

class TriangleObject : public LightGeometry {
 public:
  explicit TriangleObject(std::string name);
  ~TriangleObject() override;

  // Validated: object block (flags, geometry, material), then "#error" with the messages if any.
  void write(qelSceneapi_oo& scene) override;
  // A "#define object" block with a new scene id, flags and geometry, no material and no
  // validation; then the arrays are emptied and every later write is an "instance" of that id.
  void define(qelSceneapi_oo& scene) override;
  // 4 bytes per element of all seven arrays.
  std::uint64_t memory_size() const override;

  void add_vertex(float x, float y, float z);
  void add_triangle(int a, int b, int c);
  void add_uv(float u, float v);
  void add_uv_triangle(int a, int b, int c);
  void add_normal(float x, float y, float z);
  void add_normal_triangle(int a, int b, int c);
  void add_vertex_color(float r, float g, float b);
  void set_flags(std::uint32_t flags) { flags_ = flags; }
  std::uint32_t flags() const { return flags_; }

  // Replace an array by data[0..count) (count elements, not triples); null data with a count
  // of 0 empties it.
  void set_vertices(const float* data, std::size_t count);
  void set_uvs(const float* data, std::size_t count);
  void set_normals(const float* data, std::size_t count);
  void set_triangles(const int* data, std::size_t count);
  void set_normal_triangles(const int* data, std::size_t count);
  void set_uv_triangles(const std::vector<int>& uv_triangles);
  // Take an array over without copying it (a converter builds its arrays and hands them on).
  void set_vertices(std::vector<float>&& data) { vertices_ = std::move(data); }
  void set_uvs(std::vector<float>&& data) { uvs_ = std::move(data); }
  void set_normals(std::vector<float>&& data) { normals_ = std::move(data); }
  void set_triangles(std::vector<int>&& data) { triangles_ = std::move(data); }
  // Hand an array back to the caller (the object's is then empty), so that its storage can be
  // reused for the next object after this one was written.
  std::vector<float> take_vertices() { return std::move(vertices_); }
  std::vector<float> take_uvs() { return std::move(uvs_); }
  std::vector<float> take_normals() { return std::move(normals_); }
  std::vector<int> take_triangles() { return std::move(triangles_); }

  void reserve_vertices(std::size_t count) { vertices_.reserve(count); }
  void reserve_triangles(std::size_t count) { triangles_.reserve(count); }
  void reserve_uvs(std::size_t count) { uvs_.reserve(count); }
  void reserve_uv_triangles(std::size_t count) { uv_triangles_.reserve(count); }
  void reserve_normals(std::size_t count) { normals_.reserve(count); }
  void reserve_normal_triangles(std::size_t count) { normal_triangles_.reserve(count); }

  const std::vector<float>& vertices() const { return vertices_; }
  const std::vector<int>& triangles() const { return triangles_; }
  const std::vector<float>& uvs() const { return uvs_; }
  const std::vector<int>& uv_triangles() const { return uv_triangles_; }
  const std::vector<float>& normals() const { return normals_; }
  const std::vector<int>& normal_triangles() const { return normal_triangles_; }
  const std::vector<float>& vertex_colors() const { return vertex_colors_; }

  // Collects the messages of the arrays that disagree (see errors()); true when there are
  // triangles, so the object can be written. A defined node is valid at once and keeps the
  // messages of its last validation.
  bool validate();
  bool no_errors() const { return messages_.empty(); }
  // The messages of the last validation, run together without separators.
  std::string errors() const { return messages_; }

  // The geometry block: "instance" with the definition's id once defined, else "triangles".
  void write_data(qelSceneapi_oo& scene);
  // "triangles_uv" then "uv_tex", each only when present.
  void write_uv_data(qelSceneapi_oo& scene);
  // "triangles_norm" then "normals", each only when present.
  void write_normal_data(qelSceneapi_oo& scene);
  void clear_arrays();

 private:
  std::vector<float> vertices_;
  std::vector<int> triangles_;
  std::vector<float> uvs_;
  std::vector<int> uv_triangles_;
  std::vector<float> normals_;
  std::vector<int> normal_triangles_;
  std::vector<float> vertex_colors_;
  std::uint32_t flags_ = 0;
  std::string messages_;
};

}  // namespace qel
