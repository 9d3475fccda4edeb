// The scene file reader: what a valid file becomes, and the refusals of files that are not JSON
// or break the schema, each with its JSON pointer and what was expected there.
#include "maxsceneload/scene_file_parser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using maxscene::SceneDescription;

// Parses text that must be refused and returns the message for comparison. EXPECT is used because
// a fatal gtest ASSERT only compiles in a function returning void; a file wrongly accepted is
// recorded with its text, and the caller's comparison still runs. The name bad.json has to agree
// with the prefix that the table test puts before each expected message.
std::string Refusal(const std::string& text) {
  SceneDescription scene;
  std::string error;
  EXPECT_FALSE(maxscene::ParseSceneText(text, "bad.json", scene, error)) << text;
  return error;
}

// The counterpart for texts that must parse: a refusal is recorded together with the parser's
// message, which points straight at a mistake in the test's own JSON.
SceneDescription Parsed(const std::string& text) {
  SceneDescription scene;
  std::string error;
  EXPECT_TRUE(maxscene::ParseSceneText(text, "good.json", scene, error)) << error;
  return scene;
}

// Rows that give only three values keep prefix false and are held to the complete message.
// Rewording a parser message, or adding a top-level member or object type that a message lists,
// therefore has to be matched in the table.
struct BadCase {
  const char* name;
  std::string text;
  std::string message;  // the whole message after "bad.json: ", or its start when `prefix`
  bool prefix = false;
};

// Wraps a node array in the smallest valid file, so that the nodes are the only thing that can be
// refused: "[]" becomes {"version": 1, "nodes": []}. The pointers expected from such rows start
// with /nodes for the same reason.
std::string WithNodes(const std::string& nodes) { return R"({"version": 1, "nodes": )" + nodes + "}"; }

// Apart from syntax errors and excessive nesting, a message starts with a JSON pointer whose array
// indices count from 0: the first key of the fourth node is /nodes/3/transform/keys/0. A slash or
// tilde inside a member name is escaped, so a/b~ shows as /a~1b~0, and a missing member is
// reported at the place it would have had.
TEST(SceneFileParser, RefusesBadFilesWithThePathAndWhatWasExpected) {
  // Many rows sit right beside a limit: 256 for a colour byte, index 3 with three vertices, 531
  // just below the first photometric type, and two keys both at 160, since key times must strictly
  // increase. 1e39 is a valid double but exceeds the largest float, about 3.4e38. In the
  // sub-material cycle the null in B still occupies slot 0, so the blame falls on slot 1. The
  // hundred brackets are balanced, so the depth limit has to answer, not a syntax error.
  const std::vector<BadCase> cases = {
      {"not json", "{\"version\": 1,", "not valid JSON: ", true},
      {"empty file", "", "not valid JSON: ", true},
      {"top level array", "[]", "/: expected a scene file, found an array"},
      {"version missing", "{}", "/version: expected a member that is missing"},
      {"version two", R"({"version": 2})",
       "/version: expected the scene file version (an integer from 1 to 1), found 2"},
      {"unknown top member", R"({"version": 1, "node": []})",
       "/node: expected no member of this name here (members of a scene file: \"version\", "
       "\"settings\", \"layers\", \"textures\", \"materials\", \"nodes\")"},
      {"key time not an integer",
       WithNodes(
           R"([{"name": "a"}, {"name": "b"}, {"name": "c"}, {"name": "d", "transform": {"keys": [{"time": 1.5}]}}])"),
       "/nodes/3/transform/keys/0/time: expected a time in ticks (an integer from -2147483648 to "
       "2147483647), found 1.5"},
      {"keys out of order", WithNodes(R"([{"name": "a", "transform": {"keys": [{"time": 160}, {"time": 160}]}}])"),
       "/nodes/0/transform/keys/1/time: expected a time after the previous key's (160), found 160"},
      {"matrix with three rows", WithNodes(R"([{"name": "a", "transform": {"matrix": [[1,0,0],[0,1,0],[0,0,1]]}}])"),
       "/nodes/0/transform/matrix: expected a matrix of 4 rows of 3 numbers with 4 elements, found 3"},
      {"child name empty", WithNodes(R"([{"name": "a", "children": [{"name": ""}]}])"),
       "/nodes/0/children/0/name: expected a node name that is not empty, found \"\""},
      {"unknown layer", WithNodes(R"([{"name": "a", "layer": "Props"}])"),
       "/nodes/0/layer: expected the name of a layer of the file, found \"Props\""},
      {"unknown material", WithNodes(R"([{"name": "a", "material": "Wood"}])"),
       "/nodes/0/material: expected the name of a material of the file, found \"Wood\""},
      {"wire colour byte", WithNodes(R"([{"name": "a", "wireColor": [1, 2, 256]}])"),
       "/nodes/0/wireColor/2: expected a colour byte (an integer from 0 to 255), found 256"},
      {"target of unknown node",
       WithNodes(R"([{"name": "a", "target": "b"}, {"name": "c", "children": [{"name": "bb"}]}])"),
       "/nodes/0/target: expected the name of a node of the file, found \"b\""},
      {"target itself", WithNodes(R"([{"name": "a", "target": "a"}])"),
       "/nodes/0/target: expected the name of another node, found \"a\""},
      {"unknown object type", WithNodes(R"([{"name": "a", "object": {"type": "teapot"}}])"),
       "/nodes/0/object/type: expected an object type (target, camera, mesh, convertible, "
       "nonConvertible, bone, filtered, deformable, light, shape), found \"teapot\""},
      {"camera fov out of range", WithNodes(R"([{"name": "c", "object": {"type": "camera", "fov": 4}}])"),
       "/nodes/0/object/fov: expected a field of view above 0 and below pi radians, found 4"},
      {"face index beyond vertices",
       WithNodes(
           R"([{"name": "m", "object": {"type": "mesh", "vertices": [[0,0,0],[1,0,0],[0,1,0]], "faces": [[0, 1, 3]]}}])"),
       "/nodes/0/object/faces/0/2: expected an index of the vertices (an integer from 0 to 2), found 3"},
      {"map faces not one per face",
       WithNodes(
           R"([{"name": "m", "object": {"type": "mesh", "vertices": [[0,0,0],[1,0,0],[0,1,0]], "faces": [[0, 1, 2]],
                  "mapChannels": [{"channel": 1, "vertices": [[0,0,0]], "faces": []}]}}])"),
       "/nodes/0/object/mapChannels/0/faces: expected an array of map faces, one per mesh face with 1 "
       "elements, found 0"},
      {"deformable frame of other size",
       WithNodes(
           R"([{"name": "d", "object": {"type": "deformable", "vertices": [[0,0,0]], "frames": [{"time": 0, "vertices": []}]}}])"),
       "/nodes/0/object/frames/0/vertices: expected an array of vertices as many as the mesh's with 1 "
       "elements, found 0"},
      {"photometric type",
       WithNodes(R"([{"name": "l", "object": {"type": "light", "kind": "photometric", "lightType": 531}}])"),
       "/nodes/0/object/lightType: expected a photometric light type (an integer from 532 to 543), found 531"},
      {"web file on omni",
       WithNodes(R"([{"name": "l", "object": {"type": "light", "kind": "omni", "webFile": "a.ies"}}])"),
       "/nodes/0/object/webFile: expected no such member on a light that is not photometric, found \"a.ies\""},
      {"sky with unknown texture",
       WithNodes(R"([{"name": "s", "object": {"type": "light", "kind": "sky", "environment": "Sky"}}])"),
       "/nodes/0/object/environment: expected the name of a texture of the file, found \"Sky\""},
      {"knot without point", WithNodes(R"([{"name": "s", "object": {"type": "shape", "splines": [{"knots": [{}]}]}}])"),
       "/nodes/0/object/splines/0/knots/0/point: expected a member that is missing"},
      {"time outside range", R"({"version": 1, "settings": {"range": {"start": 0, "end": 100}, "time": 200}})",
       "/settings/time: expected a time within the animation range 0 to 100, found 200"},
      {"range end before start", R"({"version": 1, "settings": {"range": {"start": 10, "end": 0}}})",
       "/settings/range/end: expected an end of the range not before its start (10), found 0"},
      {"ticks per frame zero", R"({"version": 1, "settings": {"ticksPerFrame": 0}})",
       "/settings/ticksPerFrame: expected ticks per frame (an integer from 1 to 4800), found 0"},
      {"unknown unit", R"({"version": 1, "settings": {"units": {"type": "furlongs"}}})",
       "/settings/units/type: expected a unit name (inches, feet, miles, millimeters, centimeters, "
       "meters, kilometers) or a unit code, found \"furlongs\""},
      {"unknown asset kind", R"({"version": 1, "settings": {"assetFolders": {"web": []}}})",
       "/settings/assetFolders/web: expected an asset kind (", true},
      {"layer twice", R"({"version": 1, "layers": [{"name": "A"}, {"name": "A"}]})",
       "/layers/1/name: expected a layer name not used before, found \"A\""},
      {"sub-material cycle",
       R"({"version": 1, "materials": [{"name": "A", "type": "multi", "subMaterials": ["B"]},
                                        {"name": "B", "type": "multi", "subMaterials": [null, "A"]}]})",
       "/materials/1/subMaterials/1: expected a sub-material that does not contain \"B\" itself, found \"A\""},
      {"map of unknown texture",
       R"({"version": 1, "materials": [{"name": "A", "type": "standard", "maps": [{"slot": "Bump", "texture": "T"}]}]})",
       "/materials/0/maps/0/texture: expected the name of a texture of the file, found \"T\""},
      {"bitmap without file", R"({"version": 1, "textures": [{"name": "T", "type": "bitmap"}]})",
       "/textures/0/file: expected a member that is missing"},
      {"member with slash", R"({"version": 1, "a/b~": 0})", "/a~1b~0: expected no member of this name here", true},
      {"number beyond float", WithNodes(R"([{"name": "a", "transform": {"position": [1e39, 0, 0]}}])"),
       "/nodes/0/transform/position/0: expected a coordinate (a number within single precision), found 1e+39"},
      {"too deep", std::string(100, '[') + std::string(100, ']'),
       "not a scene file: JSON nested deeper than 64 levels"},
  };
  for (const BadCase& row : cases) {
    const std::string error = Refusal(row.text);
    const std::string expected = "bad.json: " + row.message;
    if (row.prefix) {
      // Comparing only the first expected.size() characters makes 0 mean "starts with". An error
      // shorter than the expected start gives a nonzero result, so a truncated or empty message
      // fails as well.
      EXPECT_EQ(error.compare(0, expected.size(), expected), 0) << row.name << ": " << error;
    } else {
      EXPECT_EQ(error, expected) << row.name;
    }
  }
}

TEST(SceneFileParser, ReadsTheExampleSceneWithHierarchyLayersAndKeys) {
  SceneDescription scene;
  std::string error;
  // The path is joined by adjacent string literals, so the macro must expand to a literal. ASSERT
  // ends the test here on failure, before the lines below index into an unfilled scene.
  ASSERT_TRUE(maxscene::ReadSceneFile(QEL_EXAMPLE_SCENES "/moving_camera.json", scene, error)) << error;
  EXPECT_EQ(scene.settings.rangeEnd, 1600);
  // Units are stored as the SDK's code, in which 4 is centimeters; a file may give either the name
  // or the code.
  EXPECT_EQ(scene.settings.unitType, 4);
  ASSERT_EQ(scene.layers.size(), 4u);
  EXPECT_EQ(scene.layers[2].name, "Cameras");
  // Only top-level nodes are counted. Descendants are nested in the children of their parent,
  // which is why Box001 is reached through the table.
  ASSERT_EQ(scene.nodes.size(), 7u);
  const maxscene::NodeDesc& table = scene.nodes[0];
  ASSERT_EQ(table.children.size(), 1u);
  const maxscene::NodeDesc& box = table.children[0];
  EXPECT_EQ(box.name, "Box001");
  EXPECT_EQ(box.layer, "Props");
  ASSERT_TRUE(box.transform.keyed);
  ASSERT_EQ(box.transform.keys.size(), 2u);
  EXPECT_EQ(box.transform.keys[1].time, 1600);
  // Rotation by 90 degrees about Z turns the x axis into y; the translation is row 3.
  const maxscene::Matrix& end = box.transform.keys[1].value;
  // The matrix is a flat array of 4 rows of 3, so element row * 3 + column: 0 and 1 are the x and
  // y of the first row. A tolerance is needed because the cosine of 90 degrees does not come out
  // as exactly zero in floating point.
  EXPECT_NEAR(end[0], 0.0f, 1e-6f);
  EXPECT_NEAR(end[1], 1.0f, 1e-6f);
  // Index 9 is row 3, column 0, and index 11 is row 3, column 2: the x and z of the translation.
  // Both values are exact in a float, so plain equality holds.
  EXPECT_EQ(end[9], 40.0f);
  EXPECT_EQ(end[11], 10.0f);
  // get_if yields null when the node holds another kind of object, so the pointer is asserted
  // before it is used.
  const auto* mesh = std::get_if<maxscene::GeometryDesc>(&box.object);
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->mesh.faces.size(), 12u);
  // Smoothing groups are a bit mask in the SDK: 64 is 1 << 6, so this last triangle belongs to the
  // seventh group alone.
  EXPECT_EQ(mesh->mesh.faces[11].smoothing, 64u);
  const auto* camera = std::get_if<maxscene::CameraDesc>(&scene.nodes[1].object);
  ASSERT_NE(camera, nullptr);
  EXPECT_TRUE(camera->manualClip);
  EXPECT_EQ(camera->nearClip.first(), 2.5f);
  // The camera's target is a node of its own beside the camera in the list, not a child of it.
  EXPECT_TRUE(std::holds_alternative<maxscene::TargetDesc>(scene.nodes[2].object));
}

TEST(SceneFileParser, DefaultsAndTheDefaultLayer) {
  const SceneDescription scene = Parsed(R"({"version": 1, "layers": [{"name": "Props"}], "nodes": [{"name": "n"}]})");
  // The file declares only Props, yet two layers result: the default layer named 0 is put in
  // front, which shifts the declared ones up by one index.
  ASSERT_EQ(scene.layers.size(), 2u);
  EXPECT_EQ(scene.layers[0].name, "0");
  // At the host's 4800 ticks per second, 160 ticks per frame is 30 frames per second.
  EXPECT_EQ(scene.settings.ticksPerFrame, 160);
  EXPECT_EQ(scene.settings.time, 0);
  EXPECT_FALSE(scene.nodes[0].transform.keyed);
  // A transform that is not keyed still has a first value, here the identity, so readers need no
  // special case for a node without a transform.
  EXPECT_EQ(scene.nodes[0].transform.first(), maxscene::IdentityMatrix());
  // A node without "object" holds the dummy helper; "object": null says it holds none.
  EXPECT_TRUE(std::holds_alternative<maxscene::DummyDesc>(scene.nodes[0].object));
  const SceneDescription bare = Parsed(R"({"version": 1, "nodes": [{"name": "n", "object": null}]})");
  EXPECT_TRUE(std::holds_alternative<std::monostate>(bare.nodes[0].object));
}

TEST(SceneFileParser, ReadsTheDeclaredKindsOfTheSeedFiles) {
  // EXPECT inside the loop lets each seed file be tried even if an earlier one is refused; a fresh
  // scene and error per file keep the results apart.
  for (const char* name : {"lights_and_sky.json", "materials.json", "shapes_hair_deform.json"}) {
    SceneDescription scene;
    std::string error;
    EXPECT_TRUE(maxscene::ReadSceneFile(std::string(QEL_SCENE_CORPUS) + "/" + name, scene, error)) << error;
  }
  SceneDescription scene;
  std::string error;
  ASSERT_TRUE(maxscene::ReadSceneFile(std::string(QEL_SCENE_CORPUS) + "/lights_and_sky.json", scene, error));
  // Unlike get_if, std::get throws when the node holds another kind, and gtest reports the
  // exception as a failure of this test.
  const auto& lamp = std::get<maxscene::LightDesc>(scene.nodes[0].object);
  // 533 lies within the range 532 to 543 that the refusal table gives for photometric types.
  EXPECT_EQ(lamp.type, 533);
  EXPECT_EQ(lamp.distribution, 3);
  EXPECT_EQ(lamp.kelvin.keys.size(), 2u);
  // The upper-case extension checks that the name is kept as written, without folding its case.
  EXPECT_EQ(lamp.webFile, "lamp.IES");
  ASSERT_EQ(scene.settings.assetFolders.size(), 1u);
  // The kind is a member name under assetFolders in the file and a number in the parsed scene.
  EXPECT_EQ(scene.settings.assetFolders[0].kind, 3);
  EXPECT_EQ(scene.settings.assetFolders[0].folders[1], "/srv/more-ies/");
}

TEST(SceneFileParser, UnreadableFileNamesThePath) {
  SceneDescription scene;
  std::string error;
  EXPECT_FALSE(maxscene::ReadSceneFile("/nonexistent/scene.json", scene, error));
  // With no JSON to point into, the message carries the path and then the system's text for a
  // missing file. The match is exact, so it depends on that wording.
  EXPECT_EQ(error, "/nonexistent/scene.json: cannot be read: No such file or directory");
}

}  // namespace
