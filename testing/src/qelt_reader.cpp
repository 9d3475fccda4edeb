/*
 * Parses a qelT file strictly and throws at the first departure from the format, with the byte
 * offset and what was expected there. read() goes through the input in stages: header, list of
 * tags, order of tags, byte counts, then the data itself and the ranges of the frame records. Each
 * stage relies on the ones before it, so their order matters: the count checks use tags that the
 * order check has proved present, and the arrays are sized from counts already checked. The result
 * holds copies and does not refer to the input.
 */
#include "qelt_reader.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace qelt {

namespace {

constexpr std::uint64_t kHeaderBytes = 64;

// Bytes of one element of each tag's data, and the tag's name for messages.
struct TagKind {
  // Zero marks an unknown tag. read() rejects those while it lists the tags, so check_counts()
  // never divides by zero.
  std::uint32_t element_bytes;
  const char* name;
};

// The sizes follow from 4-byte fields: 12 is three of them, 8 a pair, 32 the eight floats of an
// interleaved vertex, and 40 a frame's index, time and eight range fields.
TagKind kind_of(std::uint32_t number) {
  switch (number) {
    case kTriangles:
      return {12, "triangle indices"};
    case kPositions:
      return {12, "positions"};
    case kNormals:
      return {12, "normals"};
    case kNormalIndices:
      return {12, "normal indices"};
    case kUvs:
      return {8, "uvs"};
    case kUvIndices:
      return {12, "uv indices"};
    case kVertexExtra:
      return {12, "extra vertex data"};
    case kInterleaved:
      return {32, "interleaved vertices"};
    case kFrames:
      return {40, "frame records"};
    default:
      return {0, "unknown"};
  }
}

class Input {
 public:
  // Only a view is kept, so the bytes must outlive this object.
  explicit Input(std::string_view bytes) : bytes_(bytes) {}
  std::uint64_t size() const { return bytes_.size(); }
  // Copying instead of casting a pointer lets a value start at any offset, aligned or not.
  std::uint32_t u32(std::uint64_t at) const {
    std::uint32_t value;
    copy(&value, at, 4);
    return value;
  }
  std::uint64_t u64(std::uint64_t at) const {
    std::uint64_t value;
    copy(&value, at, 8);
    return value;
  }
  float f32(std::uint64_t at) const {
    float value;
    copy(&value, at, 4);
    return value;
  }
  // Bounds are checked by the callers before every read; this repeats the check so that a
  // mistake in the reader can never read outside the input.
  void copy(void* out, std::uint64_t at, std::uint64_t count) const {
    // The offset is tested first so that the subtraction cannot wrap, and the sum of offset and
    // count, which could overflow, is never formed.
    if (at > bytes_.size() || count > bytes_.size() - at) throw FormatError(at, "more bytes than the input holds");
    // An empty vector may give a null pointer, which memcpy must not get even for zero bytes.
    if (count > 0) std::memcpy(out, bytes_.data() + at, count);
  }
  template <typename T>
  std::vector<T> array(std::uint64_t at, std::uint32_t byte_count) const {
    // The division rounds down while the copy uses the full byte count, so the count must be a
    // multiple of the element size. check_counts() has made sure of that before read() calls this.
    std::vector<T> out(byte_count / sizeof(T));
    copy(out.data(), at, byte_count);
    return out;
  }

 private:
  std::string_view bytes_;
};

void read_header(const Input& in, File& file) {
  if (in.size() < kHeaderBytes) throw FormatError(in.size(), "a 64-byte header");
  char magic[4];
  in.copy(magic, 0, 4);
  if (std::memcmp(magic, "qelT", 4) != 0) throw FormatError(0, "the magic \"qelT\"");
  file.version = in.u32(4);
  if (file.version != 3) throw FormatError(4, "version 3, found " + std::to_string(file.version));
  const std::uint32_t frames = in.u32(8);
  if (frames > 1) throw FormatError(8, "a frame-record flag of 0 or 1, found " + std::to_string(frames));
  file.has_frames = frames == 1;
  file.frames_offset = in.u32(12);
  // The offset has just one valid value for each flag: 64, right behind the header, with frame
  // records, and 0 without.
  if (file.frames_offset != (file.has_frames ? kHeaderBytes : 0)) {
    throw FormatError(12, std::string("frame records offset ") + (file.has_frames ? "64" : "0") + ", found " +
                              std::to_string(file.frames_offset));
  }
  for (int axis = 0; axis < 3; ++axis) {
    // The three minima lie at 16, 20 and 24, the three maxima at 28, 32 and 36.
    file.bounds_min[axis] = in.f32(16 + 4 * axis);
    file.bounds_max[axis] = in.f32(28 + 4 * axis);
  }
  file.size = in.u64(40);
  // Goes byte by byte so that the error names the first one that is not zero.
  for (std::uint64_t at = 48; at < kHeaderBytes; ++at) {
    char byte;
    in.copy(&byte, at, 1);
    if (byte != 0) throw FormatError(at, "zero bytes 48 to 63 of the header");
  }
}

// Tag 9 first when the header says so; then 1; then either 8 alone, or 2 and the optional 3 to 7
// in rising order, 4 only after 3 and 6 only after 5.
void check_order(const File& file, std::uint64_t end) {
  const std::vector<TagEntry>& tags = file.tags;
  std::size_t next = 0;
  // A missing tag has no offset of its own, so the error then points at the end of the input.
  const auto offset_of = [&](std::size_t i) { return i < tags.size() ? tags[i].offset : end; };
  if (file.has_frames) {
    if (tags.empty() || tags[0].number != kFrames) throw FormatError(offset_of(0), "the frame-record tag 9 first");
    next = 1;
  }
  if (next >= tags.size() || tags[next].number != kTriangles) {
    throw FormatError(offset_of(next), "the triangle tag 1");
  }
  ++next;
  if (next < tags.size() && tags[next].number == kInterleaved) {
    if (next + 1 < tags.size()) throw FormatError(tags[next + 1].offset, "no tag after the interleaved tag 8");
    return;
  }
  if (next >= tags.size() || tags[next].number != kPositions) throw FormatError(offset_of(next), "the position tag 2");
  std::uint32_t last = kPositions;
  for (++next; next < tags.size(); ++next) {
    const std::uint32_t number = tags[next].number;
    // Comparing with the previous number rejects repeated and falling tags at once: after 2 and 5,
    // a 4 or a second 5 fails. Later look-ups by number can therefore rely on each tag being there
    // once at most.
    if (number <= last || number > kVertexExtra) {
      throw FormatError(tags[next].offset,
                        "a tag from " + std::to_string(last + 1) + " to 7, found " + std::to_string(number));
    }
    // As the numbers rise, tag 3 can only stand directly before tag 4, so looking at the previous
    // tag is enough.
    if (number == kNormalIndices && last != kNormals) throw FormatError(tags[next].offset, "tag 3 before tag 4");
    if (number == kUvIndices && last != kUvs) throw FormatError(tags[next].offset, "tag 5 before tag 6");
    last = number;
  }
}

// The pointer leads into file.tags and holds only as long as that vector is not changed.
const TagEntry* entry(const File& file, std::uint32_t number) {
  for (const TagEntry& tag : file.tags) {
    if (tag.number == number) return &tag;
  }
  return nullptr;
}

// Must run after check_order(): triangles is used without a null test because tag 1 is then
// certain. positions is null in an interleaved file, but tag 7, the only one that needs it, cannot
// occur there.
void check_counts(const File& file) {
  const TagEntry* triangles = entry(file, kTriangles);
  const TagEntry* positions = entry(file, kPositions);
  for (const TagEntry& tag : file.tags) {
    const TagKind kind = kind_of(tag.number);
    if (tag.byte_count % kind.element_bytes != 0) {
      throw FormatError(tag.offset + 4, std::string("a byte count of whole ") + kind.name + " (multiple of " +
                                            std::to_string(kind.element_bytes) + "), found " +
                                            std::to_string(tag.byte_count));
    }
    // These tags hold one index per triangle corner, so two triangles of 24 bytes need exactly 24
    // bytes of normal or uv indices.
    const bool per_corner = tag.number == kNormalIndices || tag.number == kUvIndices;
    if (per_corner && tag.byte_count != triangles->byte_count) {
      throw FormatError(tag.offset + 4, std::string("as many ") + kind.name + " as triangle indices");
    }
    if (tag.number == kVertexExtra && tag.byte_count != positions->byte_count) {
      throw FormatError(tag.offset + 4, "as much extra vertex data as positions");
    }
  }
  // Added up in 64 bits, as several 32-bit counts can exceed 32 bits. The 8 bytes in front of each
  // tag's data are not counted.
  std::uint64_t data = 0;
  for (const TagEntry& tag : file.tags) data += tag.byte_count;
  if (!file.has_frames) {
    if (file.size != kHeaderBytes) throw FormatError(40, "the size field 64, found " + std::to_string(file.size));
    return;
  }
  if (!file.has_tag(kInterleaved)) {
    // One frame record (40), one triangle (12) and three positions (36) give 64 + 88 = 152.
    if (file.size != kHeaderBytes + data) {
      throw FormatError(
          40, "the size field " + std::to_string(kHeaderBytes + data) + ", found " + std::to_string(file.size));
    }
    return;
  }
  // Interleaved: the size counts the separate arrays the file was made from, which are not in the
  // file; at least the frame records, the triangles and 12 bytes per corner's position.
  const std::uint64_t least = kHeaderBytes + entry(file, kFrames)->byte_count + triangles->byte_count;
  // With one frame record and one triangle, least is 64 + 40 + 12 = 116, so the field must be 128
  // or more.
  if (file.size < least + 12) {
    throw FormatError(
        40, "a size field of at least " + std::to_string(least + 12) + ", found " + std::to_string(file.size));
  }
}

void check_frames(const File& file) {
  const std::uint64_t triangles = file.triangles.size() / 3;
  const std::uint64_t vertices = file.vertex_count();
  const std::uint64_t normals = file.normals.size() / 3;
  const std::uint64_t uvs = file.uvs.size() / 2;
  // check_order() has put tag 9 first, so this is where the first record's data begins, and record
  // i starts 40 * i bytes further on.
  const std::uint64_t at = file.tags.front().offset + 8;
  for (std::size_t i = 0; i < file.frames.size(); ++i) {
    const Frame& f = file.frames[i];
    const std::string which = "frame record " + std::to_string(i);
    // The parameters are 64 bits wide, so a first of 4294967295 with a count of 1 gives a sum
    // beyond the total and not a wrapped 0. An absent array has total 0 and accepts only a first
    // and count of 0.
    const auto within = [&](std::uint64_t first, std::uint64_t count, std::uint64_t total, const char* what) {
      if (first + count > total) {
        throw FormatError(at + 40 * i, which + " " + what + " within the " + std::to_string(total) + " stored");
      }
    };
    within(f.first_triangle, f.triangle_count, triangles, "triangles");
    within(f.first_vertex, f.vertex_count, vertices, "vertices");
    within(f.first_normal, f.normal_count, normals, "normals");
    within(f.first_uv, f.uv_count, uvs, "uvs");
  }
}

}  // namespace

// Builds the whole message from the expectation, for example "qelT offset 4: expected version 3,
// found 2"; callers therefore word their text to follow "expected".
FormatError::FormatError(std::uint64_t offset, const std::string& expectation)
    : std::runtime_error("qelT offset " + std::to_string(offset) + ": expected " + expectation), offset_(offset) {}

bool File::has_tag(std::uint32_t number) const { return entry(*this, number) != nullptr; }

std::vector<std::uint32_t> File::tag_order() const {
  std::vector<std::uint32_t> out;
  for (const TagEntry& tag : tags) out.push_back(tag.number);
  return out;
}

// An interleaved vertex takes eight floats and a separate position three, so 24 floats are 3
// vertices in the one layout and 8 in the other.
std::size_t File::vertex_count() const { return interleaved_layout() ? interleaved.size() / 8 : positions.size() / 3; }

File read(std::string_view bytes) {
  const Input in(bytes);
  File file;
  read_header(in, file);
  for (std::uint64_t at = kHeaderBytes; at < in.size();) {
    // Also keeps the subtraction of 8 in the byte count check below from wrapping.
    if (in.size() - at < 8) throw FormatError(at, "a tag number and byte count (8 bytes)");
    TagEntry tag{in.u32(at), at, in.u32(at + 4)};
    if (kind_of(tag.number).element_bytes == 0) {
      throw FormatError(at, "a tag number from 1 to 9, found " + std::to_string(tag.number));
    }
    if (tag.byte_count > in.size() - at - 8) {
      throw FormatError(at + 4, "a byte count within the file, found " + std::to_string(tag.byte_count));
    }
    file.tags.push_back(tag);
    // Skips the number, the count and the data: a tag at 64 with 24 bytes of data puts the next
    // one at 96. The loop ends exactly at the end of the input, as no count may reach past it.
    at += 8 + static_cast<std::uint64_t>(tag.byte_count);
  }
  check_order(file, in.size());
  check_counts(file);
  // Data is copied only now, when order and counts are known to be right, so a malformed tag list
  // fails before any array is allocated.
  for (const TagEntry& tag : file.tags) {
    const std::uint64_t data = tag.offset + 8;
    switch (tag.number) {
      case kFrames: {
        file.frames.resize(tag.byte_count / 40);
        for (std::size_t i = 0; i < file.frames.size(); ++i) {
          Frame& f = file.frames[i];
          const std::uint64_t base = data + 40 * i;
          f.index = static_cast<std::int32_t>(in.u32(base));
          f.time = in.f32(base + 4);
          std::uint32_t* fields[] = {&f.first_triangle, &f.triangle_count, &f.first_vertex, &f.vertex_count,
                                     &f.first_normal,   &f.normal_count,   &f.first_uv,     &f.uv_count};
          // The table follows the order in the file: the eight fields lie at 8, 12 and so on up to
          // 36 within the record.
          for (std::size_t k = 0; k < 8; ++k) *fields[k] = in.u32(base + 8 + 4 * k);
        }
        break;
      }
      case kTriangles:
        file.triangles = in.array<std::uint32_t>(data, tag.byte_count);
        break;
      case kPositions:
        file.positions = in.array<float>(data, tag.byte_count);
        break;
      case kNormals:
        file.normals = in.array<float>(data, tag.byte_count);
        break;
      case kNormalIndices:
        file.normal_indices = in.array<std::uint32_t>(data, tag.byte_count);
        break;
      case kUvs:
        file.uvs = in.array<float>(data, tag.byte_count);
        break;
      case kUvIndices:
        file.uv_indices = in.array<std::uint32_t>(data, tag.byte_count);
        break;
      case kVertexExtra:
        file.vertex_extra = in.array<float>(data, tag.byte_count);
        break;
      case kInterleaved:
        file.interleaved = in.array<float>(data, tag.byte_count);
        break;
      default:
        break;
    }
  }
  // Frame records describe the separate arrays; an interleaved file no longer holds them.
  if (file.has_frames && !file.interleaved_layout()) check_frames(file);
  return file;
}

// A file that cannot be opened gives a plain runtime_error, bad content a FormatError. The latter
// derives from the former, so a caller that treats them differently must catch FormatError first.
File read_file(const std::string& path) {
  std::ifstream stream(path, std::ios::binary);
  if (!stream) throw std::runtime_error("cannot open qelT file \"" + path + "\"");
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  const std::string bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
  return read(bytes);
}

}  // namespace qelt
