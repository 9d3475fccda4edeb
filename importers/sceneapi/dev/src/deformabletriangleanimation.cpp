#include "deformabletriangleanimation.h"

#include "api_set.h"
#include "material.h"
#include "meshrecord.h"
#include "qelsceneapi_oo.h"
#include "qeltfile.h"
#include "rendererinstallation.h"
#include "triangleobject.h"
#include "utf8path.h"

#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <limits>
#include <system_error>

namespace qel {

namespace {

constexpr std::uint32_t kGroupFlags = 0x1010000;
constexpr char kSeparator = static_cast<char>(path_separator);

std::string to_utf8(const std::wstring& text) {
  if (text.empty()) return std::string();
  // The length -1 makes the call count the terminating zero as well, so "abc" gives 4; the resize
  // below drops that zero again.
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  if (size <= 0) return std::string();
  std::string out(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, &out[0], size, nullptr, nullptr);
  out.resize(static_cast<std::size_t>(size) - 1);
  return out;
}

// "Animations" below the renderer's resource folder, or the relative "Animations" without one.
std::string default_folder() {
  std::string folder = to_utf8(RendererInstallation::instance().resource_folder(5, 20));
  if (folder.empty()) return "Animations";
  if (folder.back() != kSeparator && folder.back() != '/') folder += kSeparator;
  return folder + "Animations";
}

// Any entry of that name counts, also one that cannot be read or a link to nothing; a status that
// cannot be determined counts as free, and creating the file then fails and is reported.
bool path_taken(const std::string& path) {
  std::error_code error;
  const std::filesystem::file_type type = std::filesystem::symlink_status(std::filesystem::u8path(path), error).type();
  return type != std::filesystem::file_type::not_found && type != std::filesystem::file_type::none;
}

std::vector<std::uint32_t> as_indices(const std::vector<int>& values) {
  return std::vector<std::uint32_t>(values.begin(), values.end());
}

}  // namespace

DeformableTriangleAnimation::DeformableTriangleAnimation(std::string name, float start_time, float duration,
                                                         std::string folder, std::string subfolder)
    : LightGeometry(std::move(name)),
      start_time_(start_time),
      duration_(duration),
      folder_(std::move(folder)),
      subfolder_(std::move(subfolder)) {
  if (folder_.empty()) folder_ = default_folder();
  // The parameter name has been moved into the base class by now, so the name must be read back
  // from there.
  if (subfolder_.empty()) subfolder_ = LightGeometry::name();
  group_flags_ = kGroupFlags;
}

DeformableTriangleAnimation::~DeformableTriangleAnimation() = default;

void DeformableTriangleAnimation::define(qelSceneapi_oo&) {}

// Counts the frame entries and 4 bytes per timestamp, not the vertex data behind the frame
// pointers. Once write_mesh_file has released the frames, only the timestamps are left in the sum.
std::uint64_t DeformableTriangleAnimation::memory_size() const {
  return frames_.size() * sizeof(Frame) + 4 * timestamps_.size();
}

void DeformableTriangleAnimation::add_frame(Frame frame) {
  if (!frame.first) return;
  // One qelT file holds one set of index arrays and uvs, those of the first frame: a frame whose
  // triangles, normal or uv indices or uvs differ from them must be written frame by frame.
  if (same_topology_ && !frames_.empty()) {
    const TriangleObject& first = *frames_.front().first;
    TriangleObject& mesh = *frame.first;
    if (mesh.triangles() != first.triangles() || mesh.normal_triangles() != first.normal_triangles() ||
        mesh.uv_triangles() != first.uv_triangles() || mesh.uvs() != first.uvs()) {
      same_topology_ = false;
      restore_shared_arrays();
    } else {
      // A copy of the first frame's arrays: its storage goes back to the caller for the next frame.
      spare_triangles_ = mesh.take_triangles();
      spare_uvs_ = mesh.take_uvs();
      shared_arrays_ = true;
    }
  }
  frames_.push_back(std::move(frame));
}

void DeformableTriangleAnimation::restore_shared_arrays() {
  if (!shared_arrays_) return;
  const TriangleObject& first = *frames_.front().first;
  for (std::size_t p = 1; p < frames_.size(); ++p) {
    frames_[p].first->set_triangles(std::vector<int>(first.triangles()));
    frames_[p].first->set_uvs(std::vector<float>(first.uvs()));
  }
  shared_arrays_ = false;
}

void DeformableTriangleAnimation::add_timestamp(float milliseconds) { timestamps_.push_back(milliseconds); }

void DeformableTriangleAnimation::sanitize(std::string& text) {
  for (char& c : text) {
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '\\':
      case '/':
      case ':':
      case '?':
      case '"':
      case '<':
      case '>':
      case '|':
        c = '_';
        break;
      default:
        if (byte < 0x20 || byte == 0x7f) c = '_';
        break;
    }
  }
  // "." and ".." would name the folder itself or its parent.
  if (!text.empty() && text.find_first_not_of('.') == std::string::npos) text.assign(text.size(), '_');
}

void DeformableTriangleAnimation::choose_file_path() {
  std::string base = name();
  if (const std::shared_ptr<Material> own = material()) base += "_" + own->name();
  std::string subfolder = subfolder_;
  sanitize(subfolder);
  sanitize(base);
  const std::string directory = folder_ + kSeparator + subfolder;
  // One level only; it usually exists already, and a real failure shows when the file is created.
  create_utf8_directory(directory);
  const std::string stem = directory + kSeparator + base;
  std::string path = stem + mesh_file_extension;
  for (unsigned long long n = 1; path_taken(path); ++n) path = stem + "_" + std::to_string(n) + mesh_file_extension;
  mesh_file_path_ = path;
}

// The frames' positions and normals go to the file from where the frames hold them; only the
// first frame's shared arrays are copied into the record.
bool DeformableTriangleAnimation::save_frames() {
  const TriangleObject& first = *frames_.front().first;
  std::vector<std::uint32_t> triangles = as_indices(first.triangles());
  std::vector<std::uint32_t> normal_triangles = as_indices(first.normal_triangles());
  std::vector<std::uint32_t> uv_triangles = as_indices(first.uv_triangles());
  std::vector<float> uvs = first.uvs();

  std::uint64_t position_floats = 0;
  std::uint64_t normal_floats = 0;
  for (const Frame& frame : frames_) {
    position_floats += frame.first->vertices().size();
    normal_floats += frame.first->normals().size();
  }
  constexpr std::uint64_t kMaxCount = std::numeric_limits<std::uint32_t>::max();
  if (position_floats / 3 > kMaxCount || normal_floats / 3 > kMaxCount || triangles.size() / 3 > kMaxCount ||
      uvs.size() / 2 > kMaxCount) {
    std::fprintf(stderr, "Cannot store the frames of \"%s\" in one qelT file: more elements than it can count\n",
                 mesh_file_path_.c_str());
    return false;
  }
  const auto triangle_count = static_cast<std::uint32_t>(triangles.size() / 3);
  const auto uv_count = static_cast<std::uint32_t>(uvs.size() / 2);

  std::vector<MeshFrameArrays> arrays;
  arrays.reserve(frames_.size());
  std::uint32_t positions = 0;
  std::uint32_t normals = 0;
  std::vector<MeshFrame> records;
  records.reserve(frames_.size());
  for (std::size_t p = 0; p < frames_.size(); ++p) {
    const TriangleObject& mesh = *frames_[p].first;
    const float milliseconds =
        p < timestamps_.size() ? timestamps_[p] : (timestamps_.empty() ? 0.0f : timestamps_.back());
    MeshFrame record{};
    record.index = frames_[p].second;
    record.time = milliseconds / 1000.0f;
    record.first_triangle = 0;
    record.triangle_count = triangle_count;
    record.first_vertex = positions;
    record.vertex_count = static_cast<std::uint32_t>(mesh.vertices().size() / 3);
    record.first_normal = normals;
    record.normal_count = static_cast<std::uint32_t>(mesh.normals().size() / 3);
    record.first_uv = 0;
    record.uv_count = uv_count;
    records.push_back(record);
    arrays.push_back({mesh.vertices().data(), record.vertex_count, mesh.normals().data(), record.normal_count});
    positions += record.vertex_count;
    normals += record.normal_count;
  }

  MeshRecord mesh;
  init_mesh_record(&mesh);
  // The counts only: the positions and normals are read from the frames.
  mesh_record_set_vertices(&mesh, positions, nullptr);
  mesh_record_set_normals(&mesh, normals, nullptr);
  if (!uvs.empty()) mesh_record_set_uvs(&mesh, uv_count, uvs.data());
  mesh_record_set_triangles(&mesh, triangle_count, triangles.data());
  if (!normal_triangles.empty()) mesh_record_set_normal_triangles(&mesh, normal_triangles.data());
  if (!uv_triangles.empty()) mesh_record_set_uv_triangles(&mesh, uv_triangles.data());
  mesh_record_set_frames(&mesh, static_cast<std::uint32_t>(records.size()), records.data());
  const bool saved = save_new_mesh_frames(&mesh, arrays.data(), arrays.size(), mesh_file_path_.c_str());
  free_mesh_record(&mesh);
  return saved;
}

// Tries to move the frames into a file. If the topology differs, there are no frames or saving
// fails, mesh_file_written_ is not set and the frames are kept, so write can still emit them one
// by one.
void DeformableTriangleAnimation::write_mesh_file() {
  if (!same_topology_ || frames_.empty()) return;
  choose_file_path();
  if (!save_frames()) return;
  // The frame meshes are released before the node is written into the scene.
  std::vector<Frame>().swap(frames_);
  mesh_file_written_ = true;
}

void DeformableTriangleAnimation::write(qelSceneapi_oo& scene) {
  if (scene.api() == nullptr) return;
  if (mesh_file_written_) {
    write_file_reference(scene);
  } else {
    write_frames(scene);
  }
}

// Writes one object whose geometry is the mesh file, followed by the animation that drives it,
// both in one group.
void DeformableTriangleAnimation::write_file_reference(qelSceneapi_oo& scene) {
  qelScene_api* api = scene.api();
  if (api == nullptr) return;
  const std::string node_name = name();
  scene.begin_group(node_name);
  scene.set_flags(group_flags_);
  api->begin_object(node_name.c_str(), true);
  // Taken while the object block is open and written below as target_object_id, which ties the
  // animation to this object.
  const std::int32_t id = scene.new_id();
  api->begin_geometry("triangles");
  api_set_string(api, "file", mesh_file_path_.c_str());
  api->end_geometry();
  if (const std::shared_ptr<Material> own = material()) own->write(scene);
  api->end_object();
  api->begin_animation("deformable_qeltlib", (node_name + "_deformable").c_str());
  api_set_float(api, "start_time", start_time_);
  api_set_float(api, "duration", duration_);
  api_set_float(api, "duration_org", duration_);
  api_set_int(api, "target_object_id", id);
  api->end_animation();
  scene.end_group();
}

void DeformableTriangleAnimation::write_frames(qelSceneapi_oo& scene) {
  qelScene_api* api = scene.api();
  if (api == nullptr) return;
  // Every frame writes its own arrays (the file was not written, or not yet).
  restore_shared_arrays();
  const std::string node_name = name();
  scene.begin_group(node_name);
  scene.set_flags(group_flags_);
  api->begin_animation("deformable", (node_name + "_deformable").c_str());
  api_set_float(api, "start_time", start_time_);
  api_set_float(api, "duration", duration_);
  api_set_float(api, "duration_org", duration_);
  scene.set_array("timestamps", timestamps_);
  api->end_animation();
  for (const Frame& frame : frames_) {
    frame.first->set_name("qel_deform_" + std::to_string(frame.second));
    frame.first->set_material(material());
    frame.first->write(scene);
  }
  scene.end_group();
}

}  // namespace qel
