// Real models (Debian's assimp-testmodels, listed in model_export_list.txt) exported end to end:
// each is loaded into the host here to learn what the loader made, then exported by maxhost2023
// with the plug-in's "Export"; the scene file is read back with the scene-text reader and every
// mesh file with the qelT reader. Each written part must hold as many triangles as the faces of
// its node that map to its material, and no "#error" line may appear.
#include "maxsceneload/model_loader.h"

// Project test helpers
#include "program_run.h"
#include "qelt_reader.h"
#include "scene_test_files.h"
#include "scenetext_reader.h"

// Host SDK and control API
#include "hostrt/reset.h"
#include "hostrt/scene_control.h"
#include "imtl.h"
#include "inode.h"
#include "mesh.h"
#include "object.h"
#include "plugapi.h"
#include "triobj.h"

// Third party
#include <assimp/config.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <assimp/Importer.hpp>

// Test fixtures
#include "scoped_environment.h"
#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// Triangles per (node path, material name): the path is the node names from the root's children
// down, joined by '/', as the plug-in nests its groups.
using FaceCounts = std::map<std::pair<std::string, std::string>, long>;

std::vector<std::string> ModelList() {
  std::vector<std::string> files;
  std::ifstream in(QEL_MODEL_EXPORT_LIST);
  std::string line;
  while (std::getline(in, line)) {
    line.erase(std::find(line.begin(), line.end(), '#'), line.end());
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
    if (!line.empty()) files.push_back(line);
  }
  return files;
}

// Host names become scene names by their low bytes, as the plug-in makes them.
std::string Narrow(const MCHAR* text) {
  std::string narrow;
  for (const MCHAR* c = text; c != nullptr && *c != 0; ++c) narrow += static_cast<char>(*c & 0xFF);
  return narrow;
}

// What the plug-in should write for a node: its faces by the material of their slot (material id
// modulo the number of sub-materials, at most 128; the node's material when it has none). Light
// nodes, whose objects are the light conversion's, are collected apart.
void ExpectedFaces(INode* node, const std::string& path, FaceCounts& counts, std::set<std::string>& lights) {
  for (int i = 0; i < node->NumberOfChildren(); ++i) {
    INode* child = node->GetChildNode(i);
    ExpectedFaces(child, path + "/" + Narrow(child->GetName()), counts, lights);
  }
  Object* object = node->EvalWorldState(0).obj;
  if (object != nullptr && object->SuperClassID() == LIGHT_CLASS_ID) lights.insert(path);
  if (object == nullptr || object->ClassID() != Class_ID(TRIOBJ_CLASS_ID, 0)) return;
  Mesh& mesh = static_cast<TriObject*>(object)->GetMesh();
  if (mesh.getNumVerts() == 0) return;
  Mtl* material = node->GetMtl();
  const int subs = material != nullptr ? std::min(material->NumSubMtls(), 128) : 0;
  const int slots = std::max(subs, 1);
  for (int f = 0; f < mesh.getNumFaces(); ++f) {
    const int id = mesh.faces[f].getMatID() % slots;
    Mtl* used = subs > 0 ? material->GetSubMtl(id) : material;
    counts[{path, used != nullptr ? Narrow(used->GetName().data()) : std::string("(no material)")}] += 1;
  }
}

// What the file holds: per object block, the triangles of its geometry by its material's name.
void WrittenFaces(const scenetext::Node& group, const std::string& path, const std::set<std::string>& lights,
                  FaceCounts& counts, std::vector<std::string>& problems) {
  for (const scenetext::Node& child : group.children) {
    if (child.kind == scenetext::Kind::Group) {
      WrittenFaces(child, path + "/" + child.name, lights, counts, problems);
      continue;
    }
    if (child.kind != scenetext::Kind::Object || lights.count(path) != 0) continue;
    const scenetext::Node* geometry = child.find_child(scenetext::Kind::Geometry);
    const scenetext::Parameter* triangles = geometry != nullptr ? geometry->find_parameter("triangles") : nullptr;
    if (triangles == nullptr) {
      problems.push_back(child.describe() + " in " + path + " has no triangles");
      continue;
    }
    const scenetext::Array& indices = triangles->array();
    const std::size_t count = indices.binary ? indices.count : indices.flat_numbers().size();
    if (count % 3 != 0) problems.push_back(child.describe() + ": " + std::to_string(count) + " triangle indices");
    const scenetext::Node* material = child.find_child(scenetext::Kind::Material);
    if (material == nullptr) material = child.find_child(scenetext::Kind::UseMaterial);
    counts[{path, material != nullptr ? material->name : std::string("(no material)")}] += static_cast<long>(count / 3);
  }
}

// The triangles that the importer itself gives for the file's node tree, to hold the loader to.
long ImportedTriangles(const std::string& path) {
  Assimp::Importer importer;
  importer.SetPropertyInteger(AI_CONFIG_PP_SBP_REMOVE, aiPrimitiveType_POINT | aiPrimitiveType_LINE);
  importer.SetPropertyBool(AI_CONFIG_IMPORT_FBX_PRESERVE_PIVOTS, false);
  const aiScene* scene = importer.ReadFile(path, aiProcess_Triangulate | aiProcess_SortByPType);
  if (scene == nullptr || scene->mRootNode == nullptr) return -1;
  long triangles = 0;
  std::vector<const aiNode*> pending{scene->mRootNode};
  while (!pending.empty()) {
    const aiNode* node = pending.back();
    pending.pop_back();
    for (unsigned i = 0; i < node->mNumChildren; ++i) pending.push_back(node->mChildren[i]);
    for (unsigned i = 0; i < node->mNumMeshes; ++i) {
      const aiMesh* mesh = scene->mMeshes[node->mMeshes[i]];
      for (unsigned f = 0; f < mesh->mNumFaces; ++f) triangles += mesh->mFaces[f].mNumIndices == 3 ? 1 : 0;
    }
  }
  return triangles;
}

long Total(const FaceCounts& counts) {
  long total = 0;
  for (const auto& entry : counts) total += entry.second;
  return total;
}

std::string Describe(const FaceCounts& counts) {
  std::string text;
  for (const auto& [key, faces] : counts)
    text += "  " + key.first + " [" + key.second + "]: " + std::to_string(faces) + "\n";
  return text;
}

class ModelExportTest : public ::testing::TestWithParam<std::string> {
 protected:
  ModelExportTest() {
    std::ofstream(dir_.file("hkcu.reg"), std::ios::binary)
        << "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\SOFTWARE\\Tarsel]\r\n\r\n"
        << "[HKEY_CURRENT_USER\\SOFTWARE\\Tarsel\\Orbenza 11]\r\n\"BinName\"=\"orbenza\"\r\n\"BinFolder\"=\""
        << resources_ << "\"\r\n\"ResourceFolder\"=\"" << resources_ << "\"\r\n\r\n";
    std::ofstream(dir_.file("hklm.reg"), std::ios::binary)
        << "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tarsel\\Orbenza 11]\r\n"
        << "\"ResourceFolder\"=\"" << resources_ << "\"\r\n\r\n";
  }
  ~ModelExportTest() override { hostrt::ResetHost(); }

  // Runs maxhost2023 with the plug-in; the exit status (-1 when it did not exit by itself).
  int Host(const std::vector<std::string>& arguments) {
    std::vector<std::string> all = {"--plugin", QEL_PLUGIN_2023, "--config-dir", config_};
    all.insert(all.end(), arguments.begin(), arguments.end());
    last_ = qeltest::RunProgram(QEL_MAXHOST_2023, all, dir_.path());
    return last_.status;
  }

  qeltest::ScratchFolder dir_;
  qeltest::ProgramRun last_;
  std::string config_ = dir_.make_dir("config");
  std::string resources_ = dir_.make_dir("resources") + "/";
  qeltest::ScopedEnvironment hkcu_{"TARSEL_REGISTRY_HKCU", dir_.file("hkcu.reg")};
  qeltest::ScopedEnvironment hklm_{"TARSEL_REGISTRY_HKLM", dir_.file("hklm.reg")};
};

TEST_P(ModelExportTest, ExportsEveryFaceOfEveryNodeInItsMaterialsPart) {
  const std::string model = std::string(QEL_ASSIMP_MODELS) + "/" + GetParam();
  ASSERT_TRUE(std::filesystem::exists(model)) << model << " is missing (Debian package assimp-testmodels)";

  std::string error;
  ASSERT_TRUE(maxscene::LoadModelFile(model, error)) << error;
  FaceCounts expected;
  std::set<std::string> lights;
  ExpectedFaces(hostrt::SceneRoot(), "", expected, lights);
  hostrt::ResetHost();
  EXPECT_EQ(Total(expected), ImportedTriangles(model)) << "the loader lost or added triangles";

  const std::string output = dir_.file("scene.nyv");
  ASSERT_EQ(Host({"--scene", model, "--save-as", output, "--action", "Export"}), 0) << last_.err;
  std::string parseError;
  const std::optional<scenetext::Document> document = scenetext::try_parse(ReadFile(output), parseError);
  ASSERT_TRUE(document.has_value()) << output << ": " << parseError;
  const scenetext::Node* objects = document->find(scenetext::Kind::Group, "object");
  ASSERT_NE(objects, nullptr);

  FaceCounts written;
  std::vector<std::string> problems;
  WrittenFaces(*objects, "", lights, written, problems);
  EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
  EXPECT_EQ(written, expected) << "written:\n" << Describe(written) << "loaded:\n" << Describe(expected);
  EXPECT_TRUE(document->texts(scenetext::Kind::Error).empty())
      << ::testing::PrintToString(document->texts(scenetext::Kind::Error));

  // Mesh files, where the export wrote any, read back whole.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(resources_)) {
    if (entry.path().extension() != ".qelT") continue;
    EXPECT_NO_THROW(qelt::read_file(entry.path().string())) << entry.path();
  }
}

std::string CaseName(const ::testing::TestParamInfo<std::string>& info) {
  std::string name;
  for (const char c : info.param) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Models, ModelExportTest, ::testing::ValuesIn(ModelList()), CaseName);

// A model file the importer cannot read ends the host's run with the file and the importer's
// message, and nothing is exported.
TEST(ModelRefusal, MaxhostEndsWithTheImportersMessageAndExportsNothing) {
  qeltest::ScratchFolder dir;
  const std::string model = dir.file("broken.dae");
  std::ofstream(model) << "<?xml version=\"1.0\"?>\n<COLLADA version=\"1.4.1\"><library_geometries>";
  const std::string output = dir.file("scene.nyv");
  const qeltest::ProgramRun run =
      qeltest::RunProgram(QEL_MAXHOST_2023,
                          {"--plugin", QEL_PLUGIN_2023, "--config-dir", dir.make_dir("config"), "--scene", model,
                           "--save-as", output, "--action", "Export"},
                          dir.path());
  EXPECT_EQ(run.status, 1);
  const std::string& err = run.err;
  EXPECT_NE(err.find(model + ": "), std::string::npos) << err;
  EXPECT_FALSE(std::filesystem::exists(output));
}

}  // namespace
