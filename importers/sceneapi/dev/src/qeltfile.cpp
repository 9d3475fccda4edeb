#include "qeltfile.h"

#include "utf8path.h"

#include <cstring>
#include <limits>
#include <vector>

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
#error "qelT files are written straight from memory, which needs a little-endian host"
#endif

#if defined(__SSE__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 1)
#include <xmmintrin.h>
#define QEL_BOUNDS_SSE 1
#else
#define QEL_BOUNDS_SSE 0
#endif

const std::string mesh_file_extension = ".qelT";

namespace {

constexpr std::uint32_t kVersion = 3;
constexpr std::size_t kHeaderSize = 64;
constexpr float kFar = 1e20f;

enum Tag : std::uint32_t {
  kTriangles = 1,
  kVertices = 2,
  kNormals = 3,
  kNormalTriangles = 4,
  kUvs = 5,
  kUvTriangles = 6,
  kVertexExtra = 7,
  kInterleaved = 8,
  kFrames = 9,
};

// A run of floats, `count` entries of `width` floats each.
struct Span {
  const float* data;
  std::uint64_t count;
};

// Where the positions and normals are read from: the record's own arrays, or the frames' arrays
// one after the other.
struct Arrays {
  std::vector<Span> positions;
  std::vector<Span> normals;
  bool normals_present = false;

  static Arrays of_record(const MeshRecord& record) {
    Arrays arrays;
    if (record.vertices != nullptr) arrays.positions.push_back({record.vertices, record.vertex_count});
    if (record.normals != nullptr) arrays.normals.push_back({record.normals, record.normal_count});
    arrays.normals_present = record.normals != nullptr;
    return arrays;
  }

  static Arrays of_frames(const MeshFrameArrays* frames, std::size_t count) {
    Arrays arrays;
    for (std::size_t i = 0; i < count; ++i) {
      if (frames[i].vertex_count > 0) arrays.positions.push_back({frames[i].vertices, frames[i].vertex_count});
      if (frames[i].normal_count > 0) arrays.normals.push_back({frames[i].normals, frames[i].normal_count});
    }
    arrays.normals_present = !arrays.normals.empty();
    return arrays;
  }
};

// One tag's data, in one or more pieces written back to back.
struct PendingTag {
  std::uint32_t tag;
  std::uint64_t byte_count;
  std::vector<Span> pieces;  // of `width` floats (or 32-bit indices) an entry
  int width;
};

const char* shown(const char* path) { return path != nullptr ? path : ""; }

// With frame arrays the positions are theirs, not the record's.
bool has_content(const MeshRecord& record, const Arrays* frames = nullptr) {
  const bool positions =
      frames != nullptr ? !frames->positions.empty() : record.vertices != nullptr || record.interleaved != nullptr;
  if (!positions || record.vertex_count == 0) {
    std::fprintf(stderr, "Cannot write qelT triangle mesh without vertices\n");
    return false;
  }
  if (record.triangles == nullptr || record.triangle_count == 0) {
    std::fprintf(stderr, "Cannot write qelT triangle mesh without triangles\n");
    return false;
  }
  return true;
}

// Strict comparisons: a NaN never widens the box, and an axis whose values all lie beyond
// +-1e20 keeps the starting value there.
float smaller(float value, float bound) { return value < bound ? value : bound; }
float greater(float value, float bound) { return value > bound ? value : bound; }

// The first coordinate of the axis that equals zero (+0 or -0); 0 when there is none.
float first_zero(const std::vector<Span>& positions, int axis) {
  for (const Span& span : positions) {
    for (std::uint64_t i = 0; i < span.count; ++i) {
      if (span.data[3 * i + axis] == 0.0f) return span.data[3 * i + axis];
    }
  }
  return 0.0f;
}

// The running bounds of positions met in order: twelve lanes (lane k holds axis k % 3) that take
// the positions four at a time, the positions left over one by one, and at the end the two
// boxes merged. Positions may come in several calls of any length, so that a save can take them
// piece by piece as it writes them: a block always starts at a position, so lane k keeps axis k % 3.
class PackedBounds {
 public:
  PackedBounds() {
    for (int k = 0; k < kLanes; ++k) {
      low_[k] = kFar;
      high_[k] = -kFar;
    }
    for (int axis = 0; axis < 3; ++axis) {
      minimum_[axis] = kFar;
      maximum_[axis] = -kFar;
    }
  }

  // On x86 the lanes are three SSE registers: the minimum and maximum instructions return their
  // second operand when the first is a NaN, which is the strict comparison of smaller/greater.
  void add(const float* points, std::uint64_t count) {
    const std::uint64_t blocks = count / 4;
#if QEL_BOUNDS_SSE
    __m128 low0 = _mm_loadu_ps(low_), low1 = _mm_loadu_ps(low_ + 4), low2 = _mm_loadu_ps(low_ + 8);
    __m128 high0 = _mm_loadu_ps(high_), high1 = _mm_loadu_ps(high_ + 4), high2 = _mm_loadu_ps(high_ + 8);
    for (std::uint64_t b = 0; b < blocks; ++b) {
      const float* block = points + kLanes * b;
      const __m128 a = _mm_loadu_ps(block);
      const __m128 c = _mm_loadu_ps(block + 4);
      const __m128 d = _mm_loadu_ps(block + 8);
      low0 = _mm_min_ps(a, low0);
      low1 = _mm_min_ps(c, low1);
      low2 = _mm_min_ps(d, low2);
      high0 = _mm_max_ps(a, high0);
      high1 = _mm_max_ps(c, high1);
      high2 = _mm_max_ps(d, high2);
    }
    _mm_storeu_ps(low_, low0);
    _mm_storeu_ps(low_ + 4, low1);
    _mm_storeu_ps(low_ + 8, low2);
    _mm_storeu_ps(high_, high0);
    _mm_storeu_ps(high_ + 4, high1);
    _mm_storeu_ps(high_ + 8, high2);
#else
    for (std::uint64_t b = 0; b < blocks; ++b) {
      const float* block = points + kLanes * b;
      for (int k = 0; k < kLanes; ++k) {
        low_[k] = smaller(block[k], low_[k]);
        high_[k] = greater(block[k], high_[k]);
      }
    }
#endif
    for (std::uint64_t i = 4 * blocks; i < count; ++i) {
      for (int axis = 0; axis < 3; ++axis) {
        minimum_[axis] = smaller(points[3 * i + axis], minimum_[axis]);
        maximum_[axis] = greater(points[3 * i + axis], maximum_[axis]);
      }
    }
  }

  // The box of all the positions, which were all added.
  void finish(const std::vector<Span>& positions, float minimum[3], float maximum[3]) const {
    for (int axis = 0; axis < 3; ++axis) {
      minimum[axis] = minimum_[axis];
      maximum[axis] = maximum_[axis];
    }
    for (int k = 0; k < kLanes; ++k) {
      minimum[k % 3] = smaller(low_[k], minimum[k % 3]);
      maximum[k % 3] = greater(high_[k], maximum[k % 3]);
    }
    // Of equal values the strict comparison keeps the first one met. The lanes meet the positions
    // out of order, which changes nothing but the sign of a zero bound: that one is the sign of
    // the axis's first zero.
    for (int axis = 0; axis < 3; ++axis) {
      if (minimum[axis] != 0.0f && maximum[axis] != 0.0f) continue;
      const float zero = first_zero(positions, axis);
      if (minimum[axis] == 0.0f) minimum[axis] = zero;
      if (maximum[axis] == 0.0f) maximum[axis] = zero;
    }
  }

 private:
  static constexpr int kLanes = 12;
  float low_[kLanes];
  float high_[kLanes];
  float minimum_[3];
  float maximum_[3];
};

void bounding_box(const MeshRecord& record, const Arrays& arrays, float minimum[3], float maximum[3]) {
  for (int axis = 0; axis < 3; ++axis) {
    minimum[axis] = kFar;
    maximum[axis] = -kFar;
  }
  if (!arrays.positions.empty()) {
    PackedBounds bounds;
    for (const Span& span : arrays.positions) bounds.add(span.data, span.count);
    bounds.finish(arrays.positions, minimum, maximum);
    return;
  }
  for (std::uint64_t i = 0; i < record.vertex_count; ++i) {
    const float* point = record.interleaved + 8 * i;
    for (int axis = 0; axis < 3; ++axis) {
      minimum[axis] = smaller(point[axis], minimum[axis]);
      maximum[axis] = greater(point[axis], maximum[axis]);
    }
  }
}

// 64 without frame records; with them the header and every array's data, the tags' own number
// and count fields left out.
std::uint64_t size_field(const MeshRecord& record, const Arrays& arrays) {
  if (record.frames == nullptr) return kHeaderSize;
  std::uint64_t size =
      kHeaderSize + 40ull * record.frame_count + 12ull * record.triangle_count + 12ull * record.vertex_count;
  if (arrays.normals_present) {
    size += 12ull * record.normal_count;
    if (record.normal_triangles != nullptr) size += 12ull * record.triangle_count;
  }
  if (record.uvs != nullptr) {
    size += 8ull * record.uv_count;
    if (record.uv_triangles != nullptr) size += 12ull * record.triangle_count;
  }
  if (record.vertex_extra != nullptr) size += 12ull * record.vertex_count;
  return size;
}

void put_u32(unsigned char* at, std::uint32_t value) { std::memcpy(at, &value, 4); }

void put_box(unsigned char header[kHeaderSize], const float minimum[3], const float maximum[3]) {
  std::memcpy(header + 16, minimum, 12);
  std::memcpy(header + 28, maximum, 12);
}

// Without `with_box` the box fields hold the starting values until the box is written later.
void fill_header(const MeshRecord& record, const Arrays& arrays, bool with_box, unsigned char header[kHeaderSize]) {
  std::memset(header, 0, kHeaderSize);
  std::memcpy(header, "qelT", 4);
  put_u32(header + 4, kVersion);
  const bool frames = record.frames != nullptr;
  put_u32(header + 8, frames ? 1 : 0);
  // The frame-record tag begins directly after the header.
  put_u32(header + 12, frames ? static_cast<std::uint32_t>(kHeaderSize) : 0);
  float minimum[3] = {kFar, kFar, kFar};
  float maximum[3] = {-kFar, -kFar, -kFar};
  if (with_box) bounding_box(record, arrays, minimum, maximum);
  put_box(header, minimum, maximum);
  const std::uint64_t size = size_field(record, arrays);
  std::memcpy(header + 40, &size, 8);
}

// A tag of one array: `count` entries of `width` 4-byte values at data.
PendingTag whole(const void* data, std::uint32_t tag, std::uint64_t count, int width) {
  return {tag, 4ull * width * count, {{static_cast<const float*>(data), count}}, width};
}

std::vector<PendingTag> layout(const MeshRecord& record, const Arrays& arrays, bool interleaved) {
  std::vector<PendingTag> tags;
  if (record.frames != nullptr) tags.push_back(whole(record.frames, kFrames, record.frame_count, 10));
  tags.push_back(whole(record.triangles, kTriangles, record.triangle_count, 3));
  if (interleaved) {
    tags.push_back(whole(record.interleaved, kInterleaved, record.vertex_count, 8));
    return tags;
  }
  tags.push_back({kVertices, 12ull * record.vertex_count, arrays.positions, 3});
  if (arrays.normals_present) {
    tags.push_back({kNormals, 12ull * record.normal_count, arrays.normals, 3});
    if (record.normal_triangles != nullptr) {
      tags.push_back(whole(record.normal_triangles, kNormalTriangles, record.triangle_count, 3));
    }
  }
  if (record.uvs != nullptr) {
    tags.push_back(whole(record.uvs, kUvs, record.uv_count, 2));
    if (record.uv_triangles != nullptr) {
      tags.push_back(whole(record.uv_triangles, kUvTriangles, record.triangle_count, 3));
    }
  }
  if (record.vertex_extra != nullptr) {
    tags.push_back(whole(record.vertex_extra, kVertexExtra, record.vertex_count, 3));
  }
  return tags;
}

// Where the header's box comes from: a pass over the positions before the header goes out, or,
// in a file that the save opened itself, the positions as they are written, each piece while it
// is still in the cache, and the box written into the header at the end. The second form spares
// a whole extra read of the positions from memory.
enum class BoxPass { before_writing, while_writing };

// Positions per piece of a tag 2 written with its box: a whole number of blocks of four, small
// enough to stay in the cache between the box and the write.
constexpr std::uint64_t kBoxPiecePositions = 16384;

bool write_tag_head(std::uint32_t tag, std::uint32_t byte_count, FILE* stream) {
  if (stream == nullptr || std::fwrite(&tag, 4, 1, stream) != 1) {
    std::fprintf(stderr, "Failed writing tag data [%d]\n", static_cast<int>(tag));
    return false;
  }
  if (std::fwrite(&byte_count, 4, 1, stream) != 1) {
    std::fprintf(stderr, "Failed writing tag data (%d)\n", static_cast<int>(tag));
    return false;
  }
  return true;
}

bool tag_data_failed(std::uint32_t tag) {
  std::fprintf(stderr, "Failed writing tag data {%d}\n", static_cast<int>(tag));
  return false;
}

// A tag's data, its pieces one after the other straight from the caller's memory. A tag of no
// bytes writes no block.
bool write_pieces(const PendingTag& tag, FILE* stream) {
  if (!write_tag_head(tag.tag, static_cast<std::uint32_t>(tag.byte_count), stream)) return false;
  if (tag.byte_count == 0) return true;
  for (const Span& piece : tag.pieces) {
    const std::uint64_t bytes = 4ull * tag.width * piece.count;
    if (bytes == 0) continue;
    if (piece.data == nullptr || std::fwrite(piece.data, bytes, 1, stream) != 1) return tag_data_failed(tag.tag);
  }
  return true;
}

// Tag 2 piece by piece, straight from the caller's memory, each piece added to the box just
// before it goes out.
bool write_positions_with_box(const std::vector<Span>& positions, std::uint64_t count, FILE* stream,
                              PackedBounds& box) {
  if (!write_tag_head(kVertices, static_cast<std::uint32_t>(12 * count), stream)) return false;
  for (const Span& span : positions) {
    for (std::uint64_t done = 0; done < span.count;) {
      const std::uint64_t piece = span.count - done < kBoxPiecePositions ? span.count - done : kBoxPiecePositions;
      box.add(span.data + 3 * done, piece);
      if (std::fwrite(span.data + 3 * done, 12 * piece, 1, stream) != 1) return tag_data_failed(kVertices);
      done += piece;
    }
  }
  return true;
}

// The box of the positions into the header at `start`, after everything else was written out.
bool write_box_later(const Arrays& arrays, const PackedBounds& box, long start, FILE* stream) {
  float minimum[3];
  float maximum[3];
  box.finish(arrays.positions, minimum, maximum);
  unsigned char header[kHeaderSize];
  put_box(header, minimum, maximum);
  return std::fseek(stream, start + 16, SEEK_SET) == 0 && std::fwrite(header + 16, 24, 1, stream) == 1 &&
         std::fflush(stream) == 0 && std::ferror(stream) == 0;
}

// frames, when given, holds the positions and normals instead of the record (separate layout only).
bool write_record(MeshRecord* record, FILE* stream, const char* path, std::uint32_t interleave, BoxPass pass,
                  const Arrays* frames = nullptr) {
  if (record == nullptr || stream == nullptr) {
    std::fprintf(stderr, "Cannot write qelT triangle mesh to \"%s\" without a record and a stream\n", shown(path));
    return false;
  }
  if (!has_content(*record, frames)) return false;
  const Arrays arrays = frames != nullptr ? *frames : Arrays::of_record(*record);
  const bool interleaved = frames == nullptr && (record->interleaved != nullptr || (interleave & 1u) != 0);
  // Only positions written as tag 2, and more of them than one piece, are worth the later box;
  // the stream must tell where the header starts.
  const long start = pass == BoxPass::while_writing ? std::ftell(stream) : -1;
  const bool box_later =
      start >= 0 && !interleaved && !arrays.positions.empty() && record->vertex_count > kBoxPiecePositions;
  // The header describes the record before any interleaving.
  unsigned char header[kHeaderSize];
  fill_header(*record, arrays, !box_later, header);
  if (interleaved && interleave_mesh_record(record) == nullptr) {
    std::fprintf(stderr, "Failed interleaving qelT triangle mesh for \"%s\"\n", shown(path));
    return false;
  }
  const std::vector<PendingTag> tags = layout(*record, arrays, interleaved);
  for (const PendingTag& tag : tags) {
    if (tag.byte_count > std::numeric_limits<std::uint32_t>::max()) {
      std::fprintf(stderr, "Cannot write qelT tag %u to \"%s\": %llu bytes do not fit its 32-bit byte count\n",
                   static_cast<unsigned>(tag.tag), shown(path), static_cast<unsigned long long>(tag.byte_count));
      return false;
    }
  }
  if (std::fwrite(header, kHeaderSize, 1, stream) != 1) {
    std::fprintf(stderr, "Failed writing header to \"%s\"\n", shown(path));
    return false;
  }
  PackedBounds box;
  for (const PendingTag& tag : tags) {
    const bool written = box_later && tag.tag == kVertices
                             ? write_positions_with_box(arrays.positions, record->vertex_count, stream, box)
                             : write_pieces(tag, stream);
    if (!written) return false;
  }
  if (std::fflush(stream) != 0 || std::ferror(stream) != 0) {
    std::fprintf(stderr, "Failed writing qelT data to \"%s\"\n", shown(path));
    return false;
  }
  if (box_later && !write_box_later(arrays, box, start, stream)) {
    std::fprintf(stderr, "Failed writing header to \"%s\"\n", shown(path));
    return false;
  }
  return true;
}

bool save(MeshRecord* record, const char* path, std::uint32_t interleave, const char* mode,
          const Arrays* frames = nullptr) {
  if (record == nullptr) {
    std::fprintf(stderr, "Cannot write qelT triangle mesh without a record to \"%s\"\n", shown(path));
    return false;
  }
  if (!has_content(*record, frames)) return false;
  FILE* stream = path != nullptr ? qel::open_utf8_path(path, mode) : nullptr;
  if (stream == nullptr) {
    std::fprintf(stderr, "Failed opening \"%s\" for writing!\n", shown(path));
    return false;
  }
  // The file is the save's own, so its header can be finished after the arrays.
  const bool written = write_record(record, stream, path, interleave, BoxPass::while_writing, frames);
  const bool closed = std::fclose(stream) == 0;
  // One message per failure: a close that fails after a failed write adds none.
  if (written && !closed) std::fprintf(stderr, "Failed closing \"%s\" after writing\n", shown(path));
  return written && closed;
}

}  // namespace

bool write_mesh_tag(const void* data, std::uint32_t tag, std::uint32_t byte_count, FILE* stream) {
  if (!write_tag_head(tag, byte_count, stream)) return false;
  // An empty array is an empty tag: there is no block to write.
  if (byte_count == 0) return true;
  if (data == nullptr || std::fwrite(data, byte_count, 1, stream) != 1) return tag_data_failed(tag);
  return true;
}

bool write_mesh_record(MeshRecord* record, FILE* stream, const char* path, std::uint32_t interleave) {
  // A stream of the caller's may be a pipe or opened for appending: the box goes first.
  return write_record(record, stream, path, interleave, BoxPass::before_writing);
}

bool save_mesh_record(MeshRecord* record, const char* path, std::uint32_t interleave) {
  return save(record, path, interleave, "wb+");
}

bool save_new_mesh_record(MeshRecord* record, const char* path, std::uint32_t interleave) {
  // "x": exclusive creation, so that an existing entry of that name is left alone.
  return save(record, path, interleave, "wb+x");
}

bool save_new_mesh_frames(MeshRecord* record, const MeshFrameArrays* frames, std::size_t count, const char* path) {
  if (record == nullptr) {
    std::fprintf(stderr, "Cannot write qelT triangle mesh without a record to \"%s\"\n", shown(path));
    return false;
  }
  std::uint64_t positions = 0;
  std::uint64_t normals = 0;
  for (std::size_t i = 0; i < count; ++i) {
    positions += frames[i].vertex_count;
    normals += frames[i].normal_count;
  }
  if (record->interleaved != nullptr || positions != record->vertex_count || normals != record->normal_count) {
    std::fprintf(stderr,
                 "Cannot write qelT triangle mesh to \"%s\": the record's counts (%u positions, %u normals) are not "
                 "those of its frames (%llu, %llu), or it is interleaved\n",
                 shown(path), static_cast<unsigned>(record->vertex_count), static_cast<unsigned>(record->normal_count),
                 static_cast<unsigned long long>(positions), static_cast<unsigned long long>(normals));
    return false;
  }
  const Arrays arrays = Arrays::of_frames(frames, count);
  return save(record, path, 0, "wb+x", &arrays);
}
