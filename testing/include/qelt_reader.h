// A reader of qelT mesh files for tests, written from the file format: it checks the header
// (magic, version, frame-record fields, reserved bytes, size field), the order of the tags, their
// byte counts against each other and the frame records against the arrays, and returns the
// arrays. An interleaved file keeps the size field and frame records of the separate arrays it was
// made from, so there the size field is only checked to cover the frame records, the triangles and
// at least one position, and the frame records are not compared with the arrays. Any violation, and any count that runs
// past the end of the input, throws FormatError naming the byte offset and what was expected; the reader never reads
// outside its input.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace qelt {

class FormatError : public std::runtime_error {
 public:
  FormatError(std::uint64_t offset, const std::string& expectation);
  std::uint64_t offset() const { return offset_; }

 private:
  std::uint64_t offset_;
};

enum TagNumber : std::uint32_t {
  kTriangles = 1,
  kPositions = 2,
  kNormals = 3,
  kNormalIndices = 4,
  kUvs = 5,
  kUvIndices = 6,
  kVertexExtra = 7,
  kInterleaved = 8,
  kFrames = 9,
};

struct Frame {
  std::int32_t index;
  float time;
  std::uint32_t first_triangle, triangle_count;
  std::uint32_t first_vertex, vertex_count;
  std::uint32_t first_normal, normal_count;
  std::uint32_t first_uv, uv_count;
};

struct TagEntry {
  std::uint32_t number;
  std::uint64_t offset;  // of the tag's number field
  std::uint32_t byte_count;
};

struct File {
  std::uint32_t version = 0;
  bool has_frames = false;
  std::uint32_t frames_offset = 0;
  float bounds_min[3] = {0, 0, 0};
  float bounds_max[3] = {0, 0, 0};
  std::uint64_t size = 0;      // the header's size field
  std::vector<TagEntry> tags;  // in file order

  std::vector<Frame> frames;
  std::vector<std::uint32_t> triangles;  // 3 per triangle
  std::vector<float> positions;          // 3 per vertex
  std::vector<float> normals;
  std::vector<std::uint32_t> normal_indices;
  std::vector<float> uvs;  // 2 per uv
  std::vector<std::uint32_t> uv_indices;
  std::vector<float> vertex_extra;
  std::vector<float> interleaved;  // 8 per vertex

  bool has_tag(std::uint32_t number) const;
  std::vector<std::uint32_t> tag_order() const;
  bool interleaved_layout() const { return has_tag(kInterleaved); }
  // Vertices in the position or interleaved array.
  std::size_t vertex_count() const;
};

File read(std::string_view bytes);
// Reads the whole file; a file that cannot be opened throws std::runtime_error.
File read_file(const std::string& path);

}  // namespace qelt
