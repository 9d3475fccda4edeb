/*
 * Manages mesh records that hold either indexed arrays or one interleaved vertex buffer. The
 * setters store the caller's pointers without copying, and the bits in owned decide what
 * free_mesh_record releases. interleave_mesh_record builds the combined buffer and, where normals
 * or uvs have their own indices, replaces the indexed arrays with it. A record has to pass through
 * init_mesh_record before anything else reads it.
 */
#include "meshrecord.h"

#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

// Copies count floats of entry index from an array of count-float entries, or zeros when the array
// is absent or index lies outside its entries.
void copy_entry(float* out, const float* array, std::uint64_t entries, std::uint64_t index, int count) {
  if (array != nullptr && index < entries) {
    std::memcpy(out, array + index * count, sizeof(float) * count);
  } else {
    std::memset(out, 0, sizeof(float) * count);
  }
}

// Fills one entry of 8 floats: position at 0, normal at 3, uv at 6. Each part has its own index,
// and a missing or out-of-range one becomes zeros.
void fill_entry(float* entry, const MeshRecord& record, std::uint64_t position, std::uint64_t normal,
                std::uint64_t uv) {
  copy_entry(entry, record.vertices, record.vertex_count, position, 3);
  copy_entry(entry + 3, record.normals, record.normal_count, normal, 3);
  copy_entry(entry + 6, record.uvs, record.uv_count, uv, 2);
}

void release_indexed_arrays(MeshRecord& record) {
  std::free(record.triangles);
  std::free(record.normal_triangles);
  std::free(record.uv_triangles);
  std::free(record.vertices);
  std::free(record.normals);
  std::free(record.uvs);
  std::free(record.vertex_extra);
}

}  // namespace

MeshRecord* init_mesh_record(MeshRecord* record) {
  if (record == nullptr) return nullptr;
  // Zero means no arrays, no flags and nothing owned, so freeing a fresh record releases nothing.
  std::memset(record, 0, sizeof(MeshRecord));
  return record;
}

void free_mesh_record(MeshRecord* record) {
  if (record == nullptr || record->no_free != 0) return;
  // Owning all arrays includes the triangles, hence the else: testing both bits separately would
  // free the triangles twice.
  if ((record->owned & MESH_OWNS_ARRAYS) != 0) {
    release_indexed_arrays(*record);
    std::free(record->frames);
  } else if ((record->owned & MESH_OWNS_TRIANGLES) != 0) {
    std::free(record->triangles);
  }
  if ((record->owned & MESH_OWNS_INTERLEAVED) != 0) std::free(record->interleaved);
  // Makes a second call harmless. The pointers keep their old values, so the record needs
  // init_mesh_record before it is used again.
  record->owned = 0;
}

// Like the other setters, this neither copies the array nor frees the previous one, and it leaves
// owned alone. The array must outlive the record's use of it.
void mesh_record_set_triangles(MeshRecord* record, std::uint32_t count, std::uint32_t* indices) {
  if (record == nullptr) return;
  record->triangle_count = count;
  record->triangles = indices;
}

void mesh_record_set_vertices(MeshRecord* record, std::uint32_t count, float* positions) {
  if (record == nullptr) return;
  record->vertex_count = count;
  record->vertices = positions;
}

void mesh_record_set_normals(MeshRecord* record, std::uint32_t count, float* normals) {
  if (record == nullptr) return;
  record->normal_count = count;
  record->normals = normals;
}

void mesh_record_set_uvs(MeshRecord* record, std::uint32_t count, float* uvs) {
  if (record == nullptr) return;
  record->uv_count = count;
  record->uvs = uvs;
}

void mesh_record_set_normal_triangles(MeshRecord* record, std::uint32_t* indices) {
  if (record != nullptr) record->normal_triangles = indices;
}

void mesh_record_set_uv_triangles(MeshRecord* record, std::uint32_t* indices) {
  if (record != nullptr) record->uv_triangles = indices;
}

// The flag follows the pointer, not the count: null frames clear it.
void mesh_record_set_frames(MeshRecord* record, std::uint32_t count, MeshFrame* frames) {
  if (record == nullptr) return;
  record->frame_count = count;
  record->frames = frames;
  if (frames != nullptr) {
    record->flags |= MESH_HAS_FRAMES;
  } else {
    record->flags &= ~static_cast<std::uint32_t>(MESH_HAS_FRAMES);
  }
}

// Returns the interleaved buffer, building it on the first call and handing back the same one
// later. The record owns it, so callers must not free it. Null means that memory ran out, there
// are too many corners or the triangles are missing, and the record is then unchanged.
float* interleave_mesh_record(MeshRecord* record) {
  if (record == nullptr) return nullptr;
  if (record->interleaved != nullptr) return record->interleaved;
  constexpr std::size_t kFloats = 8;
  MeshRecord& mesh = *record;
  // Every request below asks for one byte more, so that an empty mesh still gets a buffer.

  if (mesh.normal_triangles == nullptr && mesh.uv_triangles == nullptr) {
    auto* buffer = static_cast<float*>(std::malloc(sizeof(float) * kFloats * mesh.vertex_count + 1));
    if (buffer == nullptr) return nullptr;
    // Without separate indices one index serves all three parts, so entry i belongs to vertex i
    // and the triangle indices remain valid.
    for (std::uint64_t i = 0; i < mesh.vertex_count; ++i) fill_entry(buffer + kFloats * i, mesh, i, i, i);
    mesh.interleaved = buffer;
    mesh.owned |= MESH_OWNS_INTERLEAVED;
    return buffer;
  }

  // One entry per triangle corner; the corner count becomes the vertex count, so it must fit.
  const std::uint64_t corners = 3ull * mesh.triangle_count;
  if (corners > std::numeric_limits<std::uint32_t>::max()) return nullptr;
  auto* buffer = static_cast<float*>(std::malloc(sizeof(float) * kFloats * corners + 1));
  auto* sequence = static_cast<std::uint32_t*>(std::malloc(sizeof(std::uint32_t) * corners + 1));
  // Either allocation may have failed alone; free accepts null, so both can be released without a
  // test.
  if (buffer == nullptr || sequence == nullptr || (corners > 0 && mesh.triangles == nullptr)) {
    std::free(buffer);
    std::free(sequence);
    return nullptr;
  }
  // Shared vertices are written out once per corner. Two triangles 0 1 2 and 0 2 3 over 4 vertices
  // give 6 entries, and the new indices simply run from 0 to 5.
  for (std::uint64_t k = 0; k < corners; ++k) {
    const std::uint32_t position = mesh.triangles[k];
    // An absent index array falls back on the position index.
    const std::uint32_t normal = mesh.normal_triangles != nullptr ? mesh.normal_triangles[k] : position;
    const std::uint32_t uv = mesh.uv_triangles != nullptr ? mesh.uv_triangles[k] : position;
    fill_entry(buffer + kFloats * k, mesh, position, normal, uv);
    sequence[k] = static_cast<std::uint32_t>(k);
  }
  // Only now, with everything copied, may the sources go. Arrays the record does not own are just
  // detached below and stay with the caller.
  if ((mesh.owned & MESH_OWNS_ARRAYS) != 0) {
    release_indexed_arrays(mesh);
  } else if ((mesh.owned & MESH_OWNS_TRIANGLES) != 0) {
    std::free(mesh.triangles);
  }
  mesh.vertex_count = static_cast<std::uint32_t>(corners);
  mesh.normal_triangles = nullptr;
  mesh.uv_triangles = nullptr;
  mesh.vertices = nullptr;
  mesh.normals = nullptr;
  mesh.uvs = nullptr;
  mesh.vertex_extra = nullptr;
  mesh.triangles = sequence;
  // The new index list was allocated here, so it must be marked as owned. If MESH_OWNS_ARRAYS is
  // set as well, free_mesh_record releases the list through that branch, and the cleared pointers
  // are harmless to free.
  mesh.owned |= MESH_OWNS_TRIANGLES | MESH_OWNS_INTERLEAVED;
  mesh.interleaved = buffer;
  return buffer;
}
