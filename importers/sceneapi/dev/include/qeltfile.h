// The qelT mesh file: a 64-byte header (magic "qelT", version 3, frame-record fields, bounding
// box, size) followed by tagged arrays, written from a MeshRecord.
//
// Every failure prints one line on standard error and returns false; nothing throws and nothing
// ends the process. A file that fails after it was opened is closed and left with what was written.
#pragma once

#include "meshrecord.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

// ".qelT", the extension of mesh files.
extern const std::string mesh_file_extension;

// One tag: its number, its byte count, then byte_count bytes of data, each write checked
// ("Failed writing tag data [%d]", "(%d)" or "{%d}" with the tag number). A byte count of 0 writes
// an empty tag without touching data; null data with a non-zero count fails with "{%d}".
bool write_mesh_tag(const void* data, std::uint32_t tag, std::uint32_t byte_count, FILE* stream);

// Writes the record to the open stream; bit 0 of interleave asks for the interleaved layout
// (tags 1 and 8; a record that already has an interleaved buffer always uses it). The path only
// names the file in messages. Refuses, before writing anything, a record without positions or
// triangles ("Cannot write qelT triangle mesh without vertices" / "... without triangles"), a null
// record or stream, a failed interleaving, and an array whose byte count does not fit the 32-bit
// count field. The stream is flushed at the end, so that a write error (a full disk) is reported
// here and not taken for success. The interleaved layout changes the record (see
// interleave_mesh_record); the header still describes the record as it was.
bool write_mesh_record(MeshRecord* record, FILE* stream, const char* path, std::uint32_t interleave);

// Creates or truncates the file, writes the record and closes the file; true only when the writing
// and the closing both succeeded. An empty mesh is refused before anything is opened, so no file
// is created for it. "Failed opening \"%s\" for writing!" when the file cannot be created.
bool save_mesh_record(MeshRecord* record, const char* path, std::uint32_t interleave);

// As save_mesh_record, but creates the file only when no file of that name exists: an existing
// file (or link) is never overwritten or followed; that case fails with the opening message.
bool save_new_mesh_record(MeshRecord* record, const char* path, std::uint32_t interleave);

// The positions and normals of one frame of an animated mesh, where the frame holds them.
struct MeshFrameArrays {
  const float* vertices;  // 3 * vertex_count
  std::uint32_t vertex_count;
  const float* normals;  // may be null when normal_count is 0: 3 * normal_count
  std::uint32_t normal_count;
};

// As save_new_mesh_record of the record with every frame's positions joined into its vertices and
// every frame's normals into its normals (in frame order), giving the same bytes, but written
// straight from the frames' arrays without joining them: an animated mesh is saved without a copy
// of its frames. The record's own vertices and normals are not read; its vertex_count and
// normal_count must be the frames' totals (a record that says otherwise, or that holds an
// interleaved buffer, is refused). Tag 3 is written when the frames have normals.
bool save_new_mesh_frames(MeshRecord* record, const MeshFrameArrays* frames, std::size_t count, const char* path);
