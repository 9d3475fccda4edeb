// Material slots and the conversion of host materials and texture maps, with baked textures.

// Own header
#include "materialtable.h"
#include "pathseparator.h"

// Project
#include "lightfilefactory.h"
#include "pathseparator.h"
#include "plugin_fixture.h"
#include "png_pixels.h"
#include "qelsceneapi_oo.h"
#include "registry_seed.h"
#include "smartmaterial.h"
#include "textures.h"
#include "triangleobject.h"

// Host SDK
#include <bitmap.h>
#include <inode.h>
#include <mesh.h>

// Host control (scenes built in code)
#include <hostrt/geometry_objects.h>
#include <hostrt/materials_objects.h>

// Third party
#include <gtest/gtest.h>

// Standard library
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The baked-texture folder below a resource folder, with the platform's separators.
std::string TexturesBelow(const std::string& resources) {
  // The separator constant is also appended to wide strings in this test file, so it is narrowed
  // here. That keeps the character only while the separator fits in one byte.
  const char separator = static_cast<char>(kPathSeparator);
  return resources + separator + "textures" + separator;
}

using qeltest::DecodePng;

using hostrt::MeshDescription;

// Faces with the given material ids; map channel 1 carries texture coordinates.
MeshDescription Faces(const std::vector<int>& ids) {
  // The triangles all lie on the same three points, because only the material ids and their order
  // matter to a table. Faces({1, 0, 2, 5}) gives four faces that carry those ids in that order.
  MeshDescription d;
  d.vertices = {Point3(0.0f, 0.0f, 0.0f), Point3(1.0f, 0.0f, 0.0f), Point3(0.0f, 1.0f, 0.0f)};
  // A single map vertex is enough for the channel to exist on the mesh. Its number, 1, is what the
  // tests later expect in the channel fields of a record.
  MeshDescription::MapChannel map{1, {Point3(0.0f, 0.0f, 0.0f)}, {}};
  for (int id : ids) {
    d.faces.push_back({{0, 1, 2}, 1, MtlID(id)});
    // One map face is added per mesh face, so both lists stay parallel and a face index is valid
    // in either.
    map.faces.push_back({0, 0, 0});
  }
  d.maps.push_back(map);
  return d;
}

// A 2 by 2 PNG at path, baked from a gradient map, for bitmap textures to load.
void WriteGradientImage(const std::string& path) {
  auto* gradient =
      hostrt::KeepTexmap(hostrt::ProceduralMap::Gradient(L"G", Color(1, 1, 1), Color(0, 0, 0), Color(0, 0, 0)));
  // The same info object creates the bitmap, opens the output and writes it, so the path and the 2
  // by 2 size agree in all three steps.
  BitmapInfo info(Wide(path).c_str());
  info.SetWidth(2);
  info.SetHeight(2);
  Bitmap* bitmap = TheManager->Create(&info);
  gradient->RenderBitmap(0, bitmap);
  bitmap->OpenOutput(&info);
  // A fatal assertion leaves only this function, not the test that called it. Callers therefore
  // wrap the call in ASSERT_NO_FATAL_FAILURE, which ends the test before it tries to load an image
  // that was not written.
  ASSERT_EQ(bitmap->Write(&info), BMMRES_SUCCESS);
  // The host's bitmap manager created the bitmap, so it is released through its own DeleteThis and
  // not with delete.
  bitmap->DeleteThis();
}

// Fixture whose tests build a node and its table with Table, check the records, and pass a
// record's material to Write to see which texture files reach a scene file. The node and mesh
// members are shared by successive Table calls: a new call replaces both.
class MaterialTableTest : public PluginFixture {
 protected:
  void SetUp() override {
    PluginFixture::SetUp();
    // Tests start with the test folder as the resource folder, so baked images land in its
    // "textures" folder. A test that needs another place calls WriteRegistry again before it
    // builds a table.
    WriteRegistry(folder.path());
  }

  // The machine hive with the renderer's key holding the value lines.
  void WriteRendererKey(const std::string& values) {
    // The text follows the layout of a registry export: header, empty line, key, then value lines.
    // The values are appended as they are, so a caller supplies the line break after a value
    // itself.
    registry.write(
        qeltest::RegistryHive::machine,
        "Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tarsel\\Orbenza 11]\n" + values);
  }

  // The machine hive with the renderer's resource folder (none when resourceFolder is empty).
  void WriteRegistry(const std::string& resourceFolder) {
    // An empty folder still writes the key, only without the value. The tests that pass "" thus
    // cover an existing key that lacks ResourceFolder.
    WriteRendererKey(resourceFolder.empty() ? "" : "\"ResourceFolder\"=" + RegistryText(resourceFolder) + "\n");
  }

  // A table for a node carrying the mesh and the material.
  std::unique_ptr<MaterialTable> Table(const MeshDescription& d, Mtl* material, DWORD wire = 0) {
    // The fixed node name matters: names of empty materials are built from it, and the tests
    // compare them as "Box001 - EmptyMaterial#...".
    node = hostrt::CreateNode(L"Box001");
    hostrt::SetNodeObject(node, hostrt::MakeEditableMesh(d));
    // The wire colour ends up in the name and the diffuse colour of an empty material. The default
    // of 0 is black and gives the "0:0:0" seen in the expected names.
    hostrt::SetNodeWireColor(node, wire);
    hostrt::SetNodeMaterial(node, material);
    // The mesh given to the table is built from the same description as the node's object, so the
    // material ids of the two agree.
    hostrt::BuildMesh(d, mesh);
    return CreateMaterialTable(mesh, node, 0, sceneFile);
  }

  // What the material writes into a scene: the texture file of each texture shader in shader
  // order, and the bump height of the bump texture (-1 without one).
  struct Written {
    std::vector<std::string> textures;
    double bumpHeight = -1.0;
  };
  // Writes a one-triangle object that carries the material, then parses the file again. The tests
  // can so check what a scene really refers to, beyond the fields of the record.
  Written Write(const std::shared_ptr<qel::SmartMaterial>& material) {
    // The counter gives successive writes within a test different files, so a result is not read
    // from an earlier scene.
    const std::string path = folder.file("material" + std::to_string(++files) + ".nyv");
    {
      // The inner block ends before the file is read, which destroys the object, the wrapper and
      // the sink in that order. The wrapper holds a pointer to the sink, so the sink must be
      // declared first.
      qel::LightFileFactory sink(path);
      qel::qelSceneapi_oo wrapper(&sink);
      qel::TriangleObject object("o");
      object.add_vertex(0.0f, 0.0f, 0.0f);
      object.add_vertex(1.0f, 0.0f, 0.0f);
      object.add_vertex(0.0f, 1.0f, 0.0f);
      object.add_triangle(0, 1, 2);
      object.set_material(material);
      object.write(wrapper);
    }
    Written written;
    const scenetext::Document scene = ReadScene(path);
    for (const scenetext::Node* shader : scene.find_all(scenetext::Kind::Shader)) {
      // Shaders of other types are passed over, so the list holds only the two texture types, in
      // the order in which they occur in the scene.
      if (shader->type != "texture2_rgb" && shader->type != "texture2_rgba") continue;
      written.textures.push_back(shader->parameter("texture").text());
      if (const scenetext::Parameter* height = shader->find_parameter("bump_height")) {
        // Only a shader that has this parameter changes the height. If several had it, the last
        // one would remain.
        written.bumpHeight = height->number();
      }
    }
    return written;
  }

  int files = 0;
  // The machine's installation; none of the current user's.
  qeltest::RegistrySeed registry{folder.path()};
  // The chosen scene file, in a folder of its own.
  std::wstring sceneFile = Wide(folder.make_dir("export") + "/scene.nyv");
  INode* node = nullptr;
  Mesh mesh;
};

// Without a material there is one slot for all ids, so faces with ids 0 and 3 share record 0.
// Asking for a record past the end gives null.
TEST_F(MaterialTableTest, NodeWithoutMaterialGetsAnEmptyMaterial) {
  const auto table = Table(Faces({0, 3}), nullptr, RGB(87, 225, 198));
  EXPECT_EQ(table->SlotCount(), 1u);
  ASSERT_NE(table->Record(0), nullptr);
  EXPECT_EQ(table->Record(1), nullptr);
  const qel::SmartMaterial& material = *table->Record(0)->material;
  EXPECT_EQ(material.name(), "Box001 - EmptyMaterial#0 : 87:225:198");
  // The wire colour's bytes are scaled by 255, so 87 becomes about 0.341.
  EXPECT_FLOAT_EQ(material.diffuse_color().r, 87.0f / 255.0f);
  EXPECT_FLOAT_EQ(material.diffuse_color().g, 225.0f / 255.0f);
  EXPECT_FLOAT_EQ(material.diffuse_color().b, 198.0f / 255.0f);
}

// The limit applies to the finished name, not to its parts. With 300 letters in the node name the
// cut falls inside it, so the suffix with the id and the colour is lost entirely.
TEST_F(MaterialTableTest, EmptyMaterialNameIsCutAt255Characters) {
  node = hostrt::CreateNode(std::wstring(300, L'n'));
  MaterialRecord record(0, sceneFile);
  EmptyMaterial(record, node, 5);
  EXPECT_EQ(record.name, std::string(255, 'n'));
  EXPECT_EQ(record.material->name(), record.name);
  hostrt::RenameNode(node, L"Caf\u00e9");
  // The same record is filled a second time, and its name is replaced. The accented letter comes
  // out as the single byte E9, where UTF-8 would take the two bytes C3 A9, so record names are not
  // UTF-8.
  EmptyMaterial(record, node, 2);
  EXPECT_EQ(record.name, "Caf\xE9 - EmptyMaterial#2 : 0:0:0");
}

TEST_F(MaterialTableTest, SlotsFollowSubMaterialsAndShareEqualOnes) {
  auto* a = hostrt::KeepMaterial(std::make_unique<hostrt::StandardMaterial>(L"A"));
  auto* b = hostrt::KeepMaterial(std::make_unique<hostrt::StandardMaterial>(L"B"));
  // Ids 0, 1, 2 and 5 over three sub-materials: 5 wraps to 2; ids 0 and 2 name the same material;
  // id 1 has none.
  auto* multi =
      hostrt::KeepMaterial(std::make_unique<hostrt::MultiMaterial>(L"Multi", std::vector<Mtl*>{a, nullptr, a}));
  (void)b;
  // Records follow the order of first use by a face. Id 1 comes first and has no sub-material, so
  // it makes record 0. Id 0 makes record 1 for A, id 2 finds A there, and 5 % 3 = 2 adds nothing
  // new.
  const auto table = Table(Faces({1, 0, 2, 5}), multi);
  EXPECT_EQ(table->SlotCount(), 3u);
  EXPECT_EQ(table->SlotOfMatId(1), 0);
  EXPECT_EQ(table->SlotOfMatId(0), 1);
  EXPECT_EQ(table->SlotOfMatId(2), 1);
  // The lookup does not wrap: an id without a slot gives -1. Callers reduce a face's id by the
  // slot count first.
  EXPECT_EQ(table->SlotOfMatId(200), -1);
  EXPECT_EQ(table->records.size(), 2u);
  // The number after # is the material id that led to the empty material, not the index of its
  // record, which is 0 here.
  EXPECT_EQ(table->Record(0)->material->name(), "Box001 - EmptyMaterial#1 : 0:0:0");
  EXPECT_EQ(table->Record(1)->material->name(), "A");
  EXPECT_EQ(table->Record(1)->mtl, a);
}

// Empty sub-materials count as equal to one another. The first face's id, 3, names the shared one,
// and id 1 then reuses record 0.
TEST_F(MaterialTableTest, MissingSubMaterialsShareOneEmptyMaterial) {
  auto* multi = hostrt::KeepMaterial(std::make_unique<hostrt::MultiMaterial>(L"Multi", std::vector<Mtl*>(4, nullptr)));
  const auto table = Table(Faces({3, 1}), multi);
  EXPECT_EQ(table->records.size(), 1u);
  EXPECT_EQ(table->SlotOfMatId(1), 0);
  EXPECT_EQ(table->Record(0)->material->name(), "Box001 - EmptyMaterial#3 : 0:0:0");
}

TEST_F(MaterialTableTest, MoreThan128SubMaterialsGive128Slots) {
  std::vector<Mtl*> subs;
  for (int i = 0; i < 130; ++i) {
    subs.push_back(hostrt::KeepMaterial(std::make_unique<hostrt::StandardMaterial>(L"M" + std::to_wstring(i))));
  }
  auto* multi = hostrt::KeepMaterial(std::make_unique<hostrt::MultiMaterial>(L"Many", subs));
  // Ids wrap by the capped count, not by the number of sub-materials: 129 % 128 = 1, while 129 %
  // 130 would stay 129 and select M129. Both faces therefore meet in M1 and need one record.
  const auto table = Table(Faces({129, 1}), multi);
  EXPECT_EQ(table->SlotCount(), 128u);
  EXPECT_EQ(table->SlotOfMatId(1), 0);  // 129 wraps to 1
  EXPECT_EQ(table->records.size(), 1u);
  EXPECT_EQ(table->Record(0)->material->name(), "M1");
}

TEST_F(MaterialTableTest, StandardMaterialColoursAndMaps) {
  auto* standard = hostrt::KeepMaterial(std::make_unique<hostrt::StandardMaterial>(L"Wood"));
  standard->SetDiffuse(Color(0.5f, 0.25f, 1.0f));
  standard->SetSpecular(Color(1.0f, 0.5f, 0.25f));
  // The strength scales the specular colour: 1.0 becomes 0.5 and 0.25 becomes 0.125 in the checks
  // below. The diffuse colour is taken over unscaled.
  standard->SetShinStrLevel(0.5f);
  auto* checker = hostrt::KeepTexmap(hostrt::ProceduralMap::Checker(L"C", Color(0, 0, 0), Color(1, 1, 1)));
  standard->SetMap(ID_DI, checker, true);
  standard->SetMap(ID_OP, checker, false);  // disabled: ignored
  const auto table = Table(Faces({0}), standard);
  const MaterialRecord& record = *table->Record(0);
  const qel::SmartMaterial& material = *record.material;
  EXPECT_EQ(material.name(), "Wood");
  EXPECT_FLOAT_EQ(material.diffuse_color().g, 0.25f);
  EXPECT_FLOAT_EQ(material.specular_color().r, 0.5f);
  EXPECT_FLOAT_EQ(material.specular_color().b, 0.125f);
  EXPECT_EQ(record.channel[MaterialRecord::kDiffuseChannel], 1);
  EXPECT_FALSE(record.HasOpacityChannel());
  // A procedural map has no file of its own, so it is rendered to one named after the material and
  // the kind of channel. The scene then refers to it by this full path.
  const std::string baked = TexturesBelow(folder.path()) + "Wood_diffuse.png";
  EXPECT_TRUE(FileExists(baked));
  EXPECT_EQ(Write(record.material).textures, std::vector<std::string>{baked});
}

TEST_F(MaterialTableTest, ASeparatorInTheMaterialNameStaysInsideTheTextureFolder) {
  auto* checker = hostrt::KeepTexmap(hostrt::ProceduralMap::Checker(L"C", Color(0, 0, 0), Color(1, 1, 1)));
  auto* material = hostrt::KeepMaterial(std::make_unique<hostrt::StandardMaterial>(L"../a\\b/c"));
  material->SetMap(ID_DI, checker, true);
  const auto table = Table(Faces({0}), material);
  // Both kinds of slash become underscores and the dots stay, so "../a\b/c" turns into ".._a_b_c".
  // Left as they were, the slashes would be read as folders and the image would end up somewhere
  // other than in the texture folder.
  const std::string baked = TexturesBelow(folder.path()) + ".._a_b_c_diffuse.png";
  EXPECT_TRUE(FileExists(baked));
  EXPECT_EQ(Write(table->Record(0)->material).textures, std::vector<std::string>{baked});
}

TEST_F(MaterialTableTest, BakedPathsOutsideAsciiNameTheFileBaked) {
  struct Case {
    const char* name;
    std::wstring material;
    std::string file;  // UTF-8, inside the texture folder
  };
  // The file names keep their letters in UTF-8. For the second case the search for separators has
  // to look at the whole character: U+012F cut to one byte is 2F, a slash, and would wrongly
  // become an underscore.
  const Case cases[] = {
      {"a letter of Latin-1", L"Holz\u00e4", "Holz\xC3\xA4_diffuse.png"},
      // U+012F has the low byte of a slash.
      {"a letter whose low byte is a separator", L"..\u012F..\u012Fescape",
       "..\xC4\xAF..\xC4\xAF"
       "escape_diffuse.png"},
      {"a letter beyond the basic plane", L"Stern\U0001F31F", "Stern\xF0\x9F\x8C\x9F_diffuse.png"},
  };
  for (const Case& c : cases) {
    auto* checker = hostrt::KeepTexmap(hostrt::ProceduralMap::Checker(L"C", Color(0, 0, 0), Color(1, 1, 1)));
    auto* material = hostrt::KeepMaterial(std::make_unique<hostrt::StandardMaterial>(c.material));
    material->SetMap(ID_DI, checker, true);
    const auto table = Table(Faces({0}), material);
    const std::string baked = TexturesBelow(folder.path()) + c.file;
    EXPECT_TRUE(FileExists(baked)) << c.name;
    // The path in the scene must have the same bytes as the path of the file on disk, or a
    // renderer would look for a file that does not exist.
    EXPECT_EQ(Write(table->Record(0)->material).textures, std::vector<std::string>{baked}) << c.name;
  }
}

TEST_F(MaterialTableTest, BitmapPathOutsideAsciiNamesTheImage) {
  const std::string image = folder.file("Gr\xC3\xBCn.png");
  // The image has to exist before the table is built, because a bitmap texture whose file cannot
  // be loaded contributes no texture to the scene.
  ASSERT_NO_FATAL_FAILURE(WriteGradientImage(image));
  auto* texture = hostrt::KeepTexmap(std::make_unique<hostrt::BitmapTexture>(Wide(image), 1));
  auto* material = hostrt::KeepMaterial(std::make_unique<hostrt::StandardMaterial>(L"Wiese"));
  material->SetMap(ID_DI, texture, true);
  const auto table = Table(Faces({0}), material);
  EXPECT_EQ(Write(table->Record(0)->material).textures, std::vector<std::string>{PlatformPath(image)});
}

TEST_F(MaterialTableTest, BakedCheckerIsDecodedWithItsPixelsAndReusedByPath) {
  auto* checker = hostrt::KeepTexmap(
      hostrt::ProceduralMap::Checker(L"C", Color(1.0f, 0.0f, 0.0f), Color(0.0f, 1.0f, 0.0f), 1.0f, 1.0f, 1));
  auto* material = hostrt::KeepMaterial(std::make_unique<hostrt::StandardMaterial>(L"Baked"));
  material->SetMap(ID_BU, checker, true);
  const auto first = Table(Faces({0}), material);
  const std::string path = TexturesBelow(folder.path()) + "Baked_bump.png";
  int width = 0;
  int height = 0;
  const std::vector<std::uint8_t> pixels = DecodePng(path, width, height);
  // The size checks must stop the test on failure, because the lambda below uses 1024 as a fixed
  // row length and would otherwise read the wrong pixels or run past the end.
  ASSERT_EQ(width, 1024);
  ASSERT_EQ(height, 1024);
  auto pixel = [&](int x, int y) {
    // Pixels are stored row by row with four bytes each. Pixel (512, 512) starts at (512 * 1024 +
    // 512) * 4 = 2099200.
    const std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * 1024 + x) * 4];
    return std::vector<int>(p, p + 4);
  };
  // The probes pin down the quadrants and their orientation: red in the left half of the last rows
  // and the right half of the first, green in the other two. The pairs at columns 511 and 512 show
  // that the colour changes exactly at the middle.
  EXPECT_EQ(pixel(0, 1023), (std::vector<int>{255, 0, 0, 255}));
  EXPECT_EQ(pixel(511, 512), (std::vector<int>{255, 0, 0, 255}));
  EXPECT_EQ(pixel(512, 512), (std::vector<int>{0, 255, 0, 255}));
  EXPECT_EQ(pixel(0, 0), (std::vector<int>{0, 255, 0, 255}));
  EXPECT_EQ(pixel(1023, 0), (std::vector<int>{255, 0, 0, 255}));
  EXPECT_EQ(static_cast<hostrt::ProceduralMap*>(checker)->RenderCount(), 1);

  // A later table (another export while the plug-in stays loaded) refers to the file without
  // rendering it again.
  const auto second = Table(Faces({0}), material);
  EXPECT_EQ(static_cast<hostrt::ProceduralMap*>(checker)->RenderCount(), 1);
  // Reusing the file must not skip the rest of the conversion: the channel is recorded for the
  // second table just as for a fresh bake.
  EXPECT_EQ(second->Record(0)->channel[MaterialRecord::kBumpChannel], 1);
}

TEST_F(MaterialTableTest, AFailedBakeSetsNoTextureAndIsTriedAgain) {
  // The image's path is a folder, so the rendered image cannot be written.
  const std::string resources = folder.make_dir("resources");
  std::filesystem::create_directories(resources + "/textures/Retry_diffuse.png");
  WriteRegistry(resources);
  auto* noise = hostrt::KeepTexmap(hostrt::ProceduralMap::Noise(L"N", Color(0, 0, 0), Color(1, 1, 1)));
  auto* material = hostrt::KeepMaterial(std::make_unique<hostrt::StandardMaterial>(L"Retry"));
  material->SetMap(ID_DI, noise, true);
  const auto first = Table(Faces({0}), material);
  const auto second = Table(Faces({0}), material);
  // Two tables give two renders, since a failed bake is not remembered. After a successful one the
  // count stays at 1, as the checker test above shows.
  EXPECT_EQ(static_cast<hostrt::ProceduralMap*>(noise)->RenderCount(), 2);
  // The scene names no file that was never written; the channel is still recorded.
  EXPECT_TRUE(Write(second->Record(0)->material).textures.empty());
  EXPECT_EQ(second->Record(0)->channel[MaterialRecord::kDiffuseChannel], 1);

  // The resource folder is a plain file, so the texture folder cannot be made.
  const std::string blocker = folder.file("blocker");
  WriteFile(blocker, "x");
  WriteRegistry(blocker);
  EXPECT_TRUE(Write(Table(Faces({0}), material)->Record(0)->material).textures.empty());
}

TEST_F(MaterialTableTest, TexturesFolderFromTheRegistryOrBesideTheSceneFile) {
  // The registry value takes precedence: the scene file lies in the "export" folder, yet the
  // result is directly below the resource folder.
  EXPECT_EQ(TexturesFolder(sceneFile), Wide(TexturesBelow(folder.path())));
  // Without an installation: the folder "textures" beside the chosen file; without a file (the
  // live road) none.
  const std::wstring beside = Wide(folder.path()) + L"/export/textures" + kPathSeparator;
  WriteRegistry("");
  EXPECT_EQ(TexturesFolder(sceneFile), beside);
  EXPECT_EQ(TexturesFolder(L""), L"");
  // A file name without a folder gives a relative path, with no leading separator that would turn
  // it into a path from the root.
  EXPECT_EQ(TexturesFolder(L"scene.nyv"), std::wstring(L"textures") + kPathSeparator);
  // A value that is no string counts as missing.
  WriteRendererKey("\"ResourceFolder\"=dword:00000001\n");
  EXPECT_EQ(TexturesFolder(sceneFile), beside);
}

TEST_F(MaterialTableTest, BitmapTextureGivesItsFileAndUvTransform) {
  // The image, baked first from a gradient so that there is a PNG to load.
  const std::string image = folder.file("wood.png");
  ASSERT_NO_FATAL_FAILURE(WriteGradientImage(image));
  auto* texture = hostrt::KeepTexmap(std::make_unique<hostrt::BitmapTexture>(Wide(image), 1));
  Matrix3 uv;
  uv.SetTrans(Point3(0.5f, 0.25f, 0.0f));
  texture->SetUVTransform(uv);
  // The test mesh has only map channel 1, so a texture that asks for channel 4 finds no
  // coordinates. Its channel stays -1 and its image is left out, although the file itself could be
  // loaded.
  auto* onMissingChannel = hostrt::KeepTexmap(std::make_unique<hostrt::BitmapTexture>(Wide(image), 4));
  auto* material = hostrt::KeepMaterial(std::make_unique<hostrt::StandardMaterial>(L"Bitmap"));
  material->SetMap(ID_DI, texture, true);
  material->SetMap(ID_OP, onMissingChannel, true);
  const auto table = Table(Faces({0}), material);
  const MaterialRecord& record = *table->Record(0);
  EXPECT_EQ(record.channel[MaterialRecord::kDiffuseChannel], 1);
  EXPECT_EQ(record.channel[MaterialRecord::kOpacityChannel], -1);
  // The record carries a single uv transform. Here it is the diffuse texture's, unaffected by the
  // opacity map that was dropped.
  EXPECT_EQ(record.uvTransform.GetTrans(), Point3(0.5f, 0.25f, 0.0f));
  // A bitmap texture already has a file, so nothing is baked for it.
  EXPECT_FALSE(FileExists(TexturesBelow(folder.path()) + "Bitmap_diffuse.png"));
  // The diffuse texture is the image itself, by its absolute path; the opacity map set nothing.
  EXPECT_EQ(Write(record.material).textures, std::vector<std::string>{PlatformPath(image)});

  // A bitmap texture whose image cannot be loaded records its channel but no file.
  auto* missing = hostrt::KeepTexmap(std::make_unique<hostrt::BitmapTexture>(Wide(folder.file("none.png")), 1));
  auto* without = hostrt::KeepMaterial(std::make_unique<hostrt::StandardMaterial>(L"Without"));
  without->SetMap(ID_DI, missing, true);
  const auto withoutTable = Table(Faces({0}), without);
  // The channel and the file are decided separately: the mesh has channel 1, so the diffuse
  // channel is set even though no image could be loaded.
  EXPECT_TRUE(withoutTable->Record(0)->HasDiffuseChannel());
  EXPECT_TRUE(Write(withoutTable->Record(0)->material).textures.empty());
}

TEST_F(MaterialTableTest, GenericMaterialReadsColoursBlocksAndSlots) {
  auto* generic = hostrt::KeepMaterial(std::make_unique<hostrt::ParamBlockMaterial>(L"Gen", Class_ID(0x1234, 0x5678)));
  generic->SetColors(Color(0.25f, 0.5f, 0.75f), Color(1.0f, 1.0f, 0.5f), 0.5f);
  auto block = std::make_unique<hostrt::ParamBlock>(3);
  auto* bump = hostrt::KeepTexmap(hostrt::ProceduralMap::Noise(L"N", Color(0, 0, 0), Color(1, 1, 1)));
  block->AddParam(0, L"bump_map_amt", L"Bump Amount", TYPE_FLOAT).AddParam(1, L"bump_map", L"Bump", TYPE_TEXMAP);
  block->SetFloat(0, 0.75f);
  block->SetTexmap(1, bump);
  // The move hands the block over to the material and leaves the local pointer null, so its
  // parameters and values have to be complete by this point.
  generic->AddParamBlock(std::move(block));
  auto* spec = hostrt::KeepTexmap(hostrt::ProceduralMap::Checker(L"S", Color(0, 0, 0), Color(1, 1, 1)));
  generic->AddTexmapSlot(L"Glossiness", spec, true);
  generic->AddTexmapSlot(L"Specular Map", spec, true);
  generic->AddTexmapSlot(L"Opacity", spec, false);
  const auto table = Table(Faces({0}), generic);
  const MaterialRecord& record = *table->Record(0);
  EXPECT_FLOAT_EQ(record.material->diffuse_color().b, 0.75f);
  // The specular colour is scaled by the strength of 0.5, so its blue part of 0.5 becomes 0.25.
  EXPECT_FLOAT_EQ(record.material->specular_color().b, 0.25f);
  EXPECT_EQ(record.channel[MaterialRecord::kBumpChannel], 1);
  EXPECT_EQ(record.channel[MaterialRecord::kSpecularChannel], 1);
  // The opacity slot does hold a map but is switched off, and a switched-off slot counts as empty.
  EXPECT_FALSE(record.HasOpacityChannel());
  EXPECT_TRUE(FileExists(TexturesBelow(folder.path()) + "Gen_bump.png"));
  EXPECT_TRUE(FileExists(TexturesBelow(folder.path()) + "Gen_specular.png"));
  const Written written = Write(record.material);
  EXPECT_EQ(written.textures, (std::vector<std::string>{TexturesBelow(folder.path()) + "Gen_specular.png",
                                                        TexturesBelow(folder.path()) + "Gen_bump.png"}));
  // For this material the amount from the block is the bump height as it stands, unlike the
  // parameter-named material in the next test, whose value is scaled.
  EXPECT_DOUBLE_EQ(written.bumpHeight, 0.75);
}

TEST_F(MaterialTableTest, MaterialsReadThroughFixedBlocks) {
  auto* diffuse = hostrt::KeepTexmap(hostrt::ProceduralMap::Checker(L"D", Color(0, 0, 0), Color(1, 1, 1)));
  // The block material: colour 1 of block 1, maps 100 and 103 of block 4 switched by 150 and 153.
  auto* blockMaterial =
      hostrt::KeepMaterial(std::make_unique<hostrt::ParamBlockMaterial>(L"Blocks", Class_ID(0x37BF3F2F, 0x7034695C)));
  auto colours = std::make_unique<hostrt::ParamBlock>(1);
  colours->AddParam(1, L"base_color", L"Base Color", TYPE_RGBA);
  colours->SetColor(1, Color(0.25f, 0.5f, 0.125f));
  blockMaterial->AddParamBlock(std::move(colours));
  auto maps = std::make_unique<hostrt::ParamBlock>(4);
  maps->AddParam(100, L"base_map", L"Base Map", TYPE_TEXMAP)
      .AddParam(103, L"bump_map", L"Bump Map", TYPE_TEXMAP)
      .AddParam(150, L"base_on", L"On", TYPE_BOOL)
      .AddParam(153, L"bump_on", L"On", TYPE_BOOL);
  maps->SetTexmap(100, diffuse);
  maps->SetTexmap(103, diffuse);
  // Only switch 150 is set. Parameter 153 keeps its initial value, so the bump map in 103 is
  // ignored although it is assigned, which the checks below confirm.
  maps->SetInt(150, 1);
  blockMaterial->AddParamBlock(std::move(maps));
  const auto blockTable = Table(Faces({0}), blockMaterial);
  const MaterialRecord& blockRecord = *blockTable->Record(0);
  EXPECT_FLOAT_EQ(blockRecord.material->diffuse_color().g, 0.5f);
  // The one colour in block 1 serves as both diffuse and specular colour, so its blue part of
  // 0.125 appears here unscaled.
  EXPECT_FLOAT_EQ(blockRecord.material->specular_color().b, 0.125f);
  EXPECT_TRUE(blockRecord.HasDiffuseChannel());
  EXPECT_FALSE(blockRecord.HasBumpChannel());

  // The parameter-named material: local names of block 0 select the maps; parameter 5 is the bump height.
  auto* named =
      hostrt::KeepMaterial(std::make_unique<hostrt::ParamBlockMaterial>(L"Named", Class_ID(0x3F2C5FAA, 0x750008BC)));
  auto block = std::make_unique<hostrt::ParamBlock>(0);
  // Five fillers take the numbers 0 to 4, so that bump_amount has number 5 both by id and by
  // position in the block.
  for (short id = 0; id < 5; ++id) block->AddParam(id, L"p" + std::to_wstring(id), L"p", TYPE_INT);
  block->AddParam(5, L"bump_amount", L"bump_amount", TYPE_FLOAT)
      .AddParam(6, L"texmap_bump", L"texmap_bump", TYPE_TEXMAP)
      .AddParam(7, L"texmap_specular_glossiness", L"texmap_specular_glossiness", TYPE_TEXMAP);
  block->SetFloat(5, 10.0f);
  block->SetTexmap(6, diffuse);
  block->SetTexmap(7, diffuse);
  named->AddParamBlock(std::move(block));
  const auto namedTable = Table(Faces({0}), named);
  const MaterialRecord& namedRecord = *namedTable->Record(0);
  EXPECT_TRUE(namedRecord.HasBumpChannel());
  // The glossiness map is used as the specular texture, and its baked file gets the "_specular"
  // suffix.
  EXPECT_EQ(namedRecord.channel[MaterialRecord::kSpecularChannel], 1);
  EXPECT_FALSE(namedRecord.HasDiffuseChannel());
  const Written named5 = Write(namedRecord.material);
  EXPECT_EQ(named5.textures, (std::vector<std::string>{TexturesBelow(folder.path()) + "Named_specular.png",
                                                       TexturesBelow(folder.path()) + "Named_bump.png"}));
  // The stored amount is 10, and 10 * 0.05 = 0.5.
  EXPECT_DOUBLE_EQ(named5.bumpHeight, 0.5);  // parameter 5 times 0.05

  // Without their blocks both keep the default colours and read nothing.
  auto* bare =
      hostrt::KeepMaterial(std::make_unique<hostrt::ParamBlockMaterial>(L"Bare", Class_ID(0x37BF3F2F, 0x7034695C)));
  // The class id is the same as that of the block material above, so the same reading is chosen,
  // but it finds neither block 1 nor block 4. It has to cope with that and leave the default,
  // whose red part is 0.75.
  const auto bareTable = Table(Faces({0}), bare);
  EXPECT_FLOAT_EQ(bareTable->Record(0)->material->diffuse_color().r, 0.75f);
}

}  // namespace
