// Geometry whose vertices move from frame to frame: one triangle mesh per sampled frame with its
// time. When every frame has the same triangles (with the same normal and uv indices and uvs),
// all frames go into one qelT file below the
// renderer's resource folder and the scene gets a group with one object naming the file and a
// "deformable_qeltlib" animation that drives it. When the triangles change, the scene gets a
// "deformable" animation with the frame times and every frame as an object of its own.
//
// Times: add_timestamp takes milliseconds; the frame records of the file hold seconds.
// What the node decides for input it cannot use:
// - A frame's time is the timestamp added at the same position as the frame (add_frame and
//   add_timestamp are called in pairs), not the one at the position of its frame index, which
//   would be another frame's time once a step was skipped. A frame without a timestamp of its own
//   takes the last timestamp, or 0 when there is none.
// - write_mesh_file with no frames writes no file; the node then writes the "deformable" form with
//   no objects.
// - When the mesh file cannot be written (no folder, full disk, more positions than a qelT file
//   can count), the failure is reported on standard error and the node keeps its frames and writes
//   the "deformable" form, so the scene never names a missing or incomplete file (a file that
//   failed half-way stays on disk under its name, unreferenced).
// - A node without a material writes its objects without one, in both forms.
// - Node, material and sub-folder names become safe file and folder names (see sanitize); an
//   existing file is never overwritten or followed.
// A wrapper without an interface writes nothing.
#pragma once

#include "lightgeometry.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace qel {

class TriangleObject;

class DeformableTriangleAnimation : public LightGeometry {
 public:
  using Frame = std::pair<std::shared_ptr<TriangleObject>, int>;

  // An empty folder selects "Animations" below the resource folder of the best installed renderer
  // of majors 5 to 20 (the relative folder "Animations" without one); an empty sub-folder selects
  // the node's name.
  DeformableTriangleAnimation(std::string name, float start_time, float duration, std::string folder,
                              std::string subfolder);
  ~DeformableTriangleAnimation() override;

  // The file reference once the mesh file was written, else the frames one by one.
  void write(qelSceneapi_oo& scene) override;
  // Never written as a definition: does nothing.
  void define(qelSceneapi_oo& scene) override;
  // The lists' own entries; the meshes' arrays are not counted.
  std::uint64_t memory_size() const override;

  // Appends a sampled mesh and its frame index; a mesh whose triangles, normal indices, uv indices
  // or uvs differ from the first frame's switches the node to the frame-by-frame form for good
  // (the file keeps only the first frame's), as do changing triangles. A null mesh is ignored.
  // While the frames agree, the node takes a later frame's triangle and uv arrays out of its mesh
  // (they equal the first frame's) and offers their storage to the caller (take_spare_*); they are
  // given back to every frame, as copies of the first frame's, when the frames are written one by
  // one.
  void add_frame(Frame frame);
  // The storage of the triangle and uv arrays taken from the frame added last (empty when none
  // was taken), for the caller to build the next frame in pages already in use.
  std::vector<int> take_spare_triangles() { return std::move(spare_triangles_); }
  std::vector<float> take_spare_uvs() { return std::move(spare_uvs_); }
  void add_timestamp(float milliseconds);
  // The number of timestamps.
  std::size_t frame_count() const { return timestamps_.size(); }

  // With equal triangles in every frame: chooses the path, writes all frames into one qelT file
  // and, when that succeeded, releases the frame meshes. Otherwise does nothing.
  void write_mesh_file();
  // Chooses and stores mesh_file_path: folder/sanitized sub-folder/sanitized base.qelT, with
  // "_1", "_2", ... before the extension while a file of that name exists. Creates the sub-folder
  // (one level; failure ignored).
  void choose_file_path();
  // Replaces \ / : ? " < > | and control characters by "_", and a text of dots only ("." or "..")
  // by as many "_", so the result is one harmless path component.
  static void sanitize(std::string& text);

  // group, object with "file" and the material, "deformable_qeltlib" animation targeting it.
  void write_file_reference(qelSceneapi_oo& scene);
  // group, "deformable" animation with the timestamps, one object "qel_deform_<index>" per frame.
  void write_frames(qelSceneapi_oo& scene);

  const std::string& folder() const { return folder_; }
  const std::string& subfolder() const { return subfolder_; }
  const std::string& mesh_file_path() const { return mesh_file_path_; }
  bool same_topology() const { return same_topology_; }
  bool mesh_file_written() const { return mesh_file_written_; }
  std::uint32_t group_flags() const { return group_flags_; }

 private:
  // Writes the qelT file from the frames; false when it could not be written.
  bool save_frames();
  // Gives the frames whose triangles and uvs were taken copies of the first frame's.
  void restore_shared_arrays();

  float start_time_;
  float duration_;
  std::uint32_t group_flags_ = 0;
  std::vector<Frame> frames_;
  std::vector<float> timestamps_;
  std::string folder_;
  std::string subfolder_;
  bool same_topology_ = true;
  std::string mesh_file_path_;
  bool mesh_file_written_ = false;
  // Whether frames after the first lack the triangles and uvs they share with it.
  bool shared_arrays_ = false;
  std::vector<int> spare_triangles_;
  std::vector<float> spare_uvs_;
};

}  // namespace qel
