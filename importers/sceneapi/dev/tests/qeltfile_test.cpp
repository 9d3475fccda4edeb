// qelT mesh files: sizes, header fields, tag layouts, the bounding box, interleaving and every
// failure, checked by the independent reader and on the bytes.
#include "qeltfile.h"

#include "meshrecord.h"
#include "node_scene.h"
#include "qelt_reader.h"
#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Little-endian bytes built by hand, independently of the writer.
struct Bytes {
  std::string data;
  // Copies the value as it lies in memory, which gives little-endian order on a little-endian
  // host. Returning the object lets an expected file be written as one chain of calls.
  Bytes& u32(std::uint32_t v) { return raw(&v, 4); }
  Bytes& u64(std::uint64_t v) { return raw(&v, 8); }
  Bytes& f32(float v) { return raw(&v, 4); }
  // The terminating zero is left out, as the file's leading mark has none.
  Bytes& text(const char* t) { return raw(t, std::strlen(t)); }
  Bytes& zeros(std::size_t n) {
    data.append(n, '\0');
    return *this;
  }
  Bytes& raw(const void* p, std::size_t n) {
    data.append(static_cast<const char*>(p), n);
    return *this;
  }
};

// One triangle: three positions, the indices 0 1 2.
struct Triangle {
  std::vector<float> vertices = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  std::vector<std::uint32_t> triangles = {0, 1, 2};
  MeshRecord record;
  // The record keeps pointers to the two vectors, so they must live as long as it does and must
  // not grow after this point.
  Triangle() {
    init_mesh_record(&record);
    mesh_record_set_vertices(&record, 3, vertices.data());
    mesh_record_set_triangles(&record, 1, triangles.data());
  }
  // Releases what interleaving allocated; the vectors free themselves, because the record does not
  // own them.
  ~Triangle() { free_mesh_record(&record); }
};

// Writes the record into a file of the temp folder and returns its bytes ("" when none was made).
std::string save(MeshRecord& record, std::uint32_t interleave = 0, bool* ok = nullptr) {
  // A new folder for each call, so files of earlier saves cannot be mistaken for this one. The
  // bytes are read before it goes out of scope.
  qeltest::ScratchFolder dir;
  const std::string path = dir.file("mesh.qelT");
  const bool saved = save_mesh_record(&record, path.c_str(), interleave);
  if (ok != nullptr) *ok = saved;
  return std::filesystem::exists(path) ? nodetest::read_bytes(path) : std::string();
}

TEST(QelTFile, OneTriangleWithoutFramesIsHeaderAndTwoTags) {
  Triangle mesh;
  bool ok = false;
  const std::string bytes = save(mesh.record, 0, &ok);
  ASSERT_TRUE(ok);
  // A tag is a 4-byte number and a 4-byte length before its data: 64 for the header, 8 + 12 for
  // three indices and 8 + 36 for nine floats, 128 in all.
  EXPECT_EQ(bytes.size(), 64u + 8 + 12 + 8 + 36);
  const qelt::File file = qelt::read(bytes);
  EXPECT_EQ(file.version, 3u);
  EXPECT_FALSE(file.has_frames);
  EXPECT_EQ(file.frames_offset, 0u);
  // Without frames the size field counts the header alone, although two arrays follow it.
  EXPECT_EQ(file.size, 64u);
  EXPECT_EQ(file.tag_order(), (std::vector<std::uint32_t>{1, 2}));
  EXPECT_EQ(file.triangles, mesh.triangles);
  EXPECT_EQ(file.positions, mesh.vertices);
  // Bytes 8 to 15 hold the frames flag and the frames offset, both zero here.
  EXPECT_EQ(std::string(bytes.data() + 8, 8), std::string(8, '\0'));
  EXPECT_EQ(mesh_file_extension, ".qelT");
}

// Pins the complete layout for the smallest file with a frame: the header, then the tags 9, 1 and
// 2. The header is mark, version, flag and frames offset, then the box minimum and maximum, the
// size and 16 zero bytes, which makes 64.
TEST(QelTFile, OneTriangleWithOneFrameRecordByteForByte) {
  Triangle mesh;
  MeshFrame frame{0, 0.5f, 0, 1, 0, 3, 0, 0, 0, 0};
  mesh_record_set_frames(&mesh.record, 1, &frame);
  EXPECT_EQ(mesh.record.flags & MESH_HAS_FRAMES, 1u);
  Bytes expected;
  expected.text("qelT").u32(3).u32(1).u32(64);
  expected.f32(0).f32(0).f32(0).f32(1).f32(1).f32(0);
  // The size field counts the header and the data of the tags, here 152, but not the 8 bytes at
  // the head of each tag. The file itself is 24 bytes longer.
  expected.u64(64 + 40 + 12 + 36).zeros(16);
  // Ten 4-byte fields make the 40 bytes. The counts for triangles, positions, normals and uvs
  // stand fourth, sixth, eighth and tenth.
  expected.u32(9).u32(40).u32(0).f32(0.5f).u32(0).u32(1).u32(0).u32(3).u32(0).u32(0).u32(0).u32(0);
  expected.u32(1).u32(12).u32(0).u32(1).u32(2);
  expected.u32(2).u32(36);
  for (float v : mesh.vertices) expected.f32(v);
  EXPECT_EQ(save(mesh.record), expected.data);

  // Setting zero frames has to clear the flag again, or the header would announce frames that do
  // not follow.
  mesh_record_set_frames(&mesh.record, 0, nullptr);
  EXPECT_EQ(mesh.record.flags & MESH_HAS_FRAMES, 0u);
}

TEST(QelTFile, AUtf8PathNamesTheFileByItsCharacters) {
  // Windows would read a narrow path in the process's code page and make another name of it.
  Triangle mesh;
  qeltest::ScratchFolder dir;
  const std::string name = "Netz_\xc3\xa4\xc3\xb6_\xe6\x97\xa5_\xf0\x9f\x98\x80.qelT";
  ASSERT_TRUE(save_mesh_record(&mesh.record, dir.file(name).c_str(), 0));
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::u8path(dir.path()))) {
    names.push_back(entry.path().filename().u8string());
  }
  EXPECT_EQ(names, std::vector<std::string>{name});
  EXPECT_EQ(qelt::read(save(mesh.record)).tags.size(), 2u);
}

// An index list is written only together with the array it points into; on its own it is dropped
// without an error. Tags otherwise keep a fixed order, with the frames first.
TEST(QelTFile, OptionalTagsFollowTheirConditions) {
  struct Case {
    const char* name;
    bool normals, normal_index, uvs, uv_index, extra;
    std::vector<std::uint32_t> tags;
  };
  const Case cases[] = {
      {"normals alone", true, false, false, false, false, {9, 1, 2, 3}},
      {"normal index alone is not written", false, true, false, false, false, {9, 1, 2}},
      {"normals with index", true, true, false, false, false, {9, 1, 2, 3, 4}},
      {"uvs alone", false, false, true, false, false, {9, 1, 2, 5}},
      {"uv index alone is not written", false, false, false, true, false, {9, 1, 2}},
      {"uvs with index", false, false, true, true, false, {9, 1, 2, 5, 6}},
      {"everything", true, true, true, true, true, {9, 1, 2, 3, 4, 5, 6, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Triangle mesh;
    std::vector<float> normals = {0, 0, 1, 0, 0, 1};
    std::vector<std::uint32_t> normal_index = {0, 1, 1};
    std::vector<float> uvs = {0, 0, 1, 0, 0.5f, 1, 0.25f, 0.25f};
    std::vector<std::uint32_t> uv_index = {3, 1, 2};
    std::vector<float> extra(9, 0.5f);
    // The counts of the frame follow the row: 2 normals and 4 uvs when those arrays are set,
    // otherwise 0.
    MeshFrame frame{0, 0, 0, 1, 0, 3, 0, c.normals ? 2u : 0u, 0, c.uvs ? 4u : 0u};
    mesh_record_set_frames(&mesh.record, 1, &frame);
    if (c.normals) mesh_record_set_normals(&mesh.record, 2, normals.data());
    if (c.normal_index) mesh_record_set_normal_triangles(&mesh.record, normal_index.data());
    if (c.uvs) mesh_record_set_uvs(&mesh.record, 4, uvs.data());
    if (c.uv_index) mesh_record_set_uv_triangles(&mesh.record, uv_index.data());
    // Set directly in the record, with no count of its own: nine floats, three for each of the
    // three positions.
    if (c.extra) mesh.record.vertex_extra = extra.data();
    const qelt::File file = qelt::read(save(mesh.record));
    EXPECT_EQ(file.tag_order(), c.tags);
    // The reader checks the size field; here it is spelled out for the row with every array.
    if (c.extra) {
      // The terms follow the tag order: header, frame, indices, positions, normals, normal
      // indices, uvs, uv indices, extra. They add up to 268; the heads of the tags are left out.
      EXPECT_EQ(file.size, 64u + 40 + 12 + 36 + 24 + 12 + 32 + 12 + 36);
      EXPECT_EQ(file.normal_indices, normal_index);
      EXPECT_EQ(file.uvs, uvs);
      EXPECT_EQ(file.uv_indices, uv_index);
      EXPECT_EQ(file.vertex_extra, extra);
    }
  }
}

// The box starts at +1e20 for the minimum and -1e20 for the maximum and is narrowed by comparison.
// Coordinates beyond that range leave one side at its start value: with x between -5e20 and -2e20
// the maximum stays -1e20. A comparison with NaN is false, so NaN changes nothing.
TEST(QelTFile, BoundingBox) {
  const float nan = std::nanf("");
  // Six positions: four are taken as one block, the last two one by one, so every row puts its
  // telling values in both parts.
  struct Case {
    const char* name;
    std::vector<float> vertices;
    float minimum[3], maximum[3];
  };
  const Case cases[] = {
      {"plain",
       {0.5f, -8.125f, 1, -0.25f, 2, 1.25f, 0, 0, 1, 0, 0, 1, 4, 1, 1, -4, 1, 1},
       {-4, -8.125f, 1},
       {4, 2, 1.25f}},
      {"x all below -1e20 keeps its maximum there",
       {-3e20f, 0, 0, -2e20f, 1, 1, -2e20f, 0, 0, -2e20f, 0, 0, -5e20f, 0, 0, -2e20f, 0, 0},
       {-5e20f, 0, 0},
       {-1e20f, 1, 1}},
      {"y all above 1e20 keeps its minimum there",
       {0, 2e20f, 0, 1, 3e20f, 1, 0, 2e20f, 0, 0, 2e20f, 0, 0, 2e20f, 0, 0, 4e20f, 0},
       {0, 1e20f, 0},
       {1, 4e20f, 1}},
      {"NaN never widens",
       {nan, 0.5f, nan, 0.25f, nan, 0.5f, nan, nan, nan, nan, nan, nan, nan, nan, nan, 0.125f, nan, nan},
       {0.125f, 0.5f, 0.5f},
       {0.25f, 0.5f, 0.5f}},
      {"NaN alone leaves the start values",
       std::vector<float>(18, nan),
       {1e20f, 1e20f, 1e20f},
       {-1e20f, -1e20f, -1e20f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<float> vertices = c.vertices;
    // The triangle uses positions 0, 1 and 5, yet the plain row gets its maximum x of 4 from
    // position 4: the box covers positions that no triangle refers to.
    std::vector<std::uint32_t> triangles = {0, 1, 5};
    MeshRecord record;
    init_mesh_record(&record);
    mesh_record_set_vertices(&record, 6, vertices.data());
    mesh_record_set_triangles(&record, 1, triangles.data());
    const qelt::File file = qelt::read(save(record));
    for (int axis = 0; axis < 3; ++axis) {
      EXPECT_EQ(file.bounds_min[axis], c.minimum[axis]) << "axis " << axis;
      EXPECT_EQ(file.bounds_max[axis], c.maximum[axis]) << "axis " << axis;
    }
  }
}

// Both zeros compare equal, so a strict comparison keeps whichever came first, and the sign ends
// up in the bytes of the file. Code that handles several positions at once has to combine its
// results so that this order survives.
TEST(QelTFile, ZeroBoundKeepsTheSignOfTheFirstZero) {
  // Nine positions: the first zero of an axis stands in the first block of four, the zero of the
  // other sign in the second, so only a comparison in position order picks the first one.
  // x: -0 at position 1, then +0 at position 4: the minimum stays -0.
  // y: +0 at position 3, then -0 at position 4: the maximum stays +0.
  const float xs[9] = {1, -0.0f, 1, 1, 0.0f, 1, 1, 1, 1};
  const float ys[9] = {-1, -1, -1, 0.0f, -0.0f, -1, -1, -1, -1};
  std::vector<float> vertices;
  for (int i = 0; i < 9; ++i) vertices.insert(vertices.end(), {xs[i], ys[i], 2.0f});
  std::vector<std::uint32_t> triangles = {0, 1, 8};
  MeshRecord record;
  init_mesh_record(&record);
  mesh_record_set_vertices(&record, 9, vertices.data());
  mesh_record_set_triangles(&record, 1, triangles.data());
  const qelt::File file = qelt::read(save(record));
  EXPECT_EQ(file.bounds_min[0], 0.0f);
  // The equality above accepts a zero of either sign; only the sign bit tells them apart.
  EXPECT_TRUE(std::signbit(file.bounds_min[0]));
  EXPECT_EQ(file.bounds_max[0], 1.0f);
  EXPECT_EQ(file.bounds_min[1], -1.0f);
  EXPECT_EQ(file.bounds_max[1], 0.0f);
  EXPECT_FALSE(std::signbit(file.bounds_max[1]));
  EXPECT_EQ(file.bounds_min[2], 2.0f);
  EXPECT_EQ(file.bounds_max[2], 2.0f);
}

// A mesh of many positions: the save takes the box while it writes them, a stream of the
// caller's gets the box first; both must give the same bytes. The telling values stand in
// different parts of the array, the last part not a whole block of four.
TEST(QelTFile, LargeMeshesGetTheSameBoxWhetherSavedOrWrittenToAStream) {
  const float nan = std::nanf("");
  constexpr std::size_t kPositions = 40003;
  std::vector<float> vertices(3 * kPositions);
  for (std::size_t i = 0; i < kPositions; ++i) {
    vertices[3 * i] = 1.0f + static_cast<float>(i % 7);
    vertices[3 * i + 1] = nan;
    vertices[3 * i + 2] = -2.0f;
  }
  vertices[3 * 20000] = -0.0f;  // x: the first zero is -0, a +0 follows later
  vertices[3 * 39000] = 0.0f;
  vertices[3 * 30000 + 1] = 5.5f;   // y: the only number among NaNs
  vertices[3 * 40002 + 2] = -9.0f;  // z: the minimum is the very last value
  vertices[3 * 17 + 2] = 3.0f;
  std::vector<std::uint32_t> triangles = {0, 1, 40002};
  MeshRecord record;
  init_mesh_record(&record);
  mesh_record_set_vertices(&record, kPositions, vertices.data());
  mesh_record_set_triangles(&record, 1, triangles.data());
  const std::string saved = save(record);

  qeltest::ScratchFolder dir;
  const std::string path = dir.file("stream.qelT");
  FILE* stream = std::fopen(path.c_str(), "wb");
  ASSERT_NE(stream, nullptr);
  EXPECT_TRUE(write_mesh_record(&record, stream, path.c_str(), 0));
  std::fclose(stream);
  EXPECT_TRUE(saved == nodetest::read_bytes(path));

  const qelt::File file = qelt::read(saved);
  EXPECT_EQ(file.positions.size(), vertices.size());
  EXPECT_EQ(file.bounds_min[0], 0.0f);
  EXPECT_TRUE(std::signbit(file.bounds_min[0]));
  EXPECT_EQ(file.bounds_max[0], 7.0f);
  EXPECT_EQ(file.bounds_min[1], 5.5f);
  EXPECT_EQ(file.bounds_max[1], 5.5f);
  EXPECT_EQ(file.bounds_min[2], -9.0f);
  EXPECT_EQ(file.bounds_max[2], 3.0f);
}

// An animated mesh saved from its frames' own arrays is the file of the same record with the
// arrays joined, byte for byte: frames of sizes that are no whole blocks of four, small and large
// meshes (the box taken before or while writing), the first zero of an axis in a later frame, with
// and without normals.
TEST(QelTFile, FramesSavedFromTheirOwnArraysGiveTheJoinedFile) {
  struct Case {
    const char* name;
    std::vector<std::uint32_t> sizes;
    bool normals;
  };
  const Case cases[] = {
      {"small frames with normals", {3, 5, 1}, true},
      {"small frames without normals", {3, 5, 1}, false},
      {"large frames", {9001, 7, 12003}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::vector<float>> positions;
    std::vector<std::vector<float>> normals;
    std::vector<float> joined_positions;
    std::vector<float> joined_normals;
    std::vector<MeshFrame> frames;
    std::uint32_t first = 0;
    for (std::size_t f = 0; f < c.sizes.size(); ++f) {
      std::vector<float> p;
      std::vector<float> n;
      for (std::uint32_t i = 0; i < c.sizes[f]; ++i) {
        const float k = static_cast<float>(f + i);
        p.insert(p.end(), {1.0f + static_cast<float>(i % 5), -k, 0.5f * k});
        n.insert(n.end(), {0, 0, 1.0f - k});
      }
      // x: the first zero, -0, stands in the second frame; a +0 in the last one.
      if (f == 1) p[3 * (c.sizes[f] - 1)] = -0.0f;
      if (f == 2) p[0] = 0.0f;
      joined_positions.insert(joined_positions.end(), p.begin(), p.end());
      joined_normals.insert(joined_normals.end(), n.begin(), n.end());
      frames.push_back(MeshFrame{static_cast<std::int32_t>(f), 0.033f * static_cast<float>(f), 0, 1, first, c.sizes[f],
                                 c.normals ? first : 0, c.normals ? c.sizes[f] : 0, 0, 0});
      first += c.sizes[f];
      positions.push_back(std::move(p));
      normals.push_back(std::move(n));
    }
    std::vector<std::uint32_t> triangles = {0, 1, 2};
    std::vector<float> uvs = {0, 0, 1, 0, 0, 1};
    MeshRecord record;
    init_mesh_record(&record);
    mesh_record_set_triangles(&record, 1, triangles.data());
    mesh_record_set_uvs(&record, 3, uvs.data());
    mesh_record_set_frames(&record, static_cast<std::uint32_t>(frames.size()), frames.data());
    mesh_record_set_vertices(&record, first, joined_positions.data());
    if (c.normals) mesh_record_set_normals(&record, first, joined_normals.data());

    qeltest::ScratchFolder dir;
    const std::string joined = dir.file("joined.qelT");
    ASSERT_TRUE(save_new_mesh_record(&record, joined.c_str(), 0));
    std::vector<MeshFrameArrays> arrays;
    for (std::size_t f = 0; f < c.sizes.size(); ++f) {
      arrays.push_back(
          {positions[f].data(), c.sizes[f], c.normals ? normals[f].data() : nullptr, c.normals ? c.sizes[f] : 0});
    }
    mesh_record_set_vertices(&record, first, nullptr);
    mesh_record_set_normals(&record, c.normals ? first : 0, nullptr);
    const std::string separate = dir.file("frames.qelT");
    ASSERT_TRUE(save_new_mesh_frames(&record, arrays.data(), arrays.size(), separate.c_str()));
    const std::string bytes = nodetest::read_bytes(separate);
    EXPECT_TRUE(bytes == nodetest::read_bytes(joined));
    EXPECT_TRUE(std::signbit(qelt::read(bytes).bounds_min[0]));

    // Counts that are not the frames' totals are refused before a file is made.
    const std::string refused = dir.file("refused.qelT");
    mesh_record_set_vertices(&record, first + 1, nullptr);
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(save_new_mesh_frames(&record, arrays.data(), arrays.size(), refused.c_str()));
    EXPECT_NE(::testing::internal::GetCapturedStderr().find(refused), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(refused));
  }
}

TEST(QelTFile, InterleavedPerVertexWithoutIndexLists) {
  Triangle mesh;
  std::vector<float> normals = {0, 0, 1, 0, 1, 0};  // fewer than positions: the third gets zeros
  std::vector<float> uvs = {0.5f, 0.25f, 1, 1, 0, 1};
  mesh_record_set_normals(&mesh.record, 2, normals.data());
  mesh_record_set_uvs(&mesh.record, 3, uvs.data());
  const qelt::File file = qelt::read(save(mesh.record, 1));
  EXPECT_EQ(file.tag_order(), (std::vector<std::uint32_t>{1, 8}));
  EXPECT_EQ(file.triangles, mesh.triangles);
  EXPECT_EQ(file.interleaved, (std::vector<float>{0, 0, 0, 0, 0, 1, 0.5f, 0.25f,  //
                                                  1, 0, 0, 0, 1, 0, 1,    1,      //
                                                  0, 1, 0, 0, 0, 0, 0,    1}));
  EXPECT_EQ(file.bounds_max[0], 1);
}

// With an index list, one position may need different normals, so each corner becomes a vertex of
// its own: two triangles give six vertices and the indices 0 to 5.
TEST(QelTFile, InterleavedPerCornerWithIndexLists) {
  // Two triangles over a quad whose normals are indexed apart from the positions: the 3 0 2
  // normal triple of the second triangle differs from its 0 2 3 positions.
  std::vector<float> vertices = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
  std::vector<std::uint32_t> triangles = {0, 1, 2, 0, 2, 3};
  std::vector<float> normals = {0, 0, 1, 0, 0, -1, 1, 0, 0, 0, 1, 0};
  // The entry at index 3 is normal 3 while the position there is 0, so using the wrong list would
  // show at that corner.
  std::vector<std::uint32_t> normal_index = {0, 0, 0, 3, 0, 2};
  std::vector<float> uvs = {0.5f, 0.25f};
  MeshFrame frame{7, 1.25f, 0, 2, 0, 4, 0, 4, 0, 1};
  MeshRecord record;
  init_mesh_record(&record);
  mesh_record_set_vertices(&record, 4, vertices.data());
  mesh_record_set_triangles(&record, 2, triangles.data());
  mesh_record_set_normals(&record, 4, normals.data());
  mesh_record_set_normal_triangles(&record, normal_index.data());
  mesh_record_set_uvs(&record, 1, uvs.data());
  mesh_record_set_frames(&record, 1, &frame);

  const qelt::File file = qelt::read(save(record, 1));
  EXPECT_EQ(file.tag_order(), (std::vector<std::uint32_t>{9, 1, 8}));
  EXPECT_EQ(file.triangles, (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 5}));
  ASSERT_EQ(file.interleaved.size(), 6u * 8);
  // Corner 3: position 0, normal 3; uv by the position index, and zeros beyond the one uv.
  EXPECT_EQ(std::vector<float>(file.interleaved.begin() + 24, file.interleaved.begin() + 32),
            (std::vector<float>{0, 0, 0, 0, 1, 0, 0.5f, 0.25f}));
  // Corner 5 has position 3 and normal 2. Its uv index would be 3, beyond the one uv, so the last
  // two floats are zero.
  EXPECT_EQ(std::vector<float>(file.interleaved.begin() + 40, file.interleaved.begin() + 48),
            (std::vector<float>{0, 1, 0, 1, 0, 0, 0, 0}));
  // The header was filled before the interleaving: its size counts the separate arrays.
  EXPECT_EQ(file.size, 64u + 40 + 24 + 48 + 48 + 24 + 8);
  EXPECT_EQ(file.bounds_max[1], 1);

  // Interleaving changes the record itself: the vertex count becomes the corner count and the
  // separate positions are dropped. A caller who needs the separate arrays afterwards must keep
  // its own pointers.
  EXPECT_EQ(record.vertex_count, 6u);
  EXPECT_EQ(record.vertices, nullptr);
  EXPECT_EQ(record.normal_triangles, nullptr);
  EXPECT_EQ(record.normal_count, 4u);
  // The caller's frame record stays the caller's: freeing releases only what interleaving made.
  EXPECT_EQ(record.owned, MESH_OWNS_TRIANGLES | MESH_OWNS_INTERLEAVED);
  free_mesh_record(&record);
  // A second release does nothing, because the first one clears the ownership bits.
  free_mesh_record(&record);
  EXPECT_EQ(frame.index, 7);
}

TEST(QelTFile, InterleavingIgnoresIndicesOutsideTheirArrays) {
  std::vector<float> vertices = {0.5f, 0.5f, 0.5f};
  std::vector<std::uint32_t> triangles = {0, 9, 0};
  std::vector<std::uint32_t> uv_index = {0, 0, 4000000000u};
  std::vector<float> uvs = {0.25f, 0.125f};
  MeshRecord record;
  init_mesh_record(&record);
  mesh_record_set_vertices(&record, 1, vertices.data());
  mesh_record_set_triangles(&record, 1, triangles.data());
  mesh_record_set_uvs(&record, 1, uvs.data());
  mesh_record_set_uv_triangles(&record, uv_index.data());
  const float* buffer = interleave_mesh_record(&record);
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(interleave_mesh_record(&record), buffer);
  const std::vector<float> corners(buffer, buffer + 24);
  EXPECT_EQ(corners, (std::vector<float>{0.5f, 0.5f, 0.5f, 0, 0, 0, 0.25f, 0.125f,  //
                                         0,    0,    0,    0, 0, 0, 0.25f, 0.125f,  //
                                         0.5f, 0.5f, 0.5f, 0, 0, 0, 0,     0}));
  free_mesh_record(&record);
}

// Runs one record through ownership of its arrays, interleaving and release. Interleaving replaces
// the triangles, positions and normal indices, so each of the owned blocks has to be released
// once, either at that moment or at the end.
TEST(QelTFile, RecordsThatOwnTheirArraysReleaseThem) {
  // Under AddressSanitizer a leak or a double release here fails the test.
  MeshRecord record;
  init_mesh_record(&record);
  // The blocks come from malloc and calloc, as the record takes them over and releases them
  // itself; memory from new or from a vector would not match.
  auto* triangles = static_cast<std::uint32_t*>(std::malloc(12));
  auto* normal_index = static_cast<std::uint32_t*>(std::malloc(12));
  auto* vertices = static_cast<float*>(std::malloc(36));
  auto* frames = static_cast<MeshFrame*>(std::calloc(1, sizeof(MeshFrame)));
  for (std::uint32_t i = 0; i < 3; ++i) triangles[i] = normal_index[i] = i;
  for (int i = 0; i < 9; ++i) vertices[i] = 0.25f * static_cast<float>(i);
  mesh_record_set_triangles(&record, 1, triangles);
  mesh_record_set_normal_triangles(&record, normal_index);
  mesh_record_set_vertices(&record, 3, vertices);
  mesh_record_set_frames(&record, 1, frames);
  // Hands the arrays over. From here on this test must not free them.
  record.owned = MESH_OWNS_ARRAYS;
  ASSERT_NE(interleave_mesh_record(&record), nullptr);

  // With no_free set, the release leaves the arrays and the ownership bits untouched, so it can be
  // made up for later.
  record.no_free = 1;
  free_mesh_record(&record);
  EXPECT_NE(record.owned, 0);
  record.no_free = 0;
  free_mesh_record(&record);
  EXPECT_EQ(record.owned, 0);
}

// Each row spoils one field of a good record. A zero count and a null array are refused alike,
// with the same message, and before the output file is created.
TEST(QelTFile, EmptyMeshesAreRefusedAndMakeNoFile) {
  struct Case {
    const char* name;
    // A plain function pointer is enough, because the lambdas in the table capture nothing.
    void (*spoil)(MeshRecord&);
    const char* message;
  };
  const Case cases[] = {
      {"no vertex count", [](MeshRecord& r) { r.vertex_count = 0; },
       "Cannot write qelT triangle mesh without vertices\n"},
      {"no vertex array", [](MeshRecord& r) { r.vertices = nullptr; },
       "Cannot write qelT triangle mesh without vertices\n"},
      {"no triangle count", [](MeshRecord& r) { r.triangle_count = 0; },
       "Cannot write qelT triangle mesh without triangles\n"},
      {"no triangle array", [](MeshRecord& r) { r.triangles = nullptr; },
       "Cannot write qelT triangle mesh without triangles\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Triangle mesh;
    c.spoil(mesh.record);
    // Starts as true, so a false afterwards must come from the save.
    bool ok = true;
    ::testing::internal::CaptureStderr();
    const std::string bytes = save(mesh.record, 0, &ok);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.message);
    EXPECT_FALSE(ok);
    // save() returns an empty string when the path does not exist, so this shows that no file was
    // left behind.
    EXPECT_TRUE(bytes.empty());
  }
}

TEST(QelTFile, OpenAndWriteFailuresAreReported) {
  qeltest::ScratchFolder dir;
  const std::string blocker = dir.file("plain");
  std::fclose(std::fopen(blocker.c_str(), "wb"));
  const std::string unopenable = blocker + "/mesh.qelT";
  {
    SCOPED_TRACE("folder is a regular file");
    Triangle mesh;
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(save_mesh_record(&mesh.record, unopenable.c_str(), 0));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Failed opening \"" + unopenable + "\" for writing!\n");
  }
  for (const char* layout : {"separate", "interleaved"}) {
    SCOPED_TRACE(std::string("full disk, ") + layout);
    Triangle mesh;
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(save_mesh_record(&mesh.record, "/dev/full", std::strcmp(layout, "interleaved") == 0 ? 1 : 0));
    const std::string messages = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(messages, "Failed writing qelT data to \"/dev/full\"\n");
  }
  {
    SCOPED_TRACE("an existing file is never replaced by the exclusive save");
    Triangle mesh;
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(save_new_mesh_record(&mesh.record, blocker.c_str(), 0));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Failed opening \"" + blocker + "\" for writing!\n");
    EXPECT_EQ(std::filesystem::file_size(blocker), 0u);
    const std::string fresh = dir.file("fresh.qelT");
    EXPECT_TRUE(save_new_mesh_record(&mesh.record, fresh.c_str(), 0));
    EXPECT_EQ(qelt::read_file(fresh).positions, mesh.vertices);
  }
}

#ifndef _WIN32
// A stream that takes `accept` bytes and then fails every write; unbuffered, so that each fwrite
// reaches it at once. `refused` counts the bytes offered after the failure began.
struct FailingSink {
  std::size_t accept;
  std::size_t taken = 0;
  std::size_t refused = 0;
  static ssize_t write(void* cookie, const char* data, size_t size) {
    auto* sink = static_cast<FailingSink*>(cookie);
    (void)data;
    const std::size_t room = sink->accept - sink->taken;
    if (room == 0) {
      sink->refused += size;
      return -1;
    }
    const std::size_t n = size < room ? size : room;
    sink->taken += n;
    return static_cast<ssize_t>(n);
  }
  FILE* open() {
    cookie_io_functions_t io{nullptr, &FailingSink::write, nullptr, nullptr};
    FILE* stream = fopencookie(this, "wb", io);
    setvbuf(stream, nullptr, _IONBF, 0);
    return stream;
  }
};

TEST(QelTFile, EveryWriteIsCheckedAndTheFirstFailureEndsTheFile) {
  struct Case {
    const char* name;
    std::size_t accept;
    const char* message;
  };
  // Each write is cut short in its middle.
  const Case cases[] = {
      {"header", 10, "Failed writing header to \"m.qelT\"\n"},
      {"tag number", 64 + 2, "Failed writing tag data [1]\n"},
      {"byte count", 64 + 4 + 2, "Failed writing tag data (1)\n"},
      {"data", 64 + 8 + 4, "Failed writing tag data {1}\n"},
      {"second tag", 64 + 20 + 2, "Failed writing tag data [2]\n"},
      {"last data", 64 + 20 + 8 + 4, "Failed writing tag data {2}\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Triangle mesh;
    FailingSink sink{c.accept};
    FILE* stream = sink.open();
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(write_mesh_record(&mesh.record, stream, "m.qelT", 0));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.message);
    // Nothing is tried after the failing write.
    EXPECT_LE(sink.refused, 36u);
    std::fclose(stream);
  }
}
#else
// Windows streams have no custom writer (fopencookie) to fail a write in its middle.
TEST(QelTFile, EveryWriteIsCheckedAndTheFirstFailureEndsTheFile) {
  GTEST_SKIP() << "needs a stream with a custom writer (fopencookie), which Windows lacks";
}
#endif

TEST(QelTFile, EmptyTagsAndCountsBeyondThirtyTwoBits) {
  {
    SCOPED_TRACE("a present array of count 0 is an empty tag");
    Triangle mesh;
    float none = 0;
    mesh_record_set_normals(&mesh.record, 0, &none);
    MeshFrame frame{0, 0, 0, 1, 0, 3, 0, 0, 0, 0};
    mesh_record_set_frames(&mesh.record, 1, &frame);
    bool ok = false;
    const qelt::File file = qelt::read(save(mesh.record, 0, &ok));
    EXPECT_TRUE(ok);
    EXPECT_EQ(file.tag_order(), (std::vector<std::uint32_t>{9, 1, 2, 3}));
    EXPECT_EQ(file.tags.back().byte_count, 0u);
    EXPECT_TRUE(file.normals.empty());
  }
#ifndef _WIN32  // the failing stream needs fopencookie
  {
    SCOPED_TRACE("12 bytes per triangle past 4 GiB");
    Triangle mesh;
    mesh.record.triangle_count = 0x15555556u;  // the indices are never read: refused first
    FailingSink sink{1u << 20};
    FILE* stream = sink.open();
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(write_mesh_record(&mesh.record, stream, "big.qelT", 0));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Cannot write qelT tag 1 to \"big.qelT\": 4294967304 bytes do not fit its 32-bit byte count\n");
    EXPECT_EQ(sink.taken, 0u);
    std::fclose(stream);
  }
#endif
  {
    SCOPED_TRACE("null record and stream");
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(save_mesh_record(nullptr, "x.qelT", 0));
    Triangle mesh;
    EXPECT_FALSE(write_mesh_record(&mesh.record, nullptr, "x.qelT", 0));
    EXPECT_FALSE(write_mesh_tag(nullptr, 3, 4, nullptr));
    const std::string messages = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(messages.find("without a record to \"x.qelT\""), std::string::npos);
    EXPECT_NE(messages.find("without a record and a stream"), std::string::npos);
    EXPECT_NE(messages.find("Failed writing tag data [3]"), std::string::npos);
  }
}

}  // namespace
