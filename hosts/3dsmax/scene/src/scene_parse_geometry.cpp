// Reading of geometry objects: meshes (vertices, faces with smoothing groups and material ids, map
// channels, specified normals) and the other geometry kinds.
#include "scene_parse_parts.h"

#include <string>

namespace maxscene {

namespace {

// The text in what describes the array as a whole; a bad element is reported at its own position
// with the point message. An empty array gives an empty vector.
std::vector<Vector3> ReadPoints(const JsonCursor& at, const char* what) {
  const std::size_t count = at.ExpectArray(what);
  std::vector<Vector3> points;
  points.reserve(count);
  for (std::size_t i = 0; i < count; ++i) points.push_back(at.At(i).Vector("a point [x, y, z]"));
  return points;
}

// Reads one triangle whose indices must lie below limit: with 8 vertices, 0 to 7 are accepted.
std::array<std::uint32_t, 3> ReadIndices(const JsonCursor& at, std::size_t limit, const char* what) {
  at.ExpectArray("three indices [a, b, c]", 3, 3);
  std::array<std::uint32_t, 3> indices{};
  // Has to come before the loop, because a limit of 0 would otherwise ask for an integer in the
  // impossible range 0 to -1.
  if (limit == 0) at.Fail(std::string("indices of ") + what + ", of which there are none");
  for (std::size_t i = 0; i < 3; ++i) {
    indices[i] = static_cast<std::uint32_t>(
        at.At(i).Integer(0, static_cast<std::int64_t>(limit) - 1, (std::string("an index of ") + what).c_str()));
  }
  return indices;
}

// The order of reading is fixed by the checks: vertices first, since faces are checked against
// their number, then faces, since map channels and normals must have one entry per mesh face.
MeshDesc ReadMesh(const JsonCursor& at) {
  MeshDesc mesh;
  if (at.Has("vertices")) mesh.vertices = ReadPoints(at.At("vertices"), "an array of vertices");
  if (at.Has("faces")) {
    const JsonCursor faces = at.At("faces");
    const std::size_t count = faces.ExpectArray("an array of faces");
    for (std::size_t i = 0; i < count; ++i) {
      const JsonCursor entry = faces.At(i);
      FaceDesc face;
      // A face may be written in short form as [0, 1, 2] or as an object with "v". The short form,
      // like an object without the optional members, keeps the smoothing and material id defaults
      // of FaceDesc.
      if (entry.value().is_array()) {
        face.v = ReadIndices(entry, mesh.vertices.size(), "the vertices");
      } else {
        entry.ExpectObject({"v", "smoothing", "materialId"}, "a face");
        face.v = ReadIndices(entry.At("v"), mesh.vertices.size(), "the vertices");
        if (entry.Has("smoothing")) {
          // The groups are a 32-bit mask, one bit per group, so the whole unsigned range is valid:
          // 5 puts the face in groups 1 and 3.
          face.smoothing =
              static_cast<std::uint32_t>(entry.At("smoothing").Integer(0, 0xFFFFFFFFLL, "smoothing group bits"));
        }
        if (entry.Has("materialId")) {
          face.materialId = static_cast<std::uint16_t>(entry.At("materialId").Integer(0, 65535, "a material id"));
        }
      }
      mesh.faces.push_back(face);
    }
  }
  if (at.Has("mapChannels")) {
    const JsonCursor channels = at.At("mapChannels");
    const std::size_t count = channels.ExpectArray("an array of map channels");
    // Holds the channel numbers read so far, to refuse a repeated one. With numbers limited to 0
    // to 99 the list stays short enough for a linear search.
    std::vector<int> seen;
    for (std::size_t i = 0; i < count; ++i) {
      const JsonCursor entry = channels.At(i);
      entry.ExpectObject({"channel", "vertices", "faces"}, "a map channel");
      MapChannelDesc channel;
      channel.channel = static_cast<int>(entry.At("channel").Integer(0, 99, "a map channel number"));
      for (const int other : seen) {
        if (other == channel.channel) entry.At("channel").Fail("a map channel not given before");
      }
      seen.push_back(channel.channel);
      channel.vertices = ReadPoints(entry.At("vertices"), "an array of map vertices");
      const JsonCursor faces = entry.At("faces");
      // Minimum and maximum are the same, so the count must match exactly; map face f belongs to
      // mesh face f.
      const std::size_t faceCount =
          faces.ExpectArray("an array of map faces, one per mesh face", mesh.faces.size(), mesh.faces.size());
      for (std::size_t f = 0; f < faceCount; ++f) {
        // Map faces index the channel's own vertices, not the mesh's, so a channel may have more
        // or fewer vertices than the mesh.
        channel.faces.push_back(ReadIndices(faces.At(f), channel.vertices.size(), "the map vertices"));
      }
      mesh.mapChannels.push_back(std::move(channel));
    }
  }
  if (at.Has("normals")) {
    const JsonCursor normals = at.At("normals");
    normals.ExpectObject({"normals", "explicit", "faces"}, "specified normals");
    NormalSpecDesc spec;
    spec.normals = ReadPoints(normals.At("normals"), "an array of normals");
    // Normals count as explicit unless the optional flags say otherwise. Sizing the list here also
    // makes the indexed writes below valid.
    spec.explicitFlags.assign(spec.normals.size(), true);
    if (normals.Has("explicit")) {
      const JsonCursor flags = normals.At("explicit");
      flags.ExpectArray("an array of explicit flags, one per normal", spec.normals.size(), spec.normals.size());
      for (std::size_t i = 0; i < spec.normals.size(); ++i) spec.explicitFlags[i] = flags.At(i).Bool();
    }
    const JsonCursor faces = normals.At("faces");
    faces.ExpectArray("an array of normal faces, one per mesh face", mesh.faces.size(), mesh.faces.size());
    for (std::size_t f = 0; f < mesh.faces.size(); ++f) {
      const JsonCursor entry = faces.At(f);
      entry.ExpectArray("three normal indices [a, b, c] (-1: none)", 3, 3);
      std::array<std::int32_t, 3> indices{};
      for (std::size_t c = 0; c < 3; ++c) {
        // -1 marks a corner without a specified normal. With no normals at all the range becomes
        // -1 to -1, so an empty list needs no special case, unlike in ReadIndices.
        indices[c] = static_cast<std::int32_t>(entry.At(c).Integer(
            -1, static_cast<std::int64_t>(spec.normals.size()) - 1, "an index of the normals or -1"));
      }
      spec.faces.push_back(indices);
    }
    mesh.normals = std::move(spec);
  }
  return mesh;
}

}  // namespace

// The member list depends on the kind, so "frames" and "interpolate" are refused on anything but a
// deformable object, and the later test for "interpolate" needs no check of the kind.
GeometryDesc ReadGeometry(const JsonCursor& at, GeometryKind kind) {
  if (kind == GeometryKind::deformable) {
    at.ExpectObject({"type", "vertices", "faces", "mapChannels", "normals", "frames", "interpolate"},
                    "a deformable object");
  } else {
    at.ExpectObject({"type", "vertices", "faces", "mapChannels", "normals"}, "a geometry object");
  }
  GeometryDesc geometry;
  geometry.kind = kind;
  if (at.Has("interpolate")) geometry.interpolate = at.At("interpolate").Bool();
  // Must precede the frames, whose vertex count is compared with the mesh's.
  geometry.mesh = ReadMesh(at);
  if (kind == GeometryKind::deformable) {
    const JsonCursor frames = at.At("frames");
    // The second argument is the minimum: a deformable object needs at least one frame.
    const std::size_t count = frames.ExpectArray("an array of frames", 1);
    for (std::size_t i = 0; i < count; ++i) {
      const JsonCursor entry = frames.At(i);
      entry.ExpectObject({"time", "vertices"}, "a frame of a deformable object");
      DeformFrameDesc frame;
      frame.time = entry.At("time").Ticks();
      // Times must rise strictly, so 0, 160, 160 is refused at the third frame. The test on i
      // keeps back() from being called on an empty list.
      if (i > 0 && frame.time <= geometry.frames.back().time) {
        entry.At("time").Fail("a time after the previous frame's");
      }
      const JsonCursor vertices = entry.At("vertices");
      // Each frame replaces all the positions, so a mesh of 8 vertices needs exactly 8 in every
      // frame. The count is checked before the points are read.
      vertices.ExpectArray("an array of vertices as many as the mesh's", geometry.mesh.vertices.size(),
                           geometry.mesh.vertices.size());
      frame.vertices = ReadPoints(vertices, "an array of vertices");
      geometry.frames.push_back(std::move(frame));
    }
  }
  return geometry;
}

}  // namespace maxscene
