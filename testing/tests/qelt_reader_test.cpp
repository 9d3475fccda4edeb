// The qelT reader on files built here byte by byte: valid files decode, every kind of damage and
// every truncated prefix is rejected with its offset.
#include "qelt_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Grows a file image in data. The appending calls return the object, so a header can be written as
// one chain, while put_u32 and put_u64 overwrite bytes already there and leave the length alone.
// Values are copied as they lie in memory, so the image has the byte order of the host.
struct Bytes {
  std::string data;
  Bytes& u32(std::uint32_t v) { return raw(&v, 4); }
  Bytes& u64(std::uint64_t v) { return raw(&v, 8); }
  Bytes& f32(float v) { return raw(&v, 4); }
  Bytes& raw(const void* p, std::size_t n) {
    data.append(static_cast<const char*>(p), n);
    return *this;
  }
  // The offset counts from the start of the image, and at + 4 may not exceed data.size(), since
  // nothing here checks it.
  void put_u32(std::size_t at, std::uint32_t v) { std::memcpy(&data[at], &v, 4); }
  void put_u64(std::size_t at, std::uint64_t v) { std::memcpy(&data[at], &v, 8); }
};

// Writes 64 bytes: magic at 0, version at 4, frame flag at 8, frame records offset at 12, six
// bounds floats at 16, the 64-bit size at 40 and sixteen zero bytes from 48. The damage cases
// patch by these offsets, so a change of order here has to be carried over to them.
void header(Bytes& b, bool frames, std::uint64_t size) {
  b.raw("qelT", 4).u32(3).u32(frames ? 1 : 0).u32(frames ? 64 : 0);
  // Three minima come first, then three maxima, so bounds_max[1] is the fifth value, 1.25.
  for (float v : {-0.5f, 0.0f, 0.25f, 1.0f, 1.25f, 0.5f}) b.f32(v);
  b.u64(size);
  for (int i = 0; i < 4; ++i) b.u32(0);
}

// The byte count covers the payload alone: three words give 12, and the whole tag takes 20 bytes
// of the file.
void tag(Bytes& b, std::uint32_t number, const std::vector<std::uint32_t>& words) {
  b.u32(number).u32(static_cast<std::uint32_t>(4 * words.size()));
  for (std::uint32_t w : words) b.u32(w);
}

std::uint32_t bits(float f) {
  std::uint32_t u;
  std::memcpy(&u, &f, 4);
  return u;
}

// Two frames of one triangle, normals indexed per corner, one uv: tags 9, 1, 2, 3, 4, 5.
Bytes animated() {
  Bytes b;
  // The size field counts the header and the payloads, without the 8 bytes in front of each
  // payload: 272 here. A payload that grows below needs its term changed too.
  const std::uint64_t size = 64 + 80 + 12 + 72 + 24 + 12 + 8;
  header(b, true, size);
  // Ten words make a frame record. Word 0 is the index, 1 the time, 4 the first vertex, 5 the
  // vertex count and 6 the first normal. The second frame starts at vertex 3 and normal 1, behind
  // those of the first.
  tag(b, 9, {0, bits(0.0f), 0, 1, 0, 3, 0, 1, 0, 1,  //
             1, bits(0.5f), 0, 1, 3, 3, 1, 1, 0, 1});
  tag(b, 1, {0, 1, 2});
  std::vector<std::uint32_t> positions;
  // Eighteen floats are six vertices, three for each frame. The -0.5 opens the second frame's
  // first vertex and so stands at positions[9].
  for (float v : {0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f, 0.f, -0.5f, 0.f, 0.f, 1.f, 1.25f, 0.f, 0.f, 1.f, 0.5f})
    positions.push_back(bits(v));
  tag(b, 2, positions);
  tag(b, 3, {bits(0), bits(0), bits(1), bits(0), bits(1), bits(0)});
  tag(b, 4, {0, 0, 1});
  tag(b, 5, {bits(0.25f), bits(0.125f)});
  return b;
}

// One triangle in the interleaved layout, no frames.
Bytes interleaved() {
  Bytes b;
  // Without frame records the size field is 64, the header alone, whatever payloads follow.
  header(b, false, 64);
  tag(b, 1, {0, 1, 2});
  std::vector<std::uint32_t> entries;
  // The 24 values are three vertices of eight floats. Entry i holds 0.25 * i, which a float stores
  // exactly, so entry 23 must read 5.75.
  for (int i = 0; i < 24; ++i) entries.push_back(bits(0.25f * static_cast<float>(i)));
  tag(b, 8, entries);
  return b;
}

TEST(QeltReader, DecodesTheSeparateLayoutWithFrames) {
  // The image is a temporary that is gone after this statement, so a File that pointed into it
  // would dangle in the checks below.
  const qelt::File file = qelt::read(animated().data);
  EXPECT_EQ(file.version, 3u);
  EXPECT_TRUE(file.has_frames);
  EXPECT_EQ(file.frames_offset, 64u);
  EXPECT_EQ(file.size, 64u + 80 + 12 + 72 + 24 + 12 + 8);
  EXPECT_EQ(file.bounds_min[0], -0.5f);
  EXPECT_EQ(file.bounds_max[1], 1.25f);
  EXPECT_EQ(file.tag_order(), (std::vector<std::uint32_t>{9, 1, 2, 3, 4, 5}));
  ASSERT_EQ(file.frames.size(), 2u);
  EXPECT_EQ(file.frames[1].index, 1);
  EXPECT_EQ(file.frames[1].time, 0.5f);
  EXPECT_EQ(file.frames[1].first_vertex, 3u);
  EXPECT_EQ(file.frames[1].first_normal, 1u);
  EXPECT_EQ(file.triangles, (std::vector<std::uint32_t>{0, 1, 2}));
  EXPECT_EQ(file.vertex_count(), 6u);
  EXPECT_EQ(file.positions[9], -0.5f);
  EXPECT_EQ(file.normals.size(), 6u);
  EXPECT_EQ(file.normal_indices, (std::vector<std::uint32_t>{0, 0, 1}));
  EXPECT_EQ(file.uvs, (std::vector<float>{0.25f, 0.125f}));
  EXPECT_TRUE(file.uv_indices.empty());
  EXPECT_FALSE(file.interleaved_layout());
}

TEST(QeltReader, DecodesTheInterleavedLayout) {
  const qelt::File file = qelt::read(interleaved().data);
  EXPECT_TRUE(file.interleaved_layout());
  EXPECT_EQ(file.tag_order(), (std::vector<std::uint32_t>{1, 8}));
  EXPECT_EQ(file.vertex_count(), 3u);
  EXPECT_EQ(file.interleaved[23], 5.75f);
  EXPECT_TRUE(file.positions.empty());
}

TEST(QeltReader, RejectsDamage) {
  // Each case builds its own image, so damage done in one cannot reach the next. The offset is
  // where the error must point, and expected is a fragment of its message.
  struct Case {
    const char* name;
    std::function<Bytes()> make;
    std::uint64_t offset;
    const char* expected;
  };
  // A wrong tag is reported at its start and a wrong byte count 4 bytes further on. In "tag after
  // interleaved" the triangle tag takes 8 + 12 = 20 bytes and the interleaved one 8 + 96 = 104, so
  // the extra tag starts at 64 + 20 + 104 = 188.
  const Case cases[] = {
      {"magic",
       [] {
         Bytes b = animated();
         b.data[3] = 't';
         return b;
       },
       0, "the magic"},
      {"version 2",
       [] {
         Bytes b = animated();
         b.put_u32(4, 2);
         return b;
       },
       4, "version 3"},
      {"frame flag 2",
       [] {
         Bytes b = animated();
         b.put_u32(8, 2);
         return b;
       },
       8, "frame-record flag"},
      {"frame offset",
       [] {
         Bytes b = animated();
         b.put_u32(12, 72);
         return b;
       },
       12, "frame records offset 64"},
      {"reserved byte",
       [] {
         Bytes b = animated();
         b.data[63] = 1;
         return b;
       },
       63, "zero bytes 48 to 63"},
      {"size field",
       [] {
         Bytes b = animated();
         b.put_u64(40, 65);
         return b;
       },
       40, "the size field 272"},
      {"size without frames",
       [] {
         Bytes b = interleaved();
         b.put_u64(40, 96);
         return b;
       },
       40, "size field 64"},
      {"flag without frame tag",
       [] {
         Bytes b = interleaved();
         b.put_u32(8, 1);
         b.put_u32(12, 64);
         return b;
       },
       64, "the frame-record tag 9 first"},
      {"frame tag without flag",
       [] {
         Bytes b = animated();
         b.put_u32(8, 0);
         b.put_u32(12, 0);
         return b;
       },
       64, "the triangle tag 1"},
      {"unknown tag",
       [] {
         Bytes b = interleaved();
         b.put_u32(64, 10);
         return b;
       },
       64, "a tag number from 1 to 9"},
      {"positions before triangles",
       [] {
         Bytes b;
         header(b, false, 64);
         tag(b, 2, {0, 0, 0});
         tag(b, 1, {0, 0, 0});
         return b;
       },
       64, "the triangle tag 1"},
      {"duplicate normals",
       [] {
         Bytes b;
         header(b, false, 64);
         tag(b, 1, {0, 0, 0});
         tag(b, 2, {0, 0, 0});
         tag(b, 3, {0, 0, 0});
         tag(b, 3, {0, 0, 0});
         return b;
       },
       64 + 20 + 20 + 20, "a tag from 4 to 7"},
      {"normal indices without normals",
       [] {
         Bytes b;
         header(b, false, 64);
         tag(b, 1, {0, 0, 0});
         tag(b, 2, {0, 0, 0});
         tag(b, 4, {0, 0, 0});
         return b;
       },
       64 + 40, "tag 3 before tag 4"},
      {"interleaved mixed with positions",
       [] {
         Bytes b;
         header(b, false, 64);
         tag(b, 1, {0, 0, 0});
         tag(b, 2, {0, 0, 0});
         tag(b, 8, std::vector<std::uint32_t>(8, 0));
         return b;
       },
       64 + 40, "a tag from 3 to 7, found 8"},
      {"tag after interleaved",
       [] {
         Bytes b = interleaved();
         tag(b, 5, {0, 0});
         return b;
       },
       64 + 20 + 104, "no tag after the interleaved tag 8"},
      {"positions not whole",
       [] {
         Bytes b;
         header(b, false, 64);
         tag(b, 1, {0, 0, 0});
         tag(b, 2, {0, 0, 0, 0});
         return b;
       },
       64 + 20 + 4, "multiple of 12"},
      {"normal indices per corner",
       [] {
         Bytes b;
         header(b, false, 64);
         tag(b, 1, {0, 0, 0});
         tag(b, 2, {0, 0, 0});
         tag(b, 3, {0, 0, 0});
         tag(b, 4, {0, 0, 0, 0, 0, 0});
         return b;
       },
       64 + 60 + 4, "as many normal indices as triangle indices"},
      {"byte count past the end",
       [] {
         Bytes b = interleaved();
         b.put_u32(68, 0x7fffffff);
         return b;
       },
       68, "a byte count within the file"},
      {"frame beyond the positions",
       [] {
         Bytes b = animated();
         b.put_u32(64 + 8 + 40 + 16, 4);  // second frame's first_vertex: 4 + 3 > 6
         return b;
       },
       64 + 8 + 40, "frame record 1 vertices within the 6 stored"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      qelt::read(c.make().data);
      // Reached only when read returns. An exception of another type is not caught here and fails
      // the test at once, leaving the later cases unrun.
      ADD_FAILURE() << "accepted";
    } catch (const qelt::FormatError& error) {
      EXPECT_EQ(error.offset(), c.offset) << error.what();
      EXPECT_NE(std::string(error.what()).find(c.expected), std::string::npos) << error.what();
    }
  }
}

TEST(QeltReader, RejectsEveryTruncatedPrefix) {
  for (const Bytes& whole : {animated(), interleaved()}) {
    // Stops one byte short of the whole file. Cuts between two tags must fail as well: behind tag
    // 2 the animated payloads add up to 228 against a size field of 272, and the first 84 bytes of
    // the interleaved file hold triangles but no vertices.
    for (std::size_t n = 0; n < whole.data.size(); ++n) {
      // Copied into a buffer of exactly n bytes, so that reading past it is caught under ASan.
      const std::vector<char> prefix(whole.data.begin(), whole.data.begin() + static_cast<long>(n));
      EXPECT_THROW(qelt::read(std::string_view(prefix.data(), prefix.size())), qelt::FormatError) << n;
    }
  }
}

TEST(QeltReader, MissingFileIsAnError) {
  EXPECT_THROW(qelt::read_file(::testing::TempDir() + "qelt_reader_no_such_file.qelT"), std::runtime_error);
}

}  // namespace
