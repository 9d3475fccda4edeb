// Vertex-animated meshes: the qelT file for equal triangles, the frame-by-frame form when they
// change, file names and folders, frame times, and what the node does with input it cannot use.
#include "deformabletriangleanimation.h"

#include "diffuse.h"
#include "meshrecord.h"
#include "node_scene.h"
#include "qelt_reader.h"
#include "qeltfile.h"
#include "registry_seed.h"
#include "rendererinstallation.h"
#include "scoped_environment.h"
#include "scratch_folder.h"
#include "triangleobject.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using scenetext::Kind;

// The path with the platform's separators, as the node joins its folders.
std::string native(std::string path) {
  // Changes every slash of the path, those from the scratch folder included. Where the separator
  // is already a slash the loop changes nothing.
  for (char& c : path) {
    if (c == '/') c = static_cast<char>(path_separator);
  }
  return path;
}

// A frame mesh: `vertices` positions moved by `offset`, one normal each, the given triangles.
std::shared_ptr<qel::TriangleObject> frame_mesh(float offset, std::vector<int> triangles = {0, 1, 2},
                                                int vertices = 3) {
  // Vertex v lies at (v + offset, v / 2, 0.25), so the first x value equals the offset. Tests use
  // that to tell which frame's mesh they are looking at.
  auto mesh = std::make_shared<qel::TriangleObject>("temp");
  for (int v = 0; v < vertices; ++v) {
    mesh->add_vertex(static_cast<float>(v) + offset, 0.5f * static_cast<float>(v), 0.25f);
    mesh->add_normal(0, 0, 1);
  }
  // The count is in indices, not triangles: {0, 1, 2} passes 3 for one triangle.
  mesh->set_triangles(triangles.data(), triangles.size());
  return mesh;
}

// Each test gets its own folder and a registry with no renderer in it (the hive files named by
// the environment do not exist), unless the test writes one.
class Deformable : public ::testing::Test {
 protected:
  // Start 0.5 and duration 1.25 are fixed here and are read back from the scene by the tests. An
  // empty material name means that no material is set at all, not one with an empty name.
  std::unique_ptr<qel::DeformableTriangleAnimation> node(const std::string& name, const std::string& material,
                                                         const std::string& subfolder = "3ds max") {
    auto made = std::make_unique<qel::DeformableTriangleAnimation>(name, 0.5f, 1.25f, dir.path(), subfolder);
    if (!material.empty()) made->set_material(std::make_shared<qel::Diffuse>(material));
    return made;
  }

  // Members are built in the order of their declaration, so the folder exists by the time
  // registry_ is initialised with its path.
  qeltest::ScratchFolder dir;

 private:
  // Declared after the folder, so that the registry is put back before it is removed.
  qeltest::RegistrySeed registry_{dir.path()};

 protected:
  // Writes the user hive as registry export text that names the program and its resource folder.
  // Both paths go through escaped, since a Windows path holds backslashes that the format would
  // read as escapes.
  void register_renderer(const std::string& program, const std::string& resources) {
    registry_.write(qeltest::RegistryHive::user,
                    "Windows Registry Editor Version 5.00\r\n\r\n"
                    "[HKEY_CURRENT_USER\\SOFTWARE\\Tarsel]\r\n\r\n"
                    "[HKEY_CURRENT_USER\\SOFTWARE\\Tarsel\\Orbenza 11]\r\n"
                    "\"BinName\"=\"" +
                        escaped(program) +
                        "\"\r\n"
                        "\"ResourceFolder\"=\"" +
                        escaped(resources) + "\"\r\n");
  }
  void unregister_renderer() { registry_.remove(qeltest::RegistryHive::user); }

 private:
  // A text value of the export format: backslashes and quotes escaped.
  static std::string escaped(const std::string& text) {
    // The backslash goes in before the character it protects, so C:\a becomes C:\\a and a quote
    // becomes \".
    std::string out;
    for (const char c : text) {
      if (c == '\\' || c == '"') out += '\\';
      out += c;
    }
    return out;
  }
};

// Follows the shared-file form from the frames to the scene: three equal triangles, shifted by
// 0.25 and 33 ms per frame, must end up in one file that the scene merely refers to.
TEST_F(Deformable, EqualTrianglesGiveOneFileAndAReference) {
  auto animated = node("Box", "Mat");
  std::vector<std::weak_ptr<qel::TriangleObject>> meshes;
  for (int i = 0; i < 3; ++i) {
    auto mesh = frame_mesh(0.25f * static_cast<float>(i));
    // A weak pointer doesn't keep the mesh alive. The local owner goes at the end of each pass, so
    // after the loop the animation alone can still hold a mesh, and an expired pointer shows that
    // it let go.
    meshes.push_back(mesh);
    animated->add_frame({mesh, i});
    animated->add_timestamp(33.0f * static_cast<float>(i));
  }
  EXPECT_EQ(animated->frame_count(), 3u);
  animated->write_mesh_file();
  EXPECT_TRUE(animated->mesh_file_written());
  EXPECT_EQ(animated->mesh_file_path(), native(dir.path() + "/3ds max/Box_Mat.qelT"));
  // Released before the node is written.
  for (const auto& mesh : meshes) EXPECT_TRUE(mesh.expired());

  const qelt::File file = qelt::read_file(animated->mesh_file_path());
  // Pins both which tags the file holds and the order they stand in.
  EXPECT_EQ(file.tag_order(), (std::vector<std::uint32_t>{9, 1, 2, 3}));
  EXPECT_EQ(file.triangles, (std::vector<std::uint32_t>{0, 1, 2}));
  ASSERT_EQ(file.frames.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const qelt::Frame& f = file.frames[i];
    EXPECT_EQ(f.index, i);
    EXPECT_EQ(f.time, 33.0f * static_cast<float>(i) / 1000.0f);  // seconds in the file
    // Every frame points at the same single triangle, which is stored once; positions and normals
    // are the parts stored per frame.
    EXPECT_EQ(f.first_triangle, 0u);
    EXPECT_EQ(f.triangle_count, 1u);
    // Offsets count whole vertices, not floats, and the frames lie end to end: 0, 3, 6.
    EXPECT_EQ(f.first_vertex, 3u * i);
    EXPECT_EQ(f.vertex_count, 3u);
    EXPECT_EQ(f.first_normal, 3u * i);
    EXPECT_EQ(f.normal_count, 3u);
    EXPECT_EQ(f.uv_count, 0u);
    // Each frame takes 3 vertices of 3 floats, so 9 * i is its start and + 3 is the x of its
    // second vertex. For i = 2 that is positions[21], 1 + 0.5 = 1.5.
    EXPECT_EQ(file.positions[9 * i + 3], 1.0f + 0.25f * static_cast<float>(i));
  }
  // The bounds cover all frames, not just the first: the largest x is the third vertex of the last
  // frame, 2 + 0.5.
  EXPECT_EQ(file.bounds_max[0], 2.5f);

  const auto doc = nodetest::read_scene([&](qel::qelSceneapi_oo& scene) {
    scene.add(*animated);
    scene.add(*animated);  // each write draws a new object id
  });
  const auto groups = doc.find_all(Kind::Group);
  ASSERT_EQ(groups.size(), 2u);
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    const scenetext::Node& group = *groups[run];
    EXPECT_EQ(group.name, "Box");
    // The decimal form of 0x1010000, the value that group_flags() returns.
    EXPECT_EQ(group.find_child(Kind::Flags)->integer(), 16842752);
    const auto objects = group.children_of(Kind::Object);
    ASSERT_EQ(objects.size(), 1u);
    const scenetext::Node& object = *objects[0];
    EXPECT_EQ(object.name, "Box");
    // Ids are drawn while writing, so the first write gives 1 and the second 2. The animation's
    // target_object_id below must carry the same number, or it would point at the other object.
    EXPECT_EQ(object.find_child(Kind::Id)->integer(), run + 1);
    const scenetext::Node* geometry = object.find_child(Kind::Geometry);
    EXPECT_EQ(geometry->type, "triangles");
    // One parameter means that the geometry holds the file name and no arrays of its own.
    ASSERT_EQ(geometry->parameters.size(), 1u);
    EXPECT_EQ(geometry->parameter("file").text(), animated->mesh_file_path());
    EXPECT_NE(object.find_child(Kind::Material, "Mat"), nullptr);
    const scenetext::Node* animation = group.find_child(Kind::Animation);
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->type, "deformable_qeltlib");
    EXPECT_EQ(animation->name, "Box_deformable");
    // The object must come before the animation that names its id. The frame-by-frame form has the
    // opposite order.
    EXPECT_LT(object.offset, animation->offset);
    EXPECT_EQ(animation->parameter("start_time").number(), 0.5);
    EXPECT_EQ(animation->parameter("duration").number(), 1.25);
    EXPECT_EQ(animation->parameter("duration_org").number(), 1.25);
    EXPECT_EQ(animation->parameter("target_object_id").integer(), run + 1);
  }
}

// The node's file is, byte for byte, the save of one record holding the first frame's triangles
// and uvs and every frame's positions and normals joined, with the frames' records.
TEST_F(Deformable, TheFileIsTheSaveOfTheJoinedFrames) {
  auto animated = node("Box", "Mat");
  std::vector<float> positions;
  std::vector<float> normals;
  std::vector<MeshFrame> frames;
  // Different vertex counts make the offsets uneven: the frames start at vertex 0, 3 and 8, and
  // first ends at 12, the total given to the record.
  const int sizes[] = {3, 5, 4};
  std::uint32_t first = 0;
  for (int i = 0; i < 3; ++i) {
    // Both triangles use vertices 0 to 2 alone, so the same indices are valid for every one of the
    // three sizes.
    auto mesh = frame_mesh(0.25f * static_cast<float>(i), {0, 1, 2, 2, 1, 0}, sizes[i]);
    // The uvs are equal in all frames; a difference would stop the frames from sharing a file.
    for (int v = 0; v < 3; ++v) mesh->add_uv(0.5f * static_cast<float>(v), 0.25f);
    // Copied before the mesh goes to add_frame, because the node takes arrays out of meshes it is
    // given.
    positions.insert(positions.end(), mesh->vertices().begin(), mesh->vertices().end());
    normals.insert(normals.end(), mesh->normals().begin(), mesh->normals().end());
    const auto count = static_cast<std::uint32_t>(sizes[i]);
    // For i = 1 this gives index 2, time 0.066, triangles 0 and 2, vertices 3 and 5, normals 3 and
    // 5, uvs 0 and 3, each pair being first and count. The times must equal the node's
    // milliseconds divided by 1000 to the last bit, as the files are compared by bytes.
    frames.push_back(MeshFrame{2 * i, 0.066f * static_cast<float>(i), 0, 2, first, count, first, count, 0, 3});
    first += count;
    animated->add_frame({mesh, 2 * i});
    animated->add_timestamp(66.0f * static_cast<float>(i));
  }
  animated->write_mesh_file();
  ASSERT_TRUE(animated->mesh_file_written());

  std::vector<std::uint32_t> triangles = {0, 1, 2, 2, 1, 0};
  std::vector<float> uvs = {0, 0.25f, 0.5f, 0.25f, 1, 0.25f};
  MeshRecord record;
  // The record is initialised before any setter fills it. The counts that follow are in triangles,
  // uv pairs and vertices, so 2 goes with six indices and 3 with six uv floats.
  init_mesh_record(&record);
  mesh_record_set_triangles(&record, 2, triangles.data());
  mesh_record_set_uvs(&record, 3, uvs.data());
  mesh_record_set_vertices(&record, first, positions.data());
  mesh_record_set_normals(&record, first, normals.data());
  mesh_record_set_frames(&record, 3, frames.data());
  const std::string joined = dir.file("joined.qelT");
  ASSERT_TRUE(save_mesh_record(&record, joined.c_str(), 0));
  // Compared inside EXPECT_TRUE so that a failure doesn't print two binary files.
  EXPECT_TRUE(nodetest::read_bytes(animated->mesh_file_path()) == nodetest::read_bytes(joined));
}

// One differing frame is enough to give up the shared file, even though the last frame has the
// triangles of the first again.
TEST_F(Deformable, ChangedTrianglesWriteEveryFrameAsAnObject) {
  auto animated = node("Blob", "Mat");
  // The middle frame's triangles differ; frame index 1 was skipped, so the indices leave a gap.
  animated->add_frame({frame_mesh(0), 0});
  animated->add_frame({frame_mesh(1, {0, 2, 1}), 2});
  animated->add_frame({frame_mesh(2), 3});
  for (float t : {0.0f, 66.0f, 99.0f}) animated->add_timestamp(t);
  EXPECT_FALSE(animated->same_topology());
  animated->write_mesh_file();
  EXPECT_FALSE(animated->mesh_file_written());
  // Not even the sub-folder may be made when there is no file to put in it.
  EXPECT_FALSE(std::filesystem::exists(dir.path() + "/3ds max"));

  const auto doc = nodetest::read_scene([&](qel::qelSceneapi_oo& scene) { scene.add(*animated); });
  const scenetext::Node& group = doc.get(Kind::Group, "Blob");
  EXPECT_EQ(group.find_child(Kind::Flags)->integer(), 16842752);
  const scenetext::Node* animation = group.find_child(Kind::Animation);
  ASSERT_NE(animation, nullptr);
  EXPECT_EQ(animation->type, "deformable");
  EXPECT_EQ(animation->name, "Blob_deformable");
  EXPECT_EQ(animation->parameter("duration_org").number(), 1.25);
  // Milliseconds in the scene.
  const scenetext::Array& times = animation->parameter("timestamps").array();
  EXPECT_EQ(times.kind, 'f');
  EXPECT_EQ(times.values, (std::vector<double>{0, 66, 99}));

  const auto objects = group.children_of(Kind::Object);
  ASSERT_EQ(objects.size(), 3u);
  // Names follow the frame index given to add_frame, not the position in the list, so the gap at 1
  // shows.
  const char* names[] = {"qel_deform_0", "qel_deform_2", "qel_deform_3"};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(objects[i]->name, names[i]);
    // Here the animation is opened first and the objects stand after it.
    EXPECT_LT(animation->offset, objects[i]->offset);
    EXPECT_NE(objects[i]->find_child(Kind::Material, "Mat"), nullptr);
    // The first x value is the mesh's offset, 0, 1 or 2, which shows that each object got its own
    // frame's vertices in the right order.
    EXPECT_EQ(objects[i]->find_child(Kind::Geometry)->parameter("vertices").array().values[0], i);
  }
}

// The file holds the first frame's normal indices, uv indices and uvs only, so a frame that
// differs in any of them must not be merged into it.
TEST_F(Deformable, FramesWithOtherIndicesOrUvsAreWrittenOneByOne) {
  struct Case {
    const char* name;
    // A plain function pointer is enough, since the lambdas in the table capture nothing.
    void (*change)(qel::TriangleObject&);
  };
  const Case cases[] = {
      {"normal indices", [](qel::TriangleObject& m) { m.add_normal_triangle(2, 1, 0); }},
      {"uv indices", [](qel::TriangleObject& m) { m.add_uv_triangle(0, 0, 0); }},
      {"uvs", [](qel::TriangleObject& m) { m.add_uv(0.5f, 0.25f); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto animated = node("Blob", "Mat");
    auto first = frame_mesh(0);
    first->add_normal_triangle(0, 1, 2);
    first->add_uv(0.25f, 0.5f);
    first->add_uv_triangle(0, 0, 0);
    auto second = frame_mesh(1);
    c.change(*second);
    // The triangles themselves are the same in both frames.
    ASSERT_EQ(first->triangles(), second->triangles());
    animated->add_frame({first, 0});
    animated->add_frame({second, 1});
    EXPECT_FALSE(animated->same_topology());
    animated->write_mesh_file();
    EXPECT_FALSE(animated->mesh_file_written());
    const auto doc = nodetest::read_scene([&](qel::qelSceneapi_oo& scene) { scene.add(*animated); });
    EXPECT_EQ(doc.get(Kind::Group, "Blob").children_of(Kind::Object).size(), 2u);
  }
}

// The vertex count is no part of the comparison between frames. The second frame has two vertices
// that no triangle uses, and it still goes into the same file, starting at vertex 3, for 3 + 5 = 8
// in all.
TEST_F(Deformable, EqualTrianglesWithDifferentVertexCountsShareOneFile) {
  auto animated = node("Grow", "Mat");
  animated->add_frame({frame_mesh(0, {0, 1, 2}, 3), 0});
  animated->add_frame({frame_mesh(0, {0, 1, 2}, 5), 1});
  animated->add_timestamp(0);
  animated->add_timestamp(33);
  animated->write_mesh_file();
  const qelt::File file = qelt::read_file(animated->mesh_file_path());
  ASSERT_EQ(file.frames.size(), 2u);
  EXPECT_EQ(file.frames[0].first_vertex, 0u);
  EXPECT_EQ(file.frames[0].vertex_count, 3u);
  EXPECT_EQ(file.frames[1].first_vertex, 3u);
  EXPECT_EQ(file.frames[1].vertex_count, 5u);
  EXPECT_EQ(file.vertex_count(), 8u);
}

TEST_F(Deformable, LaterExportsNeverOverwriteTheFirstFile) {
  std::vector<std::string> paths;
  std::string first_bytes;
  for (int run = 0; run < 3; ++run) {
    // A new node with the same name, material and folder stands for a repeated export, so each run
    // wants the same file name and must find the next free number.
    auto animated = node("Box", "Mat");
    animated->add_frame({frame_mesh(static_cast<float>(run)), 0});
    animated->add_timestamp(0);
    animated->write_mesh_file();
    paths.push_back(animated->mesh_file_path());
    // Read right after the first run and compared when all three are done, so a later run that
    // touched the file would show.
    if (run == 0) first_bytes = nodetest::read_bytes(paths[0]);
  }
  const std::string stem = native(dir.path() + "/3ds max/Box_Mat");
  EXPECT_EQ(paths, (std::vector<std::string>{stem + ".qelT", stem + "_1.qelT", stem + "_2.qelT"}));
  EXPECT_EQ(nodetest::read_bytes(paths[0]), first_bytes);
  // Run 2 shifts its mesh by 2, so this value proves that the third file holds the third run and
  // not a copy of an earlier one.
  EXPECT_EQ(qelt::read_file(paths[2]).positions[0], 2.0f);

  // An entry that cannot be opened for reading is taken too, and is left as it is.
  const std::string taken = stem + "_3.qelT";
#ifdef _WIN32
  // No link can be made here: a file that its holder shares with no one.
  std::ofstream(std::filesystem::u8path(taken), std::ios::binary) << "held";
  // The zero share mode keeps everyone else from opening the file until the handle is closed,
  // which the deleter does even when an assertion leaves the test early.
  std::unique_ptr<void, decltype(&CloseHandle)> held(
      CreateFileW(std::filesystem::u8path(taken).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                  FILE_ATTRIBUTE_NORMAL, nullptr),
      &CloseHandle);
  // CreateFileW reports failure with INVALID_HANDLE_VALUE, not with null, so a null check would
  // miss it.
  ASSERT_NE(held.get(), INVALID_HANDLE_VALUE) << GetLastError();
  // Makes sure that the file really is unreadable here; otherwise the test would just repeat the
  // plain case of an existing file.
  ASSERT_FALSE(std::ifstream(std::filesystem::u8path(taken)).is_open());
#else
  // A dangling link: skipped, never followed.
  std::filesystem::create_symlink(dir.file("elsewhere.qelT"), taken);
#endif
  auto animated = node("Box", "Mat");
  animated->add_frame({frame_mesh(0), 0});
  animated->add_timestamp(0);
  animated->write_mesh_file();
  // The names up to _3 are taken, so the search has to go on to _4.
  EXPECT_EQ(animated->mesh_file_path(), stem + "_4.qelT");
#ifdef _WIN32
  // The handle must be closed first, because its share mode would block this read as well.
  held.reset();
  EXPECT_EQ(nodetest::read_bytes(taken), "held");
#else
  // Opening the link for writing would have created its target, so the missing target shows that
  // it was not followed.
  EXPECT_FALSE(std::filesystem::exists(dir.file("elsewhere.qelT")));
#endif
}

TEST_F(Deformable, NamesBecomeSafeFileAndFolderNames) {
  struct Case {
    const char* name;
    std::string node_name, material, subfolder, path;
  };
  // Node name and material are joined with an underscore, and each reserved character turns into
  // one of its own: "a/b" and "x:y" give a_b_x_y. In "../up" the slash alone changes, giving
  // .._up, because dots are replaced just when the name has nothing else.
  const Case cases[] = {
      {"separators and colon", "a/b", "x:y", "3ds max", "3ds max/a_b_x_y.qelT"},
      {"the sub-folder defaults to the node's name", "Hat", "", "", "Hat/Hat.qelT"},
      {"parent folder as name", "..", "", "", "__/__.qelT"},
      {"every reserved character", "C:\\a|b<c>d?e\"f", "m\nn", "../up", ".._up/C__a_b_c_d_e_f_m_n.qelT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto animated = node(c.node_name, c.material, c.subfolder);
    animated->add_frame({frame_mesh(0), 0});
    animated->add_timestamp(0);
    animated->write_mesh_file();
    EXPECT_EQ(animated->mesh_file_path(), native(dir.path() + "/" + c.path));
    EXPECT_TRUE(std::filesystem::is_regular_file(animated->mesh_file_path()));
  }
  // Nothing was created outside the folder.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(dir.path()).parent_path() / "up"));

  struct Text {
    std::string in, out;
  };
  // A name of dots alone would mean the current or parent folder, so each dot is replaced, while
  // "a.b" keeps its dot. The explicit length of 3 is needed for the last text, as a plain literal
  // would end at its null character.
  for (const Text& t : {Text{"3ds max", "3ds max"}, Text{".", "_"}, Text{"...", "___"}, Text{"a.b", "a.b"},
                        Text{"", ""}, Text{std::string("a\0b", 3), "a_b"}}) {
    // sanitize edits its argument in place, so it works on a copy.
    std::string text = t.in;
    qel::DeformableTriangleAnimation::sanitize(text);
    EXPECT_EQ(text, t.out) << t.in;
  }
}

TEST_F(Deformable, FolderFromTheRegistryOrRelative) {
  const std::string resources = dir.file("resources");
  const std::string program = dir.file("orbenza");
  std::filesystem::create_directory(resources);
  std::ofstream(program) << "program";
  register_renderer(program, resources);
  // An empty folder argument asks for the default, here the registered resource folder with
  // Animations below it.
  EXPECT_EQ(qel::DeformableTriangleAnimation("n", 0, 1, "", "s").folder(), resources + native("/Animations"));

  // Without a renderer: the relative "Animations", which must exist below the current folder.
  unregister_renderer();
  const std::filesystem::path before = std::filesystem::current_path();
  // The current folder belongs to the whole process, so it is put back below before the results
  // are checked.
  std::filesystem::current_path(dir.path());
  auto relative = std::make_unique<qel::DeformableTriangleAnimation>("Box", 0.0f, 1.0f, "", "");
  EXPECT_EQ(relative->folder(), "Animations");
  EXPECT_EQ(relative->subfolder(), "Box");
  relative->add_frame({frame_mesh(0), 0});
  relative->add_timestamp(0);
  std::filesystem::create_directory("Animations");
  relative->write_mesh_file();
  std::filesystem::current_path(before);
  // The stored path stays relative. It would no longer lead to the file from the restored folder,
  // which is why the next check uses the full path.
  EXPECT_EQ(relative->mesh_file_path(), native("Animations/Box/Box.qelT"));
  EXPECT_TRUE(std::filesystem::is_regular_file(dir.file("Animations/Box/Box.qelT")));
}

TEST_F(Deformable, FrameTimesComeWithTheirFrame) {
  struct Case {
    const char* name;
    std::vector<int> indices;
    std::vector<float> timestamps;
    std::vector<float> seconds;
  };
  // Timestamps go with frames by their place in the list, not by frame index. When they run out
  // the last one is used again, so three frames with 0 and 33 ms get 0, 0.033 and 0.033; with none
  // at all the time is 0.
  const Case cases[] = {
      {"66 ms", {0, 1}, {0, 66}, {0, 0.066f}},
      // The first step was skipped: index 1 holds the first timestamp, index 2 the second.
      {"skipped first step", {1, 2}, {33, 66}, {0.033f, 0.066f}},
      {"fewer timestamps than frames", {0, 1, 2}, {0, 33}, {0, 0.033f, 0.033f}},
      {"no timestamps", {0, 1}, {}, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The case name serves as the node name, so each case writes a file of its own.
    auto animated = node(c.name, "Mat");
    for (int index : c.indices) animated->add_frame({frame_mesh(0), index});
    for (float t : c.timestamps) animated->add_timestamp(t);
    animated->write_mesh_file();
    const qelt::File file = qelt::read_file(animated->mesh_file_path());
    ASSERT_EQ(file.frames.size(), c.seconds.size());
    for (std::size_t i = 0; i < c.seconds.size(); ++i) {
      EXPECT_EQ(file.frames[i].index, c.indices[i]);
      // Allows for rounding, since the expected seconds are literals and not the result of the
      // same division.
      EXPECT_FLOAT_EQ(file.frames[i].time, c.seconds[i]) << i;
    }
  }
}

TEST_F(Deformable, NoFramesNoMaterialAndFailedFiles) {
  {
    SCOPED_TRACE("no frames: no file, the frame form with nothing in it");
    auto animated = node("Empty", "Mat");
    animated->write_mesh_file();
    EXPECT_FALSE(animated->mesh_file_written());
    EXPECT_TRUE(animated->mesh_file_path().empty());
    nodetest::RecordedScene recorded;
    recorded.scene.add(*animated);
    EXPECT_TRUE(recorded.api.lines("begin_object").empty());
    EXPECT_EQ(recorded.api.lines("begin_animation"),
              std::vector<std::string>{"begin_animation deformable Empty_deformable"});
    // The timestamps parameter is still written, as an array with no elements.
    EXPECT_EQ(recorded.api.find_parameter("timestamps")->count, 0u);
  }
  {
    SCOPED_TRACE("no material: none in either form, and none in the file name");
    // Covers both forms with one body: the reversed triangle of the second frame forces one object
    // per frame, while equal triangles give one object for both.
    for (bool same : {true, false}) {
      auto animated = node("Bare", "");
      animated->add_frame({frame_mesh(0), 0});
      animated->add_frame({frame_mesh(0, same ? std::vector<int>{0, 1, 2} : std::vector<int>{2, 1, 0}), 1});
      animated->write_mesh_file();
      EXPECT_EQ(animated->mesh_file_written(), same);
      if (same) {
        EXPECT_EQ(animated->mesh_file_path(), native(dir.path() + "/3ds max/Bare.qelT"));
      }
      nodetest::RecordedScene recorded;
      recorded.scene.add(*animated);
      EXPECT_EQ(recorded.api.lines("begin_object").size(), same ? 1u : 2u);
      EXPECT_TRUE(recorded.api.lines("begin_material").empty());
    }
  }
  {
    SCOPED_TRACE("a file that cannot be made: reported, and the frames are written instead");
    // A regular file stands where the folder should be, so no sub-folder can be made below it and
    // opening the mesh file must fail.
    const std::string blocker = dir.file("not a folder");
    std::ofstream(blocker) << "x";
    auto animated = std::make_unique<qel::DeformableTriangleAnimation>("Box", 0.0f, 1.0f, blocker, "sub");
    auto mesh = frame_mesh(0);
    animated->add_frame({mesh, 4});
    animated->add_timestamp(0);
    ::testing::internal::CaptureStderr();
    animated->write_mesh_file();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Failed opening \"" + blocker + native("/sub/Box.qelT") + "\" for writing!\n");
    EXPECT_FALSE(animated->mesh_file_written());
    nodetest::RecordedScene recorded;
    recorded.scene.add(*animated);
    // The frames must survive the failed write, since the scene now needs them; the 4 in the name
    // is the frame's index.
    EXPECT_EQ(recorded.api.lines("begin_object"), std::vector<std::string>{"begin_object qel_deform_4 inline"});
    EXPECT_EQ(recorded.api.find_parameter("file"), nullptr);
  }
}

// While the frames agree, the node takes a later frame's triangles and uvs out of its mesh and
// offers their storage back; a frame written one by one still writes them, whether the triangles
// changed later or the file could not be made.
TEST_F(Deformable, FramesWrittenOneByOneKeepTheirSharedArrays) {
  // Adds the uvs (0, 0.5), (0.25, 0.5) and (0.5, 0.5), six floats that are the same for every
  // frame and so can be shared.
  const auto textured = [](float offset, std::vector<int> triangles = {0, 1, 2}) {
    auto mesh = frame_mesh(offset, std::move(triangles));
    for (int v = 0; v < 3; ++v) mesh->add_uv(0.25f * static_cast<float>(v), 0.5f);
    return mesh;
  };
  const std::string blocker = dir.file("not a folder");
  std::ofstream(blocker) << "x";
  struct Case {
    const char* name;
    bool last_differs;
    std::string folder;
  };
  const Case cases[] = {
      {"triangles change in the last frame", true, dir.path()},
      {"the file cannot be made", false, blocker},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    qel::DeformableTriangleAnimation animated("Box", 0.0f, 1.0f, c.folder, "sub");
    animated.add_frame({textured(0), 0});
    // The first frame keeps its arrays, as later frames are compared with them, so there is
    // nothing to hand back yet.
    EXPECT_TRUE(animated.take_spare_triangles().empty());
    for (int i = 1; i < 3; ++i) {
      const bool differs = c.last_differs && i == 2;
      const std::vector<int> triangles = differs ? std::vector<int>{2, 1, 0} : std::vector<int>{0, 1, 2};
      animated.add_frame({textured(static_cast<float>(i), triangles), i});
      // An agreeing frame gives up its triangles, and the returned storage still holds their
      // values. A differing frame must keep its own, so nothing is offered, and the storage taken
      // in the pass before is not offered again.
      EXPECT_EQ(animated.take_spare_triangles(), differs ? std::vector<int>{} : std::vector<int>({0, 1, 2}));
      EXPECT_EQ(animated.take_spare_uvs().size(), differs ? 0u : 6u);
      animated.add_timestamp(33.0f * static_cast<float>(i));
    }
    ::testing::internal::CaptureStderr();
    // Output is captured and dropped, because the blocked folder makes the node report an error
    // that is of no interest here.
    animated.write_mesh_file();
    ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(animated.mesh_file_written());
    const auto doc = nodetest::read_scene([&](qel::qelSceneapi_oo& scene) { scene.add(animated); });
    const auto objects = doc.get(Kind::Group, "Box").children_of(Kind::Object);
    ASSERT_EQ(objects.size(), 3u);
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      const scenetext::Node& geometry = *objects[i]->find_child(Kind::Geometry);
      // The second frame's arrays were taken away above, yet its object must still show them in
      // full. Just the last frame of the first case has triangles of its own.
      const std::vector<double> triangles =
          c.last_differs && i == 2 ? std::vector<double>{2, 1, 0} : std::vector<double>{0, 1, 2};
      EXPECT_EQ(geometry.parameter("triangles").array().values, triangles);
      EXPECT_EQ(geometry.parameter("uv_tex").array().values, (std::vector<double>{0, 0.5, 0.25, 0.5, 0.5, 0.5}));
      EXPECT_EQ(geometry.parameter("vertices").array().values[0], i);
    }
  }
}

TEST_F(Deformable, MemorySizeAndNoDefinitionForm) {
  auto animated = node("Box", "Mat");
  animated->add_frame({frame_mesh(0), 0});
  animated->add_frame({frame_mesh(1), 1});
  animated->add_timestamp(0);
  animated->add_timestamp(33);
  // The 8 bytes are the two float timestamps. They stay after the file is written, while the
  // frames are released and no longer count.
  EXPECT_EQ(animated->memory_size(), 2 * sizeof(qel::DeformableTriangleAnimation::Frame) + 8);
  animated->write_mesh_file();
  EXPECT_EQ(animated->memory_size(), 8u);
  nodetest::RecordedScene recorded;
  // define makes no call on the interface and leaves the node undefined, so its one way into a
  // scene is to be added.
  animated->define(recorded.scene);
  EXPECT_TRUE(recorded.api.calls.empty());
  EXPECT_FALSE(animated->is_defined());
  EXPECT_EQ(animated->group_flags(), 0x1010000u);
}

}  // namespace
