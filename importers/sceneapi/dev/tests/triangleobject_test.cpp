// Triangle objects: validation messages, the object block, define and the instance form.
#include "triangleobject.h"

#include "diffuse.h"
#include "node_scene.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using scenetext::Kind;

// A quad: four vertices, two triangles, one uv pair and one normal per vertex.
void fill_quad(qel::TriangleObject& quad) {
  quad.add_vertex(0, 0, 0);
  quad.add_vertex(1, 0, 0);
  quad.add_vertex(1, 1, 0);
  quad.add_vertex(0, 1, 0.5f);
  // The two triangles share the edge from vertex 0 to vertex 2, which gives six indices for four
  // vertices.
  quad.add_triangle(0, 1, 2);
  quad.add_triangle(0, 2, 3);
  // Counts in the checks below are often flat ones: the quad has 12 vertex floats, 8 uv floats, 12
  // normal floats and 6 triangle indices.
  for (float u : {0.0f, 1.0f, 1.0f, 0.0f}) quad.add_uv(u, 0.25f);
  for (int i = 0; i < 4; ++i) quad.add_normal(0, 0, 1);
}

TEST(TriangleObject, ConsistentMeshWritesObjectGeometryAndDefaultMaterial) {
  qel::TriangleObject quad("Quad");
  fill_quad(quad);
  const auto doc = nodetest::read_scene([&](qel::qelSceneapi_oo& scene) { scene.add(quad); });

  EXPECT_TRUE(doc.find_all(Kind::Error).empty());
  const scenetext::Node& object = doc.get(Kind::Object, "Quad");
  // Added without a define before it, so the object is written in full and not as a definition.
  EXPECT_FALSE(object.is_define);
  ASSERT_NE(object.find_child(Kind::Flags), nullptr);
  EXPECT_EQ(object.find_child(Kind::Flags)->integer(), 0);

  const scenetext::Node* geometry = object.find_child(Kind::Geometry);
  ASSERT_NE(geometry, nullptr);
  EXPECT_EQ(geometry->type, "triangles");
  std::vector<std::string> names;
  for (const auto& p : geometry->parameters) names.push_back(p.name.text);
  EXPECT_EQ(names, (std::vector<std::string>{"vertices", "triangles", "uv_tex", "normals"}));
  const scenetext::Array& vertices = geometry->parameter("vertices").array();
  // Vertices go out as triples, but values holds them flat, 12 numbers for four vertices.
  EXPECT_EQ(vertices.kind, 'c');
  EXPECT_EQ(vertices.values, (std::vector<double>{0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0.5}));
  EXPECT_EQ(geometry->parameter("triangles").array().integers, (std::vector<std::int32_t>{0, 1, 2, 0, 2, 3}));
  // Flat u, v floats, not colour triples.
  EXPECT_EQ(geometry->parameter("uv_tex").array().kind, 'f');
  EXPECT_EQ(geometry->parameter("uv_tex").array().count, 8u);
  EXPECT_EQ(geometry->parameter("normals").array().kind, 'c');

  const scenetext::Node* material = object.find_child(Kind::Material, "default");
  // No material was set; a new object brings its own, named default.
  ASSERT_NE(material, nullptr);
  EXPECT_LT(geometry->offset, material->offset);
}

TEST(TriangleObject, ValidationMessages) {
  // messages is the complete text of errors(), in which several messages follow each other with no
  // separator. object_written is false just for the cases without triangles; the other mismatches
  // are reported and the object is written anyway.
  struct Case {
    const char* name;
    std::function<void(qel::TriangleObject&)> fill;
    std::string messages;
    bool object_written;
  };
  const Case cases[] = {
      {"consistent", fill_quad, "", true},
      {"no triangles", [](qel::TriangleObject& t) { t.add_vertex(0, 0, 0); }, "No triangles defined", false},
      {"uv index without uvs and no triangles", [](qel::TriangleObject& t) { t.add_uv_triangle(0, 1, 2); },
       "No uvs defined for indexNo triangles defined", false},
      {"three uv pairs for four vertices",
       [](qel::TriangleObject& t) {
         // Keeps the first 6 of 8 uv floats, three pairs for four vertices. The pointer leads into
         // the mesh's own array, so the setter must cope with a source it is about to replace. The
         // message shows float counts, 6 and 12, not pairs and vertices.
         fill_quad(t);
         t.set_uvs(t.uvs().data(), 6);
       },
       "Number of uvs(6)  does not match vertex count(12)", true},
      {"normal index without normals",
       [](qel::TriangleObject& t) {
         fill_quad(t);
         // Null with a count of 0 empties the normals, so the index added next has nothing to
         // refer to.
         t.set_normals(nullptr, 0);
         t.add_normal_triangle(0, 1, 2);
       },
       "No normals defined for index", true},
      {"fewer normals than vertices",
       [](qel::TriangleObject& t) {
         fill_quad(t);
         // 9 floats are three normals, one fewer than the four vertices.
         t.set_normals(t.normals().data(), 9);
       },
       "Number of normals does not equal number of vertices", true},
      {"normal index for two of three triangles",
       [](qel::TriangleObject& t) {
         fill_quad(t);
         // The third triangle raises the vertex indices to 9, while two normal triangles give 6,
         // hence "6 vs 9" in the message.
         t.add_triangle(1, 2, 3);
         t.add_normal_triangle(0, 1, 2);
         t.add_normal_triangle(0, 2, 3);
       },
       "Normals count does not match number of triangles 6 vs 9", true},
      {"uv index for one of two triangles",
       [](qel::TriangleObject& t) {
         fill_quad(t);
         // Three uv indices cover one triangle, against six indices for two.
         t.set_uv_triangles({0, 1, 2});
       },
       "UV index count does not match triangle count", true},
      {"vertex colours for three of four vertices",
       [](qel::TriangleObject& t) {
         fill_quad(t);
         for (int i = 0; i < 3; ++i) t.add_vertex_color(0.5f, 0.25f, 1.0f);
       },
       "VetexColor count does not match number of vertices", true},
      {"all at once, in the fixed order",
       [](qel::TriangleObject& t) {
         // One vertex, no triangles, and two colours for that one vertex. The text follows the
         // fixed order of the checks, normals, uvs, colours and then triangles, so the missing
         // triangles come last.
         t.add_vertex(0, 0, 0);
         t.add_normal_triangle(0, 0, 0);
         t.add_uv_triangle(0, 0, 0);
         t.add_vertex_color(1, 1, 1);
         t.add_vertex_color(1, 1, 1);
       },
       "No normals defined for indexNo uvs defined for indexVetexColor count does not match number of "
       "verticesNo triangles defined",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    qel::TriangleObject mesh("mesh");
    c.fill(mesh);
    nodetest::RecordedScene recorded;
    recorded.scene.add(mesh);
    EXPECT_EQ(mesh.errors(), c.messages);
    EXPECT_EQ(mesh.no_errors(), c.messages.empty());
    const auto& lines = recorded.api.lines();
    ASSERT_FALSE(lines.empty());
    // Compares whether an object was begun at all with what the case expects.
    EXPECT_EQ(!recorded.api.lines("begin_object").empty(), c.object_written);
    if (c.messages.empty()) {
      EXPECT_EQ(lines.back(), "end_object");
    } else {
      // One line with the whole text, after the object or instead of it.
      EXPECT_EQ(recorded.api.lines("error"), std::vector<std::string>{"error " + c.messages});
      // The error is the last line in both forms, so it comes after end_object when the object was
      // written.
      EXPECT_EQ(lines.back(), "error " + c.messages);
    }
  }
}

TEST(TriangleObject, ErrorLineFollowsOrReplacesTheObjectInTheFile) {
  qel::TriangleObject uneven("Uneven");
  fill_quad(uneven);
  // Three uv pairs for four vertices: enough for a message, not enough to stop the object.
  uneven.set_uvs(uneven.uvs().data(), 6);
  qel::TriangleObject empty("Empty");
  // Has a uv index but neither uvs nor triangles, so its two messages share one error line.
  empty.add_uv_triangle(0, 1, 2);
  const auto doc = nodetest::read_scene([&](qel::qelSceneapi_oo& scene) {
    scene.add(uneven);
    scene.add(empty);
  });
  EXPECT_EQ(doc.texts(Kind::Error), (std::vector<std::string>{"Number of uvs(6)  does not match vertex count(12)",
                                                              "No uvs defined for indexNo triangles defined"}));
  const auto errors = doc.find_all(Kind::Error);
  const scenetext::Node& object = doc.get(Kind::Object, "Uneven");
  // Uneven was added first, so the first error in the file is its own.
  EXPECT_LT(object.offset, errors[0]->offset);
  EXPECT_EQ(doc.find(Kind::Object, "Empty"), nullptr);
  // Written with its arrays unchanged.
  EXPECT_EQ(object.find_child(Kind::Geometry)->parameter("uv_tex").array().count, 6u);
}

TEST(TriangleObject, DefineThenInstances) {
  qel::TriangleObject quad("Quad");
  fill_quad(quad);
  const auto doc = nodetest::read_scene([&](qel::qelSceneapi_oo& scene) {
    scene.new_id();  // an id handed out before, so the definition's id is 2
    quad.define(scene);
    EXPECT_TRUE(quad.is_defined());
    EXPECT_EQ(quad.id(), 2u);
    // Once defined, the object reports no memory of its own, where a plain triangle reports 48
    // bytes.
    EXPECT_EQ(quad.memory_size(), 0u);
    scene.add(quad);
    scene.add(quad);
  });

  const auto objects = doc.find_all(Kind::Object);
  // One definition followed by two instances, in the order written. The assertion guards the
  // indexing below.
  ASSERT_EQ(objects.size(), 3u);
  const scenetext::Node& definition = *objects[0];
  EXPECT_TRUE(definition.is_define);
  ASSERT_NE(definition.find_child(Kind::Id), nullptr);
  EXPECT_EQ(definition.find_child(Kind::Id)->integer(), 2);
  EXPECT_EQ(definition.find_child(Kind::Geometry)->type, "triangles");
  EXPECT_EQ(definition.find_child(Kind::Geometry)->parameter("vertices").array().count, 12u);
  // The definition carries geometry only; the material is written with each instance instead.
  EXPECT_EQ(definition.find_child(Kind::Material), nullptr);
  for (const scenetext::Node* instance : {objects[1], objects[2]}) {
    EXPECT_FALSE(instance->is_define);
    const scenetext::Node* geometry = instance->find_child(Kind::Geometry);
    ASSERT_NE(geometry, nullptr);
    EXPECT_EQ(geometry->type, "instance");
    // The id is the instance's single parameter, so the vertex and index arrays are in the file
    // once, inside the definition.
    ASSERT_EQ(geometry->parameters.size(), 1u);
    EXPECT_EQ(geometry->parameter("id").integer(), 2);
    EXPECT_NE(instance->find_child(Kind::Material, "default"), nullptr);
  }
  EXPECT_TRUE(doc.find_all(Kind::Error).empty());
}

TEST(TriangleObject, IndexArraysBeforeTheirValuesAndColoursLast) {
  qel::TriangleObject mesh("mesh");
  fill_quad(mesh);
  // Six uv indices and six normal indices match the six vertex indices of the two triangles, which
  // the validation requires for no_errors() to hold.
  mesh.set_uv_triangles({0, 1, 2, 0, 2, 3});
  const int normal_index[] = {3, 2, 1, 3, 1, 0};
  // The count is in integers, not triangles: 6 for two triangles.
  mesh.set_normal_triangles(normal_index, 6);
  for (int i = 0; i < 4; ++i) mesh.add_vertex_color(0.5f, 0.25f, 1.0f);
  nodetest::RecordedScene recorded;
  recorded.scene.add(mesh);
  const auto names = recorded.api.parameter_names();
  // Needed before begin() + 7 is formed. Just the first seven names are compared, so parameters
  // written after the geometry do not matter here.
  ASSERT_GE(names.size(), 7u);
  EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 7),
            (std::vector<std::string>{"vertices", "triangles", "triangles_uv", "uv_tex", "triangles_norm", "normals",
                                      "vcolors"}));
  // The count is in colours, 4, and not in floats, 12.
  EXPECT_EQ(recorded.api.find_parameter("vcolors")->count, 4u);
  EXPECT_EQ(recorded.api.find_parameter("triangles_norm")->values, (std::vector<double>{3, 2, 1, 3, 1, 0}));
  EXPECT_TRUE(mesh.no_errors());
}

TEST(TriangleObject, MaterialFlagsAndMemorySize) {
  qel::TriangleObject mesh("mesh");
  mesh.add_vertex(0, 0, 0);
  mesh.add_vertex(1, 0, 0);
  mesh.add_vertex(0, 1, 0);
  mesh.add_triangle(0, 1, 2);
  // Nine vertex floats and three indices at 4 bytes each: 36 + 12 = 48.
  EXPECT_EQ(mesh.memory_size(), 48u);
  ASSERT_NE(mesh.material(), nullptr);
  EXPECT_EQ(mesh.material()->name(), "default");

  mesh.set_flags(0x1010000);
  // Null takes away the default material, so no material block is written, but the object is still
  // closed properly.
  mesh.set_material(nullptr);
  nodetest::RecordedScene recorded;
  recorded.scene.add(mesh);
  // The log shows flags in decimal: 0x1010000 is 16777216 + 65536 = 16842752.
  EXPECT_EQ(recorded.api.lines("flags"), std::vector<std::string>{"flags 16842752"});
  EXPECT_TRUE(recorded.api.lines("begin_material").empty());
  EXPECT_EQ(recorded.api.lines().back(), "end_object");
}

TEST(TriangleObject, ArraysHandedOverWriteLikeAddedOnes) {
  qel::TriangleObject added("Quad");
  fill_quad(added);
  qel::TriangleObject handed("Quad");
  // A copy, so added keeps its arrays and can serve as the reference up to the end of the test.
  std::vector<float> vertices = added.vertices();
  // Taken before the move. Moving a vector passes on its buffer, so the address stays valid and
  // can show whether the object made a copy.
  const float* storage = vertices.data();
  handed.set_vertices(std::move(vertices));
  // The explicit copies are temporaries the setters can take over, which leaves the arrays of
  // added untouched.
  handed.set_triangles(std::vector<int>(added.triangles()));
  handed.set_uvs(std::vector<float>(added.uvs()));
  handed.set_normals(std::vector<float>(added.normals()));
  EXPECT_EQ(handed.vertices().data(), storage);  // taken over, not copied
  nodetest::RecordedScene first;
  first.scene.add(added);
  nodetest::RecordedScene second;
  second.scene.add(handed);
  // Both objects have the same name and contents, so the whole call logs must match, whichever way
  // the arrays came in.
  EXPECT_EQ(second.api.lines(), first.api.lines());
  EXPECT_EQ(second.api.find_parameter("normals")->values, first.api.find_parameter("normals")->values);
  EXPECT_TRUE(handed.no_errors());
  // Taken back after writing, the same storage with the same contents; the object is left empty.
  const std::vector<float> back = handed.take_vertices();
  EXPECT_EQ(back.data(), storage);
  EXPECT_EQ(back, added.vertices());
  // Each take hands the array out and leaves the object's own one empty, so a second take would
  // not give the data again. Take the arrays only after the object has been written.
  EXPECT_EQ(handed.take_triangles(), added.triangles());
  EXPECT_EQ(handed.take_uvs(), added.uvs());
  EXPECT_EQ(handed.take_normals(), added.normals());
  EXPECT_TRUE(handed.vertices().empty() && handed.triangles().empty() && handed.uvs().empty() &&
              handed.normals().empty());
}

}  // namespace
