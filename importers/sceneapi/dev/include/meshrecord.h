// The in-memory triangle mesh that the qelT writer stores: a plain C record, optionally with the
// positions of many animation frames and a table of frame records.
//
// A null pointer means the array is absent; whether an array is written depends on its pointer,
// never on its count. The caller guarantees that every present array holds as many elements as
// its count says. The setters neither copy nor take ownership: a record filled through them owns
// nothing, and the caller keeps the arrays alive until the record has been written.
#pragma once

#include <cstdint>

// One frame of an animated mesh; stored in the file exactly as held in memory (40 bytes).
struct MeshFrame {
  std::int32_t index;            // the frame's number, as the caller assigned it
  float time;                    // seconds
  std::uint32_t first_triangle;  // 0 here: all frames share the triangle array
  std::uint32_t triangle_count;
  std::uint32_t first_vertex;  // in whole vertices, into the position array
  std::uint32_t vertex_count;
  std::uint32_t first_normal;
  std::uint32_t normal_count;
  std::uint32_t first_uv;  // 0 here: all frames share the uv array
  std::uint32_t uv_count;
};
static_assert(sizeof(MeshFrame) == 40, "a frame record is ten 32-bit fields");

// Bits of MeshRecord::owned.
enum : std::uint16_t {
  // The seven arrays from triangles to vertex_extra and the frame records.
  MESH_OWNS_ARRAYS = 1,
  MESH_OWNS_INTERLEAVED = 2,
  // Only the triangle array that interleave_mesh_record made; the caller's frame records and
  // other arrays stay the caller's.
  MESH_OWNS_TRIANGLES = 4,
};

// Bit of MeshRecord::flags.
enum : std::uint32_t { MESH_HAS_FRAMES = 1 };

struct MeshRecord {
  std::uint32_t triangle_count;
  std::uint32_t vertex_count;  // in an animated record: of all frames together
  std::uint32_t normal_count;
  std::uint32_t uv_count;
  std::uint32_t* triangles;         // 3 * triangle_count indices into the positions
  std::uint32_t* normal_triangles;  // may be null: 3 * triangle_count indices into the normals
  std::uint32_t* uv_triangles;      // may be null: 3 * triangle_count indices into the uvs
  float* vertices;                  // 3 * vertex_count
  float* normals;                   // may be null: 3 * normal_count
  float* uvs;                       // may be null: 2 * uv_count
  float* vertex_extra;              // may be null: a second per-vertex array, 3 * vertex_count
  float* interleaved;               // may be null: x, y, z, nx, ny, nz, u, v per vertex
  std::uint16_t owned;              // MESH_OWNS_* bits
  std::uint16_t no_free;            // non-zero: free_mesh_record releases nothing
  MeshFrame* frames;                // may be null: frame_count records
  std::uint32_t frame_count;
  std::uint32_t flags;  // MESH_HAS_FRAMES while frame records are set
};

// Zeroes every count, pointer and flag; returns the record. Null gives null.
MeshRecord* init_mesh_record(MeshRecord* record);
// Releases (with free) what the owned bits name, unless no_free is set; pointers and counts stay
// as they are, and the owned bits are cleared so that a second call releases nothing. Null is
// ignored.
void free_mesh_record(MeshRecord* record);

// Each stores its arguments and nothing else; a null record is ignored.
void mesh_record_set_triangles(MeshRecord* record, std::uint32_t count, std::uint32_t* indices);
void mesh_record_set_vertices(MeshRecord* record, std::uint32_t count, float* positions);
void mesh_record_set_normals(MeshRecord* record, std::uint32_t count, float* normals);
void mesh_record_set_uvs(MeshRecord* record, std::uint32_t count, float* uvs);
// Their length follows triangle_count.
void mesh_record_set_normal_triangles(MeshRecord* record, std::uint32_t* indices);
void mesh_record_set_uv_triangles(MeshRecord* record, std::uint32_t* indices);
// Also sets MESH_HAS_FRAMES when frames is not null and clears it otherwise.
void mesh_record_set_frames(MeshRecord* record, std::uint32_t count, MeshFrame* frames);

// The interleaved buffer (8 floats per vertex), built on first use.
// Without index lists: one entry per position, with normal i and uv i (zeros where the array is
// absent or shorter than the positions). With normal or uv index triangles: one entry per triangle
// corner in triangle order; vertex_count becomes 3 * triangle_count, the index lists, positions,
// normals, uvs and the extra array are dropped from the record (released when it owned them), and a
// new triangle array 0, 1, 2, ... is stored and owned (MESH_OWNS_TRIANGLES). An index that points
// outside its array gives zeros instead of reading beyond it.
// Returns null and leaves the record unchanged when the buffer cannot be allocated or the corner
// count does not fit 32 bits; a null record gives null.
float* interleave_mesh_record(MeshRecord* record);
